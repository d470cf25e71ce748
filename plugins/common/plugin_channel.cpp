#include "common/plugin_channel.h"

namespace qv::plugins {

Reply::Reply(QvMethodCall* call) : call_(QV_METHOD_CALL(g_object_ref(call))) {}
Reply::Reply(const Reply& other) : call_(QV_METHOD_CALL(g_object_ref(other.call_))) {}
Reply& Reply::operator=(const Reply& other) {
  if (this != &other) {
    g_object_unref(call_);
    call_ = QV_METHOD_CALL(g_object_ref(other.call_));
  }
  return *this;
}
Reply::~Reply() { g_object_unref(call_); }

void Reply::success(const Json& result) const {
  qv_method_call_respond_success(call_, result.dump().c_str());
}

void Reply::error(const std::string& code, const std::string& message,
                  const Json& details) const {
  qv_method_call_respond_error(call_, code.c_str(), message.c_str(), details.dump().c_str());
}

void Reply::notImplemented() const { qv_method_call_respond_not_implemented(call_); }

PluginChannel::PluginChannel(QvMessenger* messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {
  qv_messenger_set_method_handler(messenger_, name_.c_str(), &PluginChannel::handle, this, nullptr);
}

PluginChannel::~PluginChannel() {
  qv_messenger_set_method_handler(messenger_, name_.c_str(), nullptr, nullptr, nullptr);
}

void PluginChannel::on(const std::string& method, MethodHandler handler) {
  handlers_[method] = std::move(handler);
}

void PluginChannel::sendEvent(const Json& event) const {
  qv_messenger_send_event(messenger_, name_.c_str(), event.dump().c_str());
}

void PluginChannel::handle(QvMethodCall* call, gpointer data) {
  auto* self = static_cast<PluginChannel*>(data);
  Reply reply(call);
  auto it = self->handlers_.find(qv_method_call_get_name(call));
  if (it == self->handlers_.end()) {
    reply.notImplemented();
    return;
  }
  Json args = Json::parse(qv_method_call_get_args(call), nullptr, /*allow_exceptions=*/false);
  if (args.is_discarded()) {
    reply.error("bad_arguments", "the arguments are not valid JSON");
    return;
  }
  try {
    it->second(args, reply);
  } catch (const std::exception& e) {
    reply.error("failed", e.what());
  }
}

}  // namespace qv::plugins

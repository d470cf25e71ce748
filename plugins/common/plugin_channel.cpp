#include "common/plugin_channel.h"

#include <cmath>

namespace qv::plugins {

std::string dumpJson(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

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
  qv_method_call_respond_success(call_, dumpJson(result).c_str());
}

void Reply::error(const std::string& code, const std::string& message,
                  const Json& details) const {
  qv_method_call_respond_error(call_, code.c_str(), message.c_str(), dumpJson(details).c_str());
}

void Reply::notImplemented() const { qv_method_call_respond_not_implemented(call_); }

namespace {

const Json* field(const Json& args, const char* name) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace

std::string stringArg(const Json& args, const char* name) {
  const Json* value = field(args, name);
  if (value == nullptr) throw BadArguments(std::string("\"") + name + "\" is missing");
  if (!value->is_string()) throw BadArguments(std::string("\"") + name + "\" must be a string");
  return value->get<std::string>();
}

std::optional<std::string> optionalStringArg(const Json& args, const char* name) {
  if (field(args, name) == nullptr) return std::nullopt;
  return stringArg(args, name);
}

bool boolArg(const Json& args, const char* name, std::optional<bool> fallback) {
  const Json* value = field(args, name);
  if (value == nullptr) {
    if (fallback) return *fallback;
    throw BadArguments(std::string("\"") + name + "\" is missing");
  }
  if (!value->is_boolean()) throw BadArguments(std::string("\"") + name + "\" must be a boolean");
  return value->get<bool>();
}

double numberArg(const Json& args, const char* name) {
  const Json* value = field(args, name);
  if (value == nullptr) throw BadArguments(std::string("\"") + name + "\" is missing");
  if (!value->is_number() || !std::isfinite(value->get<double>()))
    throw BadArguments(std::string("\"") + name + "\" must be a number");
  return value->get<double>();
}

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
  qv_messenger_send_event(messenger_, name_.c_str(), dumpJson(event).c_str());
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
  } catch (const BadArguments& e) {
    reply.error("bad_arguments", e.what());
  } catch (const std::exception& e) {
    reply.error("failed", e.what());
  }
}

void registerPendingChannel(QvPluginRegistrar* registrar, const char* channel) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  keepWithMessenger(messenger, channel, new PluginChannel(messenger, channel));
}

}  // namespace qv::plugins

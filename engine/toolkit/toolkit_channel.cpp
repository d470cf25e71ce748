/*
 * Carries JSON calls and events over one process-wide messenger. invokeMethod gives the messenger
 * a heap-allocated callback, which onResponse takes back and runs with a ChannelResult built from
 * the response. ChannelListener registers a handler that parses each event, and removes it on
 * destruction.
 */
#include "engine/toolkit/toolkit_channel.h"

#include "platform/errors/platform_errors.h"

namespace qv {
namespace {

QvMessenger* processMessenger = nullptr;

void onResponse(const QvMethodResponse* response, gpointer data) {
  // Takes back the callback allocated in invokeMethod, so every return below frees it, the one for
  // an empty callback included.
  std::unique_ptr<ChannelCallback> done(static_cast<ChannelCallback*>(data));
  if (!*done) return;
  ChannelResult result;
  switch (response->kind) {
    case QV_METHOD_RESPONSE_SUCCESS:
      result.kind = ChannelResult::Kind::success;
      // Parsing without exceptions yields a discarded value for malformed text, which turns the
      // success into a "bad_result" error.
      result.value = Json::parse(response->result_json, nullptr, false);
      if (result.value.is_discarded()) {
        result.kind = ChannelResult::Kind::error;
        result.code = "bad_result";
        result.message = "the plug-in answered something that is not JSON";
        result.value = nullptr;
      }
      break;
    case QV_METHOD_RESPONSE_ERROR:
      result.kind = ChannelResult::Kind::error;
      result.code = response->error_code ? response->error_code : "error";
      result.message = response->error_message ? response->error_message : "";
      // Missing details parse as JSON null; malformed ones also become null, while the code and
      // message are kept.
      result.details = Json::parse(response->error_details ? response->error_details : "null",
                                   nullptr, false);
      if (result.details.is_discarded()) result.details = nullptr;
      break;
    case QV_METHOD_RESPONSE_NOT_IMPLEMENTED:
      result.kind = ChannelResult::Kind::notImplemented;
      result.code = "not_implemented";
      result.message = "not implemented";
      break;
  }
  runGuarded([&] { (*done)(result); });
}

}  // namespace

std::string ChannelResult::describe() const {
  if (ok()) return "ok";
  // With no messenger set this gives "no_engine: no messenger is set"; an empty message leaves the
  // code alone.
  return message.empty() ? code : code + ": " + message;
}

void setChannelMessenger(QvMessenger* messenger) { processMessenger = messenger; }

QvMessenger* channelMessenger() { return processMessenger; }

void invokeMethod(const std::string& channel, const std::string& method, const Json& args,
                  ChannelCallback done) {
  if (processMessenger == nullptr) {
    ChannelResult result;
    result.kind = ChannelResult::Kind::error;
    result.code = "no_engine";
    result.message = "no messenger is set";
    if (done) {
      // Delivered from an idle source so that the callback never runs inside invokeMethod itself.
      // The pair keeps callback and result alive until then, and G_SOURCE_REMOVE makes it run
      // once.
      auto* pending = new std::pair<ChannelCallback, ChannelResult>(std::move(done), result);
      g_idle_add(
          [](gpointer data) -> gboolean {
            std::unique_ptr<std::pair<ChannelCallback, ChannelResult>> p(
                static_cast<std::pair<ChannelCallback, ChannelResult>*>(data));
            runGuarded([&] { p->first(p->second); });
            return G_SOURCE_REMOVE;
          },
          pending);
    }
    return;
  }
  qv_messenger_invoke_method(processMessenger, channel.c_str(), method.c_str(),
                             args.dump().c_str(), onResponse, new ChannelCallback(std::move(done)));
}

struct ChannelListener::State {
  std::function<void(const Json&)> onEvent;
};

ChannelListener::ChannelListener(const std::string& channel,
                                 std::function<void(const Json&)> onEvent)
    : state_(std::make_unique<State>(State{std::move(onEvent)})) {
  // Here id_ stays 0: this listener gets no events, even if a messenger is set later.
  if (processMessenger == nullptr) return;
  id_ = qv_messenger_add_event_listener(
      processMessenger, channel.c_str(),
      [](const gchar*, const gchar* event, gpointer data) {
        // Points into the heap state owned by state_, so the address stays fixed while the
        // listener lives. An event that is not valid JSON is dropped.
        auto* state = static_cast<State*>(data);
        Json value = Json::parse(event, nullptr, false);
        if (value.is_discarded()) return;
        runGuarded([&] { state->onEvent(value); });
      },
      state_.get(), nullptr);
}

ChannelListener::~ChannelListener() {
  // The destructor body runs before state_ is freed, so the handler is removed while its data
  // pointer is still valid.
  if (id_ != 0 && processMessenger != nullptr) qv_messenger_remove_event_listener(processMessenger, id_);
}

}  // namespace qv

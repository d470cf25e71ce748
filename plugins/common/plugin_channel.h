// A plug-in's channel: method handlers by name over JSON, with "not implemented" for the rest.
#pragma once

#include <quorvel/engine.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/json/platform_json.h"

namespace qv::plugins {

// The answer a handler gives. Handlers that finish later keep the Reply and call it once.
class Reply {
 public:
  explicit Reply(QvMethodCall* call);
  Reply(const Reply& other);
  Reply& operator=(const Reply& other);
  ~Reply();

  void success(const Json& result = nullptr) const;
  void error(const std::string& code, const std::string& message,
             const Json& details = nullptr) const;
  void notImplemented() const;

 private:
  QvMethodCall* call_;
};

using MethodHandler = std::function<void(const Json& args, const Reply& reply)>;

// Thrown by a handler (or the argument readers below) for arguments it cannot use; the call is
// answered with the error "bad_arguments" and this message.
class BadArguments : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Argument readers for a call's JSON object. Each throws BadArguments naming the field.
std::string stringArg(const Json& args, const char* field);
// Absent or null gives nullopt.
std::optional<std::string> optionalStringArg(const Json& args, const char* field);
bool boolArg(const Json& args, const char* field, std::optional<bool> fallback = std::nullopt);
double numberArg(const Json& args, const char* field);

class PluginChannel {
 public:
  PluginChannel(QvMessenger* messenger, std::string name);
  ~PluginChannel();
  PluginChannel(const PluginChannel&) = delete;
  PluginChannel& operator=(const PluginChannel&) = delete;

  void on(const std::string& method, MethodHandler handler);
  // Pushes an event to the application's listeners of this channel.
  void sendEvent(const Json& event) const;
  const std::string& name() const { return name_; }
  QvMessenger* messenger() const { return messenger_; }

 private:
  static void handle(QvMethodCall* call, gpointer self);

  QvMessenger* messenger_;  // not owned: plug-ins live exactly as long as their messenger
  std::string name_;
  std::map<std::string, MethodHandler> handlers_;
};

// Keeps a plug-in object alive for as long as its messenger lives, under a key of its own
// (its channel name).
template <class T>
T* keepWithMessenger(QvMessenger* messenger, const char* key, T* object) {
  g_object_set_data_full(G_OBJECT(messenger), key, object,
                         [](gpointer p) { delete static_cast<T*>(p); });
  return object;
}

// JSON text that never throws: invalid UTF-8 in strings is replaced rather than rejected.
std::string dumpJson(const Json& value);

// Makes the plug-in object P for the registrar's messenger (and view, when P takes one) and keeps
// it for as long as the messenger lives, under its channel name.
template <class P>
void registerPlugin(QvPluginRegistrar* registrar, const char* channel) {
  QvMessenger* messenger = qv_plugin_registrar_get_messenger(registrar);
  if constexpr (std::is_constructible_v<P, QvMessenger*, GtkWidget*>) {
    keepWithMessenger(messenger, channel, new P(messenger, qv_plugin_registrar_get_view(registrar)));
  } else {
    keepWithMessenger(messenger, channel, new P(messenger));
  }
}

// Registers a channel whose every method answers "not implemented": the plug-ins whose
// subsystems are not built yet, so the application's calls still reach a handler.
void registerPendingChannel(QvPluginRegistrar* registrar, const char* channel);

}  // namespace qv::plugins

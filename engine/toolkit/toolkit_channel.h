// Calls to the native plug-ins over the engine's platform channels, from the interface thread.
#pragma once

#include <quorvel/engine_messenger.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/json/platform_json.h"

namespace qv {

struct ChannelResult {
  enum class Kind { success, error, notImplemented };
  Kind kind = Kind::success;
  Json value;           // success: the result
  std::string code;     // error: short code
  std::string message;  // error: readable text
  Json details;

  bool ok() const { return kind == Kind::success; }
  // "code: message", for logs.
  std::string describe() const;
};

using ChannelCallback = std::function<void(const ChannelResult&)>;

// The messenger the application talks through; set once at start-up.
void setChannelMessenger(QvMessenger* messenger);
QvMessenger* channelMessenger();

// Calls a method; done runs once on a later main-loop turn (may be empty).
void invokeMethod(const std::string& channel, const std::string& method, const Json& args,
                  ChannelCallback done);

// Listens to a channel's events until the returned handle is dropped.
class ChannelListener {
 public:
  ChannelListener(const std::string& channel, std::function<void(const Json&)> onEvent);
  ~ChannelListener();
  ChannelListener(const ChannelListener&) = delete;
  ChannelListener& operator=(const ChannelListener&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
  guint id_ = 0;
};

}  // namespace qv

// A private session bus for one test process (dbus-daemon of its own, so parallel tests never
// share the notification service's name) and, on demand, a notification daemon on it: Debian's
// python3-dbusmock one, which records every Notify and emits the signals a test asks for, or dunst
// on the test's display.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::settings::test {

struct NotifyCall {
  std::string appName;
  std::uint32_t replacesId = 0;
  std::string summary;
  std::string body;
  std::vector<std::string> actions;
  std::optional<bool> suppressSound;  // none: no such hint
  std::int32_t expireTimeout = 0;
};

class NotifyBus {
 public:
  // Starts the bus and points this process's session bus at it; call before anything connects.
  NotifyBus();
  ~NotifyBus();
  NotifyBus(const NotifyBus&) = delete;
  NotifyBus& operator=(const NotifyBus&) = delete;

  // Starts the mock daemon and waits until it owns org.freedesktop.Notifications.
  void startDaemon();
  // Starts dunst on the display and waits until it owns the name; false when it ended first.
  bool startDunst();
  // Every Notify the daemon has seen, oldest first.
  std::vector<NotifyCall> notifyCalls();
  // The daemon announces a click on its notice daemonId.
  // With a token, the ActivationToken signal for that notice goes first, as a daemon sends it.
  void invokeAction(std::uint32_t daemonId, const std::string& action, const std::string& activationToken = "");
  // Another program's notice on the same daemon; its id.
  std::uint32_t notifyAsOtherProgram(const std::string& summary);

 private:
  GDBusConnection* connection();
  // Waits until the name has an owner; false when daemon_ ended or the guard ran out first.
  bool waitForOwner();
  GSubprocess* bus_ = nullptr;
  GSubprocess* daemon_ = nullptr;
  GDBusConnection* connection_ = nullptr;
};

}  // namespace qv::settings::test

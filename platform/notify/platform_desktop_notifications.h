// Our own client of the desktop's notification service (org.freedesktop.Notifications on the
// session bus), through GDBus. It knows nothing of what a notice is about: it shows what it is
// given and reports which action of which of the daemon's notices was invoked. Interface thread:
// every callback runs on the thread-default context of the thread that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::notify {

struct DesktopNotice {
  std::string appName;
  std::uint32_t replacesId = 0;  // the daemon's id of the notice to replace, 0 for a new one
  std::string summary;
  std::string body;
  std::vector<std::pair<std::string, std::string>> actions;  // key, label
  bool suppressSound = false;  // sends the hint "suppress-sound" true; otherwise no such hint
  std::int32_t expireTimeoutMs = -1;  // -1: the daemon's own default
};

class DesktopNotifications {
 public:
  DesktopNotifications();
  ~DesktopNotifications();
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // Connects to the session bus and listens for invoked actions; done(true) once that works.
  // A failure (no session bus) may be tried again.
  void connect(std::function<void(bool)> done);
  bool connected() const;

  // Hands the notice to the daemon; done gets the daemon's id, or none when there is no daemon
  // or it refused (the reason goes to the log at debug level).
  void notify(const DesktopNotice& notice, std::function<void(std::optional<std::uint32_t>)> done);

  // The daemon's ActionInvoked (id, action key, and the activation token its ActivationToken
  // signal gave just before for that notice: empty when it sent none) and NotificationClosed (id).
  void onActionInvoked(
      std::function<void(std::uint32_t id, const std::string& action, const std::string& activationToken)> listener);
  void onClosed(std::function<void(std::uint32_t id)> listener);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qv::notify

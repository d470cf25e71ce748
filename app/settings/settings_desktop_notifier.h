// The client's one road to the desktop's notification daemon: it raises a notice with a title, a
// body, a payload and a sound flag, and on a click brings the main window forward and puts the
// payload on its tap stream. It decides nothing about whether a notice is due: callers apply the
// notification preferences first. One for the process (desktopNotifier()); interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings_tap_stream.h"
#include "platform/json/platform_json.h"
#include "platform/notify/platform_desktop_notifications.h"

namespace qv::settings {

inline constexpr const char* kNotifierAppName = "Quorvel";
// Our ids run 1 ... 99999, then 0, 1, ...
inline constexpr std::uint32_t kNotifierIdRange = 100'000;

class DesktopNotifier {
 public:
  // lastId: the id before the first notice's (0 for the process's notifier).
  explicit DesktopNotifier(std::uint32_t lastId = 0);
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Connects to the daemon's bus; done runs once that succeeded or failed (a failure is tried
  // again by the next show). Never fails.
  void ensureInitialised(std::function<void()> done = {});
  bool initialised() const { return bus_.connected(); }

  // Raises a notice; done runs once the daemon took it or the attempt failed. Never fails. A
  // notice with an id of ours still on screen is replaced; the daemon's other notices never are.
  // With sound off it carries the hint "suppress-sound". While the lock is on, only the title
  // the kind of the payload falls back to ("Tin nhắn mới" for "chat", else "Thông báo"), no body.
  void show(const std::string& title, const std::string& body, const Json& payload, bool sound,
            std::function<void()> done = {});

  // A click: restore, show and focus the main window through the window manager (a failing step
  // skips the rest; focus carries the click's activation token when the notification service
  // gave one), then the payload text,
  // when it is a JSON map, goes on the tap stream.
  void onTap(const std::optional<std::string>& payloadText, const std::string& activationToken = "");

  NotificationTapStream& tapStream() { return taps_; }
  // On while the PIN lock is shown: notices then say nothing of their content.
  void setLocked(bool locked) { locked_ = locked; }
  std::uint32_t lastId() const { return lastId_; }

 private:
  void raise(std::uint32_t id, const std::string& title, const std::string& body, const Json& payload, bool sound,
             std::function<void()> done);

  notify::DesktopNotifications bus_;
  NotificationTapStream taps_;
  std::uint32_t lastId_;
  bool locked_ = false;
  std::map<std::uint32_t, std::uint32_t> daemonIdOf_;     // our id -> the daemon's
  std::map<std::uint32_t, std::string> payloadOfDaemon_;  // the daemon's id -> payload text
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The process's notifier, made at the first use; it survives account switches.
DesktopNotifier& desktopNotifier();

}  // namespace qv::settings

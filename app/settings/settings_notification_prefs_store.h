// The open account's notification preferences: the local copy known at once, the server's copy
// when it answers, and the saves of the settings page. A save the server did not get because it
// could not be reached stays marked unsent ("notif.settings.unsent"), goes out at the next load,
// and until then the server's older copy does not replace it. Interface thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/settings_notification_prefs.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::server {
class ApiClient;
}

namespace qv::settings {

inline constexpr const char* kNotificationModule = "api/v1/app/api-notification";
inline constexpr const char* kNotificationPrefsKey = "notif.settings";
inline constexpr const char* kNotificationPrefsUnsentKey = "notif.settings.unsent";

class NotificationPrefsNotifier {
 public:
  explicit NotificationPrefsNotifier(std::shared_ptr<const server::ApiClient> api);
  ~NotificationPrefsNotifier();
  NotificationPrefsNotifier(const NotificationPrefsNotifier&) = delete;
  NotificationPrefsNotifier& operator=(const NotificationPrefsNotifier&) = delete;

  // Reads the local copy (defaults when there is none or it cannot be read) and publishes it;
  // then sends an unsent copy first, or else asks the server for its copy.
  void build();
  // Asks "settings"; a readable map under "settings" is stored locally and published, unless a
  // change of ours was unconfirmed when it was asked for, or was saved since. Failures change nothing.
  void syncFromServer();
  // Publishes prefs at once, writes the local copy, then tells the server; done gets the local
  // write's failure text, or none once the server call has ended (whatever its outcome).
  void save(NotificationPrefs prefs, std::function<void(std::optional<std::string>)> done = {});

  // None while the first load runs.
  const ValueNotifier<std::optional<NotificationPrefs>>& state() const { return state_; }
  // For views that watch it; only this notifier sets it.
  ValueNotifier<std::optional<NotificationPrefs>>& state() { return state_; }
  bool unsent() const { return unsent_; }

 private:
  void pushUnsent(NotificationPrefs prefs);
  void markStoredUnsent(bool unsent);

  std::shared_ptr<const server::ApiClient> api_;
  ValueNotifier<std::optional<NotificationPrefs>> state_{std::nullopt};
  bool unsent_ = false;        // a change of ours the server has not confirmed
  bool storedUnsent_ = false;  // what the local mark says
  int saves_ = 0;              // only the latest save's answer clears unsent_; a server copy asked
                               // for before a save never replaces it
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// One per account scope, made anew for a new API client; built at its first use.
extern const Holder<std::shared_ptr<NotificationPrefsNotifier>> notificationPrefsProvider;

// The preferences now, or the defaults while none are known; never waits.
NotificationPrefs currentNotificationPrefs(Scope& scope);
void saveNotificationPrefs(NotificationPrefsNotifier& notifier, NotificationPrefs prefs,
                           std::function<void(std::optional<std::string>)> done = {});

}  // namespace qv::settings

/*
 * Raises one fixed notice through the caller's notifier, its text translated at the time of the
 * call.
 */
#include "app/settings/settings_test_notification.h"

#include "app/core/core_translate.h"
#include "app/settings/settings_desktop_notifier.h"

namespace qv::settings {

void sendTestNotification(DesktopNotifier& notifier, bool sound) {
  notifier.show(kNotifierAppName, core::translateText("Thông báo hoạt động bình thường 🎉"),
                Json{{"kind", "system"}, {"id", "test"}}, sound);
}

}  // namespace qv::settings

// The settings page's test notice: raised whatever the preferences say, except for its sound.
#pragma once

namespace qv::settings {

class DesktopNotifier;

// Title "Quorvel", payload {"kind": "system", "id": "test"}; a click leads to the notifications.
void sendTestNotification(DesktopNotifier& notifier, bool sound);

}  // namespace qv::settings

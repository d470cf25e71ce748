#include "app/settings/settings_screen_privacy.h"

#include "engine/toolkit/toolkit_channel.h"

namespace qv::settings {

void openScreenPrivacySettings(std::function<void()> done) {
  // The answer carries nothing to show: a host without the setting simply has no handler.
  invokeMethod(kScreenChannel, kOpenPrivacySettingsMethod, Json(), [done = std::move(done)](const ChannelResult&) {
    if (done) done();
  });
}

}  // namespace qv::settings

// The colour and glyph of a notification group, shared by the notification list, its detail and
// the notification settings page.
#pragma once

#include <string>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::settings {

struct NotificationGroupStyle {
  ui::AppColor colour;
  char32_t glyph = 0;
};

// Compared exactly; any other name gets the neutral style.
NotificationGroupStyle notificationGroupStyle(const std::string& groupName);

}  // namespace qv::settings

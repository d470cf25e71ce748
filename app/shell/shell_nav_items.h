// The one ordered list of section items that the rail, the phone bar and its "Thêm" sheet show:
// which sections appear, with which glyph, label, tooltip, badge and status dot.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/calls/center/calls_center_ui_agent_status.h"
#include "app/core/core_enums.h"
#include "app/shell/shell_holders.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::shell {

struct NavItem {
  core::NavSection section = core::NavSection::chats;
  char32_t glyph = 0;
  std::string label;    // translated
  std::string railLabel;  // translated; the rail's shorter form of a label too long for it, else empty
  std::string tooltip;  // translated, with the shortcut hint
  int badge = 0;        // 0 for none
  std::optional<ui::AppColor> dot;
  std::set<core::NavSection> alsoActive;  // further sections for which the item counts as selected

  // Whether the item shows as selected while current is the section on show.
  bool selectedFor(core::NavSection current) const { return current == section || alsoActive.count(current) > 0; }
  bool operator==(const NavItem&) const = default;
};

// Everything the list is built from, each as its current value (a summary: none when absent).
struct NavInputs {
  Summary tasks, sales, care, approvals, documents, channels;
  Summary marketingAccess;
  Summary mktoolsAccess;  // read only when marketingAccess is none (see needsMarketingTools)
  CallCenterState callCenter;
  int unsyncedOrders = 0;
  int unreadTotal = 0;
  int notificationCount = 0;
  bool operator==(const NavInputs&) const = default;
};

// The items in their fixed order, without the ones not shown.
std::vector<NavItem> buildNavItems(const NavInputs& inputs);

// The phone bar shows the first kPhoneBarItems items and "Thêm"; the "Thêm" sheet lists the rest.
inline constexpr int kPhoneBarItems = 4;
std::vector<NavItem> phoneSheetItems(const std::vector<NavItem>& items);
// The "Thêm" badge: the sum of the sheet items' badges.
int phoneMoreBadge(const std::vector<NavItem>& items);
// "Thêm" is selected for a section of the sheet or the notification settings (the also-active
// sets do not count here).
bool phoneMoreSelected(const std::vector<NavItem>& items, core::NavSection current);

// The marketing tools access decides the marketing item only while the marketing access is absent.
inline bool needsMarketingTools(const Summary& marketingAccess) { return !marketingAccess.has_value(); }

using calls::moduleEnabled;

using calls::callCenterStatusLabel;

// The queued orders whose state is not "synced".
int unsyncedOrderCount(const std::vector<std::string>& orderStates);

// A count of a summary map: the integer value of key, 0 when the map is not an object or the
// value is missing or not a number.
int summaryCount(const Json& map, const char* key);

}  // namespace qv::shell

/*
 * Turns the shell's current inputs into the ordered list of section items, and derives from that
 * list what the phone layout needs. buildNavItems works on plain values and watches no holder, so
 * the list depends on its argument and on the texts translateText gives. Badges are read out of
 * the JSON summaries through summaryCount, which answers 0 for a value of the wrong kind instead
 * of throwing. The phone helpers split the finished list by position, so the order in which items
 * are pushed also decides which ones land on the bar and which in the sheet.
 */
#include "app/shell/shell_nav_items.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"

namespace qv::shell {
namespace {

using core::NavSection;
using core::translateText;
namespace glyph = ui::glyph;

// Only a JSON true grants access: an absent summary, a missing key, the number 1 and the text
// "true" all give false. The type test has to come before get<bool>, which throws on another type.
bool canUse(const Summary& summary) {
  if (!summary || !summary->is_object()) return false;
  auto found = summary->find("can_use");
  return found != summary->end() && found->is_boolean() && found->get<bool>();
}

// "counts" of a summary, when it is an object.
int nestedCount(const Summary& summary, const char* key) {
  if (!summary || !summary->is_object()) return 0;
  auto counts = summary->find("counts");
  // summaryCount checks the nested value itself, so {"counts": 5} gives 0 just as a missing
  // "counts" does.
  return counts == summary->end() ? 0 : summaryCount(*counts, key);
}

NavItem item(NavSection section, char32_t glyph, std::string label, std::string tooltip, int badge = 0,
             std::optional<ui::AppColor> dot = std::nullopt) {
  NavItem made;
  made.section = section;
  made.glyph = glyph;
  made.label = std::move(label);
  made.tooltip = std::move(tooltip);
  made.badge = badge;
  made.dot = dot;
  return made;
}

}  // namespace

int summaryCount(const Json& map, const char* key) {
  if (!map.is_object()) return 0;
  auto found = map.find(key);
  if (found == map.end() || !found->is_number()) return 0;
  if (found->is_number_integer()) {
    // Signed and unsigned 64-bit values meet in one floating type, so a single pair of comparisons
    // clamps both. 3000000000 becomes 2147483647, where a plain cast to int would wrap to a
    // negative count.
    const auto wide = found->is_number_unsigned() ? static_cast<long double>(found->get<std::uint64_t>())
                                                  : static_cast<long double>(found->get<std::int64_t>());
    if (wide > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
  }
  const double real = found->get<double>();
  // NaN and the infinities count as 0 instead of being clamped. The range tests below must precede
  // the cast, because converting a double outside int's range is undefined.
  if (!std::isfinite(real)) return 0;
  if (real >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (real <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(real);  // towards zero, as an integer conversion does
}

int unsyncedOrderCount(const std::vector<std::string>& orderStates) {
  int count = 0;
  for (const auto& state : orderStates) count += state != "synced";
  return count;
}

std::vector<NavItem> phoneSheetItems(const std::vector<NavItem>& items) {
  // Without this check, begin() + kPhoneBarItems would run past the end of a shorter list. Six
  // items give the fifth and sixth; four or fewer give none.
  if (items.size() <= static_cast<std::size_t>(kPhoneBarItems)) return {};
  return {items.begin() + kPhoneBarItems, items.end()};
}

int phoneMoreBadge(const std::vector<NavItem>& items) {
  int sum = 0;
  // A negative badge counts as 0, so it cannot lower the sum: badges 3, -1 and 2 give 5.
  for (const auto& item : phoneSheetItems(items)) sum += std::max(0, item.badge);
  return sum;
}

bool phoneMoreSelected(const std::vector<NavItem>& items, NavSection current) {
  // buildNavItems makes no item for the notification settings, so the search below would never
  // find them.
  if (current == NavSection::notificationSettings) return true;
  for (const auto& item : phoneSheetItems(items)) {
    if (item.section == current) return true;
  }
  return false;
}

std::vector<NavItem> buildNavItems(const NavInputs& in) {
  std::vector<NavItem> items;

  NavItem chats = item(NavSection::chats, glyph::chats, translateText("Tin nhắn"), translateText("Tin nhắn (⌘⇧1)"),
                       in.unreadTotal);
  // Storage has no item of its own; through this set the chats item is highlighted while storage
  // is on show.
  chats.alsoActive = {NavSection::storage};
  items.push_back(std::move(chats));

  items.push_back(item(NavSection::tasks, glyph::tasks, translateText("Công việc"),
                       translateText("Dự án & công việc (⌘⇧5)"), nestedCount(in.tasks, "overdue")));

  // Unsynced orders show the item even without a sales summary: none and 2 unsynced orders give an
  // item with the waiting dot and no badge.
  if (in.sales || in.unsyncedOrders > 0) {
    items.push_back(item(NavSection::sales, glyph::sales, translateText("Bán hàng"),
                         translateText("Đơn hàng, POS, tồn kho, phiếu xuất, giao vận (⌘⇧7)"), 0,
                         in.unsyncedOrders > 0 ? std::optional(ui::status::waiting) : std::nullopt));
  }

  if (in.care) {
    NavItem care = item(NavSection::care, glyph::care, translateText("Chăm sóc KH"),
                        translateText("Ticket khách gửi & khiếu nại (⌘⇧0)"), nestedCount(in.care, "waiting"));
    care.railLabel = translateText("CSKH");
    items.push_back(std::move(care));
  }

  if (moduleEnabled(in.callCenter)) {
    auto [colour, label] = callCenterStatusLabel(in.callCenter.agentStatus);
    // A call in progress replaces the colour of the agent's status with the alert colour; the
    // tooltip still names the status.
    const bool inCall = calls::hasCallInProgress(in.callCenter);
    items.push_back(item(NavSection::callcenter, glyph::callCentre, translateText("Tổng đài"),
                         translateText("Tổng đài — {ccLabel} (⌘⇧2)", {{"ccLabel", label}}), 0,
                         inCall ? ui::status::alert : colour));
  }

  // The mere presence of a marketing access shows the item, whatever the map holds. The tools
  // access, used only in its absence, must also say "can_use": true.
  const bool marketing = in.marketingAccess ? true : canUse(in.mktoolsAccess);
  if (marketing) {
    // The section's own name in both languages.
    items.push_back(item(NavSection::marketing, glyph::marketing, "Marketing",
                         translateText("Quảng cáo, SEO, Analytics, Email / Zalo / SMS (⌘⇧9)")));
  }

  if (in.channels) {
    items.push_back(
        item(NavSection::channels, glyph::channels, translateText("Kênh"), translateText("Kênh kết nối & cài đặt AI (⌘⇧4)")));
  }

  if (canUse(in.documents)) {
    items.push_back(item(NavSection::documents, glyph::documents, translateText("Tài liệu"),
                         translateText("Thư mục & thư viện tài liệu (⌘⇧6)")));
  }

  if (in.approvals) {
    // Here the count sits at the top level of the map, not under "counts" as for tasks and care.
    items.push_back(item(NavSection::approvals, glyph::approvals, translateText("Phê duyệt"),
                         translateText("Đề xuất, nghỉ phép, thu chi… chờ duyệt (⌘⇧8)"),
                         summaryCount(*in.approvals, "total")));
  }

  // Added without a condition, like chats and tasks, so the list has at least three items and this
  // one is last.
  items.push_back(item(NavSection::notifications, glyph::notifications, translateText("Thông báo"),
                       translateText("Thông báo hệ thống (⌘⇧3)"), in.notificationCount));
  return items;
}

}  // namespace qv::shell

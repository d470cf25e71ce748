/*
 * Looks up a notification group's colour and glyph by name in a fixed table of nine entries.
 */
#include "app/settings/settings_ui_group_style.h"

#include <array>
#include <string_view>

#include "app/ui_kit/ui_kit_icons.h"

namespace qv::settings {

NotificationGroupStyle notificationGroupStyle(const std::string& groupName) {
  namespace group = ui::notificationGroup;
  struct Entry {
    std::string_view name;
    NotificationGroupStyle style;
  };
  // Built once, on the first call. The names are views onto string literals, which last as long as
  // the program.
  static const std::array<Entry, 9> kGroups{{
      {"Công việc", {group::work, ui::glyph::tasks}},
      {"Đề xuất & duyệt", {group::approvals, ui::glyph::approvals}},
      {"Nhân sự", {group::people, ui::glyph::peopleGroup}},
      {"Tài chính", {group::finance, ui::glyph::finance}},
      {"Bán hàng & CRM", {group::sales, ui::glyph::groups}},
      {"Kho & sản xuất", {group::warehouse, ui::glyph::sellCache}},
      {"Tin nhắn", {group::messages, ui::glyph::chats}},
      {"Hệ thống & bảo mật", {group::security, ui::glyph::security}},
      {"Tin tức & khuyến mãi", {group::news, ui::glyph::news}},
  }};
  for (const Entry& entry : kGroups) {
    if (entry.name == groupName) return entry.style;
  }
  // The empty name ends here too, which gives GroupGlyphTile a usable style before its first
  // setGroup.
  return {group::other, ui::glyph::notifications};
}

}  // namespace qv::settings

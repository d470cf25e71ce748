#include "app/settings/settings_ui_group_style.h"

#include <array>
#include <string_view>

namespace qv::settings {

NotificationGroupStyle notificationGroupStyle(const std::string& groupName) {
  namespace group = ui::notificationGroup;
  struct Entry {
    std::string_view name;
    NotificationGroupStyle style;
  };
  static const std::array<Entry, 9> kGroups{{
      {"Công việc", {group::work, 0xE006}},
      {"Đề xuất & duyệt", {group::approvals, 0xE002}},
      {"Nhân sự", {group::people, 0xE04B}},
      {"Tài chính", {group::finance, 0xE017}},
      {"Bán hàng & CRM", {group::sales, 0xE00E}},
      {"Kho & sản xuất", {group::warehouse, 0xE01D}},
      {"Tin nhắn", {group::messages, 0xE003}},
      {"Hệ thống & bảo mật", {group::security, 0xE023}},
      {"Tin tức & khuyến mãi", {group::news, 0xE0A0}},
  }};
  for (const Entry& entry : kGroups) {
    if (entry.name == groupName) return entry.style;
  }
  return {group::other, 0xE004};
}

}  // namespace qv::settings

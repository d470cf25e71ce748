/*
 * Maps a table name to what a person sees, through two fixed lists: the public catalogue and a
 * private one for system tables. Title and description try the catalogue first, then the private
 * list, then a fallback, so an unlisted name still gets a text. The glyph needs the catalogue
 * alone, since each private entry carries the same glyph as the fallback.
 */
#include "app/ui_kit/ui_kit_local_tables.h"

#include <vector>

#include "app/core/core_translate.h"

namespace qv::ui {

// The list is static, so the returned pointer stays valid after the call and must not be freed.
// Names match exactly, case included; "api_cache" gives null here although it has a title.
const LocalTableLook* findLocalTableLook(std::string_view table) {
  static const std::vector<LocalTableLook> looks = {
      {"conversations", "Hội thoại", "Danh sách cuộc trò chuyện, nhóm, kênh", 0xE003},
      {"messages", "Tin nhắn", "Tin nhắn đã tải về để xem khi mất mạng", 0xE003},
      {"attachments", "Tệp đính kèm", "Ảnh, video, tệp — thông tin & đường dẫn trên máy", 0xE075},
      {"users", "Người dùng", "Danh bạ, thông tin thành viên", 0xE050},
      {"members", "Thành viên nhóm", "Ai thuộc cuộc trò chuyện nào", 0xE06B},
      {"sync_state", "Mốc đồng bộ", "Vị trí đồng bộ gần nhất với máy chủ", 0xE07A},
      {"outbox", "Hàng chờ gửi", "Tin nhắn gửi khi mất mạng, chờ đẩy lên máy chủ", 0xE08B},
      {"settings", "Cài đặt", "Tuỳ chọn cục bộ của tài khoản", 0xE024},
      {"sales_queue", "Đơn bán chờ đồng bộ", "Đơn tạo khi mất mạng, tự gửi khi có mạng", 0xE038},
      {"sales_catalog", "Danh mục sản phẩm", "Sản phẩm, giá, quy cách để bán hàng khi mất mạng", 0xE03B},
      {"sales_cache", "Bộ nhớ đệm bán hàng", "Tồn kho, đơn gần đây, cấu hình bán hàng", 0xE01D},
      {"messages_fts", "Chỉ mục tìm kiếm", "Tìm tin nhắn không dấu (tự sinh)", 0xE06C},
  };
  for (const auto& look : looks) {
    if (look.table == table) return &look;
  }
  return nullptr;
}

namespace {

// The store's own tables outside the catalogue: they keep the system glyph and their place after
// the catalogue, but a person reads what they hold rather than their name.
const LocalTableLook* findSystemTableLook(std::string_view table) {
  static const std::vector<LocalTableLook> looks = {
      {"pending_intents", "Thao tác chờ báo máy chủ", "Đã đọc, cảm xúc, ghim… làm khi mất mạng, tự gửi khi có mạng",
       kSystemTableGlyph},
      {"api_cache", "Bản lưu dữ liệu máy chủ", "Các màn hình đã mở, để mở lại nhanh và xem khi mất mạng",
       kSystemTableGlyph},
  };
  for (const auto& look : looks) {
    if (look.table == table) return &look;
  }
  return nullptr;
}

}  // namespace

// "outbox" is found at once, "api_cache" on the second lookup, and an unlisted "abc" comes back as
// "abc" without translation.
std::string localTableTitle(std::string_view table) {
  const LocalTableLook* look = findLocalTableLook(table);
  if (look == nullptr) look = findSystemTableLook(table);
  if (look == nullptr) return std::string(table);
  // Tested on the table name, so rewording the title does not switch its translation on.
  if (look->table == "users") return std::string(look->title);
  return core::translateText(look->title);
}

std::string localTableDescription(std::string_view table) {
  const LocalTableLook* look = findLocalTableLook(table);
  if (look == nullptr) look = findSystemTableLook(table);
  return core::translateText(look != nullptr ? look->description : "Bảng hệ thống");
}

char32_t localTableGlyph(std::string_view table) {
  const LocalTableLook* look = findLocalTableLook(table);
  return look != nullptr ? look->glyph : kSystemTableGlyph;
}

}  // namespace qv::ui

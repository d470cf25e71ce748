#include "app/store/store_catalogue.h"

#include "app/core/core_translate.h"

namespace qv::store {

const std::vector<CatalogueEntry>& localTableCatalogue() {
  static const std::vector<CatalogueEntry> entries = {
      {"conversations", "Hội thoại", "Danh sách cuộc trò chuyện, nhóm, kênh", 0xE003},
      {"messages", "Tin nhắn", "Tin nhắn đã tải về để xem offline", 0xE003},
      {"attachments", "Tệp đính kèm", "Ảnh, video, tệp — thông tin & đường dẫn trên máy", 0xE075},
      {"users", "Người dùng", "Danh bạ, thông tin thành viên", 0xE050},
      {"members", "Thành viên nhóm", "Ai thuộc cuộc trò chuyện nào", 0xE06B},
      {"sync_state", "Mốc đồng bộ", "Vị trí đồng bộ gần nhất với máy chủ", 0xE07A},
      {"outbox", "Hàng chờ gửi", "Tin nhắn gửi khi offline, chờ đẩy lên máy chủ", 0xE08B},
      {"settings", "Cài đặt", "Tuỳ chọn cục bộ của tài khoản", 0xE024},
      {"sales_queue", "Đơn bán chờ đồng bộ", "Đơn tạo khi offline, tự gửi khi có mạng", 0xE038},
      {"sales_catalog", "Danh mục sản phẩm", "Sản phẩm, giá, quy cách cho POS offline", 0xE03B},
      {"sales_cache", "Bộ nhớ đệm bán hàng", "Tồn kho, đơn gần đây, cấu hình bán hàng", 0xE01D},
      {"messages_fts", "Chỉ mục tìm kiếm", "Tìm tin nhắn không dấu (tự sinh)", 0xE06C},
  };
  return entries;
}

const CatalogueEntry* findCatalogueEntry(std::string_view table) {
  for (const auto& entry : localTableCatalogue()) {
    if (entry.table == table) return &entry;
  }
  return nullptr;
}

int cataloguePosition(std::string_view table) {
  const auto& entries = localTableCatalogue();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].table == table) return static_cast<int>(i);
  }
  return kUncataloguedPosition;
}

std::string catalogueTitle(std::string_view table) {
  const CatalogueEntry* entry = findCatalogueEntry(table);
  if (entry == nullptr) return std::string(table);
  if (entry->table == "users") return std::string(entry->title);
  return core::translateText(entry->title);
}

std::string catalogueDescription(std::string_view table) {
  const CatalogueEntry* entry = findCatalogueEntry(table);
  return core::translateText(entry != nullptr ? entry->description : "Bảng hệ thống");
}

char32_t catalogueGlyph(std::string_view table) {
  const CatalogueEntry* entry = findCatalogueEntry(table);
  return entry != nullptr ? entry->glyph : kSystemTableGlyph;
}

}  // namespace qv::store

/*
 * Keeps the fixed table order and looks up positions in it by linear search; the order of the
 * entries is itself the data, so moving one changes the display.
 */
#include "app/store/store_catalogue.h"

namespace qv::store {

const std::vector<std::string_view>& catalogueTables() {
  static const std::vector<std::string_view> tables = {
      "conversations", "messages", "attachments", "users", "members", "sync_state",
      "outbox", "settings", "sales_queue", "sales_catalog", "sales_cache", "messages_fts",
  };
  return tables;
}

// Counts from 0, so "messages" gives 1. kUncataloguedPosition must stay above the last index.
int cataloguePosition(std::string_view table) {
  const auto& tables = catalogueTables();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (tables[i] == table) return static_cast<int>(i);
  }
  return kUncataloguedPosition;
}

}  // namespace qv::store

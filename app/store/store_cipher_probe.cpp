/*
 * Asks the linked SQLite library for its cipher version through a private in-memory database, so
 * no file is touched.
 */
#include "app/store/store_cipher_probe.h"

#include <sqlite3.h>

namespace qv::store {

std::optional<std::string> probeSqlCipherVersion() {
  sqlite3* db = nullptr;
  std::optional<std::string> version;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      // Copied here because finalizing the statement frees the text.
      if (text != nullptr && *text != '\0') version = reinterpret_cast<const char*>(text);
    }
    // Harmless on the null statement a failed prepare leaves.
    sqlite3_finalize(statement);
  }
  // Outside the success branch because SQLite can hand out a handle even when opening fails.
  sqlite3_close(db);
  return version;
}

}  // namespace qv::store

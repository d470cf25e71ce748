// What the benchmarks over the account database share: realistic message bodies, the clock, the
// main loop, and raw SQLCipher connections with the account's pragmas for the reference figures.
#pragma once

#include <glib.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/store/store_key.h"

namespace qv::bench {

// A Vietnamese chat line of 3 to 32 words; every fifth starts with a capital "X".
inline std::string messageBody(int i) {
  static const char* const kWords[] = {"xin", "chào", "anh", "chị", "hôm", "nay", "đơn", "hàng",
                                       "giao", "lúc", "mấy", "giờ", "được", "không", "cảm", "ơn",
                                       "nhé", "báo", "giá", "sản", "phẩm", "mới", "khách", "đặt"};
  std::string body;
  int words = 3 + (i * 7919) % 30;
  for (int w = 0; w < words; ++w) {
    if (w > 0) body += ' ';
    body += kWords[(i * 31 + w * 17) % (sizeof kWords / sizeof kWords[0])];
  }
  if (i % 5 == 0) body[0] = 'X';
  return body;
}

inline double millis(gint64 from, gint64 to) { return static_cast<double>(to - from) / 1000.0; }

// Ends the benchmark on any SQLite failure.
inline void check(int code, sqlite3* db) {
  if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// Steps a statement that returns no rows and makes it ready for the next bindings.
inline void stepOnce(sqlite3_stmt* statement, sqlite3* db) {
  check(sqlite3_step(statement), db);
  sqlite3_reset(statement);
}

inline void pump(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

inline sqlite3* openRaw(const std::filesystem::path& path, const std::string& key) {
  sqlite3* db = nullptr;
  check(sqlite3_open(path.c_str(), &db), db);
  check(sqlite3_exec(db, store::sqlcipherKeyPragma(key).c_str(), nullptr, nullptr, nullptr), db);
  check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA temp_store = MEMORY;"
                         "PRAGMA cache_size = -32000; PRAGMA mmap_size = 268435456;", nullptr, nullptr, nullptr), db);
  return db;
}

}  // namespace qv::bench

// A synchronous SQLite (SQLCipher) connection for the thread that owns it: every statement is
// prepared and its arguments bound, never spliced into the SQL text. Prepared statements are
// kept by text and reused. Used by the database worker and by one-off checks on short-lived
// workers; never on the interface thread.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/db/platform_db_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::db {

class DbConnection {
 public:
  // Opens (and, with create, makes) the file; ":memory:" for a throw-away database. Throws
  // DbError when SQLite refuses.
  explicit DbConnection(const std::string& path, bool create = true);
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  // Runs SQL text without arguments, possibly several statements (pragmas, DDL, BEGIN).
  void exec(const std::string& sql);
  // Runs one statement with bound arguments and returns its rows.
  DbRows query(const std::string& sql, const DbArgs& args = {});
  // Runs one statement with bound arguments and returns what it changed.
  DbChange run(const std::string& sql, const DbArgs& args = {});
  // The first column of the first row as an integer; throws when there is no row.
  std::int64_t queryFirstInt(const std::string& sql, const DbArgs& args = {});

  // The tables whose rows were changed since the last call (row-level writes seen by SQLite's
  // update hook), and forgets them.
  std::set<std::string> takeChangedTables();
  // The tables that a statement reads, found while preparing it.
  std::set<std::string> tablesRead(const std::string& sql);

  // While stop is set, the statements of this connection end with an interruption as soon as
  // *stop turns true, and only statements that read may start: an interrupted write could undo
  // the transaction it runs in. nullptr ends it.
  void stopWhen(const std::atomic<bool>* stop);

  bool inTransaction() const;
  sqlite3* handle() const { return db_; }
  const std::string& path() const { return path_; }

 private:
  sqlite3_stmt* prepare(const std::string& sql);
  void bind(sqlite3_stmt* statement, const DbArgs& args);
  void checkMayRun(sqlite3_stmt* statement) const;
  [[noreturn]] void fail(int code);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> statements_;
  std::set<std::string> changed_;
  std::set<std::string>* collecting_ = nullptr;  // set while tablesRead prepares a statement
  const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace qv::db

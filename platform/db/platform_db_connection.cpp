/*
 * Runs SQL on one SQLite handle: query and run take a compiled statement from the cache, bind its
 * arguments, step it and leave it reset for the next use. Rows are copied out, so they outlive the
 * statement, and the rows of one result share a list of labels. SQLite calls back into hooks that
 * note changed tables, note tables read during a prepare, and look at the stop mark. The handle is
 * opened without SQLite's own mutex, so two threads must not use it at once.
 */
#include "platform/db/platform_db_connection.h"

#include <sys/stat.h>

#include <sqlite3.h>

#include <charconv>

namespace qv::db {
namespace {

// Statements kept for reuse; beyond this the cache starts again, so texts built per call (IN
// lists) cannot grow it without bound.
constexpr std::size_t kMaxCachedStatements = 128;

void onUpdate(void* target, int, const char*, const char* table, sqlite3_int64) {
  static_cast<std::set<std::string>*>(target)->insert(table);
}

// Runs while a statement is compiled. target is the address of collecting_, not of a set, so the
// hook installed once at opening follows tablesRead as it switches collecting on and off.
// SQLITE_OK lets the action through.
int onAuthorize(void* target, int action, const char* a, const char*, const char*, const char*) {
  auto* self = static_cast<std::set<std::string>**>(target);
  if (*self != nullptr && action == SQLITE_READ && a != nullptr) (*self)->insert(a);
  return SQLITE_OK;
}

// How many virtual machine steps run between two looks at the stop mark: a few microseconds.
constexpr int kStopCheckSteps = 1000;

// A non-zero answer makes SQLite end the statement with SQLITE_INTERRUPT.
int onProgress(void* stop) { return static_cast<const std::atomic<bool>*>(stop)->load(std::memory_order_relaxed) ? 1 : 0; }

// Leaves a cached statement ready for its next use, however the use ended.
struct StatementReset {
  sqlite3_stmt* statement;
  ~StatementReset() {
    // Without the reset the statement could hold its read lock open; a reset alone keeps the bound
    // values, hence the second call.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

}  // namespace

std::string describeValue(const DbValue& value) {
  switch (value.index()) {
    case 1: return std::to_string(std::get<std::int64_t>(value));
    case 2: return std::to_string(std::get<double>(value));
    case 3: return std::get<std::string>(value);
    default: return "null";
  }
}

// With duplicate labels the first column wins. The pointer leads into this row's values and must
// not outlive them.
const DbValue* DbRow::find(std::string_view label) const {
  if (!labels_) return nullptr;
  const std::vector<std::string>& labels = *labels_;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i] == label) return &values_[i];
  }
  return nullptr;
}

// Converts where it can: 3.9 is cut to 3 and the text "42" gives 42, but "42 " or "4.2" gives
// nothing, since the number must fill the whole text.
std::optional<std::int64_t> DbRow::integer(std::string_view label) const {
  const DbValue* value = find(label);
  if (value == nullptr) return std::nullopt;
  if (const auto* number = std::get_if<std::int64_t>(value)) return *number;
  if (const auto* real = std::get_if<double>(value)) return static_cast<std::int64_t>(*real);
  if (const auto* text = std::get_if<std::string>(value)) {
    std::int64_t parsed = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
    if (error == std::errc() && end == text->data() + text->size()) return parsed;
  }
  return std::nullopt;
}

std::optional<std::string> DbRow::text(std::string_view label) const {
  const DbValue* value = find(label);
  // A missing column and a null value look the same to the caller.
  if (value == nullptr || isNull(*value)) return std::nullopt;
  return describeValue(*value);
}

namespace {

// A store written by an older version may be open to others; its journals follow the file's mode.
void narrowToOwner(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = path + suffix;
    struct stat status {};
    // Missing files are skipped. Mode 0644 has bits in 077, so it is cut to 0600.
    if (::stat(file.c_str(), &status) == 0 && (status.st_mode & 077) != 0) {
      ::chmod(file.c_str(), status.st_mode & 0700);
    }
  }
}

}  // namespace

DbConnection::DbConnection(const std::string& path, bool create) : path_(path) {
  narrowToOwner(path);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) {
    // SQLite may return a handle even when opening fails. The destructor does not run after a
    // throw from here, so the handle is closed by hand, once its message is copied.
    std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(message, code);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Both hooks keep addresses of members, so the object must stay where it is in memory.
  sqlite3_update_hook(db_, onUpdate, &changed_);
  sqlite3_set_authorizer(db_, onAuthorize, &collecting_);
}

DbConnection::~DbConnection() {
  // Statements go first; sqlite3_close_v2 would otherwise keep the database open until the last
  // one is finalized.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

// The message belongs to the latest failed call on the handle, so call this before using the
// handle again.
void DbConnection::fail(int code) { throw DbError(sqlite3_errmsg(db_), code); }

void DbConnection::exec(const std::string& sql) {
  // The text may hold several statements, which checkMayRun cannot examine one by one beforehand.
  if (stop_ != nullptr) throw DbError("a read that may be stopped runs no SQL text", SQLITE_MISUSE);
  char* error = nullptr;
  int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    std::string message = error != nullptr ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw DbError(message, code);
  }
}

// The cache owns the result: callers must not finalize it, nor keep it past the next prepare,
// which may empty the cache.
sqlite3_stmt* DbConnection::prepare(const std::string& sql) {
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  if (statements_.size() >= kMaxCachedStatements) {
    for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
  }
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (code != SQLITE_OK) fail(code);
  // Blank text or a lone comment compiles without error to no statement at all.
  if (statement == nullptr) throw DbError("empty statement: " + sql);
  statements_.emplace(sql, statement);
  return statement;
}

void DbConnection::bind(sqlite3_stmt* statement, const DbArgs& args) {
  // SQLite would quietly treat an unbound parameter as NULL, so the counts must match exactly.
  if (static_cast<int>(args.size()) != sqlite3_bind_parameter_count(statement)) {
    throw DbError("expected " + std::to_string(sqlite3_bind_parameter_count(statement)) +
                  " arguments, got " + std::to_string(args.size()), SQLITE_RANGE);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    // SQLite numbers parameters from 1.
    int index = static_cast<int>(i) + 1;
    int code = SQLITE_OK;
    const DbValue& value = args[i];
    switch (value.index()) {
      case 0: code = sqlite3_bind_null(statement, index); break;
      case 1: code = sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value)); break;
      case 2: code = sqlite3_bind_double(statement, index, std::get<double>(value)); break;
      case 3: {
        const std::string& text = std::get<std::string>(value);
        code = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
        break;
      }
    }
    if (code != SQLITE_OK) fail(code);
  }
}

void DbConnection::checkMayRun(sqlite3_stmt* statement) const {
  // query needs this check as much as run, since a write with RETURNING yields rows too.
  if (stop_ != nullptr && sqlite3_stmt_readonly(statement) == 0) {
    throw DbError("a read that may be stopped cannot write", SQLITE_MISUSE);
  }
}

DbRows DbConnection::query(const std::string& sql, const DbArgs& args) {
  sqlite3_stmt* statement = prepare(sql);
  checkMayRun(statement);
  // Stands before bind, so that a bind failing halfway also leaves the cached statement clean.
  StatementReset reset{statement};
  bind(statement, args);
  int columns = sqlite3_column_count(statement);
  auto labels = std::make_shared<std::vector<std::string>>();
  labels->reserve(columns);
  for (int c = 0; c < columns; ++c) labels->emplace_back(sqlite3_column_name(statement, c));
  const std::shared_ptr<const std::vector<std::string>> shared = std::move(labels);
  DbRows rows;
  for (;;) {
    int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) break;
    if (code != SQLITE_ROW) fail(code);
    std::vector<DbValue> values;
    values.reserve(columns);
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER: values.emplace_back(std::int64_t{sqlite3_column_int64(statement, c)}); break;
        case SQLITE_FLOAT: values.emplace_back(sqlite3_column_double(statement, c)); break;
        case SQLITE_NULL: values.emplace_back(); break;
        default: {
          // Text and blobs both become strings. The text is fetched before its length because
          // fetching may convert the value; passing the length keeps embedded zero bytes.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          values.emplace_back(std::string(text, sqlite3_column_bytes(statement, c)));
        }
      }
    }
    rows.emplace_back(shared, std::move(values));
  }
  return rows;
}

DbChange DbConnection::run(const std::string& sql, const DbArgs& args) {
  sqlite3_stmt* statement = prepare(sql);
  checkMayRun(statement);
  StatementReset reset{statement};
  bind(statement, args);
  int code;
  // Rows, as from RETURNING, are dropped, but stepping goes on until the statement is done.
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  if (code != SQLITE_DONE) fail(code);
  // After a statement that is no insert, update or delete, the count still tells of an earlier
  // one.
  return {sqlite3_changes64(db_), sqlite3_last_insert_rowid(db_)};
}

std::int64_t DbConnection::queryFirstInt(const std::string& sql, const DbArgs& args) {
  DbRows rows = query(sql, args);
  if (rows.empty() || rows[0].size() == 0) throw DbError("no row: " + sql);
  const DbValue& value = rows[0].at(0);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
  // An aggregate such as MAX over an empty table gives one row holding null, which counts as 0; no
  // row at all has thrown above.
  if (isNull(value)) return 0;
  return rows[0].integer(rows[0].label(0)).value_or(0);
}

std::set<std::string> DbConnection::takeChangedTables() { return std::exchange(changed_, {}); }

std::set<std::string> DbConnection::tablesRead(const std::string& sql) {
  std::set<std::string> tables;
  // Compiles afresh instead of using the cache, because the authorizer reports reads during
  // compilation. The statement is never stepped.
  collecting_ = &tables;
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  // Cleared before anything below can throw, as it points at a local set.
  collecting_ = nullptr;
  // After a failed prepare the statement is null and this does nothing, so the error is still
  // there for fail.
  sqlite3_finalize(statement);
  if (code != SQLITE_OK) fail(code);
  return tables;
}

// Keeps the pointer, not the value: the flag must live until stopWhen is called with nullptr or
// another flag.
void DbConnection::stopWhen(const std::atomic<bool>* stop) {
  stop_ = stop;
  if (stop != nullptr) {
    sqlite3_progress_handler(db_, kStopCheckSteps, onProgress, const_cast<std::atomic<bool>*>(stop));
  } else {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  }
}

// SQLite turns autocommit off at BEGIN and on again at COMMIT or ROLLBACK.
bool DbConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

}  // namespace qv::db

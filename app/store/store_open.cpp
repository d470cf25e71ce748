#include "app/store/store_open.h"

#include <fstream>

#include "app/core/core_log_file.h"
#include "app/core/core_translate.h"
#include "app/store/store_cipher_probe.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_migration.h"
#include "platform/clock/platform_clock.h"
#include "platform/errors/platform_errors.h"
#include "platform/worker/platform_worker.h"

namespace qv::store {
namespace {

// Made at first use and empty until an opening has finished. No lock guards it, so reads and
// writes stay on the interface thread.
std::optional<DbOpenResult>& lastResultSlot() {
  static std::optional<DbOpenResult> slot;
  return slot;
}

// Without a line break find returns npos, and substr then gives the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string withSuffix(const std::filesystem::path& path, const std::string& suffix) {
  return path.string() + suffix;
}

// Doubles each single quote so that a path can stand inside an SQL literal: a folder named it's
// becomes it''s, where a lone quote would end the literal early.
std::string quoteSqlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string joinNumbers(const std::vector<std::int64_t>& numbers, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += separator;
    out += std::to_string(numbers[i]);
  }
  return out;
}

}  // namespace

std::string_view outcomeName(DbCipherOutcome outcome) {
  switch (outcome) {
    case DbCipherOutcome::opened: return "opened";
    case DbCipherOutcome::created: return "created";
    case DbCipherOutcome::migrated: return "migrated";
    case DbCipherOutcome::unavailable: return "unavailable";
    case DbCipherOutcome::migrationFailed: return "migrationFailed";
    case DbCipherOutcome::resetUnreadable: return "resetUnreadable";
  }
  // Reached only by a value outside the enum. The switch has no default, so the compiler can warn
  // when a new outcome lacks a name.
  return "unavailable";
}

std::string DbOpenResult::describe() const {
  std::string text = "DbCipher " + std::string(outcomeName(outcome));
  if (!detail.empty()) text += " — " + detail;
  return text;
}

// A keyring fault gets a fixed text without the detail; the other causes show it.
std::string unavailableText(const DbOpenResult& result) {
  if (result.keyringFault) {
    return core::translateText(
        "không đọc được khoá dữ liệu từ kho khoá của hệ thống; dữ liệu trên máy vẫn được giữ nguyên và lần mở "
        "sau sẽ thử lại");
  }
  return core::translateText("không mở được dữ liệu đã mã hoá ({detail}); dữ liệu trên máy vẫn được giữ nguyên",
                             {{"detail", result.detail}});
}

const std::optional<DbOpenResult>& lastDbOpenResult() { return lastResultSlot(); }

// False also covers a file that is missing, unreadable or shorter than 16 bytes, so false alone
// does not mean encrypted.
bool isPlainSqliteFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char header[16];
  if (!in.read(header, 16)) return false;
  // The explicit length keeps the closing zero byte. Built without it, the string would stop at 15
  // characters and never equal the 16 read.
  return std::string(header, 16) == std::string("SQLite format 3\0", 16);
}

// The error code overload keeps a missing file or a refused removal from throwing, so callers are
// not told whether anything was removed.
void deleteIfExists(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

std::optional<std::string> tryOpenWithKey(const std::filesystem::path& path, const std::string& key) {
  try {
    db::DbConnection db(path.string(), false);
    db.exec(sqlcipherKeyPragma(key));
    // Setting a key does not read the file; a wrong one shows only at the first read, which this
    // query forces.
    db.queryFirstInt("SELECT count(*) FROM sqlite_master");
    return std::nullopt;
  } catch (const std::exception& error) {
    return firstLine(error.what());
  }
}

// Two files with the same content give the same list, so it can be compared before and after an
// export. With 20 schema objects, version 9, 3 conversations and 40 messages it is {20, 9, 3, 40}.
// Absent tables are skipped, not counted as 0, and callers rely on positions 0 and 1.
std::vector<std::int64_t> dbFingerprint(db::DbConnection& db) {
  std::vector<std::string> names;
  for (const auto& row : db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name IN "
                                  "('messages', 'conversations', 'attachments', 'settings', 'outbox')")) {
    names.push_back(row.text("name").value_or(""));
  }
  std::sort(names.begin(), names.end());
  std::vector<std::int64_t> numbers = {db.queryFirstInt("SELECT count(*) FROM sqlite_master"),
                                       db.queryFirstInt("PRAGMA user_version")};
  for (const auto& name : names) numbers.push_back(db.queryFirstInt("SELECT count(*) FROM \"" + name + "\""));
  return numbers;
}

// Exports to a temporary file, checks that copy, then swaps the names; the original keeps its name
// until the copy has passed. A failure carries no key, so the opener goes on with the plain file.
// Each connection is local to its try block and closed before the renames.
DbOpenResult migratePlainToEncrypted(const std::filesystem::path& path, const std::string& key,
                                     const std::string& version) {
  const std::string tmp = withSuffix(path, ".enc-tmp");
  const std::string bak = withSuffix(path, ".plain-bak");
  // ATTACH would open a copy left by an interrupted run, and the export would then meet its
  // tables.
  deleteIfExists(tmp);
  deleteIfExists(tmp + "-wal");
  deleteIfExists(tmp + "-shm");
  auto failed = [](const std::string& detail) {
    return DbOpenResult{DbCipherOutcome::migrationFailed, std::nullopt, detail};
  };

  std::vector<std::int64_t> before;
  try {
    // Opened with the create flag: the attached copy inherits it and is a new file.
    db::DbConnection db(path.string(), true);
    db.exec("PRAGMA busy_timeout = 3000");
    db.exec("PRAGMA locking_mode = EXCLUSIVE");
    // In exclusive locking mode the lock taken by this empty transaction outlives its COMMIT, so
    // no other connection can write between the fingerprint and the export. If another one holds
    // the file for more than 3 seconds, this throws and the export is given up.
    db.exec("BEGIN EXCLUSIVE");
    db.exec("COMMIT");
    // Moves the write-ahead log into the main file, since the swap renames the main file only.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    before = dbFingerprint(db);
    db.exec("ATTACH DATABASE '" + quoteSqlText(tmp) + "' AS enc KEY \"x'" + key + "'\"");
    db.exec("SELECT sqlcipher_export('enc')");
    // sqlcipher_export does not copy the user version. Left at 0, the copy would fail the
    // comparison below and look like a new file to migrateChatSchema.
    db.exec("PRAGMA enc.user_version = " + std::to_string(before[1]));
    db.exec("DETACH DATABASE enc");
  } catch (const std::exception& error) {
    deleteIfExists(tmp);
    return failed(core::translateText("xuất sang bản mã hoá lỗi: {first}", {{"first", firstLine(error.what())}}));
  }

  try {
    // Had the key been ignored, the copy would be plain but hold the same rows, which the counts
    // below could not tell.
    if (isPlainSqliteFile(tmp)) throw std::runtime_error(core::translateText("bản xuất không được mã hoá"));
    db::DbConnection db(tmp, false);
    db.exec(sqlcipherKeyPragma(key));
    std::vector<std::int64_t> after = dbFingerprint(db);
    // A copy with one message fewer, [20, 9, 3, 39] against [20, 9, 3, 40], is refused here.
    if (joinNumbers(before, ",") != joinNumbers(after, ",")) {
      throw std::runtime_error(core::translateText(
          "số liệu lệch: gốc {before} ≠ mới {after}",
          {{"before", "[" + joinNumbers(before, ", ") + "]"}, {"after", "[" + joinNumbers(after, ", ") + "]"}}));
    }
    // The check stops at the first problem and gives a single row reading "ok" when there is none.
    db::DbRows check = db.query("PRAGMA integrity_check(1)");
    std::string first = check.empty() ? "?" : check[0].text(check[0].label(0)).value_or("");
    if (first != "ok") throw std::runtime_error("integrity_check: " + first);
  } catch (const std::exception& error) {
    deleteIfExists(tmp);
    return failed(core::translateText("kiểm bản mã hoá không đạt: {first}", {{"first", firstLine(error.what())}}));
  }

  try {
    deleteIfExists(bak);
    std::filesystem::rename(path, bak);
    std::error_code renameError;
    // Uses the error code form so that a failure can first give the original its name back and
    // only then throw.
    std::filesystem::rename(tmp, path, renameError);
    if (renameError) {
      std::filesystem::rename(bak, path);
      throw std::filesystem::filesystem_error("rename", tmp, path, renameError);
    }
  } catch (const std::exception& error) {
    deleteIfExists(tmp);
    return failed(core::translateText("thay file lỗi: {first}", {{"first", firstLine(error.what())}}));
  }

  // The -wal and -shm files under the old name belong to the plain database and must not lie
  // beside the encrypted one. The plain backup goes last, once the swap is done.
  for (const std::string& leftover : {withSuffix(path, "-wal"), withSuffix(path, "-shm"), tmp + "-wal", tmp + "-shm", bak}) {
    deleteIfExists(leftover);
  }
  return {DbCipherOutcome::migrated, key,
          core::translateText("SQLCipher {version}, {first} đối tượng lược đồ",
                              {{"version", version}, {"first", std::to_string(before[0])}})};
}

// Tests run from cheapest to most drastic: library, key, missing file, plain file, then a real
// opening with the key. The key in the result tells the opener how to go on, and none means plain.
DbOpenResult prepareChatDatabaseFile(const std::filesystem::path& path, const std::optional<std::string>& key,
                                     bool mayMoveAside) {
  try {
    std::optional<std::string> version = probeSqlCipherVersion();
    if (!version) return {DbCipherOutcome::unavailable, std::nullopt, core::translateText("không có thư viện SQLCipher")};
    // Must come before the uses of *key below; the export also puts the key into its SQL text
    // unescaped.
    if (!isValidDbKey(key)) return {DbCipherOutcome::unavailable, std::nullopt, core::translateText("khoá không hợp lệ")};
    std::error_code missing;
    auto size = std::filesystem::file_size(path, missing);
    // An empty file holds no data and counts as new. Nothing is made here; the opener creates the
    // database with this key.
    if (missing || size == 0) return {DbCipherOutcome::created, key, "SQLCipher " + *version};
    // Asked before the key is tried: a key does not open a plain file, which would then be set
    // aside as unreadable.
    if (isPlainSqliteFile(path)) return migratePlainToEncrypted(path, *key, *version);
    std::optional<std::string> error = tryOpenWithKey(path, *key);
    if (!error) return {DbCipherOutcome::opened, key, "SQLCipher " + *version};
    if (!mayMoveAside) {
      // The keyring may hold the key that opens it: nothing is set aside until it answers.
      return {DbCipherOutcome::unavailable, std::nullopt,
              core::translateText("không mở được bằng khoá trong db.key ({err}) và chưa đọc được kho bảo mật; giữ "
                                  "nguyên chat.db, lần mở sau sẽ thử lại",
                                  {{"err", *error}}),
              true};
    }
    // The time in the name keeps earlier set-aside files from being overwritten. The opener then
    // finds the path free and makes a new database, which must not meet the old -wal and -shm
    // files.
    std::filesystem::path aside = withSuffix(path, ".unreadable-" + std::to_string(nowMillis()));
    std::filesystem::rename(path, aside);
    deleteIfExists(withSuffix(path, "-wal"));
    deleteIfExists(withSuffix(path, "-shm"));
    return {DbCipherOutcome::resetUnreadable, key,
            core::translateText("không mở được bằng khoá của máy này ({err}) — đã dời sang {basename}",
                                {{"err", *error}, {"basename", aside.filename().string()}})};
  } catch (const std::exception& failure) {
    // A plain file can still be opened without a key. For the rest the check is skipped, and the
    // first read in configureChatConnection decides whether the key fits.
    if (isPlainSqliteFile(path)) return {DbCipherOutcome::migrationFailed, std::nullopt, failure.what()};
    return {DbCipherOutcome::opened, key, core::translateText("bỏ qua bước kiểm: {e}", {{"e", failure.what()}})};
  }
}

void openChatDatabase(const std::filesystem::path& databaseFile, const std::filesystem::path& cacheFolder,
                      const std::filesystem::path& supportFolder, std::function<void(OpenedChatDatabase)> done) {
  // Shared: the answer waits for the log line, and a std::function must stay copyable.
  using WorkerSlot = std::shared_ptr<std::unique_ptr<DatabaseWorkerHandle>>;
  // Both paths end here, in the order store, log, answer. The last callback holds the log object
  // so that it lives until its line is written.
  auto finish = [cacheFolder, done](DbOpenResult result, WorkerSlot worker) {
    lastResultSlot() = result;
    auto log = std::make_shared<core::LogFile>(core::logsFolderOf(cacheFolder), "ui.log");
    bool warning = result.outcome == DbCipherOutcome::unavailable ||
                   result.outcome == DbCipherOutcome::migrationFailed ||
                   result.outcome == DbCipherOutcome::resetUnreadable;
    if (warning) {
      log->warn("db", result.describe());
    } else {
      log->info("db", result.describe());
    }
    log->whenWritten([log, done, result, worker] { done(OpenedChatDatabase{result, std::move(*worker)}); });
  };
  getDbKey(supportFolder, databaseFile, [databaseFile, finish](DbKeyChoice choice) {
    // No worker is started without a key, so the caller receives a null handle.
    if (!choice.key) {
      return finish({DbCipherOutcome::unavailable, std::nullopt, choice.detail, choice.keyringFault},
                    std::make_shared<std::unique_ptr<DatabaseWorkerHandle>>());
    }
    // The callback has to hold the handle before startCheckedDatabaseWorker has returned it, so it
    // captures this shared slot, which is filled by the assignment.
    auto worker = std::make_shared<std::unique_ptr<DatabaseWorkerHandle>>();
    *worker = startCheckedDatabaseWorker(databaseFile, choice,
                                         [finish, worker](DbOpenResult result) { finish(result, worker); });
  });
}

void applyDbPragmas(db::DbConnection& db) {
  // Switching the journal mode touches the file, so the key must already be set. In WAL mode,
  // synchronous NORMAL skips the sync at each commit: a power cut may lose the latest commits but
  // does not damage the file.
  db.exec("PRAGMA journal_mode = WAL;");
  db.exec("PRAGMA synchronous = NORMAL;");
  db.exec("PRAGMA busy_timeout = 5000;");
  db.exec("PRAGMA temp_store = MEMORY;");
  db.exec("PRAGMA cache_size = -32000;");      // 32 000 KiB of page cache
  db.exec("PRAGMA mmap_size = 268435456;");    // 256 MiB memory-mapped
}

void configureChatConnection(db::DbConnection& db, const std::optional<std::string>& key) {
  if (key) {
    // Must be the first statement on the connection, before anything reads the file.
    db.exec(sqlcipherKeyPragma(*key));
    db.queryFirstInt("SELECT count(*) FROM sqlite_master");
  }
  applyDbPragmas(db);
}

namespace {

// The account connection: key, pragmas, schema upgrades. On the database worker.
std::unique_ptr<db::DbConnection> openChatConnection_worker(const std::string& file,
                                                            const std::optional<std::string>& key) {
  auto db = std::make_unique<db::DbConnection>(file);
  configureChatConnection(*db, key);
  migrateChatSchema(*db);
  return db;
}

}  // namespace

// Runs no check first, so the key must already suit the file. Path and key are captured by value
// because the opener runs later, on another thread.
std::unique_ptr<DatabaseWorkerHandle> startDatabaseWorker(const std::filesystem::path& path,
                                                          const std::optional<std::string>& key) {
  std::string file = path.string();
  auto worker = db::DbWorker::start([file, key] { return openChatConnection_worker(file, key); });
  return std::make_unique<DatabaseWorkerHandle>(std::move(worker));
}

std::unique_ptr<DatabaseWorkerHandle> startCheckedDatabaseWorker(const std::filesystem::path& path,
                                                                 const DbKeyChoice& choice,
                                                                 std::function<void(DbOpenResult)> checked) {
  // Written by the check and read by the opener, both on the worker's thread.
  auto prepared = std::make_shared<DbOpenResult>();
  // The reference keeps the caller's context alive until the check has posted its result. The
  // check releases it, so it must run exactly once.
  GMainContext* reply = g_main_context_ref_thread_default();
  auto check_worker = [path, key = choice.key, mayMoveAside = choice.everyStoreRead, prepared, reply, checked] {
    try {
      *prepared = prepareChatDatabaseFile(path, key, mayMoveAside);
    } catch (...) {
      *prepared = {DbCipherOutcome::unavailable, std::nullopt, describeCurrentException()};
    }
    // Posts a copy, as the opener goes on reading prepared on the worker's thread.
    invokeOnContext(reply, [checked, result = *prepared] { checked(result); });
    g_main_context_unref(reply);
  };
  auto open_worker = [file = path.string(), prepared] {
    // Without a usable key the file would be opened as plain, or a plain one made.
    if (prepared->outcome == DbCipherOutcome::unavailable) throw std::runtime_error(prepared->describe());
    // After migrationFailed the key is empty and the plain file is opened as it stands; the other
    // outcomes that get here carry their key.
    return openChatConnection_worker(file, prepared->key);
  };
  // The opening's first read follows the check at once: the file is opened meanwhile.
  return std::make_unique<DatabaseWorkerHandle>(
      db::DbWorker::start(open_worker, "db-worker", check_worker, db::DbOpenTime::oncePrepared));
}

std::unique_ptr<ChatDatabase> connectChatDatabase(const db::DbConnector& connector) {
  return std::make_unique<ChatDatabase>(connector.connect());
}

}  // namespace qv::store

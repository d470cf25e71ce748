// Checking, migrating or setting aside "chat.db" before the database worker opens it, the
// worker itself with its connection set-up, and the outcome kept for the local data page.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_key.h"
#include "platform/db/platform_db_worker.h"

namespace qv::store {

class ChatDatabase;

enum class DbCipherOutcome { opened, created, migrated, unavailable, migrationFailed, resetUnreadable };
std::string_view outcomeName(DbCipherOutcome outcome);

struct DbOpenResult {
  DbCipherOutcome outcome = DbCipherOutcome::unavailable;
  // The key the database worker applies; none opens the file without a key (plain SQLite).
  std::optional<std::string> key;
  std::string detail;
  // unavailable only: the keyring could not be read (or refused a new key) and the data is kept
  // for the next opening.
  bool keyringFault = false;

  // "DbCipher <outcome>", then " — <detail>" when there is a detail.
  std::string describe() const;
  bool operator==(const DbOpenResult&) const = default;
};

// What the user is told when an opening ends unavailable: why, and that the data is kept.
std::string unavailableText(const DbOpenResult& result);

// The result of the latest openChatDatabase in this process (interface thread).
const std::optional<DbOpenResult>& lastDbOpenResult();

// The header of every unencrypted SQLite file ("SQLite format 3" and a zero byte).
bool isPlainSqliteFile(const std::filesystem::path& path);
// Removes a file; never fails.
void deleteIfExists(const std::filesystem::path& path);
// None when the file opens with the key, else the first line of the failure.
std::optional<std::string> tryOpenWithKey(const std::filesystem::path& path, const std::string& key);
// Objects in sqlite_master, user version, then the row counts of the core tables present
// (attachments, conversations, messages, outbox, settings, in name order).
std::vector<std::int64_t> dbFingerprint(db::DbConnection& db);

// The checks before the real connection exists; blocks on disk: the database worker only (tests
// call it directly). A file the key does not open is set aside only when mayMoveAside (every key
// store answered); otherwise the result is unavailable and the file stays.
DbOpenResult prepareChatDatabaseFile(const std::filesystem::path& path, const std::optional<std::string>& key,
                                     bool mayMoveAside = true);
DbOpenResult migratePlainToEncrypted(const std::filesystem::path& path, const std::string& key,
                                     const std::string& version);

// The six pragmas of the account connection.
void applyDbPragmas(db::DbConnection& db);
// Key statement and a first read (a wrong key fails here), then the pragmas.
void configureChatConnection(db::DbConnection& db, const std::optional<std::string>& key);

// The running database worker of an open account.
class DatabaseWorkerHandle {
 public:
  explicit DatabaseWorkerHandle(std::unique_ptr<db::DbWorker> worker) : worker_(std::move(worker)) {}
  // What another thread (the sync worker) connects its own ChatDatabase with.
  db::DbConnector connectPort() const { return worker_->connector(); }
  std::unique_ptr<db::DbClient> connect() const { return worker_->connect(); }
  void shutDown() { worker_->shutdown(); }

 private:
  std::unique_ptr<db::DbWorker> worker_;
};

// Starts the worker; it opens path at the first request: key, pragmas, schema upgrades.
std::unique_ptr<DatabaseWorkerHandle> startDatabaseWorker(const std::filesystem::path& path,
                                                          const std::optional<std::string>& key);
// Starts the worker that first runs prepareChatDatabaseFile with choice's key on its own thread and
// hands the result to checked on the caller's context; then it opens the file at once with the key
// the check settled on, and never opens it when the result is unavailable.
std::unique_ptr<DatabaseWorkerHandle> startCheckedDatabaseWorker(const std::filesystem::path& path,
                                                                 const DbKeyChoice& choice,
                                                                 std::function<void(DbOpenResult)> checked);
// A ChatDatabase over a new client connection, bound to the calling thread.
std::unique_ptr<ChatDatabase> connectChatDatabase(const db::DbConnector& connector);

// What openChatDatabase settled on.
struct OpenedChatDatabase {
  DbOpenResult result;
  // Set whenever a key was found; it serves requests unless result is unavailable. The caller
  // owns it and shuts it down.
  std::unique_ptr<DatabaseWorkerHandle> worker;
};

// getDbKey, then the account's database worker, which checks the file with that key (migrating a
// plain one, setting an unreadable one aside) on its own thread before it serves. Stores the
// result in lastDbOpenResult and writes the "db" line of "ui.log" in the logs folder of
// cacheFolder before answering. Never fails. Interface thread.
void openChatDatabase(const std::filesystem::path& databaseFile, const std::filesystem::path& cacheFolder,
                      const std::filesystem::path& supportFolder, std::function<void(OpenedChatDatabase)> done);

}  // namespace qv::store

// One open account: its folders and lock, the database worker with the interface's ChatDatabase,
// and the sync worker. Opening runs as asynchronous steps on the interface thread (disk work on
// short-lived workers); closing stops the sync worker (at most about 3 s), then closes the
// database connections, then releases the lock. Interface thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/core/core_stored_session.h"
#include "app/session/session_folders.h"

namespace qv::core {
class AppState;
}
namespace qv::server {
class WorkerHandle;
}
namespace qv::store {
class ChatDatabase;
class DatabaseWorkerHandle;
}
namespace qv::db {
class DbConnector;
}

namespace qv::session {

class AccountLock;

struct OpenOptions {
  std::filesystem::path supportFolder;  // empty: the application support folder
  std::filesystem::path cacheFolder;    // empty: the application cache folder
};

// What the sync worker reports about the login itself.
struct SessionEvents {
  // New tokens after a renewal: the caller saves the account (saveUpdatedAccount).
  std::function<void(const core::StoredSession& account)> updated;
  // The server ended the login: the reason and the login screen's text for it.
  std::function<void(const std::string& reason, const std::string& text)> ended;
};

// An updated callback that makes the account active in appState (which saves the list).
std::function<void(const core::StoredSession&)> saveUpdatedAccount(std::weak_ptr<core::AppState> appState);

struct SignOutOptions {
  bool wipe = false;                         // delete the account's data, cache and media folders
  std::string deviceId;                      // AppState::deviceId(), for the logout call
  std::shared_ptr<core::AppState> appState;  // when set, the account is removed from it
};

class AccountSession {
 public:
  // session is null exactly when error is set.
  using Opened = std::function<void(std::unique_ptr<AccountSession> session, std::string error)>;

  // Folders and lock, database key and file check, database worker, the interface's database,
  // the "media.root" setting, then the sync worker. Any failing step fails the whole opening and
  // undoes the steps before it; an account open elsewhere fails with accountInUseText().
  static void open(core::StoredSession account, OpenOptions options, Opened done);

  // An open session that was never closed is torn down at once (blocking joins).
  ~AccountSession();
  AccountSession(const AccountSession&) = delete;
  AccountSession& operator=(const AccountSession&) = delete;

  // The record it was opened with; latestAccount() also follows the worker's renewals.
  const core::StoredSession& account() const { return account_; }
  const core::StoredSession& latestAccount() const { return latest_; }
  const std::string& userId() const { return account_.userId; }
  const AccountFolders& folders() const { return folders_; }

  // Valid until close() starts.
  store::ChatDatabase& database();
  server::WorkerHandle& worker();
  // What another thread connects its own ChatDatabase with.
  db::DbConnector databaseConnectPort() const;

  // Follows the worker's events until close(); replaces earlier callbacks.
  void listen(SessionEvents events);

  // Stops the worker, closes the interface's database, shuts the database worker down and
  // releases the lock, in that order; done runs once after. The object must outlive done; it
  // stays readable (account, folders) afterwards.
  void close(std::function<void()> done = {});
  bool closed() const { return closing_; }

  // close(), then (as requested) removes the account from appState and deletes its local data,
  // releases the lock, and tells the server the login ends (AuthService::logout with the latest
  // tokens: only an account with a refresh token is sent). done runs once when all is over.
  void signOut(SignOutOptions options, std::function<void()> done = {});

  struct Parts;  // internal
  static std::unique_ptr<AccountSession> make(Parts parts);

 private:
  explicit AccountSession(Parts parts);
  void closeKeepingLock(std::function<void()> done);

  core::StoredSession account_;
  core::StoredSession latest_;
  AccountFolders folders_;
  // Destroyed last to first: the worker goes before the database, the lock last of all.
  std::unique_ptr<AccountLock> lock_;
  std::unique_ptr<store::DatabaseWorkerHandle> databaseWorker_;
  std::unique_ptr<store::ChatDatabase> database_;
  std::unique_ptr<server::WorkerHandle> worker_;
  SessionEvents events_;
  int listener_ = -1;
  bool closing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Deletes the folders on a short-lived worker; done gets "" or the failure's text.
void deleteLocalDataAsync(const AccountFolders& folders, std::function<void(std::string error)> done);

}  // namespace qv::session

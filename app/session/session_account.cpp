/*
 * Opens an account as a chain of asynchronous steps and takes it down again in reverse. All
 * opening steps share one Opening through a shared pointer; each callback either starts the next
 * step or calls fail(), which undoes what has been built so far. The last step moves the lock,
 * database worker, database and sync worker into an AccountSession. close() and signOut() both go
 * through closeKeepingLock() and differ in what happens before the lock is released. Callbacks
 * that may outlive the session hold a weak pointer to alive_ and check it before touching members.
 */
#include "app/session/session_account.h"

#include <optional>
#include <utility>

#include "app/auth/auth_service.h"
#include "app/core/core_app_paths.h"
#include "app/core/core_app_state.h"
#include "app/core/core_background_task.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_lock.h"
#include "app/store/store_database.h"
#include "app/store/store_open.h"

namespace qv::session {

// Hands the finished pieces from an Opening to the private constructor in one move. The pointers
// are sole owners, so a Parts can be moved but not copied.
struct AccountSession::Parts {
  core::StoredSession account;
  AccountFolders folders;
  std::unique_ptr<AccountLock> lock;
  std::unique_ptr<store::DatabaseWorkerHandle> databaseWorker;
  std::unique_ptr<store::ChatDatabase> database;
  std::unique_ptr<server::WorkerHandle> worker;
};

namespace {

// Shuts a database worker down off the interface thread (the shut-down joins its thread and
// closes the file); done runs on the caller's context afterwards, also when the shut-down threw.
void shutDownDatabaseWorker(std::unique_ptr<store::DatabaseWorkerHandle> worker, std::function<void()> done) {
  // With no worker to shut down, done runs before this function returns, so callers must have
  // finished their own state changes by then.
  if (!worker) {
    if (done) done();
    return;
  }
  // Shared ownership keeps the lambda copyable, which one holding a unique_ptr would not be.
  std::shared_ptr<store::DatabaseWorkerHandle> shared = std::move(worker);
  auto finish = [done] {
    if (done) done();
  };
  core::runInBackground([shared] { shared->shutDown(); }, finish, [finish](const std::string&) { finish(); });
}

// One opening in progress: what the steps have built so far.
struct Opening {
  core::StoredSession account;
  std::filesystem::path supportFolder;
  AccountFolders folders;
  AccountSession::Opened done;
  std::unique_ptr<AccountLock> lock;
  std::unique_ptr<store::DatabaseWorkerHandle> databaseWorker;
  std::unique_ptr<store::ChatDatabase> database;

  // Undoes what was built, in the order a close would, then reports the failure.
  void fail(const std::string& error) {
    // The client connection goes before the worker that serves it.
    database.reset();
    // The lock moves into the callback so that the account stays locked until the database worker
    // has shut down. It is released before done runs, so done may try to open the same account
    // again. If the opening failed before a database worker existed, all this happens at once.
    auto finish = [lock = std::make_shared<std::unique_ptr<AccountLock>>(std::move(lock)), done = done, error] {
      lock->reset();
      done(nullptr, error);
    };
    shutDownDatabaseWorker(std::move(databaseWorker), finish);
  }
};

void spawnWorker(std::shared_ptr<Opening> opening);
void readMediaRoot(std::shared_ptr<Opening> opening);

// The key, then the database worker, which checks (and migrates) the file before it serves.
void openDatabase(std::shared_ptr<Opening> opening) {
  store::openChatDatabase(opening->folders.databaseFile(), opening->folders.cacheFolder(), opening->supportFolder,
                          [opening](store::OpenedChatDatabase opened) {
                            // Stored before the outcome is checked, so that fail() also finds this
                            // worker and shuts it down.
                            opening->databaseWorker = std::move(opened.worker);
                            // Without a usable key the worker serves nothing.
                            if (opened.result.outcome == store::DbCipherOutcome::unavailable) {
                              return opening->fail(store::unavailableText(opened.result));
                            }
                            opening->database = store::connectChatDatabase(opening->databaseWorker->connectPort());
                            readMediaRoot(opening);
                          });
}

void readMediaRoot(std::shared_ptr<Opening> opening) {
  opening->database->settingsDao().read(kMediaRootSetting, [opening](db::DbOutcome<std::optional<std::string>> value) {
    if (!value.ok()) return opening->fail(value.error());
    const std::optional<std::string>& text = value.value();
    // A missing or empty setting keeps the default media folders, whose directories open() has
    // already created.
    if (!text || text->empty()) return spawnWorker(opening);
    // The changed root may point to folders that do not exist yet, so directories are ensured a
    // second time before the sync worker gets the paths.
    opening->folders = opening->folders.withMediaRoot(*text);
    // The background step works on its own copy and does not touch the shared Opening.
    AccountFolders folders = opening->folders;
    core::runInBackground([folders] { folders.ensureDirectories(); }, [opening] { spawnWorker(opening); },
                          [opening](const std::string& error) { opening->fail(error); });
  });
}

void spawnWorker(std::shared_ptr<Opening> opening) {
  // The sync worker gets its own connector to the database worker, and paths that already include
  // the media root. That is why the setting is read before this step.
  server::WorkerStart start{opening->databaseWorker->connectPort(), opening->folders.paths(), opening->account};
  server::WorkerHandle::spawn(std::move(start), [opening](std::unique_ptr<server::WorkerHandle> worker) {
    // The lock, database worker and database are still in the Opening here, because they are moved
    // out only below. fail() can therefore undo them all.
    if (!worker) return opening->fail("sync-worker did not start");
    AccountSession::Parts parts{opening->account, opening->folders, std::move(opening->lock),
                                std::move(opening->databaseWorker), std::move(opening->database),
                                std::move(worker)};
    opening->done(AccountSession::make(std::move(parts)), "");
  });
}

}  // namespace

std::unique_ptr<AccountSession> AccountSession::make(Parts parts) {
  return std::unique_ptr<AccountSession>(new AccountSession(std::move(parts)));
}

AccountSession::AccountSession(Parts parts)
    : account_(parts.account),
      latest_(parts.account),
      folders_(parts.folders),
      lock_(std::move(parts.lock)),
      databaseWorker_(std::move(parts.databaseWorker)),
      database_(std::move(parts.database)),
      worker_(std::move(parts.worker)) {}

AccountSession::~AccountSession() { *alive_ = false; }

void AccountSession::open(core::StoredSession account, OpenOptions options, Opened done) {
  auto support = options.supportFolder.empty() ? std::filesystem::path(core::applicationSupportFolder())
                                               : options.supportFolder;
  auto cache = options.cacheFolder.empty() ? applicationCacheFolder() : options.cacheFolder;
  // From here on only the pending callbacks keep the Opening alive; it goes away with the last of
  // them.
  auto opening = std::make_shared<Opening>(
      Opening{account, support, AccountFolders::of(account, support, cache), std::move(done), {}, {}, {}});
  AccountFolders folders = opening->folders;
  // The lock travels back as a value: it is released wherever it is dropped.
  core::runInBackground<AccountLock::Attempt>(
      [folders] {
        folders.ensureDirectories();
        return AccountLock::tryAcquire(folders.dataFolder());
      },
      [opening](AccountLock::Attempt& attempt) {
        // Checked first so that an account in use gets its own text; other lock failures report
        // attempt.error.
        if (attempt.inUse) return opening->fail(accountInUseText());
        if (!attempt.lock) return opening->fail(attempt.error);
        // Once the lock is in the Opening, a failure in any later step releases it through fail().
        opening->lock = std::move(attempt.lock);
        openDatabase(opening);
      },
      [opening](const std::string& error) { opening->fail(error); });
}

store::ChatDatabase& AccountSession::database() { return *database_; }
server::WorkerHandle& AccountSession::worker() { return *worker_; }
// Closing moves the database worker handle out, and from then on callers get a default-constructed
// connector instead of a null dereference.
db::DbConnector AccountSession::databaseConnectPort() const {
  return databaseWorker_ ? databaseWorker_->connectPort() : db::DbConnector();
}

void AccountSession::listen(SessionEvents events) {
  events_ = std::move(events);
  // One listener serves every call. It reads events_ when an event arrives, so a second listen()
  // only needs to swap the callbacks.
  if (listener_ >= 0 || closing_ || !worker_) return;
  // alive_ is the last member declared and so the first destroyed: this pointer has expired before
  // the worker and database are torn down.
  std::weak_ptr<bool> alive = alive_;
  listener_ = worker_->listenEvents([this, alive](const server::WorkerEvent& event) {
    if (alive.expired() || closing_) return;
    if (event.kind == server::WorkerEventKind::sessionUpdated) {
      std::optional<core::StoredSession> updated = core::StoredSession::fromJson(event.data);
      // A record that cannot be read is ignored, and latest_ keeps the last good one.
      if (!updated) return;
      // Updated even when no callback is set, because signOut() logs out with these tokens. It
      // comes before the callback, so latestAccount() already returns the new record there.
      latest_ = *updated;
      if (events_.updated) events_.updated(*updated);
    } else if (event.kind == server::WorkerEventKind::sessionEnded) {
      const auto reason = event.data.value("reason", std::string());
      if (events_.ended) events_.ended(reason, auth::sessionEndReasonText(reason));
    }
  });
}

void AccountSession::closeKeepingLock(std::function<void()> done) {
  if (closing_) {
    if (done) done();
    return;
  }
  // Set before the worker is asked to stop, so events that still arrive meanwhile are ignored and
  // listen() adds no new listener.
  closing_ = true;
  if (listener_ >= 0) worker_->unlistenEvents(listener_);
  listener_ = -1;
  std::weak_ptr<bool> alive = alive_;
  // Runs only once the sync worker has stopped, since that worker has its own connection to the
  // database worker shut down here.
  auto afterWorker = [this, alive, done] {
    if (alive.expired()) return;
    database_.reset();  // the interface's client connection
    shutDownDatabaseWorker(std::move(databaseWorker_), [alive, done] {
      if (!alive.expired() && done) done();
    });
  };
  // A worker that has already stopped is not stopped again; the database part then follows
  // directly.
  if (worker_ && !worker_->stopped()) {
    worker_->stop(afterWorker);
  } else {
    afterWorker();
  }
}

void AccountSession::close(std::function<void()> done) {
  std::weak_ptr<bool> alive = alive_;
  closeKeepingLock([this, alive, done] {
    if (alive.expired()) return;
    // Released before done runs, so done may open the same account again.
    lock_.reset();
    if (done) done();
  });
}

void AccountSession::signOut(SignOutOptions options, std::function<void()> done) {
  std::weak_ptr<bool> alive = alive_;
  // The lock stays held while the local data is deleted, so the account cannot be opened again on
  // folders that are being removed.
  closeKeepingLock([this, alive, options = std::move(options), done] {
    if (alive.expired()) return;
    // Read after closing, when the listener is gone and latest_ can no longer change. The copy
    // serves the steps that follow.
    const core::StoredSession account = latest_;
    if (options.appState) options.appState->removeAccount(account);
    auto tellServer = [this, alive, account, deviceId = options.deviceId, done] {
      if (alive.expired()) return;
      // Released before the logout call, so a slow server does not keep the account locked.
      lock_.reset();
      auth::AuthService::create(deviceId)->logout(account, done);
    };
    if (!options.wipe) return tellServer();
    // A failed deletion leaves what remains; the sign-out goes on.
    deleteLocalDataAsync(folders_, [tellServer](std::string) { tellServer(); });
  });
}

std::function<void(const core::StoredSession&)> saveUpdatedAccount(std::weak_ptr<core::AppState> appState) {
  return [appState](const core::StoredSession& account) {
    // Holds the state only weakly: once it is gone, a late renewal is dropped without an error.
    if (auto state = appState.lock()) state->setActiveAccount(account);
  };
}

// The folders are copied into the background step, so the caller's object may go away before the
// deletion ends. An error thrown there arrives as text, and done may be empty.
void deleteLocalDataAsync(const AccountFolders& folders, std::function<void(std::string error)> done) {
  core::runInBackground(
      [folders] { folders.deleteLocalData(); },
      [done] {
        if (done) done("");
      },
      [done](const std::string& error) {
        if (done) done(error);
      });
}

}  // namespace qv::session

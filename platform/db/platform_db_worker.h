// The database worker: one thread that owns the only connection to a database file and serves
// any number of clients (the interface thread, a sync worker) over one request queue. A request
// is a unit of work run on the worker against the connection (a read, a write, a batch in one
// transaction); its result travels back to the client's own main context. A client may hold the
// connection in a transaction: requests of other clients wait until it commits or rolls back.
// Watched queries run again after every commit that changed one of the tables they read and push
// the new result to their client. Reads that may be stopped (a search while the user types) run
// on a second connection of their own once the first has opened the file, so a long one never
// holds back the requests after it; a cancelled one is skipped or its statement interrupted.
// Requests of a stopped worker fail at once.
#pragma once

#include <glib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/db/platform_db_connection.h"
#include "platform/db/platform_db_value.h"

namespace qv::db {

// Opens the file, keys and configures the connection and brings its schema up to date. Runs on
// the worker at the first request and again after a failed open; what it throws fails that
// request.
using DbOpener = std::function<std::unique_ptr<DbConnection>()>;

// The error text of requests that reached a stopped worker.
inline constexpr char kDbWorkerStopped[] = "database worker stopped";

namespace detail {
struct DbCore;
// Runs on the worker; returns what delivers the result to the client (called after any commit).
using DbWork = std::function<std::function<void()>(DbConnection&)>;
using DbFail = std::function<void(const std::string& error)>;
// Set once the request that carries it is no longer wanted.
using StopMark = std::shared_ptr<std::atomic<bool>>;
// Where a client's results go: its context and whether it still exists. Closures that run on the
// worker carry only this, never the worker's own state.
struct ReplyLink {
  std::shared_ptr<GMainContext> context;
  std::shared_ptr<std::atomic<bool>> alive;
};
struct ClientLink {
  std::shared_ptr<DbCore> core;
  std::uint64_t id = 0;
  ReplyLink reply;
};
void submitWork(const ClientLink& link, DbWork work, DbFail fail, std::set<std::string> tables,
                bool atomic, StopMark stop = nullptr);
std::uint64_t submitWatch(const ClientLink& link, DbWork work, DbFail fail,
                          std::set<std::string> tables, std::string sqlForTables);
void submitUnwatch(const std::shared_ptr<DbCore>& core, std::uint64_t client, std::uint64_t watch);
void submitControl(const ClientLink& link, int kind, std::function<void(std::string)> done);
void deliverOn(const ReplyLink& link, std::function<void()> fn);
}  // namespace detail

// The cancel of a read that may be stopped (DbClient::read); copies share it. Any thread.
class DbCancel {
 public:
  DbCancel() : mark_(std::make_shared<std::atomic<bool>>(false)) {}
  void cancel() const { mark_->store(true); }
  bool cancelled() const { return mark_->load(); }
  const detail::StopMark& mark() const { return mark_; }

 private:
  detail::StopMark mark_;
};

// One statement of a batch.
struct DbStatement {
  std::string sql;
  DbArgs args;
};

// A watched query; dropping it stops the watch. On the client's thread no result reaches the
// callback after that, not even one already on its way, so the callback may use what the
// watch's owner holds.
class DbWatch {
 public:
  DbWatch() = default;
  DbWatch(std::shared_ptr<detail::DbCore> core, std::uint64_t client, std::uint64_t id, detail::StopMark stop)
      : core_(std::move(core)), client_(client), id_(id), stop_(std::move(stop)) {}
  DbWatch(DbWatch&& other) noexcept { *this = std::move(other); }
  DbWatch& operator=(DbWatch&& other) noexcept;
  ~DbWatch() { cancel(); }
  void cancel();
  bool active() const { return core_ != nullptr; }

 private:
  std::shared_ptr<detail::DbCore> core_;
  std::uint64_t client_ = 0;
  std::uint64_t id_ = 0;
  detail::StopMark stop_;
};

// A client of the worker, used on the thread that made it; results arrive on that thread's
// thread-default main context (else the global default), never inside the call. Results for a
// destroyed client are dropped; destroying it rolls back a transaction it still holds.
class DbClient {
 public:
  explicit DbClient(std::shared_ptr<detail::DbCore> core);
  ~DbClient();
  DbClient(const DbClient&) = delete;
  DbClient& operator=(const DbClient&) = delete;

  // Runs work on the worker. tables names tables it writes beyond those SQLite reports as
  // changed; atomic runs it in one transaction (a savepoint inside a held transaction).
  template <class T>
  void run(std::function<T(DbConnection&)> work, std::function<void(DbOutcome<T>)> done,
           std::set<std::string> tables = {}, bool atomic = false) {
    submit<T>(std::move(work), std::move(done), std::move(tables), atomic, nullptr);
  }

  // Runs a read that cancel may stop. It sees every write requested before it, and runs on the
  // reader connection (the opener run again opens it), so later requests do not wait for it;
  // inside this client's transaction it runs there instead. Cancelled before it starts, it is
  // skipped; while it runs, its statement is interrupted; from then on done is never called (a
  // cancel on this client's thread wins over an answer still on its way). Its statements may
  // only read: one that would write fails it.
  template <class T>
  void read(std::function<T(DbConnection&)> work, std::function<void(DbOutcome<T>)> done, const DbCancel& cancel) {
    submit<T>(std::move(work), std::move(done), {}, false, cancel.mark());
  }

  void query(std::string sql, DbArgs args, std::function<void(DbOutcome<DbRows>)> done);
  void execute(std::string sql, DbArgs args, std::function<void(DbOutcome<DbChange>)> done,
               std::set<std::string> tables = {});
  // All statements in one transaction: all of them or none.
  void batch(std::vector<DbStatement> statements,
             std::function<void(DbOutcome<std::vector<DbChange>>)> done,
             std::set<std::string> tables = {});

  // Holds the connection for this client until commit or rollback. Watchers hear of the
  // transaction's changes after the commit, and never of a rolled-back one.
  void begin(std::function<void(std::string error)> done);
  void commit(std::function<void(std::string error)> done);
  void rollback(std::function<void(std::string error)> done);

  // Runs query at once and again after commits that changed a table in tables (an empty set: the
  // tables the SQL text sqlForTables reads, found by SQLite while preparing it). Requests that
  // reached the worker together run as one batch, and the watch runs again once after it, so a
  // burst of writes costs one query; its result comes after the batch's own answers.
  template <class T>
  DbWatch watch(std::function<T(DbConnection&)> query, std::function<void(DbOutcome<T>)> onResult,
                std::set<std::string> tables, std::string sqlForTables = {}) {
    detail::ReplyLink link = link_.reply;
    // Results still queued to this thread when the watch is dropped are not delivered.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t id = detail::submitWatch(
        link_,
        [query = std::move(query), onResult, link, stop](DbConnection& connection) -> std::function<void()> {
          auto value = std::make_shared<T>(query(connection));
          return [value, onResult, link, stop] {
            detail::deliverOn(link, [value, onResult, stop] {
              if (!stop->load()) onResult(DbOutcome<T>(std::move(*value)));
            });
          };
        },
        [onResult, link, stop](const std::string& error) {
          detail::deliverOn(link, [onResult, error, stop] {
            if (!stop->load()) onResult(DbOutcome<T>::failure(error));
          });
        },
        std::move(tables), std::move(sqlForTables));
    return DbWatch(link_.core, link_.id, id, std::move(stop));
  }
  DbWatch watchQuery(std::string sql, DbArgs args, std::function<void(DbOutcome<DbRows>)> onRows);
  // The worker's DbConnector::watchRuns().
  std::uint64_t watchRuns() const;

 private:
  template <class T>
  void submit(std::function<T(DbConnection&)> work, std::function<void(DbOutcome<T>)> done,
              std::set<std::string> tables, bool atomic, detail::StopMark stop) {
    detail::ReplyLink link = link_.reply;
    auto wanted = [stop] { return stop == nullptr || !stop->load(); };
    detail::submitWork(
        link_,
        [work = std::move(work), done, link, wanted](DbConnection& connection) -> std::function<void()> {
          auto value = std::make_shared<T>(work(connection));
          return [value, done, link, wanted] {
            detail::deliverOn(link, [value, done, wanted] {
              if (done && wanted()) done(DbOutcome<T>(std::move(*value)));
            });
          };
        },
        [done, link, wanted](const std::string& error) {
          detail::deliverOn(link, [done, error, wanted] {
            if (done && wanted()) done(DbOutcome<T>::failure(error));
          });
        },
        std::move(tables), atomic, std::move(stop));
  }

  detail::ClientLink link_;
};

// A handle that may be copied to another thread, which connects its own client with it.
class DbConnector {
 public:
  DbConnector() = default;
  explicit DbConnector(std::shared_ptr<detail::DbCore> core) : core_(std::move(core)) {}
  // A client bound to the calling thread's context.
  std::unique_ptr<DbClient> connect() const { return std::make_unique<DbClient>(core_); }
  bool valid() const { return core_ != nullptr; }
  // How many times the worker has run a watched query, its first runs included: what the
  // watches cost, for tests and benchmarks. Any thread.
  std::uint64_t watchRuns() const;

 private:
  std::shared_ptr<detail::DbCore> core_;
};

// When a worker opens its file: at the first request, or as soon as it is prepared, so that a
// first request that follows the start closely finds the file open rather than waiting for it.
// An open that fails then is tried again by the first request, which gets its error.
enum class DbOpenTime { firstRequest, oncePrepared };

class DbWorker {
 public:
  // Starts the thread "db-worker"; the file is opened by opener at openTime. prepare, when
  // given, runs first on the worker's thread, before any request is served (a check of the file
  // that must not run on the interface thread); what it throws is reported.
  static std::unique_ptr<DbWorker> start(DbOpener opener, std::string threadName = "db-worker",
                                         std::function<void()> prepare = {},
                                         DbOpenTime openTime = DbOpenTime::firstRequest);
  ~DbWorker();
  DbWorker(const DbWorker&) = delete;
  DbWorker& operator=(const DbWorker&) = delete;

  DbConnector connector() const { return DbConnector(core_); }
  std::unique_ptr<DbClient> connect() const { return connector().connect(); }
  // Fails what is queued or waiting, rolls back an open transaction, closes the connection and
  // joins the thread. Later requests of any client fail at once. Idempotent.
  void shutdown();

 private:
  explicit DbWorker(std::shared_ptr<detail::DbCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::DbCore> core_;
};

}  // namespace qv::db

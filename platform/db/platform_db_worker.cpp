/*
 * Serves database clients from one worker thread by turning their calls into queued requests. A
 * client call packs its work into a Request and puts it in a mutex-guarded inbox. The worker
 * drains the inbox in order and runs the work on the main connection, or passes a stoppable read
 * to a second thread. Work yields a closure that delivers its result to the client's main context.
 * While a client holds a transaction, work from other clients is deferred until release. Watches
 * whose tables were changed run after the batch, and shutdown marks the core stopped before
 * finishing on the worker.
 */
#include "platform/db/platform_db_worker.h"

#include <deque>
#include <map>
#include <mutex>

#include "platform/worker/platform_worker.h"

namespace qv::db {
namespace detail {

// submitControl in the header takes a plain int because this enum is defined here; begin, commit
// and rollback are cast to int and back, so both ends must use these enumerators.
enum class Kind { work, watch, unwatch, begin, commit, rollback, disconnect };

struct Request {
  Kind kind = Kind::work;
  std::uint64_t client = 0;
  std::uint64_t watch = 0;
  DbWork work;
  // Left empty by unwatch and disconnect, so code that may meet those kinds tests it before
  // calling.
  DbFail fail;
  std::set<std::string> tables;
  std::string sqlForTables;
  bool atomic = false;
  // Null for work that cannot be cancelled; a non-null mark also selects the stoppable path in
  // runWork.
  StopMark stop;
  bool unwanted() const { return stop != nullptr && stop->load(); }
};

// The part of a watch request that stays on the worker. work runs again for each new result, so it
// must remain callable after its first run.
struct Watch {
  std::uint64_t client = 0;
  DbWork work;
  DbFail fail;
  std::set<std::string> tables;
};

struct DbCore {
  // Shared between threads, under mutex: the inbox and the stopped mark.
  std::mutex mutex;
  bool stopped = false;
  std::deque<Request> inbox;
  // Clients and watches draw ids from this one counter. It starts at 1, which leaves 0 free to
  // mean that no client holds a transaction.
  std::atomic<std::uint64_t> nextId{1};
  std::atomic<std::uint64_t> watchRuns{0};
  std::unique_ptr<WorkerThread> thread;
  // Reads that may be stopped run here, on a connection of their own (WAL lets it read beside
  // the main one), so a long one never holds back the requests that follow it. Started by the
  // worker thread at the first such read; stopped after it.
  std::unique_ptr<WorkerThread> readerThread;

  // Set at the start; called on the worker thread, and on the reader thread once the worker's
  // connection is open.
  DbOpener opener;

  // Touched only on the worker thread.
  std::unique_ptr<DbConnection> connection;
  std::uint64_t holder = 0;  // the client holding a transaction, 0 for none
  // Tables changed so far inside the held transaction. They are announced if it commits and
  // dropped if it rolls back.
  std::set<std::string> heldTables;
  std::deque<Request> deferred;
  std::map<std::uint64_t, Watch> watches;
  // While a batch of requests runs, the tables its writes changed; the watches reading them run
  // once after the batch instead of once per write.
  bool draining = false;
  std::set<std::string> changedInBatch;

  // Touched only on the reader thread.
  std::unique_ptr<DbConnection> readerConnection;

  void drain();
  void process(Request request);
  bool ensureOpen(const DbFail& fail);
  void runWork(Request& request);
  void runStoppable(Request& request, DbConnection& db);
  void handToReader(Request& request);
  void readOnReader(Request& request);
  void notify(const std::set<std::string>& tables);
  void runWatch(Watch& watch);
  void release();
  void finish();
};

namespace {

bool intersects(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const auto& name : a) {
    if (b.count(name) != 0) return true;
  }
  return false;
}

// Rethrows the exception being handled to read its text, so it must be called from inside a catch
// block; elsewhere the bare throw would end the program.
std::string describeError() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown error";
  }
}

void enqueue(const std::shared_ptr<DbCore>& core, Request request) {
  {
    // The stopped test, the push and the post share one lock. Shutdown sets the mark under the
    // same mutex, so a request accepted here has its drain posted ahead of finish.
    std::lock_guard lock(core->mutex);
    if (!core->stopped) {
      core->inbox.push_back(std::move(request));
      DbCore* raw = core.get();
      core->thread->post([raw] { raw->drain(); });
      return;
    }
  }
  // Runs outside the lock, on the submitting thread, since the worker takes no more requests.
  if (request.fail) request.fail(kDbWorkerStopped);
}

}  // namespace

void DbCore::drain() {
  std::deque<Request> taken;
  {
    std::lock_guard lock(mutex);
    // Takes the whole inbox at once and lets clients keep adding. If three requests arrive before
    // the first drain, it takes all three, and the two later drains find nothing to do.
    taken.swap(inbox);
  }
  draining = true;
  for (auto& request : taken) process(std::move(request));
  // Must be cleared before the notify below, which would otherwise put the tables back into
  // changedInBatch instead of running the watches.
  draining = false;
  std::set<std::string> changed;
  changed.swap(changedInBatch);
  notify(changed);
}

bool DbCore::ensureOpen(const DbFail& fail) {
  if (connection) return true;
  try {
    connection = opener();
    // Discards the tables the opener itself changed, so that the first request is not credited
    // with them.
    connection->takeChangedTables();
    return true;
  } catch (...) {
    // Leaves no connection behind, so the next request that needs one calls the opener again.
    connection.reset();
    if (fail) fail(describeError());
    return false;
  }
}

void DbCore::process(Request request) {
  // Handled ahead of the deferral test and without opening the file: a disconnect may be what ends
  // the transaction others wait for.
  if (request.kind == Kind::disconnect) {
    for (auto it = watches.begin(); it != watches.end();) {
      it = it->second.client == request.client ? watches.erase(it) : std::next(it);
    }
    if (holder == request.client) {
      try {
        connection->exec("ROLLBACK");
      } catch (...) {
      }
      // The rolled-back changes must not be reported by the next client's write.
      if (connection) connection->takeChangedTables();
      release();
    }
    return;
  }
  if (request.kind == Kind::unwatch) {
    watches.erase(request.watch);
    return;
  }
  // A cancelled read is dropped wherever it waited, behind a transaction too.
  if (request.unwanted()) return;
  // The holder's own requests pass; those of others wait in arrival order until release.
  if (holder != 0 && request.client != holder) {
    deferred.push_back(std::move(request));
    return;
  }
  if (!ensureOpen(request.fail)) return;
  switch (request.kind) {
    case Kind::work: runWork(request); break;
    case Kind::watch: {
      // fail is moved into the watch here, so errors from this point on go through watch.fail, not
      // request.fail.
      Watch watch{request.client, std::move(request.work), std::move(request.fail),
                  std::move(request.tables)};
      if (!request.sqlForTables.empty()) {
        try {
          // Adds to the tables named by the caller: with "a" named and SQL that reads "b", the
          // watch follows both. If SQLite cannot prepare the text, the watch fails and is not
          // stored.
          watch.tables.merge(connection->tablesRead(request.sqlForTables));
        } catch (...) {
          watch.fail(describeError());
          return;
        }
      }
      // Stored before its first run. References into a std::map stay valid while other watches
      // come and go.
      auto& stored = watches[request.watch] = std::move(watch);
      runWatch(stored);
      break;
    }
    case Kind::begin:
      try {
        // IMMEDIATE takes SQLite's write lock now, not at the first write. A second begin from the
        // holder throws here, because BEGIN does not nest, and leaves the first transaction held.
        connection->exec("BEGIN IMMEDIATE");
        connection->takeChangedTables();
        holder = request.client;
        heldTables.clear();
        request.work(*connection)();
      } catch (...) {
        request.fail(describeError());
      }
      break;
    case Kind::commit:
    case Kind::rollback: {
      // Other clients were deferred above, so a mismatch here means that nobody holds a
      // transaction.
      if (holder != request.client) {
        request.fail("no transaction is open");
        break;
      }
      bool commit = request.kind == Kind::commit;
      std::string error;
      try {
        connection->exec(commit ? "COMMIT" : "ROLLBACK");
      } catch (...) {
        error = describeError();
        // A failed COMMIT leaves the transaction open: end it so the connection is free again.
        try {
          if (connection->inTransaction()) connection->exec("ROLLBACK");
        } catch (...) {
        }
        // Keeps the failed commit's tables from being announced.
        commit = false;
      }
      std::set<std::string> tables = std::move(heldTables);
      tables.merge(connection->takeChangedTables());
      heldTables.clear();
      if (error.empty()) {
        // The client's answer is sent before the watches are notified, so it precedes the results
        // its commit causes.
        request.work(*connection)();
      } else {
        request.fail(error);
      }
      if (commit) notify(tables);
      release();
      break;
    }
    default: break;
  }
}

void DbCore::runWork(Request& request) {
  if (request.stop) {
    // Inside its own client's transaction a read must see that transaction.
    if (holder == request.client) {
      runStoppable(request, *connection);
    } else {
      handToReader(request);
    }
    return;
  }
  DbConnection& db = *connection;
  // True inside a held transaction. SQLite refuses a BEGIN there, so atomic work uses a savepoint
  // and can be undone without ending the outer transaction.
  const bool nested = db.inTransaction();
  std::function<void()> deliver;
  try {
    if (request.atomic) db.exec(nested ? "SAVEPOINT qv_atomic" : "BEGIN IMMEDIATE");
    try {
      deliver = request.work(db);
      // Commits before deliver is called: a COMMIT that throws turns into a failure, and the
      // client is not told of a success first.
      if (request.atomic) db.exec(nested ? "RELEASE qv_atomic" : "COMMIT");
    } catch (...) {
      if (request.atomic) {
        try {
          // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so RELEASE must
          // follow to remove it.
          db.exec(nested ? "ROLLBACK TO qv_atomic; RELEASE qv_atomic" : "ROLLBACK");
        } catch (...) {
        }
        // What the rolled-back part changed is no news to anyone.
        if (!nested) db.takeChangedTables();
      }
      throw;
    }
  } catch (...) {
    request.fail(describeError());
    return;
  }
  std::set<std::string> tables = std::move(request.tables);
  // Nothing is committed yet, so the tables are saved for the commit and no watch runs.
  if (holder != 0) {
    heldTables.merge(tables);
    heldTables.merge(db.takeChangedTables());
    deliver();
    return;
  }
  tables.merge(db.takeChangedTables());
  deliver();
  notify(tables);
}

// Only reads: an interrupted statement leaves the connection, and any transaction it is in, as
// they were.
void DbCore::runStoppable(Request& request, DbConnection& db) {
  std::function<void()> deliver;
  // The connection gets a raw pointer to the mark, which the request keeps alive. Both ways out
  // clear it, so later statements are not tied to this request's mark.
  db.stopWhen(request.stop.get());
  try {
    deliver = request.work(db);
  } catch (...) {
    db.stopWhen(nullptr);
    // An interrupted statement also arrives here as an exception; a cancelled read stays silent
    // instead of reporting it.
    if (!request.unwanted()) request.fail(describeError());
    return;
  }
  db.stopWhen(nullptr);
  if (!request.unwanted()) deliver();
}

// Everything that came before the read has run on the main connection, so the reader sees the
// writes that preceded it.
void DbCore::handToReader(Request& request) {
  if (!readerThread) readerThread = WorkerThread::spawn("db-reader");
  // The caller's Request ends when process returns, so the read moves into one that lives until
  // the reader thread is done with it.
  auto handed = std::make_shared<Request>(std::move(request));
  readerThread->post([this, handed] { readOnReader(*handed); });
}

void DbCore::readOnReader(Request& request) {
  {
    // Reads still queued for this thread when shutdown begins are failed instead of run.
    std::lock_guard lock(mutex);
    if (stopped) {
      if (request.fail) request.fail(kDbWorkerStopped);
      return;
    }
  }
  if (request.unwanted()) return;
  if (!readerConnection) {
    // The main connection opened the file first, so the opener finds it up to date.
    try {
      readerConnection = opener();
    } catch (...) {
      readerConnection.reset();
      if (!request.unwanted()) request.fail(describeError());
      return;
    }
  }
  runStoppable(request, *readerConnection);
}

void DbCore::notify(const std::set<std::string>& tables) {
  if (tables.empty()) return;
  // Collects names in a set, so ten writes to one table in a batch run its watches once.
  if (draining) {
    changedInBatch.insert(tables.begin(), tables.end());
    return;
  }
  for (auto& [id, watch] : watches) {
    if (intersects(watch.tables, tables)) runWatch(watch);
  }
}

void DbCore::runWatch(Watch& watch) {
  // Counted before the query, so failed runs count too. Relaxed order is enough because no other
  // data depends on this number.
  watchRuns.fetch_add(1, std::memory_order_relaxed);
  try {
    watch.work(*connection)();
  } catch (...) {
    // The watch stays registered after a failure and runs again at the next matching change.
    watch.fail(describeError());
  }
}

void DbCore::release() {
  holder = 0;
  // Requests that waited for the transaction run now, in arrival order; they may start another.
  std::deque<Request> waiting;
  // Works on its own queue, so requests put back into deferred are not met again by this loop.
  // With a write from B, a begin from C and another write from B, the first write runs, C takes
  // the connection and the last write waits again.
  waiting.swap(deferred);
  while (!waiting.empty()) {
    Request next = std::move(waiting.front());
    waiting.pop_front();
    if (holder != 0) {
      deferred.push_back(std::move(next));
    } else {
      process(std::move(next));
    }
  }
}

void DbCore::finish() {
  // Comes first because requests accepted before the stop may still end a transaction or add to
  // deferred; what remains deferred after that is failed.
  drain();
  for (auto& request : deferred) {
    if (request.fail) request.fail(kDbWorkerStopped);
  }
  deferred.clear();
  watches.clear();
  if (connection && holder != 0) {
    try {
      connection->exec("ROLLBACK");
    } catch (...) {
    }
  }
  holder = 0;
  // Closed here because the connection is touched on the worker thread alone.
  connection.reset();
}

void submitWork(const ClientLink& link, DbWork work, DbFail fail, std::set<std::string> tables,
                bool atomic, StopMark stop) {
  Request request;
  request.kind = Kind::work;
  request.client = link.id;
  request.work = std::move(work);
  request.fail = std::move(fail);
  request.tables = std::move(tables);
  request.atomic = atomic;
  request.stop = std::move(stop);
  enqueue(link.core, std::move(request));
}

std::uint64_t submitWatch(const ClientLink& link, DbWork work, DbFail fail,
                          std::set<std::string> tables, std::string sqlForTables) {
  Request request;
  request.kind = Kind::watch;
  request.client = link.id;
  // The id is drawn on the caller's thread, so it can be returned before the worker has seen the
  // watch.
  request.watch = link.core->nextId++;
  request.work = std::move(work);
  request.fail = std::move(fail);
  request.tables = std::move(tables);
  request.sqlForTables = std::move(sqlForTables);
  std::uint64_t id = request.watch;
  enqueue(link.core, std::move(request));
  return id;
}

// Takes the core instead of a ClientLink, since a DbWatch keeps the core but not its client and
// may outlive it.
void submitUnwatch(const std::shared_ptr<DbCore>& core, std::uint64_t client, std::uint64_t watch) {
  Request request;
  request.kind = Kind::unwatch;
  request.client = client;
  request.watch = watch;
  enqueue(core, std::move(request));
}

void submitControl(const ClientLink& link, int kind, std::function<void(std::string)> done) {
  Request request;
  request.kind = static_cast<Kind>(kind);
  request.client = link.id;
  ReplyLink reply = link.reply;
  // Captures the reply link and not the whole ClientLink: a closure owning the core while stored
  // in the core's queue would form a cycle.
  request.work = [done, reply](DbConnection&) -> std::function<void()> {
    return [done, reply] { deliverOn(reply, [done] { if (done) done(""); }); };
  };
  request.fail = [done, reply](const std::string& error) {
    // An empty string tells the callback of success, so an error without text is replaced by
    // "error".
    deliverOn(reply, [done, error] { if (done) done(error.empty() ? "error" : error); });
  };
  enqueue(link.core, std::move(request));
}

void deliverOn(const ReplyLink& link, std::function<void()> fn) {
  // Captures the context to keep it alive until the closure has run. alive is read on the client's
  // own thread, where the client is also destroyed, so it cannot go between the test and the call.
  invokeOnContext(link.context.get(), [context = link.context, alive = link.alive, fn = std::move(fn)] {
    if (alive->load()) fn();
  });
}

}  // namespace detail

std::uint64_t DbConnector::watchRuns() const { return core_ ? core_->watchRuns.load(std::memory_order_relaxed) : 0; }

std::uint64_t DbClient::watchRuns() const { return link_.core->watchRuns.load(std::memory_order_relaxed); }

// Cancels the watch held so far before taking over the other, whose core is cleared so that its
// destructor does not end the moved watch. The move constructor comes through here too, with
// nothing to cancel.
DbWatch& DbWatch::operator=(DbWatch&& other) noexcept {
  if (this != &other) {
    cancel();
    core_ = std::move(other.core_);
    client_ = other.client_;
    id_ = other.id_;
    stop_ = std::move(other.stop_);
    other.core_.reset();
  }
  return *this;
}

void DbWatch::cancel() {
  if (!core_) return;
  // The mark silences results already queued to the client at once, while the unwatch below takes
  // effect when the worker reaches it.
  if (stop_) stop_->store(true);
  stop_.reset();
  detail::submitUnwatch(core_, client_, id_);
  core_.reset();
}

DbClient::DbClient(std::shared_ptr<detail::DbCore> core) {
  link_.core = std::move(core);
  link_.id = link_.core->nextId++;
  // GLib returns null when the thread has no default context of its own, and the global one is
  // used then. The reference taken here is dropped by the shared pointer's deleter.
  GMainContext* context = g_main_context_get_thread_default();
  link_.reply.context.reset(g_main_context_ref(context != nullptr ? context : g_main_context_default()),
                            g_main_context_unref);
  link_.reply.alive = std::make_shared<std::atomic<bool>>(true);
}

DbClient::~DbClient() {
  // Set before the disconnect is queued, so results already on their way are dropped. The
  // destructor does not wait for the worker.
  link_.reply.alive->store(false);
  detail::Request request;
  request.kind = detail::Kind::disconnect;
  request.client = link_.id;
  detail::enqueue(link_.core, std::move(request));
}

void DbClient::query(std::string sql, DbArgs args, std::function<void(DbOutcome<DbRows>)> done) {
  run<DbRows>([sql = std::move(sql), args = std::move(args)](DbConnection& db) {
    return db.query(sql, args);
  }, std::move(done));
}

void DbClient::execute(std::string sql, DbArgs args, std::function<void(DbOutcome<DbChange>)> done,
                       std::set<std::string> tables) {
  run<DbChange>([sql = std::move(sql), args = std::move(args)](DbConnection& db) {
    return db.run(sql, args);
  }, std::move(done), std::move(tables));
}

void DbClient::batch(std::vector<DbStatement> statements,
                     std::function<void(DbOutcome<std::vector<DbChange>>)> done,
                     std::set<std::string> tables) {
  run<std::vector<DbChange>>([statements = std::move(statements)](DbConnection& db) {
    std::vector<DbChange> changes;
    changes.reserve(statements.size());
    // A throwing statement ends the loop and undoes the batch. If the second of three fails, the
    // first is rolled back, the third does not run, and done gets one failure.
    for (const auto& statement : statements) changes.push_back(db.run(statement.sql, statement.args));
    return changes;
  }, std::move(done), std::move(tables), true);
}

void DbClient::begin(std::function<void(std::string)> done) {
  detail::submitControl(link_, static_cast<int>(detail::Kind::begin), std::move(done));
}
void DbClient::commit(std::function<void(std::string)> done) {
  detail::submitControl(link_, static_cast<int>(detail::Kind::commit), std::move(done));
}
void DbClient::rollback(std::function<void(std::string)> done) {
  detail::submitControl(link_, static_cast<int>(detail::Kind::rollback), std::move(done));
}

DbWatch DbClient::watchQuery(std::string sql, DbArgs args,
                             std::function<void(DbOutcome<DbRows>)> onRows) {
  // Copied before sql is moved into the closure; the worker needs the text again to find the
  // tables it reads.
  std::string forTables = sql;
  return watch<DbRows>([sql = std::move(sql), args = std::move(args)](DbConnection& db) {
    return db.query(sql, args);
  }, std::move(onRows), {}, std::move(forTables));
}

std::unique_ptr<DbWorker> DbWorker::start(DbOpener opener, std::string threadName, std::function<void()> prepare,
                                          DbOpenTime openTime) {
  auto core = std::make_shared<detail::DbCore>();
  core->opener = std::move(opener);
  // The core owns the thread and joins it before it goes.
  detail::DbCore* raw = core.get();
  auto entry = [prepare = std::move(prepare), raw, openTime](WorkerThread&) {
    if (prepare) prepare();
    // No request is there to receive an error, so an empty fail is passed and a failed open is
    // left for the first request to retry.
    if (openTime == DbOpenTime::oncePrepared) raw->ensureOpen({});
  };
  core->thread = WorkerThread::spawn(std::move(threadName), std::move(entry));
  return std::unique_ptr<DbWorker>(new DbWorker(std::move(core)));
}

DbWorker::~DbWorker() { shutdown(); }

void DbWorker::shutdown() {
  {
    std::lock_guard lock(core_->mutex);
    // Makes a second call return at once, such as the destructor's after an explicit shutdown.
    if (core_->stopped) return;
    core_->stopped = true;
  }
  // What is still in the inbox, deferred behind a transaction or watched ends here, on the worker.
  detail::DbCore* raw = core_.get();
  core_->thread->post([raw] { raw->finish(); });
  core_->thread->stop();
  // The worker thread is gone, so nothing hands the reader more; what it still has fails.
  if (core_->readerThread) {
    // Posted so that the reader connection closes on the thread that uses it, behind the reads
    // already queued there.
    core_->readerThread->post([raw] { raw->readerConnection.reset(); });
    core_->readerThread->stop();
  }
}

}  // namespace qv::db

/*
 * Saves each order made at the checkout in the local store, sends it, and sends waiting ones again
 * later. A new order passes through submit, sendOne and sendClaimed; waiting ones pass through
 * flush and flushFrom, which use the same sendClaimed for one order after another. Both paths and
 * discard share inFlight_: an id has to be in it from before the send until the outcome is known,
 * or an order could go out twice. Answers that touch the queue check the shared alive flag first,
 * as they may arrive after stop.
 */
#include "app/sales/state/sales_order_queue.h"

#include <utility>

#include "app/core/core_translate.h"
#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_background.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_json.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/session/session_holders.h"
#include "app/session/session_local_message.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json_fields.h"

namespace qv::sales {

namespace {


// rfind from position 0 tests only the start of the text. Markers are codes for the program and
// other errors are messages for people; submit deletes the row only after the latter.
bool isMarker(const std::optional<std::string>& error) { return error && error->rfind("__", 0) == 0; }

// The row's failure: a refusal of the server is final, except for the statuses that may pass
// (401, 409, and 408 and 429, which only ask to come back later); a refusal without status is
// final from the third attempt on.
bool isRefusal(int status, std::int64_t attempts) {
  if (status == 401 || status == 409 || status == 408 || status == 429) return false;
  // Status 0 means that none was given, and attempts includes the present one. So 422 is final at
  // once, 503 never is, and a refusal without status is final at attempt 3 but not at 1 or 2.
  return (status >= 1 && status <= 499) || (status == 0 && attempts >= 3);
}

}  // namespace

OfflineOrderQueue::OfflineOrderQueue(std::shared_ptr<const SalesLocalStore> store,
                                     std::shared_ptr<const server::ApiClient> api, Log log, Publish publish)
    : store_(std::move(store)), api_(std::move(api)), log_(std::move(log)), publish_(std::move(publish)) {}

// Answers still on their way share the alive flag, so they can tell after this object is gone that
// they must not touch it.
OfflineOrderQueue::~OfflineOrderQueue() { stop(); }

void OfflineOrderQueue::start() {
  auto alive = alive_;
  changes_ = store_->changes().listen([this, alive](std::uint64_t) {
    if (*alive) refresh();
  });
  timer_.start(kQueueFlushIntervalMs, [this, alive] {
    if (*alive) flush();
  });
  // After the build, on the next turn.
  clock().startTimer(0, [this, alive] {
    if (!*alive) return;
    // Purging comes before reading, so the first list published here no longer has the purged
    // rows. An error of the purge is ignored and does not hold back the orders.
    store_->purgeSynced([this, alive](const std::string&) {
      if (!*alive) return;
      refresh([this, alive] {
        if (*alive) flush();
      });
    });
  });
}

void OfflineOrderQueue::stop() {
  if (!*alive_) return;
  *alive_ = false;
  changes_.cancel();
  timer_.cancel();
  cancelProgress();
}

void OfflineOrderQueue::cancelProgress() {
  if (progressTimer_) clock().cancelTimer(progressTimer_);
  progressTimer_ = 0;
}

void OfflineOrderQueue::log(core::LogLevel level, const std::string& text) const {
  if (*alive_ && log_) log_(level, text);
}

void OfflineOrderQueue::setState(OfflineQueueState next) {
  state_ = std::move(next);
  if (publish_) publish_(state_);
}

void OfflineOrderQueue::refresh(std::function<void()> done) {
  if (!*alive_) return;
  // A flush reads the rows again at its end, and meanwhile every half second: a drain of many
  // orders does not read the whole table after each one.
  if (flushing_ && !done) {
    // One waiting timer covers the changes until it fires: ten orders finished before then cost
    // one read.
    if (progressTimer_) return;
    auto alive = alive_;
    progressTimer_ = clock().startTimer(kFlushProgressMs, [this, alive] {
      if (!*alive) return;
      progressTimer_ = 0;
      load({});
    });
    return;
  }
  load(std::move(done));
}

// done runs even after a failed read, which leaves the previous items in place, because the end of
// a flush waits for it. busy is taken when the answer arrives, so a flush that began meanwhile
// keeps its mark.
void OfflineOrderQueue::load(std::function<void()> done) {
  auto alive = alive_;
  store_->listQueue(true, false, [this, alive, done = std::move(done)](db::DbOutcome<std::vector<OfflineOrderEntry>> rows) {
    if (!*alive) return;
    if (rows.ok()) setState({rows.take(), state_.busy});
    if (done) done();
  });
}

// Answers with the server's order, with a marker when the row stays for a later flush, or with a
// message when the order was not saved or was refused. The id is both the row's key and the
// payload's client_order_id, so a resend names the same order.
void OfflineOrderQueue::submit(const Json& payload, std::function<void(SendResult)> done) {
  const std::string id = session::newUuid();
  // In flight before the insert, so a flush that starts meanwhile never sends it too.
  inFlight_.insert(id);
  Json stored = payload.is_object() ? payload : Json::object();
  stored["client_order_id"] = id;
  auto alive = alive_;
  store_->enqueue(id, stored, [this, alive, id, done = std::move(done)](const std::string& error) {
    if (!*alive) return;
    if (!error.empty()) {
      inFlight_.erase(id);
      return done({std::nullopt, core::translateText("Không lưu được đơn trên máy: {e}", {{"e", error}})});
    }
    refresh();
    sendOne(id, true, [this, alive, id, done](SendResult result) {
      if (!*alive) return;
      inFlight_.erase(id);
      // After a marker the row stays in the store, and since its id is released, flush can take it
      // up.
      if (result.order || !result.error || isMarker(result.error)) return done(std::move(result));
      // Refused at the checkout: the cashier sees the message and nothing is sent again.
      store_->deleteQueued(id, [this, alive, done, result](db::DbOutcome<bool>) {
        if (!*alive) return;
        refresh();
        done(result);
      });
    });
  });
}

void OfflineOrderQueue::sendOne(const std::string& clientId, bool immediate, std::function<void(SendResult)> done) {
  auto alive = alive_;
  // The row is read and made 'syncing' in one trip to the database.
  store_->startSending(clientId, [this, alive, immediate, done = std::move(done)](
                                     db::DbOutcome<std::optional<OfflineOrderEntry>> found) {
    if (!*alive) return;
    // A failed read says nothing about the order itself, so an immediate send reports it as
    // queued, not as refused.
    if (!found.ok()) return done({std::nullopt, immediate ? std::optional<std::string>(kQueuedMarker) : std::nullopt});
    if (!found.value() || found.value()->state == "synced") return done({std::nullopt, std::nullopt});
    sendClaimed(*found.value(), immediate, done);
  });
}

void OfflineOrderQueue::sendClaimed(const OfflineOrderEntry& entry, bool immediate, std::function<void(SendResult)> done) {
  auto alive = alive_;
  Json params = entry.payload;
  params.erase("_total");
  // Only a first try straight from the checkout counts as online. deferOffline passes no attempt
  // count, so a deferred row is recognised by its error, hence both tests. A send from flush is
  // offline even when the row was never tried.
  const bool offline = !(immediate && entry.attempts == 0 && !entry.error);
  params["source"] = offline ? "desktop_offline" : "desktop";
  if (offline) params["offline"] = true;
  const std::string total = formatVnd(entry.total());
  api_->call(kSalesModulePath, "create_order", params, [this, alive, entry, immediate, offline, total, done](server::Outcome outcome) {
    if (!*alive) return;
    const std::string& id = entry.clientId;
    if (outcome.ok()) {
      const Json& given = member(outcome.value, "order");
      // An answer without an order map still counts as created: result.order holds an empty map,
      // and submit does not take it for a failure.
      Json order = given.is_object() ? given : Json::object();
      const std::string serverId = jsonTextForm(member(order, "id"));
      const std::string serverUid = jsonTextForm(member(order, "uid"));
      // Not awaited: whatever reads the row next queues behind this statement on the database
      // worker, so a drain goes on to the next order at once.
      store_->markSynced(id, serverId, serverUid, [this, alive](const std::string&) {
        if (*alive) refresh();
      });
      if (offline) {
        log(core::LogLevel::info, core::translateText("đơn chờ đã lên server: {p} ({p2})",
                                                      {{"p", serverUid.empty() ? serverId : serverUid}, {"p2", total}}));
      }
      done({order, std::nullopt});
      return;
    }
    const server::Failure& failure = *outcome.failure;
    const std::int64_t n = entry.attempts + 1;
    const auto queuedOr = [immediate](SendResult) { return SendResult{std::nullopt, immediate ? std::optional<std::string>(kQueuedMarker) : std::nullopt}; };
    // Without a connection the row is deferred and n is not passed on, so an outage does not count
    // towards the limit of three attempts. flushFrom ends its run on this marker.
    if (std::holds_alternative<server::NetworkFailure>(failure) || std::holds_alternative<server::SocketFailure>(failure) ||
        server::isGateNetworkFailure(failure)) {
      store_->deferOffline(id, [alive, done](const std::string&) {
        if (*alive) done({std::nullopt, std::string(kOfflineMarker)});
      });
      return;
    }
    if (const auto* refused = std::get_if<server::ApiFailure>(&failure)) {
      const int status = refused->status.value_or(0);
      const bool final = isRefusal(status, n);
      // Amount and status only: the line may be uploaded, so no customer name or phone.
      std::string line = "create_order " + (final ? std::string("bị từ chối") : "lỗi lượt " + std::to_string(n)) +
                         " (" + total + "): " + refused->message;
      if (status >= 1) line += " [" + std::to_string(status) + "]";
      log(final ? core::LogLevel::error : core::LogLevel::warn, line);
      const std::string message = refused->message;
      // Unlike after a success, done waits for this write, so submit's delete or a flush's next
      // order starts only afterwards.
      store_->markFailure(id, n, message, final, [alive, final, message, immediate, done, queuedOr](const std::string&) {
        if (!*alive) return;
        if (final) return done({std::nullopt, message});
        done(queuedOr({}));
      });
      return;
    }
    const std::string text = server::errorText(failure);
    log(core::LogLevel::error, core::translateText("create_order lỗi không rõ ({p}): {e}", {{"p", total}, {"e", text}}));
    store_->markFailure(id, n, text, false, [alive, done, queuedOr](const std::string&) {
      if (*alive) done(queuedOr({}));
    });
  });
}

void OfflineOrderQueue::flush(std::function<void()> done) {
  // One run at a time: a call during a run does not wait for it, and its done is called at once.
  if (flushing_ || !*alive_) {
    if (done) done();
    return;
  }
  flushing_ = true;
  setState({state_.items, true});
  const std::int64_t now = nowMillis();
  auto alive = alive_;
  auto finish = [this, alive, done = std::move(done)] {
    if (!*alive) return;
    // The full read below replaces the one the progress timer would make. Busy goes off only after
    // that read has answered, so screens get the new rows first.
    flushing_ = false;
    cancelProgress();
    refresh([this, alive, done] {
      if (!*alive) return;
      setState({state_.items, false});
      if (done) done();
    });
  };
  store_->listQueue(false, true, [this, alive, now, finish](db::DbOutcome<std::vector<OfflineOrderEntry>> rows) {
    if (!*alive) return;
    if (!rows.ok()) {
      log(core::LogLevel::error, "flush: " + rows.error());
      // Without finish, flushing_ would stay set and block later runs.
      return finish();
    }
    flushFrom(std::make_shared<std::vector<OfflineOrderEntry>>(rows.take()), 0, now, finish, nullptr);
  });
}

bool OfflineOrderQueue::due(const OfflineOrderEntry& entry, std::int64_t now) const {
  return entry.state != "failed" && entry.nextAt <= now && !inFlight_.count(entry.clientId);
}

// Only reads the row and leaves its state alone, as the run may end before its turn. Whoever drops
// the returned holder without sending must take its id out of inFlight_. Gives nullptr when no
// further row is due.
std::shared_ptr<OfflineOrderQueue::Ahead> OfflineOrderQueue::readAhead(const FlushRows& rows, std::size_t after,
                                                                       std::int64_t now) {
  for (std::size_t at = after + 1; at < rows->size(); ++at) {
    const OfflineOrderEntry& entry = (*rows)[at];
    if (!due(entry, now)) continue;
    // In flight from now on: no other send takes it and it cannot be discarded.
    inFlight_.insert(entry.clientId);
    auto ahead = std::make_shared<Ahead>();
    ahead->clientId = entry.clientId;
    store_->queuedEntry(entry.clientId, [ahead](db::DbOutcome<std::optional<OfflineOrderEntry>> found) {
      ahead->read = true;
      if (found.ok()) ahead->entry = found.value();
      // Taken out of the holder before the call: the closure refers back to the holder, and left
      // inside it the two would keep each other alive.
      if (auto then = std::move(ahead->then)) then();
    });
    return ahead;
  }
  return nullptr;
}

// The loop only looks for the next row to send and then returns; the answer calls this method
// again for the rest. With rows A, B, C and B not yet due, C is read ahead while A is being sent,
// and the call after A passes over B and finds C prepared. A run ends through finish, after the
// last row or when the network is out of reach.
void OfflineOrderQueue::flushFrom(FlushRows rows, std::size_t at, std::int64_t now, std::function<void()> finish,
                                  std::shared_ptr<Ahead> ahead) {
  auto alive = alive_;
  for (; at < rows->size(); ++at) {
    const std::string id = (*rows)[at].clientId;
    const bool prepared = ahead && ahead->clientId == id;
    // prepared is tested first because due refuses the row read ahead, whose id is already in
    // flight.
    if (!prepared && !due((*rows)[at], now)) continue;
    // The row as read just before its send; claimed says whether it was made 'syncing' then. A
    // row read ahead that this one came before stays read ahead.
    std::shared_ptr<Ahead> carried = prepared ? nullptr : ahead;
    // With C read ahead while A was being sent, B can become due because submit has released it
    // meanwhile; B is then sent with C carried along.
    auto send = [this, alive, rows, at, now, finish, id, carried](std::optional<OfflineOrderEntry> row, bool claimed) {
      if (!*alive) return;
      if (!row || row->state == "synced") {
        inFlight_.erase(id);
        return flushFrom(rows, at + 1, now, finish, carried);
      }
      // Queued on the database worker before anything that reads the row again.
      if (!claimed) store_->markSyncing(id, {});
      // The next row is read while this order is on its way to the server.
      auto next = carried ? carried : readAhead(rows, at, now);
      sendClaimed(*row, false, [this, alive, rows, at, now, finish, id, next](SendResult result) {
        if (!*alive) return;
        inFlight_.erase(id);
        if (result.error == std::optional<std::string>(kOfflineMarker)) {
          // The run stops here, so the row read ahead gives its id back; otherwise later runs
          // would pass over it.
          if (next) inFlight_.erase(next->clientId);
          return finish();
        }
        flushFrom(rows, at + 1, now, finish, next);
      });
    };
    if (prepared) {
      if (ahead->read) return send(ahead->entry, false);
      ahead->then = [ahead, send] { send(ahead->entry, false); };
      return;
    }
    inFlight_.insert(id);
    store_->startSending(id, [send](db::DbOutcome<std::optional<OfflineOrderEntry>> found) {
      send(found.ok() ? found.value() : std::nullopt, true);
    });
    return;
  }
  // A holder left over after the last row must release its id, or that order would count as in
  // flight for good.
  if (ahead) inFlight_.erase(ahead->clientId);
  finish();
}

void OfflineOrderQueue::retryAllNow() {
  auto alive = alive_;
  store_->makePendingDue([this, alive](const std::string&) {
    if (*alive) flush();
  });
}

void OfflineOrderQueue::retryNow(const std::string& clientId) {
  auto alive = alive_;
  // This starts an ordinary run, so other due rows are sent too.
  store_->requeueNow(clientId, [this, alive](const std::string&) {
    if (*alive) flush();
  });
}

void OfflineOrderQueue::discard(const std::string& clientId, std::function<void(bool)> done) {
  // Covers the row read ahead as well as those being sent; false tells the caller that the order
  // was kept.
  if (inFlight_.count(clientId)) {
    if (done) done(false);
    return;
  }
  for (const auto& entry : state_.items) {
    if (entry.clientId != clientId) continue;
    // The line may be uploaded: the customer's name stays out of it.
    log(core::LogLevel::warn,
        core::translateText("bỏ đơn chờ {p}{p2} ({p3})", {{"p", ""},
                                                           {"p2", formatVnd(entry.total())},
                                                           {"p3", entry.error ? *entry.error : core::translateText("chưa gửi")}}));
  }
  auto alive = alive_;
  store_->deleteQueued(clientId, [this, alive, done = std::move(done)](db::DbOutcome<bool> deleted) {
    if (!*alive) return;
    refresh();
    if (done) done(deleted.ok() && deleted.value());
  });
}

const Holder<std::shared_ptr<OfflineOrderQueue>> offlineOrderQueueProvider{
    "offlineOrderQueueProvider", [](Ref& ref) {
      // The store is watched and the rest only read, so a new store gives a new queue, while a new
      // client or worker alone does not.
      auto store = ref.watch(salesLocalStoreProvider);
      auto api = ref.read(session::apiClientProvider);
      Scope* scope = &ref.scope();
      auto worker = ref.read(session::workerProvider);
      auto log = [worker](core::LogLevel level, const std::string& text) {
        if (worker) worker->notify(server::workerLogRequest(std::string(core::logLevelName(level)), "sales", text));
      };
      auto queue = std::make_shared<OfflineOrderQueue>(
          store, api, log, [scope](const OfflineQueueState& state) { scope->set(offlineQueueStateProvider, state); });
      // The connection's return makes every pending row due and sends them.
      auto online = std::make_shared<Subscription>(onOnlineEdge(*scope, [weak = std::weak_ptr(queue)] {
        if (auto queue = weak.lock()) queue->retryAllNow();
      }));
      ref.onDispose([queue, online] {
        online->cancel();
        queue->stop();
      });
      queue->start();
      return queue;
    }};

const Holder<int> unsyncedOrderCount{"unsyncedOrderCount", [](Ref& ref) {
                                       // The value is not used: watching the queue brings it into
                                       // being, and the queue fills the state counted below.
                                       ref.watch(offlineOrderQueueProvider);
                                       int count = 0;
                                       for (const auto& entry : ref.watch(offlineQueueStateProvider).items) {
                                         // Failed rows count too: one pending, one failed and one
                                         // synced give 2.
                                         if (entry.state != "synced") ++count;
                                       }
                                       return count;
                                     }};

}  // namespace qv::sales

/*
 * Sends the queued outbox messages one after another, uploading their attachments first, and
 * records in the database how each attempt ended. The drain calls pass, which reads the due rows
 * and hands them to sendRows; each row then goes through sendOne, uploadNext, sendMessage and
 * onAccepted, or leaves that path through onFailure or onLocalFailure. An attempt ends by calling
 * its done: an empty Escape lets the next row go, a filled one breaks off the pass. After dispose
 * the callbacks of a pass return without calling done, so the chain simply stops.
 */
#include "app/chat/sync/chat_sync_outbox.h"

#include <algorithm>
#include <utility>

#include "app/chat/sync/chat_sync_outbox_api.h"
#include "app/chat/sync/chat_sync_outbox_rules.h"
#include "app/chat/sync/chat_sync_result.h"
#include "app/core/core_translate.h"
#include "app/store/store_queue_queries.h"

namespace qv::chat {

namespace {
constexpr const char* kOutboxTag = "outbox";
namespace q = store::queue_queries;
}  // namespace

// The state of one try at one row, shared by the callbacks that carry it forward. The row is a
// copy whose attempts field keeps the count from before this try, while payload gains remote ids
// as uploads finish. Each path must call done once: without it the pass stands still, and a second
// call would start the next row twice.
struct OutboxSender::Attempt {
  store::OutboxRow row;
  store::OutboxPayload payload;
  std::function<void(Escape)> done;
};

// The drain is built from parts_, so parts_ has to be declared before drain_ in the class; members
// are initialised in that order.
OutboxSender::OutboxSender(Parts parts)
    : parts_(std::move(parts)),
      drain_(parts_.database.client(),
             QueueDrain::Steps{[this](std::function<void(Escape)> done) { pass(std::move(done)); },
                               [](db::DbConnection& db) { return q::earliestOutboxRetry(db); }, parts_.onError}) {}

OutboxSender::~OutboxSender() {
  *alive_ = false;
  dispose();
}

// The count itself is not read: a report from the watch is enough to kick the drain.
void OutboxSender::watchCounts() {
  if (disposed_) return;
  std::weak_ptr<bool> alive = alive_;
  watch_ = parts_.database.outboxDao().countByState(store::OutboxState::pending, [this, alive](db::DbOutcome<store::Count>) {
    if (alive.lock()) kick();
  });
}

void OutboxSender::kick() { drain_.kick(); }

void OutboxSender::dispose() {
  // The flag goes up first, so a callback that arrives from here on sees it and leaves the queue
  // alone.
  disposed_ = true;
  watch_.cancel();
  drain_.dispose();
}

void OutboxSender::pass(std::function<void(Escape)> done) {
  // The time is taken once, before the read is queued, so a row that becomes due later waits for
  // another pass.
  const std::int64_t now = qv::nowMillis();
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<std::vector<store::OutboxRow>>(
      [now](db::DbConnection& db) { return q::dueOutboxRows(db, now); },
      [this, alive, done](db::DbOutcome<std::vector<store::OutboxRow>> due) {
        if (!alive.lock() || disposed_) return;
        // Without the list there is nothing to go on with, so the read error leaves the pass as a
        // filled Escape.
        if (!due.ok()) return done(databaseFailure(due.error()));
        sendRows(std::make_shared<std::vector<store::OutboxRow>>(due.take()), 0, done);
      });
}

// The next row starts only from the callback of the one before it, so messages leave in the order
// of the list and never side by side. With two rows the index runs 0, 1, 2, and 2 equals the size
// and ends the pass. An empty list ends it at once.
void OutboxSender::sendRows(std::shared_ptr<std::vector<store::OutboxRow>> rows, std::size_t index,
                            std::function<void(Escape)> done) {
  if (index == rows->size()) return done(std::nullopt);
  std::weak_ptr<bool> alive = alive_;
  sendOne((*rows)[index], [this, alive, rows, index, done](Escape escape) {
    if (!alive.lock() || disposed_) return;
    // Only a filled Escape stops here and leaves the remaining rows untouched. A message that was
    // put off or given up ends with an empty one, so it does not hold up those behind it.
    if (escape) return done(std::move(escape));
    sendRows(rows, index + 1, done);
  });
}

void OutboxSender::sendOne(const store::OutboxRow& row, std::function<void(Escape)> done) {
  auto attempt = std::make_shared<Attempt>(Attempt{row, {}, std::move(done)});
  try {
    attempt->payload = store::OutboxPayload::fromJson(Json::parse(row.payload));
  } catch (const std::exception& error) {
    // Written only by this application, so never expected; it gives up and the rows behind go on.
    return onFailure(attempt, server::StateFailure{error.what()});
  }
  uploadNext(attempt, 0);
}

// Attachments that got a remote id in an earlier attempt are skipped. With three files of which
// the first is already uploaded, index 0 moves on to 1. A message without attachments goes
// straight to sendMessage.
void OutboxSender::uploadNext(std::shared_ptr<Attempt> attempt, std::size_t index) {
  auto& refs = attempt->payload.attachments;
  while (index < refs.size() && refs[index].remoteId) ++index;
  if (index == refs.size()) return sendMessage(attempt);
  const std::string localId = refs[index].localId;
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<std::optional<store::AttachmentRow>>(
      [localId](db::DbConnection& db) { return q::attachmentById(db, localId); },
      [this, alive, attempt, index, localId](db::DbOutcome<std::optional<store::AttachmentRow>> found) {
        if (!alive.lock() || disposed_) return;
        // A database error says nothing about the message, so it goes to onLocalFailure and uses
        // up no attempt. A missing file, below, is a fault of the message and goes through
        // onFailure.
        if (!found.ok()) return onLocalFailure(attempt, found.error());
        const std::optional<store::AttachmentRow> file = found.take();
        if (!file || !file->localPath) {
          return onFailure(attempt, server::StateFailure{
                                        core::translateText("Mất file đính kèm {localId}", {{"localId", localId}})});
        }
        // Any kind other than image is uploaded as "document".
        const std::string type = attempt->payload.kind == store::MessageKind::image ? "image" : "document";
        parts_.api.uploadSystemFile(
            *file->localPath, type, file->name.value_or("file"),
            [this, alive, attempt, index](server::Outcome uploaded) {
              if (!alive.lock() || disposed_) return;
              if (!uploaded.ok()) return onFailure(attempt, *uploaded.failure);
              const std::optional<std::string> id = uploadedFileId(uploaded.value);
              if (!id) {
                return onFailure(attempt, server::ApiFailure{
                                              core::translateText("Máy chủ không trả id file đã tải lên"), std::nullopt});
              }
              attempt->payload.attachments[index].remoteId = *id;
              // Written at once, so a later attempt does not upload this file again.
              const std::string clientId = attempt->row.clientId, payload = attempt->payload.toJson().dump();
              // The next upload starts only after the id has been written. If the write fails,
              // onLocalFailure ends the attempt instead.
              write(attempt, [clientId, payload](db::DbConnection& db) { q::updateOutboxPayload(db, clientId, payload); },
                    false, [this, attempt, index] { uploadNext(attempt, index + 1); });
            });
      });
}

void OutboxSender::sendMessage(std::shared_ptr<Attempt> attempt) {
  std::vector<std::string> remoteIds;
  // uploadNext moves past an attachment only once it has a remote id, so the empty text is just a
  // fallback. One entry per attachment is kept, in the payload's order.
  for (const auto& ref : attempt->payload.attachments) remoteIds.push_back(ref.remoteId.value_or(""));
  std::weak_ptr<bool> alive = alive_;
  sendOutboxMessage(parts_.api, attempt->row.conversationId, attempt->row.clientId, attempt->payload, remoteIds,
                    [this, alive, attempt](server::Outcome sent) {
                      if (!alive.lock() || disposed_) return;
                      if (!sent.ok()) return onFailure(attempt, *sent.failure);
                      onAccepted(attempt, sent.value);
                    });
}

// The server has the message now: nothing after this point may mark it failed, or a resend would
// send it twice. Its id is stored and the outbox row removed first; a failure of the fuller store
// that follows is only reported. When that first write fails, the row waits for a re-send with the
// same client id (onLocalFailure).
void OutboxSender::onAccepted(std::shared_ptr<Attempt> attempt, const Json& answer) {
  // The copy may be empty when the answer cannot be read as a message. The row is accepted all the
  // same, only without a server id, and the fuller store is skipped.
  std::optional<store::IncomingMessage> copy =
      readSentMessage(answer, attempt->row.clientId, parts_.baseUrl, parts_.userId);
  const std::string clientId = attempt->row.clientId;
  const store::OptText serverId = copy ? copy->serverId : std::nullopt;
  const std::int64_t attempts = attempt->row.attempts;
  std::weak_ptr<bool> alive = alive_;
  // Run as one atomic unit, so the server id cannot be stored while the outbox row stays behind,
  // or the other way round.
  write(attempt, [clientId, serverId](db::DbConnection& db) { q::acceptSentMessage(db, clientId, serverId); }, true,
        [this, alive, attempt, attempts, copy = std::move(copy)]() mutable {
          // The stored count holds the earlier tries only, so one is added for this one: 2 gives
          // "3" in the log. A message that went at the first try is not logged.
          if (attempts > 0) {
            parts_.log.info(kOutboxTag, core::translateText("Đã gửi tin sau {p} lần thử",
                                                            {{"p", std::to_string(attempts + 1)}}));
          }
          if (!copy) return attempt->done(std::nullopt);
          parts_.storeSent(std::move(*copy), [this, alive, attempt](SyncResult<bool> stored) {
            if (!alive.lock() || disposed_) return;
            if (stored.failure && parts_.onError) parts_.onError(*stored.failure);
            attempt->done(std::nullopt);
          });
        });
}

// Turns the plan for a failure into a write on the row. The first three steps set a retry time
// with the same write and differ only in whom they tell; giveUp marks the row failed. Each ends
// through finished with an empty Escape, so the pass goes on to the next row.
void OutboxSender::onFailure(std::shared_ptr<Attempt> attempt, const server::Failure& failure) {
  using Step = QueueFailurePlan::Step;
  // Without an isOnline callback the plan is made as if offline.
  const QueueFailurePlan plan = planQueueFailure(failure, attempt->row.attempts, parts_.isOnline && parts_.isOnline());
  const std::string clientId = attempt->row.clientId;
  // Fixed before the write is queued, so the wait counts from the failure and not from when the
  // database gets to it.
  const std::int64_t retryAt = qv::nowMillis() + plan.delayMs;
  const auto retry = [clientId, plan, retryAt](db::DbConnection& db) {
    // The row gets keptText, while the log lines below use text.
    q::markOutboxRetry(db, clientId, plan.attempts, retryAt, plan.keptText);
  };
  const auto finished = [attempt] { attempt->done(std::nullopt); };
  switch (plan.step) {
    case Step::waitForLogin:
      if (parts_.onAuthRequired) parts_.onAuthRequired();
      return write(attempt, retry, false, finished);
    case Step::holdOffline:
      parts_.log.warn(kOutboxTag, core::translateText("Mất mạng — tin được giữ lại, sẽ tự gửi"));
      return write(attempt, retry, false, finished);
    case Step::retry:
      parts_.log.warn(kOutboxTag, core::translateText("Gửi tin lỗi (lần {attempts}), thử lại sau {inSeconds} giây: {e}",
                                                      {{"attempts", std::to_string(plan.attempts)},
                                                       {"inSeconds", std::to_string(plan.delayMs / 1000)},
                                                       {"e", plan.text}}));
      return write(attempt, retry, false, finished);
    case Step::giveUp:
      parts_.log.error(kOutboxTag, core::translateText("gửi lỗi, dừng sau {attempts} lượt ({name}): {e}",
                                                       {{"attempts", std::to_string(plan.attempts)},
                                                        {"name", std::string(store::enumName(attempt->payload.kind))},
                                                        {"e", plan.text}}));
      return write(
          attempt,
          [clientId, plan](db::DbConnection& db) { q::markOutboxFailed(db, clientId, plan.attempts, plan.keptText); },
          true, finished);
  }
}

// Runs work on the database and then goes one of two ways: then after success, onLocalFailure
// after an error. It never takes both, so done is still called only once. Callers must therefore
// put whatever depends on the write into then and not after the call.
void OutboxSender::write(std::shared_ptr<Attempt> attempt, std::function<void(db::DbConnection&)> work, bool atomic,
                         std::function<void()> then) {
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<bool>(
      [work = std::move(work)](db::DbConnection& db) {
        work(db);
        return true;
      },
      [this, alive, attempt, then = std::move(then)](db::DbOutcome<bool> written) {
        if (!alive.lock() || disposed_) return;
        if (!written.ok()) return onLocalFailure(attempt, written.error());
        then();
      },
      {}, atomic);
}

// A read or write of this machine's database failed during the attempt, possibly after the server
// took the message. The row must not stay due without a retry time (the drain's timer follows
// next_retry_at only), and a local fault is no reason to give the message up: it is tried again on
// the back-off without counting, and the server knows the re-send by its client id.
void OutboxSender::onLocalFailure(std::shared_ptr<Attempt> attempt, const std::string& error) {
  const server::Failure failure = databaseFailure(error);
  const std::string clientId = attempt->row.clientId, text = server::errorText(failure);
  const std::int64_t attempts = attempt->row.attempts;
  // The delay is that of the next attempt but the stored count stays: with 2 attempts the wait is
  // backoffDelayMs(3) and the row still says 2. Repeated local faults therefore ask for the same
  // delay each time.
  const std::int64_t retryAt = qv::nowMillis() + backoffDelayMs(attempts + 1);
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<bool>(
      [clientId, attempts, retryAt, text](db::DbConnection& db) {
        q::markOutboxRetry(db, clientId, attempts, retryAt, text);
        return true;
      },
      [this, alive, attempt, failure](db::DbOutcome<bool> marked) {
        if (!alive.lock() || disposed_) return;
        // The database refuses even this: the pass breaks off and the drain looks again later.
        if (!marked.ok()) return attempt->done(databaseFailure(marked.error()));
        // Reported only after the retry time is in the row. The Escape stays empty, so the other
        // rows still get their turn.
        if (parts_.onError) parts_.onError(failure);
        attempt->done(std::nullopt);
      });
}

// Works in two steps: first the waiting rows with network failures are made due, then the ones
// already given up for that reason are put back in the queue. A failure in either goes to done,
// and the drain is not kicked from here.
void OutboxSender::resumeAfterReconnect(server::OutcomeCallback done) {
  if (disposed_) return done(server::Outcome::of(nullptr));
  std::weak_ptr<bool> alive = alive_;
  parts_.database.outboxDao().retryNetworkFailuresNow([this, alive, done](db::DbOutcome<store::Count> retried) {
    if (!alive.lock()) return;
    if (!retried.ok()) return done(server::Outcome::failed(databaseFailure(retried.error())));
    parts_.database.client().run<std::vector<std::string>>(
        [](db::DbConnection& db) {
          // Reading the ids and requeueing them run as one atomic unit, so the list given back
          // names the same rows that were requeued.
          std::vector<std::string> ids = q::networkFailedOutboxIds(db);
          q::requeueOutbox(db, ids);
          return ids;
        },
        [this, alive, done](db::DbOutcome<std::vector<std::string>> revived) {
          if (!alive.lock()) return;
          if (!revived.ok()) return done(server::Outcome::failed(databaseFailure(revived.error())));
          if (const auto ids = revived.take(); !ids.empty()) {
            parts_.log.info(kOutboxTag, core::translateText("Có mạng lại — gửi tiếp {length} tin bị lỗi do mạng",
                                                            {{"length", std::to_string(ids.size())}}));
          }
          // Kicked even when no failed row was revived, because the first step may have made
          // waiting rows due.
          kick();
          done(server::Outcome::of(nullptr));
        },
        {}, true);
  });
}

}  // namespace qv::chat

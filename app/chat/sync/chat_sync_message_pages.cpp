// The message pages of one conversation: the delta walk after the newest stored message, the
// backwards walk of pages from the newest, older messages on demand, and storing a page.
#include <algorithm>
#include <utility>

#include "app/chat/sync/chat_sync_controller.h"
#include "app/store/store_sync_queries.h"

namespace qv::chat {
namespace {

// Pages of the backwards walk; then the stored history older than what was read is cut.
constexpr int kMaxBackwardPages = 10;
// A delta walk stops after this many pages, or when the server's pages stop moving forward.
constexpr int kMaxDeltaPages = 200;
// Each try reads one page further back than the one before.
constexpr int kOlderPageTries = 3;
// Above every message time: "all stored server messages".
constexpr std::int64_t kBeyondEverySeq = 9'007'199'254'740'992;

// Messages without a server id are left out, so the result can be shorter than the page.
std::vector<std::string> serverIdsOf(const std::vector<store::IncomingMessage>& messages) {
  std::vector<std::string> ids;
  for (const auto& message : messages) {
    if (message.serverId) ids.push_back(*message.serverId);
  }
  return ids;
}

// The position used for every range in the walks; a message without a seq is placed by its
// creation time.
std::int64_t seqOf(const store::IncomingMessage& message) { return message.seq.value_or(message.createdAt); }

}  // namespace

// What the backwards walk keeps between its pages.
struct ChatSyncController::PageWalk {
  // Shared by the callbacks of one walk, which run one after another, so no two pages change it at
  // once.
  std::string conversationId;
  // Read before the walk stores anything. It must not be refreshed later, or the walk's own first
  // page would count as local history.
  bool hasLocal = false;
  bool full = false;
  std::optional<ServerPage<store::IncomingMessage>> firstPage;
  // Counts from 1, as the server's page numbers do here.
  int page = 1;
  // Lowest position in the page stored last; the final cut uses it as its lower edge.
  std::int64_t minSeq = 0;
  // Messages received in the pages handled so far, including those that were already stored.
  std::int64_t sum = 0;
};

void ChatSyncController::storeMessagePage(std::vector<store::IncomingMessage> messages, SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  // The senders are collected here because the messages are moved into the transaction below and
  // are gone by the time its result arrives.
  std::set<std::string> senders;
  for (const auto& message : messages) {
    if (message.sender) senders.insert(message.sender->id);
  }
  writeInTransaction(
      [messages = std::move(messages)](WriteContext& context) { writeMessagePage(context, messages); },
      [this, alive, senders = std::move(senders), done = std::move(done)](SyncResult<StoreEffects> stored) mutable {
        // Only destruction is checked, not disposed_: the page is already written, so its effects
        // and the answer to the caller still follow.
        if (!alive.lock()) return;
        if (stored.failure) return failWith(done, *stored.failure);
        // Adds every sender of the page to the users whose avatars the effects name, whether or
        // not the write itself listed them.
        stored.value->avatarUserIds.insert(senders.begin(), senders.end());
        afterEffects(*stored.value, store::MediaVariant::thumb, DownloadPriority::nextPage);
        if (done) done(SyncResult<bool>::of(true));
      });
}

void ChatSyncController::catchUpConversation(const std::string& conversationId, bool full,
                                             SyncCallback<std::int64_t> done) {
  std::weak_ptr<bool> alive = alive_;
  onDatabase<std::pair<bool, std::optional<std::string>>>(
      [conversationId](db::DbConnection& db) {
        const bool hasLocal = store::sync_queries::hasServerMessages(db, conversationId);
        return std::make_pair(hasLocal, hasLocal ? store::sync_queries::edgeServerId(db, conversationId, true)
                                                 : std::optional<std::string>());
      },
      [this, alive, conversationId, full, done](SyncResult<std::pair<bool, std::optional<std::string>>> local) {
        // A result that arrives after destruction or disposal is dropped and done is not called.
        // The alive check must come first, since disposed_ is itself a member of the object that
        // may be gone.
        if (!alive.lock() || disposed_) return;
        if (local.failure) return failWith(done, *local.failure);
        const auto [hasLocal, newest] = *local.value;
        // The delta needs a stored server id to start after, and a full run needs the backwards
        // pages for its reconcile. Only a value equal to false rules the delta out here, whereas
        // loadOlder insists on true, so this request is also where support gets discovered.
        if (!hasLocal || full || deltaSupported_ == false || !newest) {
          return syncMessagePages(conversationId, hasLocal, full, std::nullopt, done);
        }
        syncApi_.getMessages(
            conversationId, newest, std::nullopt, 1,
            [this, alive, conversationId, newest = *newest, done](SyncResult<ServerPage<store::IncomingMessage>> answer) {
              if (!alive.lock() || disposed_) return;
              if (answer.failure) return failWith(done, *answer.failure);
              noteDeltaSupport(*answer.value);
              // The server ignored after_id: its answer is the first page of the backwards walk.
              if (!answer.value->delta) return syncMessagePages(conversationId, true, false, std::move(*answer.value), done);
              // The page in hand is the first of the allowed 200, so 199 requests remain.
              deltaWalk(conversationId, std::move(*answer.value), 0, kMaxDeltaPages - 1, done);
            });
      });
}

// Stores the page, then asks for what follows its first message and calls itself with the answer.
// sum holds the messages of the pages before this one, and done gets the total once the walk ends.
void ChatSyncController::deltaWalk(const std::string& conversationId, ServerPage<store::IncomingMessage> page,
                                   std::int64_t sum, int pagesLeft, SyncCallback<std::int64_t> done) {
  if (page.items.empty()) {
    if (done) done(SyncResult<std::int64_t>::of(sum));
    return;
  }
  const std::int64_t total = sum + static_cast<std::int64_t>(page.items.size());
  const bool more = page.hasMore;
  // The first item's id is the cursor for the next request, so the walk relies on pages listing
  // their newest message first. It is taken now because the items are moved away in the store
  // call.
  const std::optional<std::string> next = page.items.front().serverId;
  std::weak_ptr<bool> alive = alive_;
  // The next page is requested only after this one is stored, so a failed write ends the walk
  // before its cursor moves past messages that were not kept.
  storeMessagePage(std::move(page.items), [this, alive, conversationId, total, more, next, pagesLeft,
                                           done](SyncResult<bool> stored) {
    if (!alive.lock() || disposed_) return;
    if (stored.failure) return failWith(done, *stored.failure);
    if (!more) {
      if (done) done(SyncResult<std::int64_t>::of(total));
      return;
    }
    // Stopping here is a success with a warning: what was read is stored, and done gets its count.
    // Without an id there is no cursor, and without the page limit a server that keeps reporting
    // more would hold the walk forever.
    if (!next || pagesLeft <= 0) {
      parts_.log.warn(ChatSyncController::kLogTag, "Đồng bộ nhanh của " + conversationId + " dừng: máy chủ còn báo thêm trang sau " +
                                    std::to_string(kMaxDeltaPages) + " trang hoặc trang không có mã tin");
      if (done) done(SyncResult<std::int64_t>::of(total));
      return;
    }
    syncApi_.getMessages(conversationId, next, std::nullopt, 1,
                         [this, alive, conversationId, total, pagesLeft, next,
                          done](SyncResult<ServerPage<store::IncomingMessage>> answer) {
                           if (!alive.lock() || disposed_) return;
                           if (answer.failure) return failWith(done, *answer.failure);
                           noteDeltaSupport(*answer.value);
                           // A page whose first message is where this one started does not advance.
                           if (!answer.value->items.empty() && answer.value->items.front().serverId == next) {
                             parts_.log.warn(ChatSyncController::kLogTag, "Đồng bộ nhanh của " + conversationId +
                                                           " dừng: máy chủ trả lại cùng một trang");
                             if (done) done(SyncResult<std::int64_t>::of(total));
                             return;
                           }
                           deltaWalk(conversationId, std::move(*answer.value), total, pagesLeft - 1, done);
                         });
  });
}

// Starts the backwards walk. firstPage, when given, is an answer that already arrived and stands
// in for the request of page 1.
void ChatSyncController::syncMessagePages(const std::string& conversationId, bool hasLocal, bool full,
                                          std::optional<ServerPage<store::IncomingMessage>> firstPage,
                                          SyncCallback<std::int64_t> done) {
  auto walk = std::make_shared<PageWalk>();
  walk->conversationId = conversationId;
  walk->hasLocal = hasLocal;
  walk->full = full;
  walk->firstPage = std::move(firstPage);
  messagePageStep(walk, std::move(done));
}

void ChatSyncController::messagePageStep(std::shared_ptr<PageWalk> walk, SyncCallback<std::int64_t> done) {
  if (walk->page == 1 && walk->firstPage) {
    ServerPage<store::IncomingMessage> page = std::move(*walk->firstPage);
    // A moved-from optional still holds a value, so it is emptied explicitly.
    walk->firstPage.reset();
    return onMessagePage(walk, std::move(page), std::move(done));
  }
  std::weak_ptr<bool> alive = alive_;
  // The walk goes by page number, with neither an after nor a before id.
  syncApi_.getMessages(walk->conversationId, std::nullopt, std::nullopt, walk->page,
                       [this, alive, walk, done](SyncResult<ServerPage<store::IncomingMessage>> answer) {
                         if (!alive.lock() || disposed_) return;
                         if (answer.failure) return failWith(done, *answer.failure);
                         noteDeltaSupport(*answer.value);
                         onMessagePage(walk, std::move(*answer.value), done);
                       });
}

// Handles one page in a fixed order: look up which messages are already stored, store the page, on
// the first page of a full run remove what the server no longer lists, then finish, go one page
// further or cut the old history. Each step starts in the callback of the one before, and any
// failure ends the walk through done.
void ChatSyncController::onMessagePage(std::shared_ptr<PageWalk> walk, ServerPage<store::IncomingMessage> page,
                                       SyncCallback<std::int64_t> done) {
  std::weak_ptr<bool> alive = alive_;
  const std::string conversationId = walk->conversationId;
  if (page.items.empty()) {
    // Only a page that listed nothing says the conversation is empty; one whose every message was
    // skipped as unreadable ends the walk and removes nothing.
    if (walk->full && walk->page == 1 && walk->hasLocal && !page.hasMore && page.listedNothing()) {
      // Empty on the server: every stored server message of the conversation goes.
      parts_.database.messagesDao().pruneBelowSeq(conversationId, kBeyondEverySeq,
                                                  [alive, walk, done](db::DbOutcome<store::Count> pruned) {
                                                    if (!alive.lock()) return;
                                                    if (!pruned.ok()) {
                                                      return failWith(done, databaseFailure(pruned.error()));
                                                    }
                                                    if (done) done(SyncResult<std::int64_t>::of(walk->sum));
                                                  });
      return;
    }
    // An empty page ends the walk without the final cut, so stored history stays as it is.
    if (done) done(SyncResult<std::int64_t>::of(walk->sum));
    return;
  }
  // The page is needed first for its positions and then for storing, in a later callback; sharing
  // it spares copying all messages along with the callback.
  auto shared = std::make_shared<ServerPage<store::IncomingMessage>>(std::move(page));
  const std::vector<std::string> ids = serverIdsOf(shared->items);
  // Messages skipped as unreadable are still on the server: the reconcile keeps their stored
  // copies, and does not run when one of them had no id.
  std::set<std::string> listed(ids.begin(), ids.end());
  for (const auto& skipped : shared->skipped) {
    if (skipped.id) listed.insert(*skipped.id);
  }
  const bool reconcilable = shared->everySkippedHasId();
  const bool hasLocal = walk->hasLocal;
  // Which of the page's messages were stored before it: read before the page is stored.
  onDatabase<std::set<std::string>>(
      [ids, hasLocal](db::DbConnection& db) {
        // With no local history nothing can match, so the query is skipped. Asked after the write
        // instead, every id would be found and the walk would always stop at its first page.
        return hasLocal ? store::sync_queries::existingServerIds(db, ids) : std::set<std::string>();
      },
      [this, alive, walk, shared, listed = std::move(listed), reconcilable, done](
          SyncResult<std::set<std::string>> existing) {
        if (!alive.lock() || disposed_) return;
        if (existing.failure) return failWith(done, *existing.failure);
        // The range is taken over all items rather than from the two ends, so it holds even when
        // positions within the page are out of order.
        std::int64_t minSeq = seqOf(shared->items.front()), maxSeq = minSeq;
        for (const auto& message : shared->items) {
          minSeq = std::min(minSeq, seqOf(message));
          maxSeq = std::max(maxSeq, seqOf(message));
        }
        const std::int64_t count = static_cast<std::int64_t>(shared->items.size());
        const bool more = shared->hasMore;
        const bool metStored = !existing.value->empty();
        storeMessagePage(std::move(shared->items), [this, alive, walk, listed, reconcilable, minSeq, maxSeq, count,
                                                    more, metStored, done](SyncResult<bool> stored) {
          if (!alive.lock() || disposed_) return;
          if (stored.failure) return failWith(done, *stored.failure);
          walk->minSeq = minSeq;
          // Runs either at once or from the callback of the deletion below, so it captures by
          // value everything it needs.
          auto afterReconcile = [this, alive, walk, count, more, metStored, done] {
            if (!alive.lock() || disposed_) return;
            walk->sum += count;
            // Without local history one page is enough, as older messages come through loadOlder.
            // Otherwise the walk ends once a page contains a message that was stored before, or
            // when the server has no further page.
            if (!walk->hasLocal || metStored || !more) {
              if (done) done(SyncResult<std::int64_t>::of(walk->sum));
              return;
            }
            // Page 10 is still handled; with no stored message met by then, everything below that
            // page's lowest position is removed instead of asking for page 11.
            if (walk->page < kMaxBackwardPages) {
              ++walk->page;
              return messagePageStep(walk, done);
            }
            // Ten pages never met the stored history: cut what is older, so no gap remains.
            parts_.database.messagesDao().pruneBelowSeq(walk->conversationId, walk->minSeq,
                                                        [alive, walk, done](db::DbOutcome<store::Count> pruned) {
                                                          if (!alive.lock()) return;
                                                          if (!pruned.ok()) {
                                                            return failWith(
                                                                done, databaseFailure(pruned.error()));
                                                          }
                                                          if (done) done(SyncResult<std::int64_t>::of(walk->sum));
                                                        });
          };
          // Later pages and ordinary catch-ups delete nothing here.
          if (!(walk->full && walk->page == 1 && walk->hasLocal && reconcilable)) return afterReconcile();
          // A message deleted on the server disappears: stored ones in the page's range that it lacks go.
          parts_.database.messagesDao().deleteMissingInRange(
              walk->conversationId, listed, more ? minSeq : -1, maxSeq,
              [alive, afterReconcile, done](db::DbOutcome<store::Count> reconciled) {
                if (!alive.lock()) return;
                if (!reconciled.ok()) return failWith(done, databaseFailure(reconciled.error()));
                afterReconcile();
              });
        });
      });
}

// Prefers a request for what precedes the oldest stored message, and falls back to page numbers
// when the delta is not known to work, no stored id exists or the server ignored the id. beforeSeq
// matters only to the fallback; done gets the number of messages found.
void ChatSyncController::loadOlder(const std::string& conversationId, std::int64_t beforeSeq,
                                   SyncCallback<std::int64_t> done) {
  std::weak_ptr<bool> alive = alive_;
  // Kept as a value because three places may need it, two of them in later callbacks.
  auto byPage = [this, alive, conversationId, beforeSeq, done] {
    if (!alive.lock() || disposed_) return;
    onDatabase<std::int64_t>(
        [conversationId, beforeSeq](db::DbConnection& db) {
          return store::sync_queries::countServerMessagesFrom(db, conversationId, beforeSeq);
        },
        [this, alive, conversationId, beforeSeq, done](SyncResult<std::int64_t> stored) {
          if (!alive.lock() || disposed_) return;
          if (stored.failure) return failWith(done, *stored.failure);
          loadOlderByPage(conversationId, beforeSeq, *stored.value, 0, done);
        });
  };
  if (deltaSupported_ != true) return byPage();
  onDatabase<std::optional<std::string>>(
      [conversationId](db::DbConnection& db) { return store::sync_queries::edgeServerId(db, conversationId, false); },
      [this, alive, conversationId, byPage, done](SyncResult<std::optional<std::string>> oldest) {
        if (!alive.lock() || disposed_) return;
        if (oldest.failure) return failWith(done, *oldest.failure);
        if (!*oldest.value) return byPage();
        syncApi_.getMessages(conversationId, std::nullopt, *oldest.value, 1,
                             [this, alive, byPage, done](SyncResult<ServerPage<store::IncomingMessage>> answer) {
                               if (!alive.lock() || disposed_) return;
                               if (answer.failure) return failWith(done, *answer.failure);
                               noteDeltaSupport(*answer.value);
                               // A page that ignored before_id is dropped unstored.
                               if (!answer.value->delta) return byPage();
                               // Counted before the items are moved into the store call.
                               const auto count = static_cast<std::int64_t>(answer.value->items.size());
                               storeMessagePage(std::move(answer.value->items),
                                                [alive, count, done](SyncResult<bool> stored) {
                                                  if (!alive.lock()) return;
                                                  if (stored.failure) return failWith(done, *stored.failure);
                                                  if (done) done(SyncResult<std::int64_t>::of(count));
                                                });
                             });
      });
}

// Estimates the page that holds the messages before beforeSeq from the number already stored, and
// moves one page further back with each attempt. done gets 0 when the tries are used up or the
// server has no more pages.
void ChatSyncController::loadOlderByPage(const std::string& conversationId, std::int64_t beforeSeq,
                                         std::int64_t stored, int attempt, SyncCallback<std::int64_t> done) {
  if (attempt >= kOlderPageTries) {
    if (done) done(SyncResult<std::int64_t>::of(0));
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // If a page held 50 messages, 120 stored ones would give 120 / 50 + 0 + 1 = page 3, and page 4
  // on the next attempt. Rounding down makes the first page overlap the stored messages rather
  // than skip some.
  const int page = static_cast<int>(stored / kMessagePageSize) + attempt + 1;
  syncApi_.getMessages(
      conversationId, std::nullopt, std::nullopt, page,
      [this, alive, conversationId, beforeSeq, stored, attempt, done](SyncResult<ServerPage<store::IncomingMessage>> answer) {
        if (!alive.lock() || disposed_) return;
        if (answer.failure) return failWith(done, *answer.failure);
        noteDeltaSupport(*answer.value);
        // A message exactly at beforeSeq is not older. The count decides whether this page brought
        // anything new for the caller, since it may consist only of messages from beforeSeq on.
        const auto older = std::count_if(answer.value->items.begin(), answer.value->items.end(),
                                         [beforeSeq](const store::IncomingMessage& m) { return seqOf(m) < beforeSeq; });
        const bool more = answer.value->hasMore;
        // The page is stored even when it holds nothing older; what it does contain is still
        // current data.
        storeMessagePage(std::move(answer.value->items), [this, alive, conversationId, beforeSeq, stored, attempt,
                                                          older, more, done](SyncResult<bool> written) {
          if (!alive.lock() || disposed_) return;
          if (written.failure) return failWith(done, *written.failure);
          if (older > 0) {
            if (done) done(SyncResult<std::int64_t>::of(older));
            return;
          }
          if (!more) {
            if (done) done(SyncResult<std::int64_t>::of(0));
            return;
          }
          // stored stays the same through all attempts, so that only attempt moves the page
          // number, by exactly one.
          loadOlderByPage(conversationId, beforeSeq, stored, attempt + 1, done);
        });
      });
}

void ChatSyncController::catchUpIfNeeded(const std::string& conversationId) {
  if (disposed_) return;
  // The mark counts only while connected. Without a connection every open goes on to the checks
  // below, even for a conversation marked earlier.
  if (connected_ && caughtUpSinceConnect_.count(conversationId)) return;
  if (isRecentlyOffline()) return;
  // A second open while the first catch-up still runs has nothing to add.
  if (!catchingUp_.insert(conversationId).second) return;
  // Remembered because the connection may come up while the catch-up runs; such a run does not
  // mark the conversation, and the next open catches up again.
  const bool connectedBefore = connected_;
  std::weak_ptr<bool> alive = alive_;
  catchUpConversation(conversationId, false, [this, alive, conversationId, connectedBefore](SyncResult<std::int64_t> got) {
    if (!alive.lock()) return;
    // Cleared before the result is examined, so a failed catch-up does not block the next open.
    // After disposal done may never come, but then the first check already turns every call away.
    catchingUp_.erase(conversationId);
    // A failure leaves the conversation unmarked, so opening it again retries.
    if (got.failure) return reportError(*got.failure);
    if (connectedBefore && connected_) caughtUpSinceConnect_.insert(conversationId);
  });
}

}  // namespace qv::chat

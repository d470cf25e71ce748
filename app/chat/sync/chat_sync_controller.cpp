#include "app/chat/sync/chat_sync_controller.h"

#include <algorithm>
#include <utility>

#include "app/chat/sync/chat_sync_auto_download.h"
#include "app/chat/sync/chat_sync_events.h"
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/core/core_translate.h"
#include "app/store/store_sync_queries.h"
#include "platform/errors/platform_errors.h"

namespace qv::chat {
namespace {

// A cursor's text, none when its scope has no row.
std::optional<std::string> cursorText(db::DbConnection& db, const std::string& scope) {
  const auto row = store::SettingsDao::readCursorOn(db, scope);
  if (!row) return std::nullopt;
  return row->cursor.value_or("");
}


std::optional<std::int64_t> wholeNumberOf(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    const long long value = std::stoll(*text, &used);
    if (used != text->size()) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// What one catch-up walk of the conversation list keeps between its pages.
struct ChatSyncController::CatchUpWalk {
  int page = 1;
  std::optional<std::int64_t> cursor;
  bool useDelta = false;
  bool deltaAnswer = false;
  std::vector<std::string> changed;
  std::int64_t startedAt = 0;
};

ChatSyncController::ChatSyncController(Parts parts)
    : parts_(std::move(parts)),
      syncApi_(parts_.api, parts_.baseUrl, parts_.userId,
               [&log = parts_.log](const std::string& line) { log.warn(kLogTag, line); }),
      operations_(syncApi_, parts_.database,
                  [this](store::IncomingConversation conversation, SyncCallback<bool> done) {
                    storeConversationsSerially({std::move(conversation)}, std::move(done));
                  }) {}

ChatSyncController::~ChatSyncController() {
  *alive_ = false;
  dispose();
}

SyncCallback<bool> ChatSyncController::reportFailures() {
  std::weak_ptr<bool> alive = alive_;
  return [this, alive](SyncResult<bool> result) {
    if (alive.lock() && result.failure) reportError(*result.failure);
  };
}

void ChatSyncController::writeInTransaction(std::function<void(WriteContext&)> step, SyncCallback<StoreEffects> done) {
  onDatabase<StoreEffects>(
      [step = std::move(step), selfId = parts_.userId, baseUrl = parts_.baseUrl](db::DbConnection& db) {
        WriteContext context{db, selfId, baseUrl, {}};
        step(context);
        return std::move(context.effects);
      },
      std::move(done), true);
}

// ---- start and stop ------------------------------------------------------------------------

void ChatSyncController::start() {
  if (disposed_) return;
  std::weak_ptr<bool> alive = alive_;
  rescueTimer_ = qv::clock().startTimer(kRescueDelayMs, [this, alive] {
    if (!alive.lock() || disposed_) return;
    rescueTimer_ = 0;
    rescueExpiringMedia(parts_.database, parts_.media, [this, alive](server::Outcome outcome) {
      if (alive.lock() && outcome.failure) reportError(*outcome.failure);
    });
  });
  parts_.socket.listenChatEvents([this, alive](const RealtimeEvent& event) {
    if (alive.lock() && !disposed_) bufferEvent(event);
  });
  parts_.socket.listenDroppedChatEvents([this, alive](const std::string& name) {
    if (!alive.lock() || disposed_) return;
    parts_.log.warn(ChatSyncController::kLogTag,
                    core::translateText("Bỏ qua sự kiện {kind}: nội dung không phải một đối tượng", {{"kind", name}}));
  });
  parts_.socket.listenConnectionChanges([this, alive](bool connected) {
    if (alive.lock() && !disposed_) onConnection(connected);
  });
  runDataFixes([this, alive](SyncResult<bool> fixed) {
    if (!alive.lock() || disposed_) return;
    if (fixed.failure) reportError(*fixed.failure);
    onDatabase<std::optional<std::string>>(
        [](db::DbConnection& db) { return cursorText(db, "bootstrap"); },
        [this, alive](SyncResult<std::optional<std::string>> bootstrap) {
          if (!alive.lock() || disposed_) return;
          auto goOn = [this, alive] {
            if (!alive.lock() || disposed_) return;
            // An answer of the first load may have brought the socket up already; that connection is
            // kept. An attempt still under way starts over, as its back-off may have stalled it.
            if (!parts_.socket.connected()) parts_.socket.connect();
            sweepAvatars();
            refreshCatalogs(reportFailures());
          };
          if (bootstrap.failure) {
            reportError(*bootstrap.failure);
            goOn();
            return;
          }
          if (*bootstrap.value) {
            goOn();
            return;
          }
          firstLoadRunning_ = true;
          runSerial<bool>([this](SyncCallback<bool> done) { firstLoad(std::move(done)); },
                          [this, alive, goOn](SyncResult<bool> loaded) {
                            if (!alive.lock()) return;
                            firstLoadRunning_ = false;
                            if (loaded.ok()) {
                              firstLoadDone_ = true;
                            } else {
                              reportError(*loaded.failure);
                              // The socket came up during the load, so its connection skipped the
                              // catch-up that would run the load again: that is done now.
                              if (connected_ && !disposed_) catchUp(reportFailures());
                            }
                            goOn();
                          });
        });
  });
}

void ChatSyncController::dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (rescueTimer_) qv::clock().cancelTimer(rescueTimer_);
  if (avatarRefreshTimer_) qv::clock().cancelTimer(avatarRefreshTimer_);
  if (eventFlushTimer_) qv::clock().cancelTimer(eventFlushTimer_);
  rescueTimer_ = avatarRefreshTimer_ = eventFlushTimer_ = 0;
  // Events still waiting are not applied; the tasks not yet started are dropped.
  eventBuffer_.clear();
  chain_.clear();
}

// The address fixes of stored rows, at every start: only rows whose value they change are written.
void ChatSyncController::runDataFixes(SyncCallback<bool> done) {
  onDatabase<bool>(
      [userId = parts_.userId](db::DbConnection& db) {
        store::sync_queries::adoptOwnSenderIds(db, userId);
        for (const auto& [id, url] : store::sync_queries::attachmentsOnHost(db, kStickerCdnHost)) {
          const std::string rewritten = stickerImageUrl(url);
          if (rewritten != url) store::sync_queries::resetAttachmentRemote(db, id, rewritten);
        }
        return true;
      },
      std::move(done), true);
}

// ---- connection, window and errors ---------------------------------------------------------

void ChatSyncController::onConnection(bool connected) {
  connected_ = connected;
  if (!connected) {
    caughtUpSinceConnect_.clear();
    return;
  }
  const bool reconnection = hasConnected_;
  hasConnected_ = true;
  // Any answer of the first load may wake the socket before the load ends; that load is the
  // catch-up of this first connection.
  if (reconnection || (!firstLoadDone_ && !firstLoadRunning_)) catchUp(reportFailures());
}

void ChatSyncController::onWindowReopened(SyncCallback<bool> done) {
  if (!connected_ || qv::nowMillis() - lastCatchUpAt_ < kWindowReopenCatchUpMs) {
    if (done) done(SyncResult<bool>::of(false));
    return;
  }
  parts_.log.info(ChatSyncController::kLogTag, core::translateText("Mở lại cửa sổ — kiểm tra tin mới"));
  catchUp(std::move(done));
}

void ChatSyncController::reportError(const server::Failure& failure, const std::string& stack) {
  if (server::isLogNetworkFailure(failure)) lastNetworkErrorAt_ = qv::nowMillis();
  if (parts_.onError) parts_.onError(failure, stack);
}

bool ChatSyncController::isRecentlyOffline() const {
  return !connected_ && qv::nowMillis() - lastNetworkErrorAt_ < kRecentlyOfflineMs;
}

void ChatSyncController::noteDeltaSupport(bool supported) {
  if (deltaSupported_ == supported) return;
  deltaSupported_ = supported;
  parts_.log.info(ChatSyncController::kLogTag, supported ? core::translateText("Máy chủ hỗ trợ đồng bộ nhanh — chỉ tải phần thay đổi")
                                      : core::translateText("Máy chủ bản cũ — đồng bộ theo từng trang"));
}

void ChatSyncController::sweepAvatars() {
  std::weak_ptr<bool> alive = alive_;
  parts_.avatars.sweep([this, alive](server::Outcome outcome) {
    if (alive.lock() && outcome.failure) reportError(*outcome.failure);
  });
}

void ChatSyncController::fullSync(bool all, std::function<void(const SyncProgress&)> progress,
                                  SyncCallback<SyncProgress> done) {
  fullSync_.run(all, std::move(progress), std::move(done));
}

void ChatSyncController::cancelFullSync() { fullSync_.cancel(); }

void ChatSyncController::refreshCatalogs(SyncCallback<bool> done) { operations_.refreshCatalogs(std::move(done)); }

void ChatSyncController::markCaughtUp(const std::vector<std::string>& conversationIds) {
  if (!connected_) return;
  caughtUpSinceConnect_.insert(conversationIds.begin(), conversationIds.end());
}

// ---- conversation list: first load and catch-up --------------------------------------------

void ChatSyncController::storeConversationPage(std::vector<store::IncomingConversation> conversations,
                                               SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  writeInTransaction(
      [conversations = std::move(conversations)](WriteContext& context) {
        chat::storeConversationPage(context, conversations);
      },
      [this, alive, done = std::move(done)](SyncResult<StoreEffects> stored) {
        if (!alive.lock()) return;
        if (stored.failure) return failWith(done, *stored.failure);
        afterEffects(*stored.value, store::MediaVariant::thumb, DownloadPriority::background);
        if (done) done(SyncResult<bool>::of(true));
      });
}

void ChatSyncController::storeConversationsSerially(std::vector<store::IncomingConversation> conversations,
                                                    SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  runSerial<bool>(
      [this, alive, conversations = std::move(conversations)](SyncCallback<bool> finished) {
        if (!alive.lock()) return;
        writeInTransaction(
            [conversations](WriteContext& context) { storeConversations(context, conversations); },
            [this, alive, finished](SyncResult<StoreEffects> stored) {
              if (!alive.lock()) return;
              if (stored.failure) return failWith(finished, *stored.failure);
              afterEffects(*stored.value, store::MediaVariant::thumb, DownloadPriority::background);
              finished(SyncResult<bool>::of(true));
            });
      },
      std::move(done));
}

void ChatSyncController::firstLoad(SyncCallback<bool> done) { firstLoadPage(1, std::move(done)); }

void ChatSyncController::firstLoadPage(int page, SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  syncApi_.getConversations(
      page, std::nullopt,
      [this, alive, page, done = std::move(done)](SyncResult<ServerPage<store::IncomingConversation>> answer) {
        if (!alive.lock() || disposed_) return;
        if (answer.failure) return failWith(done, *answer.failure);
        noteDeltaSupport(*answer.value);
        const bool more = answer.value->hasMore && !answer.value->listedNothing();
        storeConversationPage(std::move(answer.value->items), [this, alive, page, more, done](SyncResult<bool> stored) {
          if (!alive.lock() || disposed_) return;
          if (stored.failure) return failWith(done, *stored.failure);
          if (more && page < kMaxConversationPages) return firstLoadPage(page + 1, done);
          firstLoadMessages(done);
        });
      });
}

void ChatSyncController::firstLoadMessages(SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  parts_.database.conversationsDao().recent(
      kFirstLoadConversations, [this, alive, done](db::DbOutcome<std::vector<store::ConversationRow>> recent) {
        if (!alive.lock() || disposed_) return;
        if (!recent.ok()) return failWith(done, databaseFailure(recent.error()));
        std::vector<std::string> ids;
        for (const auto& row : recent.value()) ids.push_back(row.id);
        // Every conversation counts here: the budget only limits catch-ups.
        catchUpConversations(ids, 0, static_cast<int>(ids.size()), 0, [this, alive, done](SyncResult<std::int64_t>) {
          if (!alive.lock() || disposed_) return;
          parts_.database.settingsDao().setCursor(
              "bootstrap", std::to_string(qv::nowMillis()), [this, alive, done](db::DbOutcome<store::Count> written) {
                if (!alive.lock()) return;
                if (!written.ok()) return failWith(done, databaseFailure(written.error()));
                parts_.database.conversationsDao().allIds(
                    [this, alive, done](db::DbOutcome<std::vector<std::string>> ids) {
                      if (!alive.lock()) return;
                      const std::size_t count = ids.ok() ? ids.value().size() : 0;
                      parts_.log.info(ChatSyncController::kLogTag, core::translateText("Tải lần đầu xong: {length} hội thoại",
                                                                    {{"length", std::to_string(count)}}));
                      if (done) done(SyncResult<bool>::of(true));
                    });
              });
        });
      });
}

// Catches up each conversation in turn; one failure is reported and the next one follows.
// budget: how many conversations without stored server messages may still be read.
void ChatSyncController::catchUpConversations(std::vector<std::string> ids, std::size_t index, int budget,
                                              std::int64_t received, SyncCallback<std::int64_t> done) {
  if (index >= ids.size() || disposed_) {
    if (done) done(SyncResult<std::int64_t>::of(received));
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  const std::string id = ids[index];
  onDatabase<bool>(
      [id](db::DbConnection& db) { return store::sync_queries::hasServerMessages(db, id); },
      [this, alive, ids = std::move(ids), index, budget, received, done](SyncResult<bool> has) mutable {
        if (!alive.lock()) return;
        const bool hasLocal = has.ok() && *has.value;
        if (!hasLocal && budget <= 0) return catchUpConversations(std::move(ids), index + 1, budget, received, done);
        const int left = hasLocal ? budget : budget - 1;
        catchUpConversation(ids[index], false,
                            [this, alive, ids, index, left, received, done](SyncResult<std::int64_t> got) mutable {
                              if (!alive.lock()) return;
                              if (got.failure) reportError(*got.failure);
                              const std::int64_t sum = received + (got.ok() ? *got.value : 0);
                              catchUpConversations(std::move(ids), index + 1, left, sum, done);
                            });
      });
}

void ChatSyncController::catchUp(SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  runSerial<bool>(
      [this, alive](SyncCallback<bool> finished) {
        if (!alive.lock() || disposed_) return;
        lastCatchUpAt_ = qv::nowMillis();
        onDatabase<std::pair<std::optional<std::string>, std::optional<std::string>>>(
            [](db::DbConnection& db) {
              return std::make_pair(cursorText(db, "bootstrap"),
                                    cursorText(db, "conversations"));
            },
            [this, alive, finished](SyncResult<std::pair<std::optional<std::string>, std::optional<std::string>>> cursors) {
              if (!alive.lock() || disposed_) return;
              if (cursors.failure) return failWith(finished, *cursors.failure);
              if (!cursors.value->first) return firstLoad(finished);
              auto walk = std::make_shared<CatchUpWalk>();
              walk->startedAt = qv::nowMillis();
              walk->cursor = wholeNumberOf(cursors.value->second);
              walk->useDelta = walk->cursor.has_value() && deltaSupported_ != false;
              catchUpPage(walk, finished);
            });
      },
      std::move(done));
}

void ChatSyncController::catchUpPage(std::shared_ptr<CatchUpWalk> walk, SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  syncApi_.getConversations(
      walk->page, walk->useDelta ? walk->cursor : std::nullopt,
      [this, alive, walk, done](SyncResult<ServerPage<store::IncomingConversation>> answer) {
        if (!alive.lock() || disposed_) return;
        if (answer.failure) return failWith(done, *answer.failure);
        noteDeltaSupport(*answer.value);
        if (walk->page == 1) walk->deltaAnswer = answer.value->delta;
        auto page = std::make_shared<ServerPage<store::IncomingConversation>>(std::move(*answer.value));
        std::vector<std::string> ids;
        for (const auto& conversation : page->items) ids.push_back(conversation.id);
        onDatabase<std::map<std::string, store::ConversationRow>>(
            [ids](db::DbConnection& db) { return store::sync_queries::conversationsByIds(db, ids); },
            [this, alive, walk, page, done](SyncResult<std::map<std::string, store::ConversationRow>> stored) {
              if (!alive.lock() || disposed_) return;
              if (stored.failure) return failWith(done, *stored.failure);
              bool pageChanged = false;
              for (const auto& incoming : page->items) {
                const auto row = stored.value->find(incoming.id);
                const bool changed = row == stored.value->end() ||
                                     row->second.lastMsgAt.value_or(0) < incoming.lastMsgAt.value_or(0) ||
                                     (incoming.lastMsgPreview && incoming.lastMsgPreview != row->second.lastMsgPreview);
                if (changed) {
                  walk->changed.push_back(incoming.id);
                  pageChanged = true;
                } else if (incoming.unreadCount && *incoming.unreadCount != row->second.unreadCount) {
                  pageChanged = true;
                }
              }
              const bool goOn = page->hasMore && !page->listedNothing() && (walk->deltaAnswer || pageChanged);
              storeConversationPage(std::move(page->items), [this, alive, walk, goOn, done](SyncResult<bool> written) {
                if (!alive.lock() || disposed_) return;
                if (written.failure) return failWith(done, *written.failure);
                if (goOn && walk->page < kMaxConversationPages) {
                  ++walk->page;
                  return catchUpPage(walk, done);
                }
                finishCatchUp(walk, done);
              });
            });
      });
}

void ChatSyncController::finishCatchUp(std::shared_ptr<CatchUpWalk> walk, SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  catchUpConversations(
      walk->changed, 0, kNewConversationBudget, 0, [this, alive, walk, done](SyncResult<std::int64_t> received) {
        if (!alive.lock() || disposed_) return;
        parts_.database.settingsDao().write(
            "sync.last_catch_up", std::to_string(qv::nowMillis()),
            [this, alive, walk, done, count = received.value.value_or(0)](db::DbOutcome<store::Count> written) {
              if (!alive.lock()) return;
              if (!written.ok()) return failWith(done, databaseFailure(written.error()));
              if (!walk->changed.empty()) {
                const std::string how =
                    walk->deltaAnswer ? "đồng bộ nhanh" : std::to_string(walk->page) + " trang danh sách";
                parts_.log.info(ChatSyncController::kLogTag, "Cập nhật " + std::to_string(walk->changed.size()) +
                                              " hội thoại có thay đổi, tải " + std::to_string(count) + " tin mới (" +
                                              how + ", " + std::to_string(qv::nowMillis() - walk->startedAt) +
                                              " ms)");
              }
              if (done) done(SyncResult<bool>::of(true));
            });
      });
}

// ---- missing conversations and avatars -----------------------------------------------------

void ChatSyncController::fetchMissingConversation(const std::string& conversationId) {
  if (disposed_ || !fetchingConversations_.insert(conversationId).second) return;
  std::weak_ptr<bool> alive = alive_;
  syncApi_.fetchConversation(conversationId, [this, alive, conversationId](SyncResult<store::IncomingConversation> got) {
    if (!alive.lock()) return;
    if (got.failure) {
      fetchingConversations_.erase(conversationId);
      reportError(*got.failure);
      return;
    }
    storeConversationsSerially({std::move(*got.value)}, [this, alive, conversationId](SyncResult<bool> stored) {
      if (!alive.lock()) return;
      fetchingConversations_.erase(conversationId);
      if (stored.failure) reportError(*stored.failure);
    });
  });
}

void ChatSyncController::scheduleAvatarRefresh(const std::set<std::string>& userIds,
                                               const std::set<std::string>& conversationIds) {
  if (disposed_ || (userIds.empty() && conversationIds.empty())) return;
  pendingAvatarUsers_.insert(userIds.begin(), userIds.end());
  pendingAvatarConversations_.insert(conversationIds.begin(), conversationIds.end());
  if (avatarRefreshTimer_) return;
  std::weak_ptr<bool> alive = alive_;
  avatarRefreshTimer_ = qv::clock().startTimer(kAvatarBatchMs, [this, alive] {
    if (!alive.lock() || disposed_) return;
    avatarRefreshTimer_ = 0;
    refreshScheduledAvatars();
  });
}

void ChatSyncController::refreshScheduledAvatars() {
  std::vector<std::string> users(pendingAvatarUsers_.begin(), pendingAvatarUsers_.end());
  std::vector<std::string> conversations(pendingAvatarConversations_.begin(), pendingAvatarConversations_.end());
  pendingAvatarUsers_.clear();
  pendingAvatarConversations_.clear();
  std::weak_ptr<bool> alive = alive_;
  onDatabase<std::vector<AvatarEntry>>(
      [users, conversations](db::DbConnection& db) {
        std::vector<AvatarEntry> entries;
        for (const auto& [id, row] : store::sync_queries::conversationsByIds(db, conversations)) {
          entries.push_back(AvatarEntry{true, id, row.avatarUrl, row.avatarPath});
        }
        for (const auto& row : store::sync_queries::usersByIds(db, users)) {
          entries.push_back(AvatarEntry{false, row.id, row.avatarUrl, row.avatarPath});
        }
        return entries;
      },
      [this, alive](SyncResult<std::vector<AvatarEntry>> entries) {
        if (!alive.lock() || disposed_) return;
        if (entries.failure) return reportError(*entries.failure);
        parts_.avatars.refresh(std::move(*entries.value), [this, alive](server::Outcome outcome) {
          if (alive.lock() && outcome.failure) reportError(*outcome.failure);
        });
      });
}

// What a committed store step leaves: thumbnails, the download switches' pass, avatars and the
// conversations it named but that are not stored.
void ChatSyncController::afterEffects(const StoreEffects& effects, store::MediaVariant thumbVariant,
                                      DownloadPriority thumbPriority) {
  for (const auto& line : effects.warnings) parts_.log.warn(ChatSyncController::kLogTag, line);
  for (const auto& id : effects.newThumbIds) parts_.media.enqueue(id, thumbVariant, thumbPriority);
  if (!effects.autoDownloadCandidates.empty()) {
    autoDownloadCandidates_.insert(autoDownloadCandidates_.end(), effects.autoDownloadCandidates.begin(),
                                   effects.autoDownloadCandidates.end());
    std::vector<store::IncomingAttachment> candidates = std::move(autoDownloadCandidates_);
    autoDownloadCandidates_.clear();
    std::weak_ptr<bool> alive = alive_;
    autoDownloadNew(parts_.database, parts_.media, std::move(candidates), [this, alive](server::Outcome outcome) {
      if (alive.lock() && outcome.failure) reportError(*outcome.failure);
    });
  }
  scheduleAvatarRefresh(effects.avatarUserIds, effects.avatarConversationIds);
  for (const auto& id : effects.missingConversationIds) fetchMissingConversation(id);
}

// ---- realtime events -------------------------------------------------------------------------

void ChatSyncController::bufferEvent(const RealtimeEvent& event) {
  eventBuffer_.push_back(event);
  if (eventFlushTimer_) return;
  std::weak_ptr<bool> alive = alive_;
  eventFlushTimer_ = qv::clock().startTimer(kEventBatchMs, [this, alive] {
    if (!alive.lock() || disposed_) return;
    eventFlushTimer_ = 0;
    flushEvents();
  });
}

void ChatSyncController::flushEvents() {
  std::vector<RealtimeEvent> events = std::move(eventBuffer_);
  eventBuffer_.clear();
  if (events.empty()) return;
  std::weak_ptr<bool> alive = alive_;
  runSerial<bool>(
      [this, alive, events = std::move(events)](SyncCallback<bool> finished) mutable {
        if (!alive.lock()) return;
        applyEventBatch(std::move(events), std::move(finished));
      },
      reportFailures());
}

void ChatSyncController::applyEventBatch(std::vector<RealtimeEvent> events, SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  // Warnings of single events are written to the log once the batch is back on this thread.
  auto warnings = std::make_shared<std::vector<std::string>>();
  auto batch = std::make_shared<std::vector<RealtimeEvent>>(std::move(events));
  writeInTransaction(
      [batch, warnings](WriteContext& context) {
        applyEvents(context, *batch, [warnings](const std::string& line) { warnings->push_back(line); });
      },
      [this, alive, warnings, batch, done = std::move(done)](SyncResult<StoreEffects> applied) {
        if (!alive.lock()) return;
        for (const auto& line : *warnings) parts_.log.warn(ChatSyncController::kLogTag, line);
        if (applied.failure) {
          recoverLostBatch(*batch);
          return failWith(done, *applied.failure);
        }
        afterEffects(*applied.value, store::MediaVariant::thumb, DownloadPriority::background);
        if (done) done(SyncResult<bool>::of(true));
      });
}

// A batch that could not be stored is gone, and while the socket stays up nothing else would
// bring its changes: its conversations are read again from the server at once.
void ChatSyncController::recoverLostBatch(const std::vector<RealtimeEvent>& events) {
  if (disposed_) return;
  const EventConversations named = conversationsOfEvents(events, parts_.userId);
  if (named.withMessages.empty()) return;
  parts_.log.warn(ChatSyncController::kLogTag,
                  core::translateText("Không lưu được {count} sự kiện — tải lại {conversations} hội thoại",
                                      {{"count", std::to_string(events.size())},
                                       {"conversations", std::to_string(named.withMessages.size())}}));
  for (const auto& id : named.withMessages) {
    // Caught up before the batch or not, the conversation is read again now.
    caughtUpSinceConnect_.erase(id);
    catchUpIfNeeded(id);
  }
  for (const auto& id : named.withDetail) fetchMissingConversation(id);
}

}  // namespace qv::chat

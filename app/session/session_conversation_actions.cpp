/*
 * Applies the user's actions on a conversation to the local database and queues the matching
 * intents for the sync worker. A public method packs its statements into a job that captures its
 * arguments by value, and inOneTransaction hands that job to the database client. Inside the job
 * the conversation's row changes before the action's own intent is queued. As both share one
 * transaction, neither can be stored without the other.
 */
#include "app/session/session_conversation_actions.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/store/store_daos.h"
#include "app/store/store_database.h"
#include "app/store/store_incoming.h"

namespace qv::session {

namespace {

using store::ConversationsDao;
using store::IntentsDao;

// Never before the newest stored message, so a hidden conversation stays hidden even when that
// message's time lies ahead of this machine's clock.
std::int64_t hideTime(db::DbConnection& db, const std::string& conversationId) {
  const auto row = ConversationsDao::findByIdOn(db, conversationId);
  // With the clock at 1000 and the newest message at 1500 the result is 1500; with that message at
  // 800 it is 1000. A missing row or one without a message time counts as 0, so the clock decides.
  return std::max(store::storeNowMillis(), row ? row->lastMsgAt.value_or(0) : 0);
}

void inOneTransaction(store::ChatDatabase& database, std::function<void(db::DbConnection&)> work,
                      ConversationActions::Done done) {
  database.client().run<bool>(
      [work = std::move(work)](db::DbConnection& db) {
        work(db);
        return true;
      },
      [done = std::move(done)](db::DbOutcome<bool> outcome) {
        // The job's true carries no information; only the success of the run counts, and done may
        // be empty.
        if (done) done(outcome.ok() ? std::string() : outcome.error());
      },
      {}, true);
}

}  // namespace

void ConversationActions::clearHistory(const std::string& id, Done done) const {
  inOneTransaction(*database_, [id](db::DbConnection& db) {
    // Taken once, before the row changes, so the row, the pruning and the intent all use the same
    // time.
    const std::int64_t at = hideTime(db, id);
    ConversationsDao::hideAndClearOn(db, id, at);
    // Only messages with a server id go: what is still in the outbox stays.
    store::MessagesDao::pruneBeforeOn(db, id, at);
    IntentsDao::removeByKindTargetOn(db, "mark_unread", id);
    IntentsDao::enqueueOn(db, "clear", id, Json{{"at", at}});
  }, std::move(done));
}

void ConversationActions::hide(const std::string& id, bool hidden, Done done) const {
  inOneTransaction(*database_, [id, hidden](db::DbConnection& db) {
    // Hiding queues, for example, {"hidden": true, "at": 1500}; showing clears the time and queues
    // {"hidden": false, "at": null}.
    const std::optional<std::int64_t> at = hidden ? std::optional(hideTime(db, id)) : std::nullopt;
    ConversationsDao::setHiddenAtOn(db, id, at);
    IntentsDao::enqueueOn(db, "hide", id, Json{{"hidden", hidden}, {"at", at ? Json(*at) : Json(nullptr)}});
  }, std::move(done));
}

void ConversationActions::setMuted(const std::string& id, bool muted, Done done) const {
  inOneTransaction(*database_, [id, muted](db::DbConnection& db) {
    ConversationsDao::setMutedOn(db, id, muted);
    IntentsDao::enqueueOn(db, "mute", id, Json{{"muted", muted}});
  }, std::move(done));
}

void ConversationActions::markUnread(const std::string& id, Done done) const {
  inOneTransaction(*database_, [id](db::DbConnection& db) {
    ConversationsDao::markUnreadOn(db, id);
    // Left in the queue, an earlier mark-read would go out as well and contradict this action.
    IntentsDao::removeByKindTargetOn(db, "mark_read", id);
    IntentsDao::enqueueOn(db, "mark_unread", id, Json::object());
  }, std::move(done));
}

void ConversationActions::markRead(const std::string& id, std::int64_t seq, Done done) const {
  inOneTransaction(*database_, [id, seq](db::DbConnection& db) {
    ConversationsDao::markReadUpToOn(db, id, seq);
    IntentsDao::removeByKindTargetOn(db, "mark_unread", id);
    IntentsDao::enqueueOn(db, "mark_read", id, Json{{"seq", seq}});
  }, std::move(done));
}

void ConversationActions::setPinned(const std::string& id, bool pinned, Done done) const {
  inOneTransaction(*database_, [id, pinned](db::DbConnection& db) {
    ConversationsDao::setPinnedOn(db, id, pinned);
    IntentsDao::enqueueOn(db, "pin", id, Json{{"pinned", pinned}});
  }, std::move(done));
}

}  // namespace qv::session

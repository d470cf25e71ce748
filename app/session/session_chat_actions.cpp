/*
 * Turns chat actions into changes of the local database and requests to the sync worker. Sending
 * and reacting write the visible change and its queue row in the same database run, so neither is
 * stored by a separate step. Requeueing failed messages also wakes the worker, but only after the
 * write has succeeded. Loading older messages looks at the database first and asks the worker only
 * when too little is stored. Callbacks capture copies or plain pointers instead of this, so the
 * database and the worker must outlive pending calls.
 */
#include "app/session/session_chat_actions.h"

#include <glib.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/core_text_trim.h"
#include "app/session/session_local_message.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "app/store/store_daos.h"
#include "app/store/store_database.h"
#include "app/store/store_incoming.h"
#include "app/store/store_outbox_payload.h"
#include "app/store/store_queue_queries.h"
#include "platform/json/platform_json.h"

namespace qv::session {

// Keeps plain pointers and owns neither object; both must live longer than these actions and their
// unanswered callbacks.
ChatActions::ChatActions(store::ChatDatabase& database, server::WorkerHandle& worker, core::AccountPaths paths,
                         std::string userId)
    : database_(&database), worker_(&worker), paths_(std::move(paths)), userId_(std::move(userId)) {}

void ChatActions::catchUpConversation(const std::string& conversationId) const {
  worker_->notify(server::makeRequest(server::request_kind::kCatchUpConversation, {{"conversationId", conversationId}}));
}

namespace {

}  // namespace

void ChatActions::sendText(const std::string& conversationId, const std::string& text,
                           const std::optional<std::string>& replyToId, std::function<void(std::string error)> done) const {
  const std::string body = core::trimmedText(text);
  // Text that is blank after trimming writes nothing and counts as success, so the stored draft
  // stays as it is.
  if (body.empty()) {
    if (done) done("");
    return;
  }
  // The new id goes into both the message and its outbox row. It links the two, and resend() later
  // finds the queue row by it.
  const LocalMessage message{conversationId, newUuid(), store::MessageKind::text, store::OptText(body),
                             store::OptText(replyToId), std::nullopt};
  const std::int64_t now = store::storeNowMillis();
  store::OutboxPayload payload{store::MessageKind::text, body, replyToId, {}};
  const store::OutboxCompanion outbox =
      store::OutboxCompanion::insert(message.clientId, conversationId, payload.toJson().dump(), now);
  // The message, its queue row and the cleared draft belong to one run. Splitting them could show
  // a message that is never queued, or lose the draft of one that was not stored.
  database_->client().run<bool>(
      [message, outbox, now, user = userId_](db::DbConnection& db) {
        insertLocalMessage(db, message, user, now);
        store::queue_queries::insertOutboxRow(db, outbox);
        store::queue_queries::clearDraft(db, message.conversationId);
        return true;
      },
      [done = std::move(done)](db::DbOutcome<bool> written) {
        if (done) done(written.ok() ? std::string() : written.error());
      },
      {}, true);
}

void ChatActions::requeueFailed(std::function<void(std::optional<std::int64_t>, std::string)> done) const {
  database_->client().run<std::int64_t>(
      [](db::DbConnection& db) {
        // The ids are read and requeued in the same run, and their number becomes the result. With
        // no failed rows, done gets 0 and no error, and the worker is not woken.
        const std::vector<std::string> ids = store::queue_queries::failedOutboxIds(db);
        store::queue_queries::requeueOutbox(db, ids);
        return static_cast<std::int64_t>(ids.size());
      },
      [worker = worker_, done = std::move(done)](db::DbOutcome<std::int64_t> requeued) {
        if (!requeued.ok()) {
          if (done) done(std::nullopt, requeued.error());
          return;
        }
        // Only after the commit, so the drain sees the pending rows.
        if (requeued.value() > 0) worker->notify(server::makeRequest(server::request_kind::kKickQueues));
        if (done) done(requeued.value(), "");
      },
      {}, true);
}

namespace {
// How many older messages must be stored before a page is served without asking the server.
constexpr int kOlderPage = 50;
}  // namespace

// done is called without a check and must be set. In the OlderPage it gets, the first value says
// whether older messages are stored, the second whether the worker reported nothing new.
void ChatActions::fetchOlder(const std::string& conversationId, std::int64_t beforeSeq,
                             std::function<void(std::optional<OlderPage>, std::string)> done) const {
  store::ChatDatabase* database = database_;
  server::WorkerHandle* worker = worker_;
  database->messagesDao().countOlder(
      conversationId, beforeSeq, kOlderPage,
      [database, worker, conversationId, beforeSeq, done](db::DbOutcome<store::Count> stored) {
        if (!stored.ok()) return done(std::nullopt, stored.error());
        // With 50 older messages stored the answer is {true, false} and the worker is not asked;
        // with 20 it is.
        if (stored.value() >= kOlderPage) return done(OlderPage{true, false}, "");
        worker->call(
            server::makeRequest(server::request_kind::kLoadOlderMessages,
                                {{"conversationId", conversationId}, {"beforeSeq", beforeSeq}}),
            [database, conversationId, beforeSeq, done](server::Outcome answer) {
              if (!answer.ok()) return done(std::nullopt, server::errorText(*answer.failure));
              // An answer that is not an integer counts as nothing loaded, just like zero or a
              // negative number.
              const bool none = !answer.value.is_number_integer() || answer.value.get<std::int64_t>() <= 0;
              // Counted again because the first count predates the worker's answer. With 20 rows
              // stored and an answer of 0, the result is {true, true}: there is still something to
              // show, but nothing new came. With no rows and an answer of 0 it is {false, true}.
              database->messagesDao().countOlder(conversationId, beforeSeq, kOlderPage,
                                                 [none, done](db::DbOutcome<store::Count> again) {
                                                   if (!again.ok()) return done(std::nullopt, again.error());
                                                   done(OlderPage{again.value() > 0, none}, "");
                                                 });
            });
      });
}

void ChatActions::resend(const std::string& clientId, std::function<void(std::string error)> done) const {
  server::WorkerHandle* worker = worker_;
  database_->client().run<std::int64_t>(
      [clientId](db::DbConnection& db) { return store::queue_queries::requeueOutbox(db, {clientId}); },
      [worker, done = std::move(done)](db::DbOutcome<std::int64_t> written) {
        // A clientId that matches no row to requeue changes nothing: the worker is not woken, and
        // done still reports success.
        if (written.ok() && written.value() > 0) {
          worker->notify(server::makeRequest(server::request_kind::kKickQueues, Json::object()));
        }
        if (done) done(written.ok() ? std::string() : written.error());
      },
      {}, true);
}

namespace {

// The reactions column as emoji -> list of user ids in the order it is stored (the tooltips show
// that order); values that are not lists are dropped and ids that are not texts become texts.
nlohmann::ordered_json storedReactions(const store::OptText& text) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (!text) return out;
  // Parsing without exceptions gives a discarded value for broken text. That is not an object, so
  // a damaged column reads as no reactions.
  const auto decoded = nlohmann::ordered_json::parse(*text, nullptr, false);
  if (!decoded.is_object()) return out;
  for (const auto& [emoji, users] : decoded.items()) {
    if (!users.is_array()) continue;
    // For example, {"a":["u1",7],"b":3} becomes {"a":["u1","7"]}: the number turns into text and
    // the entry that is not a list is dropped.
    auto& kept = out[emoji] = nlohmann::ordered_json::array();
    for (const auto& id : users) kept.push_back(id.is_string() ? id.get<std::string>() : id.dump());
  }
  return out;
}

}  // namespace

// Joins both parts into the key of the queued intent, so ("m1", "x") gives "m1|x" and each emoji
// on a message has its own target.
std::string reactionIntentTarget(const std::string& serverId, const std::string& emoji) { return serverId + "|" + emoji; }

void ChatActions::toggleReaction(const std::string& serverId, const std::string& emoji,
                                 std::function<void(std::string error)> done) const {
  if (serverId.empty() || emoji.empty()) {
    if (done) done("");
    return;
  }
  database_->client().run<bool>(
      [serverId, emoji, user = userId_](db::DbConnection& db) {
        const std::optional<store::MessageRow> row = store::MessagesDao::findByServerIdOn(db, serverId);
        // A message that is not stored changes nothing and queues no intent. The run itself
        // succeeded, so done still gets an empty error.
        if (!row) return false;
        nlohmann::ordered_json reactions = storedReactions(row->reactions);
        // An emoji not used so far is inserted here as null, which searches like an empty list and
        // becomes an array on the first push_back.
        nlohmann::ordered_json& users = reactions[emoji];
        const auto mine = std::find(users.begin(), users.end(), user);
        const bool added = mine == users.end();
        if (added) {
          users.push_back(user);
        } else {
          users.erase(mine);
        }
        // Erasing ends the life of the users reference, so this has to be its last use. If u1
        // takes back the only reaction in {"x":["u1"]}, the list becomes empty, the key goes, and
        // the column is stored without a value.
        if (users.empty()) reactions.erase(emoji);
        // No reaction left stores no value, never an empty object.
        const store::OptText stored = reactions.empty() ? store::OptText{} : store::OptText{reactions.dump()};
        store::MessagesDao::setReactionsByServerIdOn(db, serverId, stored);
        // The intent records the direction decided above, not just a toggle: in that example add
        // is false, while u2 joining u1 would queue true. Being in the same run as the column
        // update, it matches what is shown.
        store::IntentsDao::enqueueOn(db, "reaction", reactionIntentTarget(serverId, emoji), Json{{"add", added}});
        return true;
      },
      [done = std::move(done)](db::DbOutcome<bool> written) {
        if (done) done(written.ok() ? std::string() : written.error());
      },
      {}, true);
}

}  // namespace qv::session

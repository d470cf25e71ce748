#include "app/chat/sync/chat_sync_intents.h"

#include <optional>
#include <utility>

#include "app/chat/sync/chat_sync_outbox_rules.h"
#include "app/chat/sync/chat_sync_result.h"
#include "app/core/core_translate.h"
#include "app/store/store_queue_queries.h"

namespace qv::chat {

namespace {

constexpr const char* kIntentTag = "intent";
namespace q = store::queue_queries;

bool isTrue(const Json& payload, const char* key) {
  const auto it = payload.find(key);
  return it != payload.end() && it->is_boolean() && it->get<bool>();
}

Json decodeIntentPayload(const store::OptText& text) {
  if (!text) return Json::object();
  Json json = Json::parse(*text, nullptr, false);
  return json.is_object() ? json : Json::object();
}

// Every element as text.
Json textList(const Json& list) {
  Json out = Json::array();
  if (!list.is_array()) return out;
  for (const auto& item : list) out.push_back(item.is_string() ? item.get<std::string>() : item.dump());
  return out;
}

// The labels a "tags" answer stores: its list as JSON, NULL for an empty list. An answer without
// a list (only a status, say) says nothing of the labels, so the ones set here stay.
std::optional<store::OptText> answeredLabels(const Json& answer) {
  const Json* data = answer.is_object() && answer.contains("data") ? &answer["data"] : &answer;
  if (!data->is_object()) return std::nullopt;
  const auto list = data->find("tags");
  if (list == data->end() || !list->is_array()) return std::nullopt;
  const Json tags = textList(*list);
  return tags.empty() ? store::OptText{} : store::OptText{tags.dump()};
}

bool tolerantKind(const std::string& kind) { return kind == "pin" || kind == "mute"; }

bool isUnknownAction(const server::Failure& failure) {
  const auto* api = std::get_if<server::ApiFailure>(&failure);
  return api && api->message.find("Unknown action") != std::string::npos;
}

}  // namespace

std::pair<std::string, std::string> splitIntentTarget(const std::string& target) {
  const auto bar = target.find('|');
  if (bar == std::string::npos) return {target, ""};
  return {target.substr(0, bar), target.substr(bar + 1)};
}

IntentQueue::IntentQueue(Parts parts)
    : parts_(std::move(parts)),
      drain_(parts_.database.client(),
             QueueDrain::Steps{[this](std::function<void(Escape)> done) { pass(std::move(done)); },
                               [](db::DbConnection& db) { return q::earliestIntentRetry(db); }, parts_.onError}) {}

IntentQueue::~IntentQueue() {
  *alive_ = false;
  dispose();
}

void IntentQueue::watchPending() {
  if (disposed_) return;
  std::weak_ptr<bool> alive = alive_;
  watch_ = parts_.database.intentsDao().watchCount([this, alive](db::DbOutcome<store::Count>) {
    if (alive.lock()) kick();
  });
}

void IntentQueue::kick() { drain_.kick(); }

void IntentQueue::dispose() {
  disposed_ = true;
  watch_.cancel();
  drain_.dispose();
}

void IntentQueue::retryNow(server::OutcomeCallback done) {
  std::weak_ptr<bool> alive = alive_;
  parts_.database.intentsDao().retryNetworkFailuresNow([alive, done](db::DbOutcome<store::Count> retried) {
    if (!alive.lock()) return;
    done(retried.ok() ? server::Outcome::of(nullptr) : server::Outcome::failed(databaseFailure(retried.error())));
  });
}

void IntentQueue::resume(server::OutcomeCallback done) {
  if (disposed_) return done(server::Outcome::of(nullptr));
  std::weak_ptr<bool> alive = alive_;
  retryNow([this, alive, done](server::Outcome retried) {
    if (!alive.lock()) return;
    kick();
    done(std::move(retried));
  });
}

void IntentQueue::pass(std::function<void(Escape)> done) {
  const std::int64_t now = qv::nowMillis();
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<std::vector<store::IntentRow>>(
      [now](db::DbConnection& db) { return q::dueIntents(db, now); },
      [this, alive, done](db::DbOutcome<std::vector<store::IntentRow>> due) {
        if (!alive.lock() || disposed_) return;
        if (!due.ok()) return done(databaseFailure(due.error()));
        processAll(std::make_shared<std::vector<store::IntentRow>>(due.take()), 0, done);
      });
}

void IntentQueue::processAll(std::shared_ptr<std::vector<store::IntentRow>> intents, std::size_t index,
                             std::function<void(Escape)> done) {
  if (index == intents->size()) return done(std::nullopt);
  std::weak_ptr<bool> alive = alive_;
  process((*intents)[index], [this, alive, intents, index, done](Escape escape) {
    if (!alive.lock() || disposed_) return;
    if (escape) return done(std::move(escape));
    processAll(intents, index + 1, done);
  });
}

void IntentQueue::process(const store::IntentRow& intent, std::function<void(Escape)> done) {
  const Json payload = decodeIntentPayload(intent.payload);
  std::weak_ptr<bool> alive = alive_;
  send(intent, payload, [this, alive, intent, done](server::Outcome sent) {
    if (!alive.lock() || disposed_) return;
    if (!sent.ok() && !(tolerantKind(intent.kind) && isUnknownAction(*sent.failure))) {
      return onFailure(intent, *sent.failure, done);
    }
    onSent(intent, sent.value, done);
  });
}

void IntentQueue::send(const store::IntentRow& intent, const Json& payload, server::OutcomeCallback done) {
  const std::string& kind = intent.kind;
  const std::string& id = intent.target;
  server::ChatApi& api = parts_.api;
  const auto settings = [&](std::optional<bool> pinned, std::optional<bool> notifications, std::optional<bool> unread,
                            std::optional<bool> hidden, bool clear) {
    api.updateConversationSettings(id, pinned, notifications, unread, hidden, clear, std::move(done));
  };
  if (kind == "mark_read") return api.call("mark_as_read", {{"conversation_id", id}}, std::move(done));
  if (kind == "pin") return settings(isTrue(payload, "pinned"), std::nullopt, std::nullopt, std::nullopt, false);
  if (kind == "mute") return settings(std::nullopt, !isTrue(payload, "muted"), std::nullopt, std::nullopt, false);
  if (kind == "mark_unread") return settings(std::nullopt, std::nullopt, true, std::nullopt, false);
  if (kind == "hide") return settings(std::nullopt, std::nullopt, std::nullopt, isTrue(payload, "hidden"), false);
  if (kind == "clear") return settings(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
  if (kind == "reaction") {
    const auto [messageId, emoji] = splitIntentTarget(id);
    return api.setReaction(messageId, emoji, isTrue(payload, "add"), std::move(done));
  }
  if (kind == "tags") {
    const Json tags = textList(payload.contains("tags") ? payload["tags"] : Json::array());
    return api.call("update_conversation_tags", {{"conversation_id", id}, {"tags", tags}}, std::move(done));
  }
  // A kind this version does not know is dropped without a call.
  done(server::Outcome::of(nullptr));
}

void IntentQueue::onSent(const store::IntentRow& intent, const Json& answer, std::function<void(Escape)> done) {
  std::optional<store::OptText> labels;
  if (intent.kind == "tags") labels = answeredLabels(answer);
  std::weak_ptr<bool> alive = alive_;
  parts_.database.client().run<store::Count>(
      [intent, labels](db::DbConnection& db) {
        const store::Count removed = store::IntentsDao::removeIfUnchangedOn(db, intent);
        // A newer "tags" intent keeps the labels the interface set.
        if (removed > 0 && labels) store::ConversationsDao::setLabelsOn(db, intent.target, *labels);
        return removed;
      },
      [this, alive, intent, done](db::DbOutcome<store::Count> removed) {
        if (!alive.lock() || disposed_) return;
        if (removed.ok() && intent.attempts > 0) {
          parts_.log.info(kIntentTag, core::translateText("{kind} {target}: xong sau {p} lượt",
                                                          {{"kind", intent.kind},
                                                           {"target", intent.target},
                                                           {"p", std::to_string(intent.attempts + 1)}}));
        }
        finishWrite(std::move(removed), done);
      },
      {}, true);
}

void IntentQueue::onFailure(const store::IntentRow& intent, const server::Failure& failure,
                            std::function<void(Escape)> done) {
  using Step = QueueFailurePlan::Step;
  const QueueFailurePlan plan = planQueueFailure(failure, intent.attempts, parts_.isOnline && parts_.isOnline());
  const std::int64_t retryAt = qv::nowMillis() + plan.delayMs;
  core::TextValues values = {{"kind", intent.kind}, {"target", intent.target}, {"e", plan.text}};
  std::weak_ptr<bool> alive = alive_;
  const auto finished = [this, alive, done](db::DbOutcome<store::Count> written) {
    if (alive.lock() && !disposed_) finishWrite(std::move(written), done);
  };
  auto& dao = parts_.database.intentsDao();
  switch (plan.step) {
    case Step::waitForLogin:
      if (parts_.onAuthRequired) parts_.onAuthRequired();
      return dao.markFailed(intent, plan.attempts, retryAt, plan.keptText, finished);
    case Step::holdOffline:
      parts_.log.warn(kIntentTag, core::translateText("mất mạng, giữ {kind} {target}", values));
      return dao.markFailed(intent, plan.attempts, retryAt, plan.keptText, finished);
    case Step::retry:
      values["attempts"] = std::to_string(plan.attempts);
      parts_.log.warn(kIntentTag, core::translateText("{kind} {target}: lỗi lượt {attempts}: {e}", values));
      return dao.markFailed(intent, plan.attempts, retryAt, plan.text, finished);
    case Step::giveUp:
      parts_.log.error(kIntentTag, core::translateText("{kind} {target}: server từ chối, bỏ ý định: {e}", values));
      return dao.remove(intent, finished);
  }
}

void IntentQueue::finishWrite(db::DbOutcome<store::Count> written, const std::function<void(Escape)>& done) {
  if (!written.ok()) return done(databaseFailure(written.error()));
  done(std::nullopt);
}

}  // namespace qv::chat

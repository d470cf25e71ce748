/*
 * Keeps a presence map up to date with as few requests as possible. refreshPresence() picks the
 * ids whose last request is too old, stamps them and sends one request for them all; the answer
 * goes through apply(), which merges it into the notifier that the lists read.
 */
#include "app/chat/info/info_presence.h"

#include <set>

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {

PresenceController::PresenceController(std::shared_ptr<const server::ApiClient> api) : api_(std::move(api)) {}

PresenceController::~PresenceController() { *alive_ = false; }

void PresenceController::refreshPresence(const std::vector<std::string>& userIds, std::int64_t maxAgeMs) {
  const std::int64_t now = nowMillis();
  std::vector<std::string> stale;
  std::set<std::string> seen;
  for (const std::string& id : userIds) {
    // An id is taken once even if listed twice: {"a", "", "a"} asks for "a" alone.
    if (id.empty() || !seen.insert(id).second) continue;
    const auto asked = askedAt_.find(id);
    // The age must exceed the limit: with 45,000 ms, an id asked about exactly 45,000 ms ago is
    // not asked again.
    if (asked == askedAt_.end() || now - asked->second > maxAgeMs) stale.push_back(id);
  }
  if (stale.empty()) return;
  // Stamped before sending, so a second refresh while the answer is pending does not repeat the
  // request.
  for (const std::string& id : stale) askedAt_[id] = now;
  api_->callForm("get_users_presence", {{"user_ids", Json(stale)}},
                 [this, alive = std::weak_ptr<bool>(alive_), stale](server::Outcome outcome) {
                   // The weak pointer expires with the controller, so a late answer returns before
                   // it touches this.
                   if (alive.expired()) return;
                   if (outcome.ok()) {
                     apply(outcome.value);
                     return;
                   }
                   // Asked again at the next refresh.
                   for (const std::string& id : stale) askedAt_.erase(id);
                 });
}

// Accepts the map at the top level or under "data"; any other shape leaves the known presence as
// it was.
void PresenceController::apply(const Json& answer) {
  if (!answer.is_object()) return;
  const Json* map = nullptr;
  if (answer.contains("presence")) {
    map = &answer["presence"];
  } else if (answer.contains("data") && answer["data"].is_object() && answer["data"].contains("presence")) {
    map = &answer["data"]["presence"];
  }
  if (!map || !map->is_object()) return;
  // Starts from the present map, so ids absent from this answer keep their last known state.
  PresenceMap next = presence_.value();
  for (const auto& [id, value] : map->items()) {
    if (!value.is_object()) continue;
    const bool online = value.contains("online") && value["online"].is_boolean() && value["online"].get<bool>();
    next[id] = UserPresence{online, value.contains("last_seen") ? parseServerTime(value["last_seen"]) : std::nullopt};
  }
  presence_.set(std::move(next));
}

const Holder<std::shared_ptr<PresenceController>> presenceProvider{
    "presenceProvider",
    [](Ref& ref) { return std::make_shared<PresenceController>(ref.watch(session::apiClientProvider)); }};

}  // namespace qv::chat

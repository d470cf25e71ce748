/*
 * Loads the detail of one notification and reads the parts of the answer that are shown. The
 * provider returns a loading state at once and later emits either the answer or an error text. The
 * functions after it take that state and give the listed item, or none, while there is no answer.
 */
#include "app/settings/settings_notification_detail.h"

#include <memory>

#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/settings/settings_notification_prefs_store.h"
#include "platform/json/platform_json_fields.h"

namespace qv::settings {

const HolderFamily<NotificationDetailLoad> notificationDetailProvider{
    "notificationDetailProvider", [](Ref& ref, const std::string& id) {
      std::shared_ptr<const server::ApiClient> api = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<NotificationDetailLoad>();
      // Shared with the request's callback and cleared on disposal, so a late answer neither emits
      // nor uses the raw scope pointer.
      auto current = std::make_shared<bool>(true);
      ref.onDispose([current] { *current = false; });
      Scope* scope = &ref.scope();
      api->call(kNotificationModule, "detail", Json{{"id", id}}, [emit, current, scope](server::Outcome outcome) {
        if (!*current) return;
        if (!outcome.ok()) {
          emit(NotificationDetailLoad{false, std::nullopt, server::errorText(*outcome.failure)});
          return;
        }
        // An answer that is no map becomes an empty one: loading ends without an error, and
        // shownNotification falls back on the listed item.
        Json answer = outcome.value.is_object() ? outcome.value : Json::object();
        if (auto count = answerCount(answer, "unread_count")) scope->set(notificationUnreadCountProvider, *count);
        emit(NotificationDetailLoad{false, std::move(answer), std::nullopt});
      });
      return NotificationDetailLoad{};
    }};

NotificationItem shownNotification(const NotificationItem& item, const NotificationDetailLoad& load) {
  if (!load.answer) return item;
  const Json copy = load.answer->value("notification", Json());
  return copy.is_object() ? NotificationItem{copy} : item;
}

std::optional<Json> relatedRecord(const NotificationDetailLoad& load) {
  if (!load.answer) return std::nullopt;
  const Json related = load.answer->value("related", Json());
  if (!related.is_object()) return std::nullopt;
  return related;
}

bool relatedIsMissing(const Json& related) { return related.value("missing", Json()) == Json(true); }

// Both checks compare exact JSON values, so a "missing" holding the text "true" does not make the
// task missing.
bool relatedIsOpenTask(const Json& related) {
  const Json type = related.value("type", Json());
  return (type == Json("task") || type == Json("task_checklist")) && !relatedIsMissing(related);
}

std::string relatedId(const Json& related) { return jsonTextForm(related.value("id", Json())); }

std::optional<std::string> notificationSenderName(const NotificationItem& item) {
  const Json sender = item.map.is_object() ? item.map.value("sender", Json()) : Json();
  // The key is checked before the lookup, because a const map cannot have a missing key added by
  // indexing.
  if (!sender.is_object() || !sender.contains("name")) return std::nullopt;
  return jsonTextForm(sender["name"]);
}

}  // namespace qv::settings

#include "app/shell/shell_notification_taps.h"

#include <map>
#include <memory>
#include <string>

#include "app/shell/shell_holders.h"

namespace qv::shell {

namespace {

using Listener = std::function<void(const Json&)>;

struct Listeners {
  std::map<int, std::shared_ptr<Listener>> byId;
  int nextId = 0;
};

Listeners& listeners() {
  static Listeners all;
  return all;
}

// The payload's value as text: a string as it is, a number or flag in its JSON form.
std::optional<std::string> textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return std::nullopt;
  return value.dump();
}

}  // namespace

NotificationTapStream& NotificationTapStream::instance() {
  static NotificationTapStream stream;
  return stream;
}

void NotificationTapStream::push(const Json& payload) {
  auto snapshot = listeners().byId;  // a listener may subscribe or unsubscribe while it runs
  for (auto& [id, listener] : snapshot) {
    if (listeners().byId.count(id)) (*listener)(payload);
  }
}

Subscription NotificationTapStream::listen(std::function<void(const Json&)> listener) {
  const int id = listeners().nextId++;
  listeners().byId.emplace(id, std::make_shared<Listener>(std::move(listener)));
  return Subscription([id] { listeners().byId.erase(id); });
}

int NotificationTapStream::listenerCount() const { return static_cast<int>(listeners().byId.size()); }

void openSectionFromNotification(Scope& scope, const Json& payload) {
  if (scope.disposed()) return;
  const Json kind = payload.is_object() ? payload.value("kind", Json()) : Json();
  if (kind == "chat") {
    scope.set(currentSectionProvider, core::NavSection::chats);
    const Json id = payload.value("id", Json());
    scope.set(openConversationIdProvider, textOf(id));
  } else if (kind == "call") {
    scope.set(currentSectionProvider, core::NavSection::callcenter);
  } else {
    scope.set(currentSectionProvider, core::NavSection::notifications);
  }
}

}  // namespace qv::shell

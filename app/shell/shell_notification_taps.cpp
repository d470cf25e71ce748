#include "app/shell/shell_notification_taps.h"

#include <string>

#include "app/shell/shell_holders.h"

namespace qv::shell {

namespace {

// The payload's value as text: a string as it is, a number or flag in its JSON form.
std::optional<std::string> textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return std::nullopt;
  return value.dump();
}

}  // namespace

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

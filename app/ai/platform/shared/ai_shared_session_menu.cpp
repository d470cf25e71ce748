/*
 * Offers the menu of an assistant session and carries out the choice. onSessionMenu deletes
 * directly or opens SessionRenameDialog first, and both ways end in the session actions, with
 * noticeFailure showing an error. The list widget supplies the account scope, so callbacks that
 * run later are tied to its life.
 */
#include "app/ai/platform/shared/ai_shared_session_menu.h"

#include <utility>

#include "app/ai/platform/shared/ai_shared_session_actions.h"
#include "app/core/core_text_trim.h"
#include "app/tasks/tasks_ui_scope.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using ui::translateText;

std::vector<SessionMenuEntry> sessionMenuEntries() {
  // The first strings are the values onSessionMenu compares with, so both places must change
  // together.
  return {{"rename", translateText("Đổi tên"), false}, {"delete", translateText("Xoá phiên"), true}};
}

SessionRenameDialog::SessionRenameDialog(Gtk::Window* parent, const std::string& title, Done done)
    : TextPromptDialog(parent, translateText("Đổi tên phiên"), title, std::nullopt, std::move(done)) {}

namespace {

// A failure shows over the list while it is still on screen.
SessionActionDone noticeFailure(Gtk::Widget& list) {
  return whileAlive(list, [&list](std::optional<std::string> failure) {
    if (failure) ui::showFloatingNotice(list, *failure, true);
  });
}

}  // namespace

void onSessionMenu(Gtk::Widget& list, const std::string& choice, const Json& session) {
  Scope* scope = tasks::taskScopeOf(list);
  // A list without an account scope makes the whole choice do nothing.
  if (!scope) return;
  const Json id = session.is_object() ? session.value("id", Json()) : Json();
  if (choice == "delete") {
    deleteAssistantSession(*scope, id, noticeFailure(list));
    return;
  }
  if (choice != "rename") return;
  // The cast gives null when the list's top level is not a window; the dialog then gets no parent.
  auto* parent = dynamic_cast<Gtk::Window*>(list.get_toplevel());
  const std::string title = session.is_object() ? jsonTextForm(session.value("title", Json())) : std::string();
  // The dialog answers later, so the scope is looked up again instead of being captured, and the
  // id is copied.
  new SessionRenameDialog(parent, title, whileAlive(list, [&list, id](std::optional<std::string> text) {
                            Scope* live = tasks::taskScopeOf(list);
                            const std::string title = text ? core::trimmedText(*text) : std::string();
                            // Cancelling and a title of spaces alone both end here without a
                            // request; "  Plan A " is sent as "Plan A".
                            if (title.empty() || !live) return;
                            renameAssistantSession(*live, id, title, noticeFailure(list));
                          }));
}

}  // namespace qv::ai

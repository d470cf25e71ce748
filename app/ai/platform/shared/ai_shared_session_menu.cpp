#include "app/ai/platform/shared/ai_shared_session_menu.h"

#include <gtkmm/box.h>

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
  return {{"rename", translateText("Đổi tên"), false}, {"delete", translateText("Xoá phiên"), true}};
}

SessionRenameDialog::SessionRenameDialog(Gtk::Window* parent, const std::string& title, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const std::string heading = translateText("Đổi tên phiên");
  setAccessible(*this, heading, AccessibleRole::dialog);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
  content->set_margin_start(22);
  content->set_margin_top(20);
  content->set_margin_end(22);
  content->set_margin_bottom(16);
  auto* label = ui::makeText(heading, 15.5, 600);
  label->set_xalign(0);
  content->pack_start(*label, false, false);
  field_.set_text(title);
  field_.set_size_request(360, -1);
  setAccessible(field_, heading, AccessibleRole::textEntry);
  auto answer = [this] { finish(core::trimmedText(field_.get_text())); };
  field_.signal_activate().connect(answer);
  content->pack_start(field_, false, false);
  content->pack_start(*ui::buildDialogButtonRow(translateText("Lưu"), [this] { finish(std::nullopt); }, answer).row,
                      false, false);
  add(*content);
  show_all();
  field_.grab_focus();
}

SessionRenameDialog::~SessionRenameDialog() { answerIfUnfinished(); }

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
  if (!scope) return;
  const Json id = session.is_object() ? session.value("id", Json()) : Json();
  if (choice == "delete") {
    deleteAssistantSession(*scope, id, noticeFailure(list));
    return;
  }
  if (choice != "rename") return;
  auto* parent = dynamic_cast<Gtk::Window*>(list.get_toplevel());
  const std::string title = session.is_object() ? jsonTextForm(session.value("title", Json())) : std::string();
  new SessionRenameDialog(parent, title, whileAlive(list, [&list, id](std::optional<std::string> text) {
                            Scope* live = tasks::taskScopeOf(list);
                            if (!text || text->empty() || !live) return;
                            renameAssistantSession(*live, id, *text, noticeFailure(list));
                          }));
}

}  // namespace qv::ai

/*
 * Runs what the info panel starts on a group or a member, with the panel itself as the handle: the
 * live scope is looked up from it and the action runs against it. Flows that ask first wrap the
 * answer in whileAlive and look the scope up once the answer is there, since panel or scope may go
 * while the dialog is open; the others look it up at once. The request is handed the done callback
 * of runActionWithToast and passes it on for the outcome. Flows that lead to a conversation add
 * openAnswered, which takes the id from the answer.
 */
#include "app/chat/info/info_flows.h"

#include <gtkmm/box.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/chat/conversations/conversations_new_conversation.h"
#include "app/chat/conversations/conversations_people_picker.h"
#include "app/chat/info/info_requests.h"
#include "app/chat/info/info_rules.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

using ui::translateText;

namespace {

// The scope of a panel that is still shown in a live scope, else nullptr.
Scope* liveScope(Gtk::Widget& panel) {
  Scope* scope = scopeAround(panel);
  // The panel can still be there when its scope is finished, so a scope that is found but disposed
  // counts as none.
  return scope && !scope->disposed() ? scope : nullptr;
}

// Opens the conversation whose id the worker answered.
std::function<void(std::optional<Json>)> openAnswered(Gtk::Widget& panel) {
  return whileAlive(panel, [&panel](std::optional<Json> id) {
    Scope* scope = liveScope(panel);
    // An answer that is absent or not a JSON string opens nothing; the type is tested first
    // because get<std::string>() throws on another type.
    if (scope && id && id->is_string()) openConversation(*scope, id->get<std::string>());
  });
}

}  // namespace

RenameGroupDialog::RenameGroupDialog(Gtk::Window* parent, const std::string& title, Done done)
    : TextPromptDialog(parent, translateText("Đổi tên nhóm"), title, translateText("Tên nhóm"), std::move(done)) {}

void renameGroupDialogSubmit(Gtk::Widget& panel, const std::string& conversationId, const std::string& title) {
  // Null when the topmost widget is not a window; the dialog then gets no parent.
  auto* parent = dynamic_cast<Gtk::Window*>(panel.get_toplevel());
  new RenameGroupDialog(parent, title, whileAlive(panel, [&panel, conversationId, title](std::optional<std::string> answer) {
    // "Huỷ" and a blank answer both end as an empty name, so one test stops both. With the title
    // "Lớp A", the answer " Lớp A " trims to the same text and sends nothing.
    const std::string name = answer ? core::trimmedText(*answer) : std::string();
    Scope* scope = liveScope(panel);
    if (name.empty() || name == title || !scope) return;
    runActionWithToast(panel, [scope, conversationId, name](server::OutcomeCallback done) {
      requestRenameConversation(*scope, conversationId, name, std::move(done));
    });
  }));
}

void addMembersFlow(Gtk::Widget& panel, const std::string& conversationId, std::set<std::string> memberIds) {
  showAddMembersDialog(
      panel, PickerMode::addMembers,
      whileAlive(panel,
                 [&panel, conversationId](std::optional<MemberPickResult> result) {
                   Scope* scope = liveScope(panel);
                   if (!result || result->userIds.empty() || !scope) return;
                   // Counts the people picked, before the request goes out: three ids give "Đã
                   // thêm 3 thành viên".
                   const std::string added = translateText(
                       "Đã thêm {length} thành viên", {{"length", std::to_string(result->userIds.size())}});
                   runActionWithToast(
                       panel,
                       [scope, conversationId, ids = result->userIds](server::OutcomeCallback done) {
                         requestAddMembers(*scope, conversationId, ids, std::move(done));
                       },
                       added);
                 }),
      std::move(memberIds));
}

void newGroupFlow(Gtk::Widget& panel, std::set<std::string> otherIds) {
  showAddMembersDialog(
      panel, PickerMode::createGroup,
      whileAlive(panel,
                 [&panel](std::optional<MemberPickResult> result) {
                   Scope* scope = liveScope(panel);
                   if (!result || !scope) return;
                   runActionWithToast(
                       panel,
                       [scope, result = *result](server::OutcomeCallback done) {
                         // The default covers an absent name; a name that is present goes out as
                         // it was answered.
                         requestCreateGroup(*scope, result.groupName.value_or(translateText("Nhóm mới")),
                                            result.userIds, std::move(done));
                       },
                       std::nullopt, openAnswered(panel));
                 }),
      {}, std::move(otherIds));
}

// Nothing is asked, so the scope is checked once and the action starts in the same call. No
// success text is passed, as the opened conversation shows the result.
void messageMemberFlow(Gtk::Widget& panel, const std::string& userId) {
  Scope* scope = liveScope(panel);
  if (!scope) return;
  runActionWithToast(
      panel,
      [scope, userId](server::OutcomeCallback done) { requestDirectConversation(*scope, userId, std::move(done)); },
      std::nullopt, openAnswered(panel));
}

// The name is used for the toast text alone; the request names the member by id, so two members
// with the same name are not mixed up.
void removeMemberFlow(Gtk::Widget& panel, const std::string& conversationId, const std::string& userId,
                      const std::string& name) {
  Scope* scope = liveScope(panel);
  if (!scope) return;
  runActionWithToast(
      panel,
      [scope, conversationId, userId](server::OutcomeCallback done) {
        requestRemoveMember(*scope, conversationId, userId, std::move(done));
      },
      translateText("Đã xoá {p} khỏi nhóm", {{"p", name}}));
}

}  // namespace qv::chat

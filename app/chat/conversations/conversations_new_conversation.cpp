/*
 * Links the people picker, the worker and the opening of a conversation as three asynchronous
 * steps. The picker's answer chooses the request, and the worker's reply brings the id to open.
 * Neither later step relies on the clicked button: both run under a guard on a longer-lived widget
 * and look the scope up again from it.
 */
#include "app/chat/conversations/conversations_new_conversation.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "app/chat/conversations/conversations_header_row.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/chat/conversations/conversations_people_picker.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

using ui::translateText;

void requestDirectConversation(Scope& scope, const std::string& userId, server::OutcomeCallback done) {
  scope.read(session::workerProvider)
      ->call(server::makeRequest(server::request_kind::kCreateDirectConversation, {{"userId", userId}}), std::move(done));
}

void requestCreateGroup(Scope& scope, const std::string& name, const std::vector<std::string>& participantIds,
                        server::OutcomeCallback done) {
  scope.read(session::workerProvider)
      ->call(server::makeRequest(server::request_kind::kCreateGroup, {{"name", name}, {"participantIds", participantIds}}),
             std::move(done));
}

void startNewConversation(Gtk::Widget& context, PickerMode mode) {
  // The panel's message-bar host outlives the header's buttons, which rebuild.
  ui::MessageBarHost* host = ui::MessageBarHost::of(context);
  // Without a message-bar host the window itself carries the guard, the toast and the scope
  // lookup.
  Gtk::Widget& lasting = host ? *host : *context.get_toplevel();
  showAddMembersDialog(context, mode, whileAlive(lasting, [&lasting](std::optional<MemberPickResult> result) {
    Scope* scope = scopeAround(lasting);
    // A cancelled picker answers std::nullopt. The scope may have been disposed, or the panel
    // hidden, while the dialog stood open, and then no request is sent.
    if (!result || result->userIds.empty() || !scope || scope->disposed() || !lasting.get_mapped()) return;
    runActionWithToast(
        lasting,
        [scope, result = *result](server::OutcomeCallback reply) {
          // One id without a name, as newChat gives for a single person, goes the direct way. Two
          // ids, or one with a group name, make a group.
          if (result.userIds.size() == 1 && !result.groupName) {
            requestDirectConversation(*scope, result.userIds.front(), std::move(reply));
          } else {
            // The picker fills in a name whenever its name field shows, so the fallback serves a
            // result of several ids that came without one.
            requestCreateGroup(*scope, result.groupName.value_or(translateText("Nhóm mới")), result.userIds,
                               std::move(reply));
          }
        },
        std::nullopt, whileAlive(lasting, [&lasting](std::optional<Json> id) {
          // The reply comes later still, so the scope is looked up and tested afresh, not captured
          // from the step before.
          Scope* scope = scopeAround(lasting);
          if (!scope || scope->disposed() || !id || !id->is_string()) return;
          openConversation(*scope, id->get<std::string>());
        }));
  }));
}

std::vector<NewConversationAction> newConversationActions() {
  return {{ui::glyph::groups, translateText("Tạo nhóm"), PickerMode::createGroup},
          {ui::glyph::add, translateText("Trò chuyện mới"), PickerMode::newChat}};
}

Gtk::Widget* buildNewConversationButton(const NewConversationAction& action) {
  auto* button = ui::makeIconButton(action.glyph, 18, action.name);
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_valign(Gtk::ALIGN_CENTER);
  fitHeaderButton(*button);
  // The mode is copied into the handler because action is the caller's object and may be gone by
  // the time of a click.
  button->signal_clicked().connect([button, mode = action.mode] { startNewConversation(*button, mode); });
  return button;
}

}  // namespace qv::chat

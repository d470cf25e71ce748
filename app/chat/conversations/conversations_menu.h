// The context menu of a conversation, and the runner that reports an action's outcome in the
// screen's message bar. Pin, unread, mute, hide and delete write locally and queue their intent
// (they never wait for the server); leaving a group goes to the sync worker. Labels and marking
// read are shown but not offered yet.
#pragma once

#include <gtkmm/menu.h>

#include <functional>
#include <optional>
#include <string>

#include "app/server/server_outcome.h"
#include "app/store/store_records.h"

namespace qv::chat {

// The menu's entries for the row, in order, attached to context (not shown).
Gtk::Menu* buildConversationMenu(Gtk::Widget& context, const store::ConversationRow& row);
// Pops the menu up at a root-window point; closed runs when it goes away.
void showConversationMenu(Gtk::Widget& context, const store::ConversationRow& row, int rootX, int rootY,
                          std::function<void()> closed);

// Runs action; on success shows successText (when given) for 4 s in the message bar host that
// held context when it started, on failure the failure's text ("Bad state: " removed; the
// note of an outdated server for "Unknown action"). done gets the value, or none on failure.
using ToastAction = std::function<void(server::OutcomeCallback)>;
void runActionWithToast(Gtk::Widget& context, ToastAction action, std::optional<std::string> successText = {},
                        std::function<void(std::optional<Json>)> done = {});
// The text a failure shows in the message bar.
std::string toastFailureText(const server::Failure& failure);

// Asks before leaving a group; after a confirmed leave that the worker answered, a group that
// is still the open conversation is closed with its info panel.
void confirmLeaveGroup(Gtk::Widget& context, const store::ConversationRow& row);

}  // namespace qv::chat

/*
 * Builds a conversation's context menu and carries out its entries. Pin, read state, mute and hide
 * go straight to the session's conversation actions, while deleting and leaving a group ask first.
 * Because dialogs, writes and worker replies finish later, callbacks hold a lasting context or a
 * widget guard and check it before touching the screen. Entries that hide, delete or mark unread
 * close the conversation first if it is open. Leaving goes through the toast runner, which reports
 * a failure and passes the result on, so the group is closed only after a successful reply.
 */
#include "app/chat/conversations/conversations_menu.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/menuitem.h>

#include <memory>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_label_menu.h"
#include "app/chat/conversations/conversations_lasting_context.h"
#include "app/chat/conversations/conversations_tile.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_conversation_actions.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_menu_placement.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

using store::ConversationType;
using ui::translateText;

namespace {

using LocalAction = std::function<void(Scope&, const session::ConversationActions&)>;

// The scope and the database are looked up when the entry is activated, not when the menu is
// built; if the scope has gone by then, the entry does nothing. The actions object lives only for
// the call, so an action must not keep the reference.
Gtk::MenuItem* localEntry(Gtk::Widget& context, char32_t glyph, const std::string& label, LocalAction action,
                          bool danger = false) {
  auto* item = ui::buildMenuEntryItem(glyph, label, danger);
  item->signal_activate().connect([lasting = LastingContext(context), action = std::move(action)] {
    Scope* scope = lasting.scope();
    if (!scope) return;
    const session::ConversationActions actions(*scope->read(session::chatDatabaseProvider));
    action(*scope, actions);
  });
  return item;
}

// A failed local write is not shown; the intent queue reports delivery on its own.
void ignoreOutcome(std::string) {}

// "Đã ẩn …" with "Hoàn tác", which shows the conversation again.
void showHiddenBar(const LastingContext& lasting, const store::ConversationRow& row) {
  Gtk::Widget* holder = lasting.widget();
  if (!holder) return;
  // A conversation without a title is named by the general word for a conversation.
  const std::string title = row.title ? *row.title : translateText("hội thoại");
  // The button needs a box to be packed into; if the message bar is of another kind, the message
  // stays without an undo.
  auto* bar = dynamic_cast<Gtk::Box*>(ui::showSnack(
      *holder, translateText("Đã ẩn \"{p}\" — hiện lại khi có tin mới, tìm kiếm vẫn thấy.", {{"p", title}})));
  if (!bar) return;
  auto* undo = Gtk::make_managed<Gtk::Button>(translateText("Hoàn tác"));
  undo->set_relief(Gtk::RELIEF_NONE);
  undo->get_style_context()->add_class("qv-fg-white");
  // The bar pointer is usable here because the button sits inside the bar and cannot be clicked
  // once the bar is gone. Destroying the bar at the end also prevents a second undo.
  undo->signal_clicked().connect([lasting, id = row.id, bar] {
    if (Scope* scope = lasting.scope()) {
      session::ConversationActions(*scope->read(session::chatDatabaseProvider)).hide(id, false, ignoreOutcome);
    }
    gtk_widget_destroy(GTK_WIDGET(bar->gobj()));
  });
  bar->pack_end(*undo, false, false);
  undo->show_all();
}

// The conversation is closed before the write starts, but the bar waits for its result: it appears
// only on an empty error text, so the user is never offered to undo a hide that failed.
void hideConversation(const LastingContext& lasting, Scope& scope, const session::ConversationActions& actions,
                      const store::ConversationRow& row) {
  closeConversationIfOpen(scope, row.id);
  actions.hide(row.id, true, [lasting, row](std::string error) {
    if (error.empty()) showHiddenBar(lasting, row);
  });
}

// Asks before clearing the conversation on the user's side; the body reads the same in every language.
void confirmDelete(Gtk::Widget& context, const store::ConversationRow& row) {
  LastingContext lasting(context);
  const std::string body = "Toàn bộ tin nhắn của \"" + row.title.value_or("") +
                           "\" sẽ bị xoá ở phía bạn, trên mọi thiết bị, và không khôi phục được. Người khác trong "
                           "hội thoại vẫn giữ tin. Hội thoại hiện lại khi có tin mới.";
  // The callback keeps the id by value and the lasting context, not the row or the widget, since
  // both may be gone when the user answers.
  ui::showConfirmDialog(
      context, translateText("Xoá hội thoại?"), body,
      [lasting, id = row.id](bool confirmed) {
        Scope* scope = confirmed ? lasting.scope() : nullptr;
        if (!scope) return;
        // The conversation leaves the screen before its history is cleared, so the open pane is
        // not left on it.
        closeConversationIfOpen(*scope, id);
        session::ConversationActions(*scope->read(session::chatDatabaseProvider)).clearHistory(id, ignoreOutcome);
      },
      translateText("Xoá"), true);
}

}  // namespace

// Each entry's wording and effect are fixed from the row as it was when the menu was built. An
// entry that reads "Bỏ ghim" therefore writes unpinned even if the pin changed elsewhere while the
// menu was open.
Gtk::Menu* buildConversationMenu(Gtk::Widget& context, const store::ConversationRow& row) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  menu->attach_to_widget(context);
  const std::string id = row.id;
  const bool pinned = row.pinnedAt.has_value();
  menu->append(*localEntry(context, ui::glyph::toolkitPinOutlined, translateText(pinned ? "Bỏ ghim" : "Ghim hội thoại"),
                           [id, pinned](Scope&, const session::ConversationActions& actions) {
                             actions.setPinned(id, !pinned, ignoreOutcome);
                           }));
  auto* labels = ui::buildMenuEntryItem(ui::glyph::label, translateText("Phân loại"));
  labels->set_submenu(*buildLabelsSubmenu(context, row));
  menu->append(*labels);
  // Exactly one of the two read-state entries is appended: a row with unreadCount 0 offers marking
  // unread, one with 3 offers marking read.
  if (row.unreadCount < 1) {
    // Closed first, so the open conversation is not marked read again at once.
    menu->append(*localEntry(context, ui::glyph::chats, translateText("Đánh dấu chưa đọc"),
                             [id](Scope& scope, const session::ConversationActions& actions) {
                               closeConversationIfOpen(scope, id);
                               actions.markUnread(id, ignoreOutcome);
                             }));
  } else {
    // The sequence number is the row's maxSeq from when the menu was built, so messages that
    // arrive while it is open lie beyond the position passed on.
    menu->append(*localEntry(context, ui::glyph::check, translateText("Đánh dấu đã đọc"),
                             [id, seq = row.maxSeq](Scope&, const session::ConversationActions& actions) {
                               actions.markRead(id, seq, ignoreOutcome);
                             }));
  }
  const bool muted = isMuted(row);
  menu->append(*localEntry(context, ui::glyph::notifications, translateText(muted ? "Bật thông báo" : "Tắt thông báo"),
                           [id, muted](Scope&, const session::ConversationActions& actions) {
                             actions.setMuted(id, !muted, ignoreOutcome);
                           }));
  menu->append(*ui::menuDivider());
  // The entry carries a lasting context of its own besides the scope it is given, because the undo
  // bar is shown later, when the write has answered.
  menu->append(*localEntry(context, ui::glyph::eyeOff, translateText("Ẩn trò chuyện"),
                           [lasting = LastingContext(context), row](Scope& scope,
                                                                    const session::ConversationActions& actions) {
                             hideConversation(lasting, scope, actions, row);
                           }));
  auto* remove = ui::buildMenuEntryItem(ui::glyph::trash, translateText("Xoá hội thoại"), true);
  // The handler uses the context widget by reference to open the dialog, so it is tied to that
  // widget's life and does not run after it. The row is copied, as the caller's may not last until
  // the click.
  remove->signal_activate().connect(whileAlive(context, [&context, row] { confirmDelete(context, row); }));
  menu->append(*remove);
  // Only groups can be left; other conversation types end with the delete entry.
  if (row.type == ConversationType::group) {
    auto* leave = ui::buildMenuEntryItem(ui::glyph::logout, translateText("Rời nhóm"), true);
    leave->signal_activate().connect(whileAlive(context, [&context, row] { confirmLeaveGroup(context, row); }));
    menu->append(*leave);
  }
  menu->show_all();
  return menu;
}

void showConversationMenu(Gtk::Widget& context, const store::ConversationRow& row, int rootX, int rootY,
                          std::function<void()> closed) {
  Gtk::Menu* menu = buildConversationMenu(context, row);
  // The callback owns closed, so the caller is told whether an entry was chosen or the menu was
  // dismissed. The menu itself must survive this handler.
  menu->signal_deactivate().connect([menu, closed = std::move(closed)] {
    if (closed) closed();
    // The chosen entry's action runs after deactivation; the menu goes on a later turn.
    destroyLater(*menu);
  });
  ui::popupInsideWindow(*menu, context, rootX, rootY);
}

std::string toastFailureText(const server::Failure& failure) {
  const std::string text = server::errorText(failure);
  // The phrase is sought anywhere in the text, so a prefix or suffix around it does not matter;
  // the whole text is then replaced by the note.
  if (text.find("Unknown action") != std::string::npos) {
    return translateText("Máy chủ chưa hỗ trợ thao tác này — cần cập nhật backend.");
  }
  return text;
}

void runActionWithToast(Gtk::Widget& context, ToastAction action, std::optional<std::string> successText,
                        std::function<void(std::optional<Json>)> done) {
  // The host is looked up before the action starts, because context may be gone when the outcome
  // arrives. The guard then tells whether the host itself still exists.
  ui::MessageBarHost* host = ui::MessageBarHost::of(context);
  WidgetGuard hostAlive = host ? WidgetGuard(*host) : WidgetGuard();
  action([host, hostAlive, successText = std::move(successText), done = std::move(done)](server::Outcome outcome) {
    // Only the messages depend on the host. done runs in both outcomes even when there is no bar
    // left to show them in, so callers can rely on it for their follow-up.
    const bool shown = host && hostAlive.alive();
    if (outcome.ok()) {
      if (successText && shown) ui::showSnack(*host, *successText);
      if (done) done(std::move(outcome.value));
      return;
    }
    if (shown) ui::showSnack(*host, toastFailureText(*outcome.failure));
    // An empty optional is how done learns of the failure; the reason goes only to the message
    // bar.
    if (done) done(std::nullopt);
  });
}

void confirmLeaveGroup(Gtk::Widget& context, const store::ConversationRow& row) {
  const std::string id = row.id;
  LastingContext lasting(context);
  ui::showConfirmDialog(
      context, translateText("Rời nhóm?"),
      translateText("Bạn sẽ không nhận tin nhắn của \"{title}\" nữa. Muốn quay lại cần thành viên khác thêm vào.",
                    {{"title", row.title.value_or("")}}),
      [lasting, id](bool confirmed) {
        Scope* scope = confirmed ? lasting.scope() : nullptr;
        if (!scope) return;
        server::WorkerHandle* worker = scope->read(session::workerProvider);
        // No success text is passed, so a completed leave shows no message and only a failed one
        // does.
        runActionWithToast(
            *lasting.widget(),
            [worker, id](server::OutcomeCallback reply) {
              worker->call(server::makeRequest(server::request_kind::kLeaveConversation, {{"conversationId", id}}),
                           std::move(reply));
            },
            std::nullopt, [lasting, id](std::optional<Json> left) {
              Scope* scope = left ? lasting.scope() : nullptr;
              // The reply may come after the user has moved on. If group A is left and B opened
              // before the answer, the ids differ and B stays open with its panel; a failed leave
              // also stops here and keeps the group open.
              if (!scope || scope->read(openConversationIdProvider) != id) return;
              scope->set(openConversationIdProvider, std::optional<std::string>());
              scope->set(infoPanelOpenProvider, false);
            });
      },
      translateText("Rời nhóm"), true);
}

}  // namespace qv::chat

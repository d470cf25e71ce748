#include "app/chat/conversations/conversations_menu.h"

#include <glibmm/main.h>
#include <gtkmm/menuitem.h>

#include <memory>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_tile.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/session/session_holders.h"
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

// An entry whose local action is not available yet: shown in its place, not chosen.
Gtk::MenuItem* waitingEntry(char32_t glyph, const std::string& label, bool danger = false) {
  auto* item = ui::buildMenuEntryItem(glyph, label, danger);
  item->set_sensitive(false);
  return item;
}

Gtk::Menu* labelsSubmenu(const store::ConversationRow& row) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  const std::string note = row.type == ConversationType::business ? "Chưa có nhãn nào"
                                                                   : "Chỉ gắn nhãn được cho hội thoại khách hàng";
  auto* item = ui::buildMenuEntryItem(ui::glyph::info, translateText(note));
  item->set_sensitive(false);
  menu->append(*item);
  return menu;
}

}  // namespace

Gtk::Menu* buildConversationMenu(Gtk::Widget& context, const store::ConversationRow& row) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  menu->attach_to_widget(context);
  menu->append(*waitingEntry(ui::glyph::toolkitPinOutlined, translateText(row.pinnedAt ? "Bỏ ghim" : "Ghim hội thoại")));
  auto* labels = ui::buildMenuEntryItem(ui::glyph::settings, translateText("Phân loại"));
  labels->set_submenu(*labelsSubmenu(row));
  menu->append(*labels);
  if (row.unreadCount < 1) {
    menu->append(*waitingEntry(ui::glyph::chats, translateText("Đánh dấu chưa đọc")));
  } else {
    menu->append(*waitingEntry(ui::glyph::check, translateText("Đánh dấu đã đọc")));
  }
  menu->append(*waitingEntry(ui::glyph::notifications, translateText(isMuted(row) ? "Bật thông báo" : "Tắt thông báo")));
  menu->append(*ui::menuDivider());
  menu->append(*waitingEntry(ui::glyph::eyeOff, translateText("Ẩn trò chuyện")));
  menu->append(*waitingEntry(ui::glyph::trash, translateText("Xoá hội thoại"), true));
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
  menu->signal_deactivate().connect([menu, closed = std::move(closed)] {
    if (closed) closed();
    // The chosen entry's action runs after deactivation; the menu goes on a later turn.
    Glib::signal_idle().connect_once([menu] { gtk_widget_destroy(GTK_WIDGET(menu->gobj())); });
  });
  Glib::RefPtr<Gdk::Window> window = context.get_toplevel()->get_window();
  if (!window) return;
  int originX = 0, originY = 0;
  window->get_origin(originX, originY);
  const Gdk::Rectangle at(rootX - originX, rootY - originY, 1, 1);
  menu->popup_at_rect(window, at, Gdk::GRAVITY_NORTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

std::string toastFailureText(const server::Failure& failure) {
  const std::string text = server::errorText(failure);
  if (text.find("Unknown action") != std::string::npos) {
    return translateText("Máy chủ chưa hỗ trợ thao tác này — cần cập nhật backend.");
  }
  return text;
}

void runActionWithToast(Gtk::Widget& context, ToastAction action, std::optional<std::string> successText,
                        std::function<void(std::optional<Json>)> done) {
  ui::MessageBarHost* host = ui::MessageBarHost::of(context);
  WidgetGuard hostAlive = host ? WidgetGuard(*host) : WidgetGuard();
  action([host, hostAlive, successText = std::move(successText), done = std::move(done)](server::Outcome outcome) {
    const bool shown = host && hostAlive.alive();
    if (outcome.ok()) {
      if (successText && shown) ui::showSnack(*host, *successText);
      if (done) done(std::move(outcome.value));
      return;
    }
    if (shown) ui::showSnack(*host, toastFailureText(*outcome.failure));
    if (done) done(std::nullopt);
  });
}

void confirmLeaveGroup(Gtk::Widget& context, const store::ConversationRow& row) {
  const std::string title = row.title.value_or("");
  const std::string id = row.id;
  // What outlives a tile that the leave removes: the screen's message-bar host, else the window.
  Gtk::Widget* holder = ui::MessageBarHost::of(context);
  if (!holder) holder = context.get_toplevel();
  WidgetGuard holderAlive(*holder);
  ui::showConfirmDialog(
      context, translateText("Rời nhóm?"),
      translateText("Bạn sẽ không nhận tin nhắn của \"{title}\" nữa. Muốn quay lại cần thành viên khác thêm vào.",
                    {{"title", title}}),
      [holder, holderAlive, id](bool confirmed) {
        if (!confirmed || !holderAlive.alive()) return;
        Scope* scope = scopeAround(*holder);
        if (!scope || scope->disposed()) return;
        server::WorkerHandle* worker = scope->read(session::workerProvider);
        runActionWithToast(
            *holder,
            [worker, id](server::OutcomeCallback reply) {
              worker->call(server::makeRequest(server::request_kind::kLeaveConversation, {{"conversationId", id}}),
                           std::move(reply));
            },
            std::nullopt, [holder, holderAlive, id](std::optional<Json> left) {
              if (!left || !holderAlive.alive()) return;
              Scope* scope = scopeAround(*holder);
              if (!scope || scope->disposed() || scope->read(openConversationIdProvider) != id) return;
              scope->set(openConversationIdProvider, std::optional<std::string>());
              scope->set(infoPanelOpenProvider, false);
            });
      },
      translateText("Rời nhóm"), true);
}

}  // namespace qv::chat

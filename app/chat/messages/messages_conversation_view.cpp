#include "app/chat/messages/messages_conversation_view.h"

#include <algorithm>

#include <gdk/gdkkeysyms.h>
#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_wallpaper_background.h"
#include "app/chat/sync/chat_state_list.h"
#include "app/chat/sync/chat_state_rows.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_drop_zone.h"
#include "engine/toolkit/toolkit_file_drop_target.h"
#include "app/chat/messages/messages_file_handoff.h"
#include "app/chat/messages/messages_header.h"
#include "app/chat/messages/messages_list_view.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_page_fill.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using ui::translateText;

ConversationView::ConversationView(std::string conversationId, std::function<void()> back)
    : id_(std::move(conversationId)), back_(std::move(back)) {
  set_hexpand(true);
  set_vexpand(true);
  setAccessible(*this, translateText("Hội thoại {id}", {{"id", id_}}), AccessibleRole::panel);
}

ConversationView::~ConversationView() { windowKeys_.disconnect(); }

bool ConversationView::dragging() const { return drop_ && drop_->dragging().value(); }

Gtk::Widget* ConversationView::build() {
  // The pane hosts the message bars of the list (a jump that found nothing). The chat wallpaper
  // lies under the list, the header over the list's top edge; the composer sits under the list.
  auto& host = keyed<ui::MessageBarHost>("host");
  auto& layers = keyed<Gtk::Overlay>("layers");
  if (!list_) {
    // An overlay paints no background of its own, and whatever holds the pane may be black: the
    // page colour is painted first, so no part of the pane is ever left unpainted.
    ui::fillOwnBox(host, &ui::AppPalette::page);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    layers.set_vexpand(true);
    column->pack_start(layers, true, true);
    composer_ = Gtk::make_managed<MessageComposer>(id_);
    column->pack_start(*composer_, false, false);
    host.add(*column);
    layers.add(*Gtk::make_managed<ChatWallpaperBackground>());
    list_ = Gtk::make_managed<MessageListView>(id_, kHeaderHeight);
    layers.add_overlay(*list_);
    layers.add_overlay(*Gtk::make_managed<ConversationHeader>(id_, back_));
    drop_ = std::make_unique<FileDropTarget>(host, [this](std::vector<std::string> paths) {
      // A conversation that is neither stored nor listed takes no files.
      Scope* own = findScope();
      if (!own) return;
      bool known = own->read(conversationByIdProvider(id_)).has_value();
      if (!known) {
        const auto listed = own->read(conversationListProvider);
        known = listed && std::any_of(listed->begin(), listed->end(),
                                      [this](const store::ConversationRow& row) { return row.id == id_; });
      }
      if (known) sendFilesToConversation(*own, id_, std::move(paths));
    });
    auto* hint = Gtk::make_managed<PaneDropHint>(id_, drop_->dragging());
    host.add_overlay(*hint);
    host.set_overlay_pass_through(*hint, true);
  }
  return &host;
}

void ConversationView::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  View::on_hierarchy_changed(previousToplevel);
  windowKeys_.disconnect();
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (window && window->get_is_toplevel()) {
    windowKeys_ = window->signal_key_press_event().connect([this](GdkEventKey* event) { return onWindowKey(event); },
                                                           false);
  }
}

bool ConversationView::onWindowKey(GdkEventKey* event) {
  if (!list_ || !get_mapped()) return false;
  if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK | GDK_META_MASK)) return false;
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  Gtk::Widget* focus = window ? window->get_focus() : nullptr;
  if (!focus) return false;
  const guint key = event->keyval;
  const bool page = key == GDK_KEY_Page_Up || key == GDK_KEY_Page_Down || key == GDK_KEY_KP_Page_Up ||
                    key == GDK_KEY_KP_Page_Down;
  // The message field keeps the focus and its own arrows; the history answers Page Up and Down.
  if (composer_ && focus->is_ancestor(*composer_)) {
    return page && list_->scrollByKey(key);
  }
  // Seen here, before a bubble's text or button takes the arrows for itself.
  if (focus == list_ || focus->is_ancestor(*list_)) return list_->scrollByKey(key);
  return false;
}

}  // namespace qv::chat

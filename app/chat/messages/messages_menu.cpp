/*
 * Turns a chat message into a context menu and connects each entry to an action.
 * conversationMessageActions gathers the callbacks of the conversation around a widget,
 * buildMessageMenuEntries picks the entries that fit the message's state and binds those callbacks
 * to copies of its data, and showMessageMenu builds the widgets and pops the menu up. An absent
 * callback travels through all three steps as an empty function and ends as a greyed entry, so
 * callers need no separate check for what is available.
 */
#include "app/chat/messages/messages_menu.h"

#include <gdkmm/device.h>
#include <gdkmm/seat.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <algorithm>

#include "app/chat/conversations/conversations_lasting_context.h"
#include "app/chat/forward/forward_dialog.h"
#include "app/chat/media/media_attachment_actions.h"
#include "app/chat/messages/messages_holders.h"
#include "app/chat/messages/messages_hover_bar.h"
#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_menu_placement.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::chat {

using store::AttachmentKind;
using store::AttachmentRow;
using store::MessageRow;
using ui::translateText;

ContextMenuItemStyle contextMenuItemStyle(int width, std::optional<ui::AppColor> colour) {
  ContextMenuItemStyle style;
  style.minWidth = width;
  style.maxWidth = width + 120;
  style.colour = std::move(colour);
  return style;
}

// Builds the row of glyph and label inside a managed item, so the menu it is appended to owns it.
// The size request leaves out the side margins, which GTK adds outside it: with the default style
// 210 - 2 * 10 = 190 px are requested and the margins bring the row back to 210.
Gtk::MenuItem* buildContextMenuItem(char32_t glyph, const std::string& label, const ContextMenuItemStyle& style) {
  auto* item = Gtk::make_managed<Gtk::MenuItem>();
  item->get_style_context()->add_class("qv-chat-menu-entry");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  row->set_size_request(style.minWidth - 2 * style.sidePadding, style.height);
  row->set_margin_start(style.sidePadding);
  row->set_margin_end(style.sidePadding);
  const ui::AppPalette& p = ui::AppPalette::of(*item);
  auto* glyphLabel = ui::makeColouredIcon(glyph, style.glyphPx, style.colour.value_or(p.muted));
  glyphLabel->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*glyphLabel, false, false);
  auto* text = ui::makeColouredText(label, style.labelPx, 400, style.colour.value_or(p.text.withOpacity(0.9)), true);
  text->set_valign(Gtk::ALIGN_CENTER);
  text->set_xalign(0);
  // About the widest label that still fits the style's widest entry.
  text->set_max_width_chars(std::max(8, (style.maxWidth - 2 * style.sidePadding - 30) / 7));
  row->pack_start(*text, true, true);
  item->add(*row);
  setAccessible(*item, label, AccessibleRole::menuItem);
  return item;
}

namespace {

// A body of blanks and line breaks alone counts as no text, as does an absent one, so neither gets
// a copy entry.
bool hasVisibleText(const store::OptText& body) {
  return body && body->find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string openLabel(AttachmentKind kind) {
  if (kind == AttachmentKind::image) return translateText("Xem ảnh");
  if (kind == AttachmentKind::video) return translateText("Xem video");
  return translateText("Mở file");
}

template <class F, class... Args>
std::function<void()> bound(const F& fn, Args... args) {
  // An empty handler must stay an empty function: wrapping it in a lambda would make the entry
  // look enabled and throw std::bad_function_call when chosen. The arguments are held by value
  // because the entry runs long after the builder has returned.
  if (!fn) return {};
  return [fn, args...] { fn(args...); };
}

}  // namespace

// The order of the pushes is the order on screen. Example: a failed text message "hi" with no
// server id and no attachments gives reply, copy and resend, with a divider before resend.
std::vector<MessageMenuEntry> buildMessageMenuEntries(const MessageMenuItem& item, const MessageActionHandlers& handlers) {
  const MessageRow& m = *item.message;
  const bool recalled = m.deleted;
  // Forwarding is offered once the message has a server id; a message still waiting to be sent can
  // be replied to but not forwarded.
  const bool onServer = m.serverId && !m.serverId->empty();
  std::vector<MessageMenuEntry> entries;
  if (!recalled) entries.push_back({ui::glyph::reply, translateText("Trả lời"), false, bound(handlers.reply, m)});
  if (!recalled && onServer) {
    entries.push_back({ui::glyph::forward, translateText("Chuyển tiếp"), false, bound(handlers.forward, m)});
  }
  const bool attachmentActions = !recalled && !item.attachments.empty();
  if (attachmentActions) {
    // The actions work on the right-clicked attachment, looked up by id so that the row comes from
    // the current list. Without a click on one, or when its id is not in the list, the first
    // attachment stays the target.
    AttachmentRow target = item.attachments.front();
    if (item.rightClicked) {
      for (const AttachmentRow& a : item.attachments) {
        if (a.id == item.rightClicked->id) target = a;
      }
    }
    // Takes target by reference, but bound copies it at once, so target has to be settled before
    // the first call to act.
    const auto act = [&](AttachmentAction action) { return bound(handlers.attachment, action, target); };
    entries.push_back({ui::glyph::openFile, openLabel(target.kind), !entries.empty(), act(AttachmentAction::open)});
    if (target.kind == AttachmentKind::image) {
      entries.push_back({ui::glyph::copy, translateText("Sao chép ảnh"), false, act(AttachmentAction::copyImage)});
    }
    entries.push_back({ui::glyph::folderOpen, translateText("Hiện trong thư mục"), false, act(AttachmentAction::showInFolder)});
    entries.push_back({ui::glyph::saveAs, translateText("Lưu thành…"), false, act(AttachmentAction::saveAs)});
  }
  // A picture-count caption or sticker placeholder stands in for the attachments and is no text
  // worth copying. Without attachments the same words are taken as ordinary text and can be
  // copied.
  const bool placeholder = isPictureCountCaption(trimText(m.body.value_or(""))) || isStickerPlaceholder(m.body);
  if (m.kind != store::MessageKind::call && hasVisibleText(m.body) && (item.attachments.empty() || !placeholder)) {
    entries.push_back({ui::glyph::copy, translateText(attachmentActions ? "Sao chép chữ" : "Sao chép"),
                       attachmentActions, bound(handlers.copy, m.body.value_or(""))});
  }
  if (m.status == store::MessageStatus::failed) {
    entries.push_back({ui::glyph::resend, translateText("Gửi lại"), !recalled && !entries.empty(),
                       bound(handlers.resend, m.clientId)});
  }
  return entries;
}

MessageActionHandlers conversationMessageActions(Gtk::Widget& context) {
  MessageActionHandlers handlers;
  Scope* scope = scopeAround(context);
  // With no live scope every handler stays empty, so the menu still opens with its entries greyed.
  if (!scope || scope->disposed()) return handlers;
  handlers.reply = [scope](const MessageRow& m) {
    // The menu may outlive the conversation's scope being disposed, so this is tested again when
    // the entry is chosen.
    if (!scope->disposed()) scope->read(replyTargetProvider(m.conversationId))->set(m);
  };
  handlers.forward = [lasting = LastingContext(context)](const MessageRow& m) {
    if (lasting.scope()) showForwardDialog(*lasting.widget(), m);
  };
  handlers.copy = [](const std::string& text) { Gtk::Clipboard::get()->set_text(text); };
  Gtk::Widget* where = &context;
  handlers.attachment = whileAlive(context, [where](AttachmentAction action, const AttachmentRow& a) {
    // Looked up when the entry is chosen, not when the menu is built; the local shared_ptr keeps
    // the actions object alive through the call.
    const std::shared_ptr<AttachmentActions> actions = attachmentActionsAround(*where, a);
    if (!actions) return;
    switch (action) {
      case AttachmentAction::open: return actions->open(*where);
      case AttachmentAction::copyImage: return actions->copyImage();
      case AttachmentAction::showInFolder: return actions->showInFolder();
      case AttachmentAction::saveAs: return actions->saveAs();
    }
  });
  handlers.resend = [scope](const std::string& clientId) {
    if (scope->disposed()) return;
    if (const auto actions = scope->read(session::chatActionsProvider)) actions->resend(clientId);
  };
  return handlers;
}

void showMessageMenu(Gtk::Widget& context, const std::vector<MessageMenuEntry>& entries, const GdkEvent* event,
                     std::function<void()> closed) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  menu->get_style_context()->add_class("qv-chat-menu");
  menu->attach_to_widget(context);
  const ContextMenuItemStyle style = contextMenuItemStyle();
  for (const MessageMenuEntry& entry : entries) {
    if (entry.dividerBefore) menu->append(*ui::menuDivider());
    Gtk::MenuItem* item = buildContextMenuItem(entry.glyph, entry.label, style);
    if (entry.run) {
      item->signal_activate().connect(entry.run);
    } else {
      // An entry without an action stays visible, so the menu's layout does not depend on which
      // handlers exist.
      item->set_sensitive(false);
    }
    menu->append(*item);
  }
  menu->show_all();
  menu->signal_deactivate().connect([menu, closed = std::move(closed)] {
    if (closed) closed();
    // The chosen entry's action runs after deactivation; the menu goes on a later turn.
    destroyLater(*menu);
  });
  double rootX = 0, rootY = 0;
  // Without usable event coordinates, for example when no event is given, the menu goes to the
  // pointer's present position, or to 0, 0 when the display has no seat or pointer.
  if (event == nullptr || !gdk_event_get_root_coords(event, &rootX, &rootY)) {
    Glib::RefPtr<Gdk::Seat> seat = context.get_display()->get_default_seat();
    int x = 0, y = 0;
    if (seat && seat->get_pointer()) seat->get_pointer()->get_position(x, y);
    rootX = x;
    rootY = y;
  }
  // Beside or above the message's content, leaving its text and time in view.
  auto* region = dynamic_cast<MessageActionsRegion*>(&context);
  ui::popupClearOf(*menu, region ? region->anchor() : context, static_cast<int>(rootX), static_cast<int>(rootY));
}

}  // namespace qv::chat

#include "app/chat/messages/messages_hover_bar.h"

#include <gtkmm/button.h>
#include <gtkmm/popover.h>

#include "app/chat/messages/messages_reactions.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using store::MessageRow;
using ui::translateText;

namespace {

Gtk::Button* barButton(char32_t glyph, const std::string& label, std::function<void()> onTap) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("qv-hover-bar-button");
  auto* icon = ui::makeIcon(glyph, 16, "qv-fg-muted");
  icon->set_margin_start(5);
  icon->set_margin_end(5);
  icon->set_margin_top(5);
  icon->set_margin_bottom(5);
  button->add(*icon);
  button->set_tooltip_text(label);
  setAccessible(*button, label, AccessibleRole::pushButton);
  if (onTap) {
    button->signal_clicked().connect(std::move(onTap));
  } else {
    button->set_sensitive(false);
  }
  return button;
}

bool onServer(const MessageRow& m) { return m.serverId && !m.serverId->empty(); }

}  // namespace

MessageHoverBar::MessageHoverBar(MessageRow message, MessageActionHandlers handlers,
                                 std::function<void(const std::string&)> onToggleReaction)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      message_(std::move(message)),
      handlers_(std::move(handlers)),
      onToggleReaction_(std::move(onToggleReaction)) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  if (onServer(message_)) {
    Gtk::Button* react = barButton(ui::glyph::toolkitEmoji, translateText("Thả cảm xúc"), {});
    react->set_sensitive(true);
    react->signal_clicked().connect([this, react] {
      if (!pickerWidget_) buildPicker(*react);
      if (picker_->get_visible()) {
        picker_->popdown();
      } else {
        picker_->popup();
      }
    });
    row->pack_start(*react, false, false);
  }
  const auto withMessage = [this](const std::function<void(const MessageRow&)>& fn) -> std::function<void()> {
    if (!fn) return {};
    return [fn, m = message_] { fn(m); };
  };
  row->pack_start(*barButton(ui::glyph::reply, translateText("Trả lời"), withMessage(handlers_.reply)), false, false);
  if (onServer(message_)) {
    row->pack_start(*barButton(ui::glyph::forward, translateText("Chuyển tiếp"), withMessage(handlers_.forward)), false,
                    false);
  }
  // Unlike the menu, the bar copies any body, placeholders included.
  if (message_.body && !message_.body->empty() && message_.kind != store::MessageKind::call) {
    std::function<void()> copy;
    if (handlers_.copy) copy = [fn = handlers_.copy, text = *message_.body] { fn(text); };
    row->pack_start(*barButton(ui::glyph::copy, translateText("Sao chép"), copy), false, false);
  }
  row->set_margin_start(3);
  row->set_margin_end(3);
  pack_start(*Gtk::make_managed<ui::GlassPanel>(row, 18, std::nullopt, 18, 0, true), false, false);
  set_valign(Gtk::ALIGN_CENTER);
}

MessageHoverBar::~MessageHoverBar() {
  // A popover lives in the toplevel's list of popovers, not under its button: without this it
  // would outlive the bar, with its chips, for as long as the window.
  if (!pickerWidget_) return;  // already gone with the window
  g_object_remove_weak_pointer(G_OBJECT(pickerWidget_), reinterpret_cast<gpointer*>(&pickerWidget_));
  gtk_widget_destroy(pickerWidget_);
}

// Made on the first tap: most bars are never asked for reactions.
void MessageHoverBar::buildPicker(Gtk::Widget& react) {
  picker_ = Gtk::make_managed<Gtk::Popover>(react);
  picker_->get_style_context()->add_class("qv-reaction-picker");
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  chips->set_margin_start(6);
  chips->set_margin_end(6);
  chips->set_margin_top(2);
  chips->set_margin_bottom(2);
  for (const std::string& emoji : reactionEmojis) {
    chips->pack_start(*Gtk::make_managed<ReactionChoiceChip>(emoji, [this, emoji] {
      picker_->popdown();
      if (onToggleReaction_) onToggleReaction_(emoji);
    }), false, false);
  }
  chips->show_all();
  picker_->add(*chips);
  pickerWidget_ = GTK_WIDGET(picker_->gobj());
  g_object_add_weak_pointer(G_OBJECT(pickerWidget_), reinterpret_cast<gpointer*>(&pickerWidget_));
}

bool MessageHoverBar::pickerOpen() const { return pickerWidget_ && gtk_widget_get_visible(pickerWidget_); }

MessageActionsRegion::MessageActionsRegion(MessageMenuItem item, Gtk::Widget& content, bool own)
    : item_(std::move(item)) {
  add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
  set_visible_window(false);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  if (!item_.message.deleted) {
    const MessageRow message = item_.message;
    bar_ = Gtk::make_managed<MessageHoverBar>(message, conversationMessageActions(*this),
                                              [this, message](const std::string& emoji) {
                                                toggleReaction(*this, message, emoji);
                                              });
    bar_->set_no_show_all(true);
    bar_->show_all_children();
  }
  // The bar stands beside the content on the side that faces the middle of the pane.
  if (own && bar_) row->pack_start(*bar_, false, false);
  row->pack_start(content, false, false);
  if (!own && bar_) row->pack_start(*bar_, false, false);
  add(*row);
}

void MessageActionsRegion::showBar() {
  if (!bar_) return;
  bar_->set_visible((hovered_ && !menuOpen_) || bar_->pickerOpen());
}

bool MessageActionsRegion::on_enter_notify_event(GdkEventCrossing* event) {
  hovered_ = true;
  showBar();
  return Gtk::EventBox::on_enter_notify_event(event);
}

bool MessageActionsRegion::on_leave_notify_event(GdkEventCrossing* event) {
  // Moving onto a child is not leaving.
  if (event->detail != GDK_NOTIFY_INFERIOR) hovered_ = false;
  showBar();
  return Gtk::EventBox::on_leave_notify_event(event);
}

bool MessageActionsRegion::on_button_press_event(GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY) {
    return Gtk::EventBox::on_button_press_event(event);
  }
  const MessageRow& m = item_.message;
  if (m.deleted && m.status != store::MessageStatus::failed) return true;
  const std::vector<MessageMenuEntry> entries = buildMessageMenuEntries(item_, conversationMessageActions(*this));
  if (entries.empty()) return true;
  menuOpen_ = true;
  showBar();
  showMessageMenu(*this, entries, reinterpret_cast<GdkEvent*>(event), [this, alive = WidgetGuard(*this)] {
    if (!alive.alive()) return;
    menuOpen_ = false;
    item_.rightClicked.reset();
    showBar();
  });
  return true;
}

AttachmentRightClickTarget::AttachmentRightClickTarget(store::AttachmentRow attachment, Gtk::Widget& child)
    : attachment_(std::move(attachment)) {
  add_events(Gdk::BUTTON_PRESS_MASK);
  set_visible_window(false);
  add(child);
}

bool AttachmentRightClickTarget::on_button_press_event(GdkEventButton* event) {
  if (event->button == GDK_BUTTON_SECONDARY) {
    for (Gtk::Widget* w = get_parent(); w; w = w->get_parent()) {
      if (auto* region = dynamic_cast<MessageActionsRegion*>(w)) {
        region->setRightClicked(attachment_);
        break;
      }
    }
  }
  // Not consumed: the item opens its menu next.
  return false;
}

}  // namespace qv::chat

#include "app/chat/messages/messages_hover_bar.h"

#include <gdkmm/seat.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/popover.h>

#include <algorithm>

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
  button->signal_clicked().connect(std::move(onTap));
  return button;
}

bool onServer(const MessageRow& m) { return m.serverId && !m.serverId->empty(); }

}  // namespace

MessageHoverBar::MessageHoverBar(MessageRow message, std::function<MessageActionHandlers()> handlers,
                                 std::function<void(const std::string&)> onToggleReaction)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      message_(std::move(message)),
      handlers_(std::move(handlers)),
      onToggleReaction_(std::move(onToggleReaction)) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  if (onServer(message_)) {
    Gtk::Button* react = barButton(ui::glyph::toolkitEmoji, translateText("Thả cảm xúc"), [this] { togglePicker(); });
    reactButton_ = react;
    row->pack_start(*react, false, false);
  }
  // The handlers are looked up at the tap: the bar is made before the item is placed under the
  // account's scope, so they could not be found then.
  using Run = void (*)(const MessageActionHandlers&, const MessageRow&);
  const auto act = [this](Run run) -> std::function<void()> {
    return [this, run] {
      if (handlers_) run(handlers_(), message_);
    };
  };
  const Run reply = [](const MessageActionHandlers& h, const MessageRow& m) {
    if (h.reply) h.reply(m);
  };
  const Run forward = [](const MessageActionHandlers& h, const MessageRow& m) {
    if (h.forward) h.forward(m);
  };
  const Run copy = [](const MessageActionHandlers& h, const MessageRow& m) {
    if (h.copy) h.copy(m.body.value_or(""));
  };
  row->pack_start(*barButton(ui::glyph::reply, translateText("Trả lời"), act(reply)), false, false);
  if (onServer(message_)) {
    row->pack_start(*barButton(ui::glyph::forward, translateText("Chuyển tiếp"), act(forward)), false, false);
  }
  // Unlike the menu, the bar copies any body, placeholders included.
  if (message_.body && !message_.body->empty() && message_.kind != store::MessageKind::call) {
    row->pack_start(*barButton(ui::glyph::copy, translateText("Sao chép"), act(copy)), false, false);
  }
  row->set_margin_start(3);
  row->set_margin_end(3);
  pack_start(*Gtk::make_managed<ui::GlassPanel>(row, 18, std::nullopt, 18, 0, true), false, false);
  set_valign(Gtk::ALIGN_CENTER);
}

void MessageHoverBar::togglePicker() {
  if (!reactButton_) return;
  if (!pickerWidget_) buildPicker(*reactButton_);
  if (picker_->get_visible()) {
    picker_->popdown();
  } else {
    picker_->popup();
  }
}

MessageHoverBar::~MessageHoverBar() {
  // A popover lives in the toplevel's list of popovers, not under its button: without this it
  // would outlive the bar, with its chips, for as long as the window.
  if (!pickerWidget_) return;  // already gone with the window
  // An open picker closes as it goes: what it would tell is being torn down with the bar.
  pickerClosed_ = nullptr;
  g_object_remove_weak_pointer(G_OBJECT(pickerWidget_), reinterpret_cast<gpointer*>(&pickerWidget_));
  gtk_widget_destroy(pickerWidget_);
}

// Made on the first tap: most bars are never asked for reactions.
void MessageHoverBar::buildPicker(Gtk::Widget& react) {
  picker_ = Gtk::make_managed<Gtk::Popover>(react);
  picker_->get_style_context()->add_class("qv-reaction-picker");
  picker_->signal_closed().connect([this] {
    if (pickerClosed_) pickerClosed_();
  });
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

namespace {

constexpr int kBarGap = 6;

}  // namespace

MessageActionsRegion::MessageActionsRegion(MessageMenuItem item, Gtk::Widget& body, Gtk::Widget& anchor, bool own)
    : item_(std::move(item)), anchor_(&anchor), own_(own) {
  add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
  set_visible_window(false);
  layers_ = Gtk::make_managed<Gtk::Overlay>();
  layers_->add(body);
  // Floating over the item, the bar never takes width from the bubble.
  if (!item_.message.deleted) {
    layers_->signal_get_child_position().connect(sigc::mem_fun(*this, &MessageActionsRegion::placeBar), false);
  }
  add(*layers_);
  // Crossings of the item's own children (a selectable text, the bar's buttons) reach the item
  // only when caught on their way down to the child.
  motion_ = gtk_event_controller_motion_new(GTK_WIDGET(gobj()));
  gtk_event_controller_set_propagation_phase(motion_, GTK_PHASE_CAPTURE);
  const auto entered = +[](GtkEventControllerMotion*, double, double, gpointer self) {
    auto* region = static_cast<MessageActionsRegion*>(self);
    if (region->hovered_) return;
    region->hovered_ = true;
    region->showBar();
  };
  g_signal_connect(motion_, "enter", G_CALLBACK(entered), this);
  g_signal_connect(motion_, "motion", G_CALLBACK(entered), this);
  g_signal_connect(motion_, "leave", G_CALLBACK(+[](GtkEventControllerMotion*, gpointer self) {
                     static_cast<MessageActionsRegion*>(self)->recheckHover();
                   }),
                   this);
}

MessageActionsRegion::~MessageActionsRegion() {
  if (motion_) g_object_unref(motion_);
}

bool MessageActionsRegion::placeBar(Gtk::Widget* child, Gdk::Rectangle& where) {
  if (child != barHolder_) return false;
  int minWidth = 0, width = 0, minHeight = 0, height = 0;
  barHolder_->get_preferred_width(minWidth, width);
  barHolder_->get_preferred_height_for_width(width, minHeight, height);
  const Gtk::Allocation own = layers_->get_allocation();
  const Gtk::Allocation content = anchor_->get_allocation();
  int x = 0, y = 0;
  if (!anchor_->translate_coordinates(*layers_, 0, 0, x, y)) {
    x = content.get_x() - own.get_x();
    y = content.get_y() - own.get_y();
  }
  // Beside the content on the side facing the middle of the pane; over it when there is no room.
  int left = own_ ? x - kBarGap - width : x + content.get_width() + kBarGap;
  left = std::clamp(left, 0, std::max(0, own.get_width() - width));
  int top = y + (content.get_height() - height) / 2;
  top = std::clamp(top, 0, std::max(0, own.get_height() - height));
  where = Gdk::Rectangle(left, top, width, height);
  return true;
}

void MessageActionsRegion::setItem(MessageMenuItem item) {
  item_ = std::move(item);
  if (barHolder_) gtk_widget_destroy(GTK_WIDGET(barHolder_->gobj()));
  barHolder_ = nullptr;
  bar_ = nullptr;
  showBar();
}

bool MessageActionsRegion::barShown() const { return barHolder_ && barHolder_->get_visible(); }

// Made when the pointer first comes over the item: most items a list binds are never hovered.
void MessageActionsRegion::buildBar() {
  const MessageRow message = item_.message;
  bar_ = Gtk::make_managed<MessageHoverBar>(
      message, [this] { return conversationMessageActions(*this); },
      [this, message](const std::string& emoji) { toggleReaction(*this, message, emoji); });
  // The pointer moving from the bar to outside the item is seen only by the bar.
  barHolder_ = Gtk::make_managed<Gtk::EventBox>();
  barHolder_->set_visible_window(false);
  barHolder_->add(*bar_);
  bar_->onPickerClosed([this] { recheckHover(); });
  bar_->show_all();
  barHolder_->set_no_show_all(true);
  layers_->add_overlay(*barHolder_);
}

void MessageActionsRegion::showBar() {
  const bool wanted = hovered_ && !menuOpen_;
  if (!barHolder_ && wanted && !item_.message.deleted) buildBar();
  if (!barHolder_) return;
  barHolder_->set_visible(wanted || bar_->pickerOpen());
}

void MessageActionsRegion::recheckHover() {
  hovered_ = pointerInside();
  showBar();
}

bool MessageActionsRegion::pointerInside() {
  Glib::RefPtr<Gdk::Window> window = get_window();
  Glib::RefPtr<Gdk::Seat> seat = get_display()->get_default_seat();
  if (!window || !seat || !seat->get_pointer()) return false;
  int x = 0, y = 0;
  Gdk::ModifierType mask;
  window->get_device_position(seat->get_pointer(), x, y, mask);
  // The region draws in its parent's window, so its allocation is in that window's space.
  const Gtk::Allocation a = get_allocation();
  return x >= a.get_x() && y >= a.get_y() && x < a.get_x() + a.get_width() && y < a.get_y() + a.get_height();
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

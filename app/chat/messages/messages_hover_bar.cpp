/*
 * Shows quick actions beside the message under the pointer and opens its context menu on a right
 * click. The region around an item keeps hovered_ and menuOpen_, and showBar() turns them into a
 * bar that is built on first need and then shown or hidden. The bar sits in the layer over the
 * list; at each allocation the layer asks the region for a position, and the region measures item,
 * content and nearby text for placeMessageBar(). Region and holder point at each other, so
 * whichever goes first must clear the other's pointer.
 */
#include "app/chat/messages/messages_hover_bar.h"

#include <gdkmm/seat.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/popover.h>

#include <algorithm>

#include "app/chat/messages/messages_bar_placement.h"
#include "app/chat/messages/messages_links.h"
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

// The button shows only a glyph, so label serves both as its tooltip and as its accessible name.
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

// A serverId that is present but empty counts as missing; both cases keep the react and forward
// buttons off the bar.
bool onServer(const MessageRow& m) { return m.serverId && !m.serverId->empty(); }

}  // namespace

MessageHoverBar::MessageHoverBar(SharedMessageRow message, std::function<MessageActionHandlers()> handlers,
                                 std::function<void(const std::string&)> onToggleReaction)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      message_(std::move(message)),
      handlers_(std::move(handlers)),
      onToggleReaction_(std::move(onToggleReaction)) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  if (onServer(*message_)) {
    Gtk::Button* react = barButton(ui::glyph::toolkitEmoji, translateText("Thả cảm xúc"), [this] { togglePicker(); });
    reactButton_ = react;
    row->pack_start(*react, false, false);
  }
  // The handlers are looked up at the tap: the bar is made before the item is placed under the
  // account's scope, so they could not be found then.
  using Run = void (*)(const MessageActionHandlers&, const MessageRow&);
  // Turns one action into a click callback. Run is a plain function pointer, so the lambdas passed
  // here must not capture anything; the message and the handlers reach them as arguments.
  const auto act = [this](Run run) -> std::function<void()> {
    return [this, run] {
      if (handlers_) run(handlers_(), *message_);
    };
  };
  // A handler may be empty, and the tap then does nothing. The same holds for forward and copy.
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
  // Decided once, while the bar is built. A message that gets its serverId later has this button
  // only after setItem() has replaced the bar.
  if (onServer(*message_)) {
    row->pack_start(*barButton(ui::glyph::forward, translateText("Chuyển tiếp"), act(forward)), false, false);
  }
  // Unlike the menu, the bar copies any body, placeholders included.
  if (message_->body && !message_->body->empty() && message_->kind != store::MessageKind::call) {
    row->pack_start(*barButton(ui::glyph::copy, translateText("Sao chép"), act(copy)), false, false);
  }
  row->set_margin_start(3);
  row->set_margin_end(3);
  pack_start(*Gtk::make_managed<ui::GlassPanel>(row, 18, std::nullopt, 18, 0, true), false, false);
  set_valign(Gtk::ALIGN_CENTER);
}

void MessageHoverBar::togglePicker() {
  if (!reactButton_) return;
  // pickerWidget_ tells whether the popover still exists, picker_ does not: when the window
  // destroys the popover, the weak pointer nulls the first while the second keeps its old address.
  // Building again here gives picker_ a live value before it is used below.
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
  // GObject holds the address of this field. It is unregistered so that nothing writes into the
  // bar's memory after the bar is gone.
  g_object_remove_weak_pointer(G_OBJECT(pickerWidget_), reinterpret_cast<gpointer*>(&pickerWidget_));
  gtk_widget_destroy(pickerWidget_);
}

// Made on the first tap: most bars are never asked for reactions.
void MessageHoverBar::buildPicker(Gtk::Widget& react) {
  picker_ = Gtk::make_managed<Gtk::Popover>(react);
  picker_->get_style_context()->add_class("qv-reaction-picker");
  // The callback is looked up when the signal fires, so one set after the picker was built still
  // runs, and the destructor can silence it by clearing the field.
  picker_->signal_closed().connect([this] {
    if (pickerClosed_) pickerClosed_();
  });
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  chips->set_margin_start(6);
  chips->set_margin_end(6);
  chips->set_margin_top(2);
  chips->set_margin_bottom(2);
  for (const std::string& emoji : reactionEmojis) {
    // The picker closes before the choice is reported, which leaves the report as the last step:
    // nothing here touches the bar after onToggleReaction_ has run.
    chips->pack_start(*Gtk::make_managed<ReactionChoiceChip>(emoji, [this, emoji] {
      picker_->popdown();
      if (onToggleReaction_) onToggleReaction_(emoji);
    }), false, false);
  }
  // popup() shows the popover itself, not the widgets inside it.
  chips->show_all();
  picker_->add(*chips);
  pickerWidget_ = GTK_WIDGET(picker_->gobj());
  // From here on the field becomes null by itself when the popover is destroyed; togglePicker(),
  // pickerOpen() and the destructor rely on that.
  g_object_add_weak_pointer(G_OBJECT(pickerWidget_), reinterpret_cast<gpointer*>(&pickerWidget_));
}

// Asks through pickerWidget_ alone, so the answer is false both before the first tap and after the
// window took the popover down.
bool MessageHoverBar::pickerOpen() const { return pickerWidget_ && gtk_widget_get_visible(pickerWidget_); }

namespace {

// The widget's rectangle in the coordinates of to.
std::optional<Gdk::Rectangle> rectIn(Gtk::Widget& widget, Gtk::Widget& to) {
  int x = 0, y = 0;
  // Fails when either widget is unrealized or the two share no toplevel, hence the optional
  // result.
  if (!widget.translate_coordinates(to, 0, 0, x, y)) return std::nullopt;
  return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
}

// Reads where the pointer is now instead of relying on an event, so it can answer after a leave, a
// closed picker or an ended grab alike.
bool pointerOver(Gtk::Widget& widget) {
  if (!widget.get_mapped()) return false;
  Gtk::Widget* top = widget.get_toplevel();
  Glib::RefPtr<Gdk::Window> window = top ? top->get_window() : Glib::RefPtr<Gdk::Window>();
  Glib::RefPtr<Gdk::Seat> seat = widget.get_display()->get_default_seat();
  if (!window || !seat || !seat->get_pointer()) return false;
  // Measured against the toplevel because the device position below is relative to the toplevel's
  // window.
  const std::optional<Gdk::Rectangle> r = rectIn(widget, *top);
  if (!r) return false;
  int x = 0, y = 0;
  Gdk::ModifierType mask;
  window->get_device_position(seat->get_pointer(), x, y, mask);
  // The right and bottom edges lie outside: a widget at x 10 with width 20 covers 10 to 29.
  return x >= r->get_x() && y >= r->get_y() && x < r->get_x() + r->get_width() && y < r->get_y() + r->get_height();
}

// The lines of the shown labels under widget that meet near, in layer's coordinates: a
// message's text into messageText, any other into otherText.
void collectTextLines(Gtk::Widget& widget, Gtk::Widget& layer, const Gdk::Rectangle& near, BarPlacement& into) {
  // An unmapped widget, or one that misses near, ends the walk down its branch, so a row far from
  // the item costs one rectangle test and not a visit to its labels.
  if (!widget.get_mapped()) return;
  const std::optional<Gdk::Rectangle> at = rectIn(widget, layer);
  if (!at) return;
  bool meets = false;
  // intersect() changes the rectangle it is called on, so it gets a copy; only meets is of
  // interest.
  Gdk::Rectangle(*at).intersect(near, meets);
  if (!meets) return;
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
    std::vector<Gdk::Rectangle>& lines = dynamic_cast<LinkifiedText*>(label) ? into.messageText : into.otherText;
    // A label that meets near gives all its runs, including those that lie outside near.
    for (const Gdk::Rectangle& run : shownTextRuns(*label, layer)) lines.push_back(run);
    return;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) collectTextLines(*child, layer, near, into);
  }
}

// Null when no ancestor is a layer; buildBar() then leaves the item without a bar.
MessageBarLayer* layerAbove(Gtk::Widget& widget) {
  for (Gtk::Widget* w = widget.get_parent(); w; w = w->get_parent()) {
    if (auto* layer = dynamic_cast<MessageBarLayer*>(w)) return layer;
  }
  return nullptr;
}

}  // namespace

// The bar's box in the layer, tied to its item: each clears the other's pointer as it goes.
class MessageBarHolder : public Gtk::EventBox {
 public:
  explicit MessageBarHolder(MessageActionsRegion& region) : region_(&region) {
    // The box is there for events and paints no background of its own behind the bar.
    set_visible_window(false);
    // The pointer leaving the bar for somewhere outside its item is seen only by the bar.
    motion_ = gtk_event_controller_motion_new(GTK_WIDGET(gobj()));
    gtk_event_controller_set_propagation_phase(motion_, GTK_PHASE_CAPTURE);
    g_signal_connect(motion_, "leave", G_CALLBACK(+[](GtkEventControllerMotion*, gpointer self) {
                       auto* holder = static_cast<MessageBarHolder*>(self);
                       // After forget() there is no region to tell, so a leave that comes during
                       // teardown does nothing.
                       if (holder->region_) holder->region_->recheckHover();
                     }),
                     this);
  }
  ~MessageBarHolder() override {
    if (motion_) g_object_unref(motion_);
    // Still set when the holder goes before its region, for example with the layer. The bar is the
    // holder's child and goes too, so both pointers are cleared together.
    if (region_) {
      region_->barHolder_ = nullptr;
      region_->bar_ = nullptr;
    }
  }
  MessageActionsRegion* region() const { return region_; }
  void forget() { region_ = nullptr; }

 private:
  MessageActionsRegion* region_;
  GtkEventController* motion_ = nullptr;
};

// While no bar is visible, scrolling queues no allocation. One visible bar is enough to end the
// search, since the queued allocation places every bar.
void MessageBarLayer::follow(const Glib::RefPtr<Gtk::Adjustment>& scrolled) {
  scrolled->signal_value_changed().connect([this] {
    for (Gtk::Widget* child : get_children()) {
      if (dynamic_cast<MessageBarHolder*>(child) && child->get_visible()) {
        queue_allocate();
        return;
      }
    }
  });
}

void MessageBarLayer::addBar(MessageBarHolder& holder) { add_overlay(holder); }

// Clips the rows' rectangle to the layer: rows at y 30 and 500 high in a layer 400 high give y 30
// and height 370. Without a child, or when it can't be measured or lies wholly outside, the whole
// layer is the answer.
Gdk::Rectangle MessageBarLayer::rowsArea() {
  const Gdk::Rectangle whole(0, 0, get_allocated_width(), get_allocated_height());
  Gtk::Widget* rows = get_child();
  const std::optional<Gdk::Rectangle> shown = rows ? rectIn(*rows, *this) : std::nullopt;
  if (!shown) return whole;
  bool overlaps = false;
  const Gdk::Rectangle inside = Gdk::Rectangle(*shown).intersect(whole, overlaps);
  return overlaps ? inside : whole;
}

// Places only the bars; other overlays keep the default placement. Returning true tells the
// overlay that where has been filled in.
bool MessageBarLayer::on_get_child_position(Gtk::Widget* child, Gdk::Rectangle& where) {
  auto* holder = dynamic_cast<MessageBarHolder*>(child);
  if (!holder) return Gtk::Overlay::on_get_child_position(child, where);
  int minWidth = 0, width = 0, minHeight = 0, height = 0;
  // The natural width comes first, then the height needed at that width, so the bar gets its
  // natural size however narrow the layer is.
  holder->get_preferred_width(minWidth, width);
  holder->get_preferred_height_for_width(width, minHeight, height);
  where = holder->region() ? holder->region()->placeBar(*this, width, height) : Gdk::Rectangle(0, 0, width, height);
  return true;
}

MessageActionsRegion::MessageActionsRegion(MessageMenuItem item, Gtk::Widget& body, Gtk::Widget& anchor, bool own)
    : item_(std::move(item)), anchor_(&anchor), own_(own) {
  add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK | Gdk::BUTTON_PRESS_MASK);
  set_visible_window(false);
  add(body);
  // Crossings of the item's own children (a selectable text, the bar's buttons) reach the item
  // only when caught on their way down to the child.
  motion_ = gtk_event_controller_motion_new(GTK_WIDGET(gobj()));
  gtk_event_controller_set_propagation_phase(motion_, GTK_PHASE_CAPTURE);
  // Motion leads here as well as enter, because a grab or an unmap resets hovered_ while the
  // pointer may stay inside, with no new enter to follow. The early return keeps the further
  // motions cheap.
  const auto entered = +[](GtkEventControllerMotion*, double, double, gpointer self) {
    auto* region = static_cast<MessageActionsRegion*>(self);
    if (region->hovered_) return;
    region->hovered_ = true;
    region->showBar();
  };
  g_signal_connect(motion_, "enter", G_CALLBACK(entered), this);
  g_signal_connect(motion_, "motion", G_CALLBACK(entered), this);
  // A leave may only mean that the pointer moved onto the bar, so the real position decides.
  g_signal_connect(motion_, "leave", G_CALLBACK(+[](GtkEventControllerMotion*, gpointer self) {
                     static_cast<MessageActionsRegion*>(self)->recheckHover();
                   }),
                   this);
}

MessageActionsRegion::~MessageActionsRegion() {
  if (motion_) g_object_unref(motion_);
  // The bar is a child of the layer, so it would not go along with the region by itself.
  dropBar();
}

Gdk::Rectangle MessageActionsRegion::placeBar(MessageBarLayer& layer, int width, int height) {
  const Gdk::Rectangle area = layer.rowsArea();
  const std::optional<Gdk::Rectangle> item = rectIn(*this, layer);
  const std::optional<Gdk::Rectangle> content = rectIn(*anchor_, layer);
  // With nothing to measure against, the bar takes the top left corner of the rows' area.
  if (!item || !content) return Gdk::Rectangle(area.get_x(), area.get_y(), width, height);
  BarPlacement in{area, *item, *content, own_, width, height, {}, {}};
  // Only the texts a bar touching the item can reach.
  const Gdk::Rectangle near(area.get_x(), item->get_y() - height, area.get_width(), item->get_height() + 2 * height);
  // The walk covers the whole list because neighbouring messages count too. near reaches one bar
  // height beyond the item on both sides: an item at y 200 and 60 high with a bar 36 high gives
  // 164 to 296.
  if (Gtk::Widget* rows = layer.get_child()) collectTextLines(*rows, layer, near, in);
  return placeMessageBar(in);
}

// The old bar holds the previous message, so it can't be kept. If the pointer is still over the
// item, showBar() builds the new one at once.
void MessageActionsRegion::setItem(MessageMenuItem item) {
  item_ = std::move(item);
  dropBar();
  showBar();
}

bool MessageActionsRegion::barShown() const { return barHolder_ && barHolder_->get_visible(); }

// Made when the pointer first comes over the item: most items a list binds are never hovered.
void MessageActionsRegion::buildBar() {
  MessageBarLayer* layer = layerAbove(*this);
  if (!layer) return;
  const SharedMessageRow message = item_.message;
  bar_ = Gtk::make_managed<MessageHoverBar>(
      message, [this] { return conversationMessageActions(*this); },
      [this, message](const std::string& emoji) { toggleReaction(*this, *message, emoji); });
  barHolder_ = Gtk::make_managed<MessageBarHolder>(*this);
  barHolder_->add(*bar_);
  // An open picker can hold the bar up after the pointer has left, so its closing is the moment to
  // check whether the bar should go.
  bar_->onPickerClosed([this] { recheckHover(); });
  bar_->show_all();
  // Keeps a show_all() further up from revealing the bar; its visibility is left to showBar() and
  // on_unmap().
  barHolder_->set_no_show_all(true);
  layer->addBar(*barHolder_);
}

// Both sides let go of each other before the widget is destroyed, so neither a late leave nor the
// holder's destructor reaches back into the region.
void MessageActionsRegion::dropBar() {
  if (!barHolder_) return;
  MessageBarHolder* holder = barHolder_;
  holder->forget();
  barHolder_ = nullptr;
  bar_ = nullptr;
  gtk_widget_destroy(GTK_WIDGET(holder->gobj()));
}

// bar_ is valid whenever barHolder_ is, as the two are set and cleared together. No bar is built
// for a recalled message.
void MessageActionsRegion::showBar() {
  const bool wanted = hovered_ && !menuOpen_;
  if (!barHolder_ && wanted && !item_.message->deleted) buildBar();
  if (!barHolder_) return;
  // An open picker keeps the bar visible without the pointer, because the popover points at a
  // button in it.
  barHolder_->set_visible(wanted || bar_->pickerOpen());
}

void MessageActionsRegion::recheckHover() {
  // The bar counts as part of the item, so moving from one to the other keeps it shown. barShown()
  // also guards against a null barHolder_.
  hovered_ = pointerOver(*this) || (barShown() && pointerOver(*barHolder_));
  showBar();
}

// A row the list takes away (scrolled off, recycled) leaves no bar behind.
void MessageActionsRegion::on_unmap() {
  hovered_ = false;
  // Hidden directly, since showBar() would keep a bar whose picker is open.
  if (barHolder_) barHolder_->hide();
  Gtk::EventBox::on_unmap();
}

void MessageActionsRegion::on_grab_notify(bool wasGrabbed) {
  Gtk::EventBox::on_grab_notify(wasGrabbed);
  // GTK passes true when a grab elsewhere has ended and false when one begins to shadow this
  // widget.
  if (wasGrabbed) {
    recheckHover();
    return;
  }
  hovered_ = false;
  showBar();
}

bool MessageActionsRegion::on_button_press_event(GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_SECONDARY) {
    return Gtk::EventBox::on_button_press_event(event);
  }
  const MessageRow& m = *item_.message;
  // A recalled message opens no menu unless its sending failed; the press is consumed either way.
  if (m.deleted && m.status != store::MessageStatus::failed) return true;
  const std::vector<MessageMenuEntry> entries = buildMessageMenuEntries(item_, conversationMessageActions(*this));
  if (entries.empty()) return true;
  // Set before showBar(), which hides the bar on account of it.
  menuOpen_ = true;
  showBar();
  // The item may be destroyed while its menu is open, so the guard is asked before any field is
  // touched. The attachment is forgotten afterwards, or a later right click beside it would still
  // act on it.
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
    // The nearest enclosing region takes the attachment; without one the press changes nothing
    // here.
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

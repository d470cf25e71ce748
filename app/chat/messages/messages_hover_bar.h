// The quick actions of a message: the hover bar beside its bubble (react, reply, forward, copy),
// the region of the whole item that shows the bar while the pointer is over it and opens the
// context menu on a right click, the layer over the list the bars float in, and the catcher that
// tells the region which attachment was clicked.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/messages/messages_menu.h"
#include "app/store/store_records.h"

namespace Gtk {
class Adjustment;
class Button;
class Popover;
}  // namespace Gtk

namespace qv::chat {

class MessageHoverBar : public Gtk::Box {
 public:
  // handlers gives the actions when a button is tapped.
  MessageHoverBar(SharedMessageRow message, std::function<MessageActionHandlers()> handlers,
                  std::function<void(const std::string& emoji)> onToggleReaction);
  ~MessageHoverBar() override;
  // Whether the reaction picker is open.
  bool pickerOpen() const;
  // Runs whenever the picker closes.
  void onPickerClosed(std::function<void()> closed) { pickerClosed_ = std::move(closed); }

 private:
  void buildPicker(Gtk::Widget& react);
  void togglePicker();
  SharedMessageRow message_;
  std::function<MessageActionHandlers()> handlers_;
  Gtk::Button* reactButton_ = nullptr;
  std::function<void()> pickerClosed_;
  std::function<void(const std::string&)> onToggleReaction_;
  Gtk::Popover* picker_ = nullptr;
  GtkWidget* pickerWidget_ = nullptr;  // cleared when the popover goes
};

class MessageBarHolder;

// The layer over the whole message list that the items' hover bars float in: a row clips what
// lies outside it, and a narrow pane leaves no room beside a wide bubble inside its row. Each bar
// is placed by its item at every allocation of the layer.
class MessageBarLayer : public Gtk::Overlay {
 public:
  // Bars follow their items as scrolled moves the list under them.
  void follow(const Glib::RefPtr<Gtk::Adjustment>& scrolled);
  void addBar(MessageBarHolder& holder);
  // The part of the layer the list shows its rows in, in the layer's coordinates.
  Gdk::Rectangle rowsArea();

 protected:
  bool on_get_child_position(Gtk::Widget* child, Gdk::Rectangle& where) override;
};

// The item's pointer state: hovered, menu open and the right-clicked attachment. It covers the
// whole item (body); the bar floats in the list's MessageBarLayer beside anchor, the content (or
// along its edge, clear of text, where there is no room beside it), and shows only while the pointer is over
// the item or the bar, the menu is closed and the message is not recalled. Outside a layer it
// shows no bar.
class MessageActionsRegion : public Gtk::EventBox {
 public:
  MessageActionsRegion(MessageMenuItem item, Gtk::Widget& body, Gtk::Widget& anchor, bool own);
  ~MessageActionsRegion() override;
  bool menuOpen() const { return menuOpen_; }
  const std::optional<store::AttachmentRow>& rightClicked() const { return item_.rightClicked; }
  void setRightClicked(store::AttachmentRow attachment) { item_.rightClicked = std::move(attachment); }
  // Acts on another message of the same side from now on; a bar made for the previous one goes.
  void setItem(MessageMenuItem item);
  MessageHoverBar* hoverBar() const { return bar_; }
  // The content the bar floats beside.
  Gtk::Widget& anchor() const { return *anchor_; }
  bool barShown() const;
  // Where the bar goes in layer: beside the content on the side facing the middle of the pane;
  // without room there, touching the item along the content's edge where it covers no text of
  // the messages near it (placeMessageBar), so the pointer goes straight from the item onto it.
  Gdk::Rectangle placeBar(MessageBarLayer& layer, int width, int height);
  // Whether the pointer is over the item or its bar; the bar is hidden when neither.
  void recheckHover();

 protected:
  bool on_button_press_event(GdkEventButton* event) override;
  void on_unmap() override;
  // A modal window (a dialog, a menu) takes the pointer's events from the item even while the
  // pointer stays over it: the bar goes, and comes back only if the pointer is there after.
  void on_grab_notify(bool wasGrabbed) override;

 private:
  friend class MessageBarHolder;
  void buildBar();
  void dropBar();
  void showBar();
  MessageMenuItem item_;
  Gtk::Widget* anchor_;
  bool own_;
  MessageBarHolder* barHolder_ = nullptr;  // in the layer, cleared when it goes
  GtkEventController* motion_ = nullptr;
  MessageHoverBar* bar_ = nullptr;
  bool hovered_ = false;
  bool menuOpen_ = false;
};

// Around one attachment view: a right button going down here makes that attachment the one the
// enclosing item's menu acts on; the press goes on to the item.
class AttachmentRightClickTarget : public Gtk::EventBox {
 public:
  AttachmentRightClickTarget(store::AttachmentRow attachment, Gtk::Widget& child);

 protected:
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  store::AttachmentRow attachment_;
};

}  // namespace qv::chat

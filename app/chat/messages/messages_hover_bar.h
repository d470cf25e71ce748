// The quick actions of a message: the hover bar beside its bubble (react, reply, forward, copy),
// the region of the whole item that shows the bar while the pointer is over it and opens the
// context menu on a right click, and the catcher that tells it which attachment was clicked.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/messages/messages_menu.h"
#include "app/store/store_records.h"

namespace Gtk {
class Button;
class Overlay;
class Popover;
}  // namespace Gtk

namespace qv::chat {

class MessageHoverBar : public Gtk::Box {
 public:
  // handlers gives the actions when a button is tapped.
  MessageHoverBar(store::MessageRow message, std::function<MessageActionHandlers()> handlers,
                  std::function<void(const std::string& emoji)> onToggleReaction);
  ~MessageHoverBar() override;
  // Whether the reaction picker is open.
  bool pickerOpen() const;
  // Runs whenever the picker closes.
  void onPickerClosed(std::function<void()> closed) { pickerClosed_ = std::move(closed); }

 private:
  void buildPicker(Gtk::Widget& react);
  void togglePicker();
  store::MessageRow message_;
  std::function<MessageActionHandlers()> handlers_;
  Gtk::Button* reactButton_ = nullptr;
  std::function<void()> pickerClosed_;
  std::function<void(const std::string&)> onToggleReaction_;
  Gtk::Popover* picker_ = nullptr;
  GtkWidget* pickerWidget_ = nullptr;  // cleared when the popover goes
};

// The item's pointer state: hovered, menu open and the right-clicked attachment. It covers the
// whole item (body); the bar floats beside anchor, the content, and shows only while hovered,
// the menu is closed and the message is not recalled.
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

 protected:
  bool on_button_press_event(GdkEventButton* event) override;

 private:
  void buildBar();
  void showBar();
  bool pointerInside();
  void recheckHover();
  bool placeBar(Gtk::Widget* child, Gdk::Rectangle& where);
  MessageMenuItem item_;
  Gtk::Widget* anchor_;
  bool own_;
  Gtk::Overlay* layers_ = nullptr;
  Gtk::EventBox* barHolder_ = nullptr;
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

// One conversation of the list: avatar, title, time (the "more" button while hovered or while its
// menu is open), first label, preview, mute and pin marks and the unread badge. A click opens the
// conversation, a right click or the "more" button its menu. The list rebinds recycled tiles with
// setRow, which changes the pieces in place, at once, and only when the row changed; a tile
// follows the open conversation, not a holder of its own row, so a rebind watches nothing new.
#pragma once

#include <optional>
#include <string>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Box;
class Label;
class Stack;
}

namespace qv::ui {
class FillBox;
class FillingLine;
class HoverRegion;
class UnreadBadge;
}

namespace qv::chat {

class ConversationAvatar;
class ConversationPreviewLine;
class ConversationTimeLabel;

class ConversationTile : public View {
 public:
  explicit ConversationTile(store::ConversationRow row);
  void setRow(store::ConversationRow row);
  const store::ConversationRow& row() const { return row_; }
  bool hovered() const { return hovered_; }
  bool menuOpen() const { return menuOpen_; }
  // Opens the menu at a root-window point.
  void openMenuAt(int rootX, int rootY);

 protected:
  Gtk::Widget* build() override;

 private:
  void showHoverState();
  ui::HoverRegion* makeRegion();
  void apply(ui::HoverRegion& region);

  store::ConversationRow row_;
  bool hovered_ = false;
  bool menuOpen_ = false;
  bool selected_ = false;
  std::optional<std::string> openId_;  // the open conversation the last build watched
  ui::HoverRegion* region_ = nullptr;
  ui::FillBox* fill_ = nullptr;
  ConversationAvatar* avatar_ = nullptr;
  Gtk::Widget* groupGlyph_ = nullptr;
  ui::FillingLine* title_ = nullptr;
  std::optional<bool> titleUnread_;  // the weight the title has
  Gtk::Stack* slot_ = nullptr;
  ConversationTimeLabel* time_ = nullptr;
  Gtk::Widget* more_ = nullptr;
  Gtk::Box* second_ = nullptr;
  Gtk::Label* labelChip_ = nullptr;
  ConversationPreviewLine* preview_ = nullptr;
  Gtk::Widget* mutedMark_ = nullptr;
  Gtk::Widget* pinnedMark_ = nullptr;
  ui::UnreadBadge* badge_ = nullptr;
};

// Whether a row counts as muted now ("forever" included).
bool isMuted(const store::ConversationRow& row);

}  // namespace qv::chat

// The 64 px strip that stands for the conversation list when it is collapsed or has no room: the
// avatars of the listed conversations with their unread counts, the button that shows the whole
// list floating beside the strip, search and mark all read, and, with room, expand.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv {
class VirtualList;
}

namespace qv::shell {

inline constexpr int kStripItemHeight = 54;

// Where the floating list goes, in the window's coordinates.
struct FloatingListPlacement {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const FloatingListPlacement&) const = default;
};
// Beside the list button (its left, top and width in the window), kept inside the window.
FloatingListPlacement floatingListPlacement(int buttonLeft, int buttonTop, int buttonWidth, int windowWidth,
                                            int windowHeight);

// The tooltip of a strip item: the title, and the trimmed last-message preview on a second line.
std::string stripItemTooltip(const store::ConversationRow& row);

// One conversation: its 40 px avatar with the unread count, highlighted while it is open. A click
// opens it, a right click its menu.
class StripConversationItem : public View {
 public:
  StripConversationItem();
  void setRow(store::ConversationRow row);
  const store::ConversationRow& row() const { return row_; }

 protected:
  Gtk::Widget* build() override;

 private:
  store::ConversationRow row_;
};

class CollapsedConversationStrip : public View {
 public:
  explicit CollapsedConversationStrip(std::function<void()> expand = {});
  bool hasExpandAction() const { return static_cast<bool>(expand_); }
  // The avatar list, once the first rows arrived.
  VirtualList* list() const { return list_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildButtons();

  std::function<void()> expand_;
  std::vector<store::ConversationRow> rows_;
  VirtualList* list_ = nullptr;
};

// The full list panel (without collapse) in a raised card beside the list button; choosing a
// conversation, a click outside or Escape closes it. Returns the floating window.
Gtk::Window* showFloatingConversationList(Gtk::Widget& listButton);

}  // namespace qv::shell

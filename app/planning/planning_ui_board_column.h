// One status column of the project board: its header (dot, name, workflow and approval marks,
// count, add button) over the column's cards on a virtual list. While a card hovers over it,
// it shows whether it takes the card.
#pragma once

#include <functional>
#include <string>

#include "app/planning/planning_board.h"
#include "app/ui_kit/ui_kit_painted_box.h"

namespace qv {
class VirtualList;
}

namespace qv::planning {

class BoardTaskCard;

inline constexpr int kBoardColumnWidth = 290;

// How a column looks under a dragged card.
enum class ColumnDropLook { none, accepting, blocked };

struct BoardColumnHooks {
  std::function<void(BoardTaskCard& card)> onCardMade;
  // The card's look: whether it is the open task, and whether it is the one being dragged.
  std::function<bool(const Json& task)> isSelected;
  std::function<bool(const Json& task)> isDragged;
  std::function<void(const BoardColumn& column)> onAdd;
};

class BoardColumnView : public ui::PaintedBox {
 public:
  explicit BoardColumnView(BoardColumnHooks hooks);
  // Shows the column (first: it is the board's first one) and its cards.
  void show(const BoardColumn& column, bool sequential, bool first);
  void setDropLook(ColumnDropLook look);
  ColumnDropLook dropLook() const { return look_; }
  const BoardColumn& column() const { return column_; }
  VirtualList& list() { return *list_; }
  // Binds the cards that have widgets again (selection or drag changed).
  void refreshCards();

 private:
  void buildHeader(bool sequential, bool first);

  BoardColumnHooks hooks_;
  BoardColumn column_;
  ColumnDropLook look_ = ColumnDropLook::none;
  Gtk::Box* header_ = nullptr;
  VirtualList* list_ = nullptr;
};

}  // namespace qv::planning

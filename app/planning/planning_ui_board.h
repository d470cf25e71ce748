// The board view of a project: one column per status in the server's order, side by side in a
// sideways scroll area, each with its cards. A card dropped on another column asks the server to
// change the task's status; a sequential workflow refuses, with its reason, a move that skips a
// step. Nothing moves before the server answers: the reload puts the card where it now is.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/planning/planning_board.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Box;
class ScrolledWindow;
}

namespace qv::planning {

class BoardColumnView;
class BoardTaskCard;

class ProjectBoard : public View {
 public:
  explicit ProjectBoard(std::int64_t projectId);
  ~ProjectBoard() override;

  // The drop of a card on a column.
  void moveTask(const Json& task, const BoardColumn& column);
  const ProjectBoardData& board() const { return board_; }
  const std::vector<BoardColumnView*>& columns() const { return columns_; }
  // Whether the task's move is on its way (its card cannot be lifted until the reload).
  bool moveOnItsWay(const std::string& taskId) const { return pending_.count(taskId) > 0; }

 protected:
  Gtk::Widget* build() override;

 private:
  BoardColumnView* columnAt(double rootX, double rootY) const;
  void hoverAt(const Json& task, double rootX, double rootY);
  void clearHover();
  // Lets the card be dragged onto another column; once per card.
  void letDrag(BoardTaskCard& card);
  void panWithPointer(Gtk::ScrolledWindow& area);

  std::string projectId_;
  ProjectBoardData board_;
  std::string selectedId_;
  // Task id -> the refresh counter whose answer frees its card (0 while the move is on its way).
  std::map<std::string, int> pending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  struct Pan {
    double fromX;  // root x of the press
    double value;  // the scroll offset then
  };
  std::optional<Pan> pan_;
  Gtk::Box* row_ = nullptr;
  std::vector<BoardColumnView*> columns_;
};

}  // namespace qv::planning

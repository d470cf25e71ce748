// A card dragged across the board with the pointer, inside the window: a press and a move of a
// few pixels lift it; a copy of the card follows the pointer while the card in place fades; the
// release drops it where the pointer is. A release without a move stays a tap.
#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/json/platform_json.h"

namespace qv::planning {

class BoardTaskCard;

class BoardCardDrag {
 public:
  struct Hooks {
    // Whether this card may be lifted now (its move is not on its way).
    std::function<bool(const Json& task)> canLift;
    // The pointer moved to (rootX, rootY) with the task; and where it was let go.
    std::function<void(const Json& task, double rootX, double rootY)> onHover;
    std::function<void(const Json& task, double rootX, double rootY)> onDrop;
    // A drag began or ended (dropped or broken off): the board repaints its columns.
    std::function<void()> onChanged;
  };
  explicit BoardCardDrag(Hooks hooks);
  ~BoardCardDrag();
  BoardCardDrag(const BoardCardDrag&) = delete;
  BoardCardDrag& operator=(const BoardCardDrag&) = delete;

  // Lets the card be dragged; once per card.
  void attach(BoardTaskCard& card);
  // The id of the task being dragged, none between drags.
  std::optional<std::string> draggedId() const;

 private:
  bool onEvent(BoardTaskCard& card, GdkEvent* event);
  void lift(BoardTaskCard& card, double rootX, double rootY);
  void end();

  Hooks hooks_;
  struct Press {
    GtkWidget* card = nullptr;  // weak: cleared when the card goes (a rebuilt column)
    Json task;
    double rootX = 0, rootY = 0;  // where the button went down
    double offsetX = 0, offsetY = 0;  // the pointer inside the card
    bool lifted = false;
  };
  std::unique_ptr<Press> press_;
  std::unique_ptr<Gtk::Window> ghost_;
};

}  // namespace qv::planning

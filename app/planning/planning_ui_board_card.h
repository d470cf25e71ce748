// One task on the project board: a stripe in its priority colour, badges, phase, title, subtasks,
// expected result, a checklist preview, tags and a footer with due label, comments and people.
// A tap opens the task beside the board; dragging is the board's.
#pragma once

#include <string>

#include "app/ui_kit/ui_kit_hover.h"
#include "platform/json/platform_json.h"

namespace qv::planning {

class BoardTaskCard : public ui::HoverRegion {
 public:
  BoardTaskCard();
  // Shows another task in place (a recycled row); selected: it is the task open beside the board.
  void show(const Json& task, bool selected);
  const Json& task() const { return task_; }

 private:
  void open();

  Json task_;
  bool selected_ = false;
  Gtk::Box* content_ = nullptr;
};

}  // namespace qv::planning

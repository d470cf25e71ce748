// One task on the project board: a stripe in its priority colour, badges, phase, title, subtasks,
// expected result, a checklist preview, tags and a footer with due label, comments and people.
// A tap opens the task beside the board; dragging is the board's. A recycled card keeps its
// widgets and shows another task by changing only what differs.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/planning/planning_ui_board_card_parts.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::ui {
class WrapRow;
}

namespace qv::tasks {
class AvatarStack;
class DetailProgressBar;
class WorkProgressChip;
}

namespace qv::planning {


class BoardTaskCard : public ui::HoverRegion {
 public:
  BoardTaskCard();
  // Shows another task in place (a recycled row); selected: it is the task open beside the board.
  void show(const Json& task, bool selected);
  const Json& task() const { return task_; }

 private:
  void open();
  void buildParts();
  void showBadges();
  CardBadge& badge(std::size_t which);
  void hideBadge(std::size_t which);
  void showTitle(const std::string& title, bool done);
  void showSubtasks();
  void showTags();
  void showFooter();

  Json task_;
  bool selected_ = false;
  Gtk::Box* content_ = nullptr;
  std::optional<OrderedParts> parts_;

  ui::WrapRow* badges_ = nullptr;
  // Priority, type, difficulty and approval, made in that order as far as a task needs them.
  std::array<CardBadge*, 4> badgeList_{};
  Gtk::Label* phaseText_ = nullptr;
  Gtk::Label* title_ = nullptr;
  bool titleDone_ = false;
  Gtk::Label* subtaskCount_ = nullptr;
  tasks::DetailProgressBar* subtaskBar_ = nullptr;
  Gtk::Label* subtaskPercent_ = nullptr;
  tasks::WorkProgressChip* work_ = nullptr;
  BoardChecklistPanel* checklist_ = nullptr;
  ui::WrapRow* tagRow_ = nullptr;
  std::array<CardBadge*, 4> tags_{};
  Gtk::Box* footer_ = nullptr;
  Gtk::Box* due_ = nullptr;
  Gtk::Label* dueMark_ = nullptr;
  Gtk::Label* dueText_ = nullptr;
  Gtk::Box* comments_ = nullptr;
  Gtk::Label* commentCount_ = nullptr;
  tasks::AvatarStack* people_ = nullptr;
  Json peopleShown_;  // the assignees people_ was made for
};

}  // namespace qv::planning

// One task in a list: done mark, title, a wrapping line of status, type, project, phase,
// subtasks, expected result, checklist and comments, then priority, due label and assignees.
// A tap opens the task beside the list. Below 460 px the row packs tighter and shows one
// assignee. In a tree every level below the top is indented by the same step.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

inline constexpr int kNarrowTaskRowWidth = 460;
// A tree row's lead: one indent for any level below the top, the fold button's slot (as wide on a
// row without the button, so outline numbers line up), the outline number's column.
inline constexpr int kTreeIndentPx = 22;
inline constexpr int kFoldSlotPx = 24;
inline constexpr int kOutlineNumberPx = 34;
inline constexpr int kAssigneeAvatarPx = 22;

struct TaskRowOptions {
  bool showProject = false;
  bool showPhase = false;
  bool collapsed = false;
  std::function<void()> onToggleCollapse;  // none: no fold button
  bool selected = false;
};

// content on its colour at 12 %, rounded by radius: the badges and chips of task rows and cards.
// Without content, the owner packs its own into content().
class TintedChip : public ui::PaintedBox {
 public:
  TintedChip(Gtk::Widget* content, const ui::AppColor& colour, double radius);
  void setColour(const ui::AppColor& colour);

 private:
  ui::AppColor colour_;
  double radius_;
};

Gtk::Widget* buildTintedChip(Gtk::Widget* content, const ui::AppColor& colour, double radius);
// A pill on the status colour: dot, label and, while a change waits for approval, a clock.
Gtk::Widget* buildTaskStatusPill(const std::string& label, const ui::AppColor& colour, bool pending);
// A flag for priorities 3 and 4; nothing (nullptr) for 2 or less.
Gtk::Widget* buildPriorityFlag(const Json& priority);
// The expected result's progress: green with a check when done, amber while pending.
class WorkProgressChip : public TintedChip {
 public:
  WorkProgressChip(const std::string& text, bool done);
  // Shows another progress in place (a recycled card).
  void show(const std::string& text, bool done);

 private:
  Gtk::Label* icon_;
  Gtk::Label* label_;
};

Gtk::Widget* buildWorkProgressChip(const std::string& text, bool done);

class TaskRow : public ui::HoverRegion {
 public:
  TaskRow();
  // Shows another task in place (a recycled row).
  void show(const Json& task, TaskRowOptions options);
  const Json& task() const { return task_; }
  bool narrow() const { return narrow_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void rebuild();
  void open();

  Json task_;
  TaskRowOptions options_;
  bool narrow_ = false;
  ui::FillBox* fill_ = nullptr;
  sigc::connection relayout_;
};

}  // namespace qv::tasks

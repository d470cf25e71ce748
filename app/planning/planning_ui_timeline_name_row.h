// One row of the project timeline's left column: the fold toggle of a phase, the status dot, the
// title, the first assignee and the progress; a narrow row gives the avatar's and the progress's
// room to the title (the bar shows the progress). Recycled by the timeline's virtual list: show()
// fills it again. Clicking it opens the task.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>
#include <vector>

#include "app/planning/planning_timeline.h"
#include "app/ui_kit/ui_kit_animation.h"

namespace qv::ui {
class UserAvatar;
}

namespace qv::planning {

class TimelineNameRow : public Gtk::EventBox {
 public:
  TimelineNameRow();
  TimelineNameRow(const TimelineRow& row, bool collapsed, std::function<void()> onToggle);

  void show(const TimelineRow& row, bool collapsed, bool selected, std::function<void()> onToggle);
  const std::string& taskId() const { return taskId_; }
  bool selected() const { return selected_; }
  void setNarrow(bool narrow);
  bool narrow() const { return narrow_; }
  // The title ends in "…" for want of room.
  bool titleCut() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void showToggle(bool phase, bool collapsed);
  void showAvatar(const std::vector<Json>& people);

  Gtk::Box box_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Box toggleSlot_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button* toggle_ = nullptr;
  Gtk::EventBox dot_;
  Gtk::Label* title_;
  Gtk::Box avatarSlot_{Gtk::ORIENTATION_HORIZONTAL};
  ui::UserAvatar* avatar_ = nullptr;
  Gtk::Label* progress_;
  std::uint32_t dotArgb_ = 0;
  std::function<void()> onToggle_;
  std::string taskId_;
  bool selected_ = false;
  bool narrow_ = false;
  // The title's font and colour class as last set.
  bool styled_ = false;
  bool phaseStyled_ = false;
  bool doneStyled_ = false;
  ui::Animation highlight_;
};

}  // namespace qv::planning

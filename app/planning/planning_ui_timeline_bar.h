// One row of the project timeline's right area: the task's bar on the day axis, filled by its
// progress, labelled, with a tooltip; an editable bar is moved by its body and stretched by its
// 7 px ends. The row is as wide as the view and paints the part of the axis in view, so a
// years-long axis never makes a window wider than the display allows.
#pragma once

#include <gtkmm/drawingarea.h>

#include <functional>
#include <optional>
#include <string>

#include "app/planning/planning_timeline.h"

namespace qv::planning {

// What every bar row reads from its timeline, owned by the timeline.
struct TimelineBarContext {
  TimelineDays days;
  core::CalendarDate today;
  double offset = 0;  // the body's horizontal scroll position
  std::string selectedId;
  std::string dragTaskId;
  TimelineShift shift;
};

// What a bar row tells its timeline.
struct TimelineBarActions {
  std::function<void(const TimelineRow&, TimelineDragPart)> dragStarted;
  // px since the press, signed, with where the pointer is in root coordinates.
  std::function<void(double distance, double rootX, double rootY)> dragMoved;
  std::function<void(double rootX, double rootY)> dragEnded;  // where the bar was let go
};

// Where a bar sits in its row, in axis coordinates.
struct TimelineBarGeometry {
  TimelineSpan shown;
  double left = 0, width = 0, top = 0, height = 0;
  bool canEdit = false;
  bool handles = false;     // 7 px stretch strips at both ends
  bool insideLabel = false; // the title inside the bar, else right of it
  bool dragging = false;
};
TimelineBarGeometry timelineBarGeometry(const TimelineRow& row, const TimelineBarContext& context);

// The tooltip's lines (untranslated): title, dates or "Chưa xếp lịch", status and percentage,
// assignees, and the note of a phase.
std::string timelineBarTooltip(const TimelineRow& row, const TimelineSpan& shown);

// The drag badge's text: "dd/MM → dd/MM".
std::string timelineBadgeText(const TimelineSpan& shown);

class TimelineBarRow : public Gtk::DrawingArea {
 public:
  TimelineBarRow(const TimelineBarContext& context, TimelineBarActions actions);

  void show(const TimelineRow& row);
  const TimelineRow& row() const { return row_; }
  // Tells the row that the drag or the selection changed (the tooltip follows).
  void refresh();

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_leave_notify_event(GdkEventCrossing* event) override;

 private:
  std::optional<TimelineDragPart> partAt(double x) const;
  void setCursor(const char* name);

  const TimelineBarContext& context_;
  TimelineBarActions actions_;
  TimelineRow row_;
  std::string tooltip_;
  std::optional<TimelineDragPart> pressed_;
  bool pressedOnBar_ = false;
  bool dragging_ = false;
  double pressX_ = 0;
  const char* cursor_ = nullptr;
};

}  // namespace qv::planning

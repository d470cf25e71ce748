// The project timeline: one row per task of a project in parent/child order, the names on the
// left and the bars on a day, week or month axis on the right. Both columns are virtual lists
// that scroll together; the header follows the bars sideways. Editable bars are moved and
// stretched by dragging: the new dates show at once, are sent as "schedule", and go back with
// the server's reason when it refuses.
#pragma once

#include <gtkmm/adjustment.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/planning/planning_timeline.h"
#include "app/planning/planning_ui_timeline_bar.h"
#include "app/ui_kit/ui_kit_animation.h"
#include "app/ui_kit/ui_kit_timeline_painters.h"
#include "engine/toolkit/toolkit_view.h"

namespace Gtk {
class Box;
class Button;
class DrawingArea;
class Label;
class ScrolledWindow;
}  // namespace Gtk

namespace qv {
class VirtualList;
}

namespace qv::planning {

class ProjectTimeline : public View {
 public:
  explicit ProjectTimeline(std::int64_t projectId);
  ~ProjectTimeline() override;

  // Sends the new dates of a dragged bar; nothing when both shifts are 0.
  void commitDrag(const TimelineRow& row, TimelineShift shift);

  // What the screen shows, for its owner and for tests.
  const std::vector<TimelineRow>& rows() const { return rows_; }
  const TimelineDays& days() const { return context_.days; }
  const std::string& scale() const { return scale_; }
  double bodyOffset() const;
  // The body's sideways scroll position (the header follows it).
  Glib::RefPtr<Gtk::Adjustment> bodyAdjustment() const { return hadj_; }
  double shownLeftWidth() const { return shownLeftWidth_; }
  // The names column gives its avatars' and percentages' room to the titles.
  bool narrow() const { return narrow_; }
  VirtualList* nameList() const { return names_; }
  // The time header, none while no chart is shown.
  Gtk::Widget* timeHeader() const;
  TimelineBarRow* barRowOf(const std::string& taskId) const;
  // The bars' virtual list (the names follow it), none while no chart is shown.
  VirtualList* barList() const { return bars_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildChart();
  ui::TimelineAxis paintedAxis(const Gtk::Widget& on) const;
  void update();
  void setScale(const std::string& scale);
  void toggleAllPhases();
  void scrollToToday(bool animate);
  // The first scroll: the scale the body's width allows and a bar in view.
  void openAtFirstBar();
  void paintCaptionInView(const Cairo::RefPtr<Cairo::Context>& cr, const ui::TimelineAxis& axis,
                          ui::TimelineViewport view) const;
  void redrawBars();
  void placeLeftColumn();
  void onBodyAllocated();
  bool onBarsScroll(GdkEventScroll* event);
  void startDrag(const TimelineRow& row, TimelineDragPart part);
  // A bar held or let go off the bars the user sees moves nothing.
  bool onShownBars(double rootX, double rootY);
  void moveDrag(double distance, double rootX, double rootY);
  void endDrag(double rootX, double rootY);

  std::string projectId_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  // Screen state, fresh with every new screen.
  std::string scale_ = "day";
  double leftWidth_ = 300;
  std::set<std::string> collapsed_;
  ScheduleOverrides overrides_;
  std::set<std::string> sending_;  // overrides whose "schedule" is on its way
  std::uint64_t lastAnswer_ = 0;  // the number of the answer last seen
  bool initialScrollDone_ = false;
  bool scaleChosen_ = false;  // by the user; until then the width picks it
  bool opened_ = false;
  std::optional<double> centreDays_;  // kept across a scale change

  // The drag.
  TimelineRow dragRow_;
  TimelineDragPart dragPart_ = TimelineDragPart::body;

  std::vector<TimelineRow> rows_;
  std::size_t total_ = 0;
  TimelineBarContext context_;

  Glib::RefPtr<Gtk::Adjustment> hadj_;
  Gtk::Box* chart_ = nullptr;
  Gtk::Box* scaleSlot_ = nullptr;
  Gtk::Label* summary_ = nullptr;
  Gtk::Button* collapseButton_ = nullptr;
  Gtk::Box* leftColumn_ = nullptr;
  Gtk::Widget* panel_ = nullptr;
  Gtk::DrawingArea* header_ = nullptr;
  Gtk::DrawingArea* grid_ = nullptr;
  Gtk::ScrolledWindow* namesScroll_ = nullptr;
  Gtk::ScrolledWindow* barsScroll_ = nullptr;
  VirtualList* names_ = nullptr;
  VirtualList* bars_ = nullptr;
  bool syncing_ = false;
  double shownLeftWidth_ = 300;
  bool narrow_ = false;
  std::unique_ptr<ui::Animation> todayScroll_;
};

}  // namespace qv::planning

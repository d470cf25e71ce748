/*
 * Shows a project's tasks as names beside bars on a day axis, and lets a bar be dragged to new
 * dates. build turns the answer, the search, the folds and the local date overrides into rows_ and
 * context_.days; buildChart makes the widgets, and update brings them up to date. The lists read
 * rows_ by index, so it must be set before they are reset. hadj_ holds the single sideways
 * position, copied to context_.offset for header, grid, bars and badge. A drag runs through
 * startDrag, moveDrag, endDrag and commitDrag, which shows the new span at once and then sends it.
 */
#include "app/planning/planning_ui_timeline.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrollbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>

#include "app/core/core_text_trim.h"
#include "app/planning/planning_project_page.h"
#include "app/planning/planning_ui_timeline_name_row.h"
#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_form_pieces.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_cursor.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_timeline_painters.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "engine/toolkit/toolkit_visible_point.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::memberOf;
using ui::translateText;

namespace {

// The text form serves as the key everywhere: in collapsed_, overrides_ and sending_, for the
// selection and for the dragged bar.
std::string timelineIdOf(const Json& task) { return jsonTextForm(memberOf(task, "id")); }

// The local midnight of a date, as the painters take their axis.
Glib::DateTime midnightOf(core::CalendarDate d) {
  return Glib::DateTime::create_local(d.year, d.month, d.day, 0, 0, 0);
}

// A drag of the handle asks for 180 to 560, yet the width shown may fall to 120 when the panel is
// too small for the one asked for.
constexpr double kMinLeft = 120, kMaxLeft = 560, kDragMinLeft = 180;
// Below this panel width the names column drops its avatars and percentages.
constexpr double kNarrowPanel = 720;
// Today sits this far from the left edge after the first scroll and "Hôm nay".
constexpr std::int64_t kTodayScrollMs = 250;

Gtk::Widget* centredNote(const std::string& text) {
  auto* label = ui::makeText(text, 13, 400, "qv-fg-muted");
  label->set_line_wrap(true);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_valign(Gtk::ALIGN_CENTER);
  label->set_hexpand(true);
  label->set_vexpand(true);
  return label;
}

}  // namespace

ProjectTimeline::ProjectTimeline(std::int64_t projectId) : projectId_(std::to_string(projectId)) {
  set_hexpand(true);
  set_vexpand(true);
  // The upper bound stays 0 until update knows the days, and the page of 300 holds until
  // onBodyAllocated puts in the grid's real width.
  hadj_ = Gtk::Adjustment::create(0, 0, 0, 34, 300, 300);
  hadj_->signal_value_changed().connect([this] {
    // Every position starts on a whole column, so the first one in view is never cut.
    const double snapped = timelineSnappedOffset(hadj_->get_value(), context_.days.dayWidth,
                                                 hadj_->get_upper() - hadj_->get_page_size());
    // Setting the value makes the signal run again, so this pass stops here and the next one
    // redraws. That ends only because a snapped offset snaps to itself.
    if (snapped != hadj_->get_value()) return hadj_->set_value(snapped);
    context_.offset = hadj_->get_value();
    if (header_) header_->queue_draw();
    if (grid_) grid_->queue_draw();
    redrawBars();
  });
  // Each frame writes the eased value to hadj_, where the handler above snaps it, so the glide
  // also moves by whole columns.
  todayScroll_ = std::make_unique<ui::Animation>(*this, [this] { hadj_->set_value(todayScroll_->value()); });
}

// Idle callbacks and server answers hold their own copy of alive_ and test it before they touch
// this object.
ProjectTimeline::~ProjectTimeline() { *alive_ = false; }

double ProjectTimeline::bodyOffset() const { return hadj_->get_value(); }

Gtk::Widget* ProjectTimeline::timeHeader() const { return header_; }

// Looks only at rows that have a widget now, so a task scrolled far out of view gives null, as
// does a timeline without a chart.
TimelineBarRow* ProjectTimeline::barRowOf(const std::string& taskId) const {
  if (!bars_) return nullptr;
  for (std::size_t i : bars_->rowsWithWidgets()) {
    auto* row = static_cast<TimelineBarRow*>(bars_->widgetFor(i));
    if (row && timelineIdOf(row->row().task) == taskId) return row;
  }
  return nullptr;
}

Gtk::Widget* ProjectTimeline::build() {
  const Holder<TimelineLoad>& timeline = projectTimelineProvider(projectId_);
  // Done in the first build only. Asking again on every failure would make a server that keeps
  // failing reload without end.
  if (!opened_) {
    // A screen opened after a failed load asks again.
    opened_ = true;
    if (scope().read(timeline).error) scope().invalidate(timeline);
  }
  const TimelineLoad load = watch(timeline);
  context_.selectedId = watch(tasks::selectedTaskIdProvider).value_or("");
  const std::string query = core::trimmedText(watch(tasks::taskSearchProvider));
  // Forgets the widgets of the chart that the returned one replaces. hadj_ and its handler outlive
  // them, and that handler, update, redrawBars and barRowOf all test these pointers for null.
  auto noChart = [this](Gtk::Widget* widget) {
    chart_ = nullptr;
    names_ = bars_ = nullptr;
    header_ = grid_ = nullptr;
    barsScroll_ = namesScroll_ = nullptr;
    return widget;
  };
  // A failure replaces everything, also an answer shown before.
  if (load.error) return noChart(centredNote(*load.error));
  if (!load.value) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_size_request(28, 28);
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->start();
    return noChart(spinner);
  }
  const Json& answer = *load.value;
  // A search, a fold or a selection also leads here, with the same answer. Those builds must leave
  // overrides_ alone: after a move succeeds, its override still holds the new dates until the
  // reload arrives.
  if (load.answer != lastAnswer_) {
    lastAnswer_ = load.answer;
    // A new answer holds the server's dates; only a bar whose own request is still on its way
    // keeps its new place, so a reload after one move never puts another moved bar back.
    std::erase_if(overrides_, [this](const auto& entry) { return !sending_.count(entry.first); });
  }
  std::vector<Json> tasks = tasks::mapListAt(answer, "data");
  if (tasks.empty()) return noChart(centredNote(translateText("Dự án chưa có công việc")));
  // Taken before tasks is moved into buildTimelineRows. It counts the whole answer, so the summary
  // can set the rows left by search and folds against it.
  total_ = tasks.size();

  TimelineRowsInput input;
  input.query = query;
  // While the user's id is unknown or comes out as empty text, myUserId stays unset; the watch
  // leads to another build once the bootstrap arrives.
  if (watch(onlyMyTasksProvider)) {
    const std::optional<Json> boot = watch(tasks::taskBootstrapProvider);
    const std::string me = boot ? jsonTextForm(memberOf(memberOf(*boot, "me"), "id")) : "";
    if (!me.empty()) input.myUserId = me;
  }
  input.collapsed = collapsed_;
  input.overrides = overrides_;
  input.today = core::TimeZone::local().today();
  rows_ = buildTimelineRows(std::move(tasks), input);
  context_.today = input.today;
  // The axis is worked out from the rows and the scale, so it comes after rows_ and before update,
  // which needs its width.
  context_.days = timelineDays(rows_, scale_, input.today);

  // The factory runs only when no chart is kept, while update runs every time; whatever can change
  // between builds therefore belongs in update.
  auto& chart = keyedRoot<Gtk::Box>("chart", [this] { return static_cast<Gtk::Box*>(buildChart()); });
  update();
  return &chart;
}

// Makes and wires the widgets without looking at the current rows: both lists start at length 0,
// and the scale slot, the summary and the fold button stay empty until update fills them.
Gtk::Widget* ProjectTimeline::buildChart() {
  chart_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  chart_->set_margin_start(16);
  chart_->set_margin_end(16);
  chart_->set_margin_top(10);
  chart_->set_margin_bottom(12);

  // The toolbar.
  auto* toolbar = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  scaleSlot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  scaleSlot_->set_valign(Gtk::ALIGN_CENTER);
  toolbar->pack_start(*scaleSlot_, false, false);
  auto* today = Gtk::make_managed<Gtk::Button>();
  today->set_relief(Gtk::RELIEF_NONE);
  today->set_valign(Gtk::ALIGN_CENTER);
  today->add(*ui::makeText(translateText("Hôm nay"), 13, 500, "qv-fg-accent"));
  setAccessibleName(*today, translateText("Hôm nay"));
  today->signal_clicked().connect([this] { scrollToToday(true); });
  toolbar->pack_start(*today, false, false);
  summary_ = ui::makeText("", 12, 400, "qv-fg-muted");
  summary_->set_xalign(0);
  // A narrow toolbar wraps the hint rather than cutting it.
  summary_->set_line_wrap(true);
  summary_->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  toolbar->pack_start(*summary_, true, true);
  collapseButton_ = Gtk::make_managed<Gtk::Button>();
  collapseButton_->set_relief(Gtk::RELIEF_NONE);
  collapseButton_->set_valign(Gtk::ALIGN_CENTER);
  collapseButton_->signal_clicked().connect([this] { toggleAllPhases(); });
  toolbar->pack_end(*collapseButton_, false, false);
  chart_->pack_start(*toolbar, false, false);

  // The panel: names, the handle, the axis.
  auto* panel = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.panel, p.border, 1, 12};
  }, ui::Padding{1, 1, 1, 1});
  panel->set_vexpand(true);
  panel_ = panel;
  auto& row = panel->content();

  leftColumn_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  leftColumn_->set_size_request(static_cast<int>(shownLeftWidth_), -1);
  auto* namesHeader = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL);
  // One pixel less than the axis header, left for the divider packed below, so that the first name
  // and the first bar start at the same height.
  namesHeader->set_size_request(-1, kTimelineHeaderHeight - 1);
  auto* caption = ui::makeText(translateText("Công việc"), 12, 400, "qv-fg-muted", true);
  caption->set_margin_start(12);
  caption->set_xalign(0);
  namesHeader->pack_start(*caption, true, true);
  leftColumn_->pack_start(*namesHeader, false, false);
  leftColumn_->pack_start(*ui::buildDivider(), false, false);
  VirtualListRows nameRows;
  nameRows.create = [](int) -> Gtk::Widget* { return Gtk::make_managed<TimelineNameRow>(); };
  nameRows.bind = [this](Gtk::Widget& widget, std::size_t i) {
    const TimelineRow& r = rows_[i];
    const std::string id = timelineIdOf(r.task);
    static_cast<TimelineNameRow&>(widget).setNarrow(narrow_);
    // The id is copied into the callback because r refers into rows_, which the next build
    // replaces. collapsed_ is a plain member that nothing watches, hence the markDirty after each
    // change.
    static_cast<TimelineNameRow&>(widget).show(r, collapsed_.count(id) > 0, id == context_.selectedId, [this, id] {
      if (!collapsed_.erase(id)) collapsed_.insert(id);
      markDirty();
    });
  };
  nameRows.estimateHeight = [](std::size_t) { return kTimelineRowHeight; };
  nameRows.idOf = [this](std::size_t i) { return timelineIdOf(rows_[i].task); };
  names_ = Gtk::make_managed<VirtualList>(0, nameRows);
  names_->setAccessibleName(translateText("Tên công việc"));
  namesScroll_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  // EXTERNAL shows no scrollbar but still lets the column scroll through its adjustment, which
  // sync moves along with the bars. NEVER would make the column ask for the height of all its
  // rows.
  namesScroll_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_EXTERNAL);
  namesScroll_->add(*names_);
  namesScroll_->set_vexpand(true);
  leftColumn_->pack_start(*namesScroll_, true, true);
  row.pack_start(*leftColumn_, false, false);

  // The handle that widens the names.
  auto* handle = Gtk::make_managed<Gtk::EventBox>();
  handle->set_size_request(5, -1);
  handle->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
  auto* line = Gtk::make_managed<Gtk::DrawingArea>();
  line->signal_draw().connect([line](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::setSource(cr, ui::AppPalette::of(*line).border);
    cr->rectangle(2, 0, 1, line->get_allocated_height());
    cr->fill();
    return true;
  });
  handle->add(*line);
  ui::useNamedCursor(*handle, "col-resize");
  setAccessibleName(*handle, translateText("Đổi độ rộng cột công việc"));
  auto drag = std::make_shared<std::optional<std::pair<double, double>>>();  // (pointer x, width) at the press
  handle->signal_button_press_event().connect([this, drag](GdkEventButton* e) {
    if (e->button != 1) return false;
    *drag = std::make_pair(e->x_root, shownLeftWidth_);
    return true;
  });
  handle->signal_motion_notify_event().connect([this, drag](GdkEventMotion* e) {
    if (!*drag) return false;
    // Root coordinates are used because the handle moves with the column, which would shift its
    // own x. Pressed at 500 with a width of 300, the pointer at 560 gives 360, and at 100 it gives
    // -100, raised to 180.
    leftWidth_ = std::clamp((*drag)->second + (e->x_root - (*drag)->first), kDragMinLeft, kMaxLeft);
    placeLeftColumn();
    return true;
  });
  handle->signal_button_release_event().connect([drag](GdkEventButton*) {
    drag->reset();
    return true;
  });
  row.pack_start(*handle, false, false);

  // The axis: the header, the grid under the bars, the sideways bar.
  auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  right->set_hexpand(true);
  header_ = Gtk::make_managed<Gtk::DrawingArea>();
  header_->set_size_request(-1, kTimelineHeaderHeight);
  header_->signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
    const ui::TimelineAxis axis = paintedAxis(*header_);
    const ui::TimelineViewport view{context_.offset, double(header_->get_allocated_width())};
    ui::TimelineHeaderPainter(axis).paintVisible(cr, view, header_->get_allocated_height());
    // Has to follow the header painter, since it paints over part of what that drew.
    paintCaptionInView(cr, axis, view);
    return true;
  });
  right->pack_start(*header_, false, false);

  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->set_vexpand(true);
  grid_ = Gtk::make_managed<Gtk::DrawingArea>();
  grid_->signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::TimelineGridPainter(paintedAxis(*grid_)).paintVisible(cr, {context_.offset, double(grid_->get_allocated_width())},
                                               grid_->get_allocated_height());
    return true;
  });
  // The grid is exactly as wide as the visible part of the axis, so its allocation supplies the
  // page size of hadj_.
  grid_->signal_size_allocate().connect([this](Gtk::Allocation&) { onBodyAllocated(); });
  overlay->add(*grid_);
  VirtualListRows barRows;
  TimelineBarActions actions;
  actions.dragStarted = [this](const TimelineRow& r, TimelineDragPart part) { startDrag(r, part); };
  actions.dragMoved = [this](double distance, double rootX, double rootY) { moveDrag(distance, rootX, rootY); };
  actions.dragEnded = [this](double rootX, double rootY) { endDrag(rootX, rootY); };
  barRows.create = [this, actions](int) -> Gtk::Widget* { return Gtk::make_managed<TimelineBarRow>(context_, actions); };
  barRows.bind = [this](Gtk::Widget& widget, std::size_t i) { static_cast<TimelineBarRow&>(widget).show(rows_[i]); };
  barRows.estimateHeight = [](std::size_t) { return kTimelineRowHeight; };
  barRows.idOf = [this](std::size_t i) { return timelineIdOf(rows_[i].task); };
  bars_ = Gtk::make_managed<VirtualList>(0, barRows);
  bars_->setAccessibleName(translateText("Thanh thời gian"));
  barsScroll_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  barsScroll_->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  barsScroll_->add(*bars_);
  // Connected before the default handler, so a sideways scroll is taken here before the scrolled
  // window can act on it; the others pass through.
  barsScroll_->signal_scroll_event().connect([this](GdkEventScroll* e) { return onBarsScroll(e); }, false);
  overlay->add_overlay(*barsScroll_);
  // The drag badge is drawn over the rows, which take the pointer; it sits above the row's top.
  barsScroll_->signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
    // Connected after the default handler, so the rows are already drawn and the badge lands on
    // top of them.
    if (context_.dragTaskId.empty() || !bars_) return false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (timelineIdOf(rows_[i].task) != context_.dragTaskId) continue;
      const TimelineBarGeometry g = timelineBarGeometry(rows_[i], context_);
      auto layout = Pango::Layout::create(cr);
      layout->set_text(timelineBadgeText(g.shown));
      Pango::FontDescription font;
      font.set_family(ui::kTextFontFamily);
      font.set_absolute_size(10 * PANGO_SCALE);
      layout->set_font_description(font);
      int lw = 0, lh = 0;
      layout->get_pixel_size(lw, lh);
      const double h = lh + 4, w = lw + 10;
      const double x = g.left - context_.offset;
      // Two pixels above the row: with the row at 200, the viewport at 150 and a badge 16 high, y
      // is 32. For a row at the very top of the view it would be -18, so it is held at 0.
      const double y = std::max(0.0, double(bars_->rowTop(i) - bars_->viewportTop()) - 2 - h);
      ui::setSource(cr, ui::AppPalette::of(*barsScroll_).accent);
      ui::roundedRect(cr, x, y, w, h, 4);
      cr->fill();
      ui::setSource(cr, ui::status::white);
      cr->move_to(x + 5, y + 2);
      layout->show_in_cairo_context(cr);
    }
    return false;
  }, true);
  right->pack_start(*overlay, true, true);
  auto* scrollbar = Gtk::make_managed<Gtk::Scrollbar>(hadj_, Gtk::ORIENTATION_HORIZONTAL);
  right->pack_start(*scrollbar, false, false);
  row.pack_start(*right, true, true);
  chart_->pack_start(*panel, true, true);

  // The two columns scroll together, never feeding back.
  auto sync = [this](Gtk::ScrolledWindow* from, Gtk::ScrolledWindow* to) {
    from->get_vadjustment()->signal_value_changed().connect([this, from, to] {
      // Setting the target fires the handler of the opposite direction; without this flag that one
      // could write a clamped value back and pull the source along.
      if (syncing_) return;
      auto source = from->get_vadjustment(), target = to->get_vadjustment();
      // The two lists may differ in height for a moment, so the value is held to the range the
      // target has now.
      const double max = std::max(0.0, target->get_upper() - target->get_page_size());
      const double value = std::clamp(source->get_value(), 0.0, max);
      if (value == target->get_value()) return;
      syncing_ = true;
      target->set_value(value);
      syncing_ = false;
    });
  };
  sync(namesScroll_, barsScroll_);
  sync(barsScroll_, namesScroll_);
  // The badge's place depends on the viewport's top, so a vertical scroll during a drag has to
  // draw it again.
  bars_->verticalAdjustment()->signal_value_changed().connect([this] {
    if (barsScroll_) barsScroll_->queue_draw();
  });
  panel->signal_size_allocate().connect([this](Gtk::Allocation&) {
    // Put off to an idle because placeLeftColumn may ask for a new size, which does not belong
    // inside an allocation. The timeline may be destroyed before the idle runs, hence alive.
    Glib::signal_idle().connect_once([this, alive = alive_] {
      if (*alive) placeLeftColumn();
    });
  });
  return chart_;
}

// Put together for each paint from context_ and the palette of the widget painted on, so a change
// of days, scale or colours needs no more than a redraw.
ui::TimelineAxis ProjectTimeline::paintedAxis(const Gtk::Widget& on) const {
  return {midnightOf(context_.days.origin), context_.days.dayCount, context_.days.dayWidth, scale_,
          &ui::AppPalette::of(on), midnightOf(context_.today)};
}

// Brings the kept widgets in line with rows_, scale_, collapsed_ and context_.days. It does
// nothing without a chart, as when openAtFirstBar runs after a failed load took the chart away.
void ProjectTimeline::update() {
  if (!chart_) return;
  for (Gtk::Widget* child : scaleSlot_->get_children()) delete child;
  auto* select = Gtk::make_managed<tasks::SegmentedSelect<std::string>>(
      scale_,
      tasks::SegmentedSelect<std::string>::Options{
          {"day", translateText("Ngày")}, {"week", translateText("Tuần")}, {"month", translateText("Tháng")}},
      [this](std::string scale) { setScale(scale); });
  scaleSlot_->pack_start(*select, false, false);
  scaleSlot_->show_all();

  summary_->set_text(timelineSummary(rows_.size(), total_));
  for (Gtk::Widget* child : collapseButton_->get_children()) delete child;
  // A single folded phase is enough to make the button open everything, which matches the test in
  // toggleAllPhases.
  const bool none = collapsed_.empty();
  collapseButton_->add(*ui::makeIcon(none ? ui::glyph::chevronUp : ui::glyph::chevronDown, 16, "qv-fg-muted"));
  const std::string tip = translateText(none ? "Thu gọn mọi giai đoạn" : "Mở mọi giai đoạn");
  collapseButton_->set_tooltip_text(tip);
  setAccessibleName(*collapseButton_, tip);
  collapseButton_->show_all();

  const double page = hadj_->get_page_size();
  const double width = context_.days.width();
  // Never below the page, so that upper minus page is never negative; onBarsScroll needs this as
  // the top of its clamp. An axis of 340 in a page of 900 gets 900 and cannot scroll.
  hadj_->set_upper(std::max(width, page));
  if (centreDays_) {
    // Puts the day remembered by setScale back in the middle: day 20 at 34 pixels in a page of 300
    // gives 680 - 150 = 530, before snapping. Near the ends of the axis the clamp wins.
    hadj_->set_value(std::clamp(*centreDays_ * context_.days.dayWidth - page / 2, 0.0, std::max(0.0, width - page)));
    // Used once, so later builds leave the position where the user scrolled it.
    centreDays_.reset();
  } else if (hadj_->get_value() > width - page) {
    // A shorter axis, say after a search, can leave the old position beyond its end.
    hadj_->set_value(std::max(0.0, width - page));
  }
  // The value handler runs only when the value changes, so the offset is also copied here, before
  // the lists and the painters use it.
  context_.offset = hadj_->get_value();
  // Both lists get the same length from the same rows_, which keeps name i beside bar i.
  names_->reset(rows_.size());
  bars_->reset(rows_.size());
  header_->queue_draw();
  grid_->queue_draw();
}

void ProjectTimeline::onBodyAllocated() {
  const double page = grid_->get_allocated_width();
  // GTK hands out such a width before the real layout; taken as the page it would pick the wrong
  // scale and opening position.
  if (page <= 1) return;
  if (page != hadj_->get_page_size()) {
    hadj_->set_page_size(page);
    hadj_->set_page_increment(page);
    hadj_->set_upper(std::max(context_.days.width(), page));
  }
  // The flag is set before the idle runs, so another allocation in between does not ask for the
  // first opening again.
  if (!initialScrollDone_ || (!scaleChosen_ && timelineOpeningScale(page) != scale_)) {
    // A window made narrower or wider opens the chart again on the scale its width allows,
    // until the user picks one. After the frame, once the body knows its width.
    initialScrollDone_ = true;
    Glib::signal_idle().connect_once([this, alive = alive_] {
      if (*alive) openAtFirstBar();
    });
  }
}

void ProjectTimeline::openAtFirstBar() {
  // A body too narrow for the days' bars opens on weeks.
  const std::string scale = timelineOpeningScale(hadj_->get_page_size());
  if (scale != scale_) {
    scale_ = scale;
    // The days must be worked out for the new scale first. update is then called directly, because
    // the set_value below would otherwise be held to the upper bound of the old scale.
    context_.days = timelineDays(rows_, scale_, context_.today);
    update();
  }
  const double page = hadj_->get_page_size();
  // A glide towards today that is still running would overwrite the opening position with its next
  // frame.
  todayScroll_->stop();
  hadj_->set_value(timelineOpeningOffset(context_.days, rows_, context_.today, page, context_.days.width() - page));
}

void ProjectTimeline::paintCaptionInView(const Cairo::RefPtr<Cairo::Context>& cr, const ui::TimelineAxis& axis,
                                         ui::TimelineViewport view) const {
  // The month (the year on the month scale) of the first column in view is named at the left
  // edge when its own caption began left of the view.
  if (axis.dayWidth <= 0 || axis.dayCount <= 0) return;
  // The small addend keeps an offset lying exactly on a column from falling to the previous one
  // through rounding: 2.9999999 columns count as 3. The clamp keeps the index within the axis.
  const int first = std::clamp(static_cast<int>(std::floor(view.left / axis.dayWidth + 1e-6)), 0, axis.dayCount - 1);
  const core::CalendarDate day = axis.columnDay(first);
  const bool byMonth = axis.scale == "month";
  const core::CalendarDate start = byMonth ? core::CalendarDate{day.year, 1, 1} : core::firstOfMonth(day);
  // With 34-pixel days, an axis from 20 March and 5 April first in view, 1 April lies 12 days in,
  // at 408, left of the view at 544. A month that began before the axis gives a negative count, so
  // its caption is taken to start at 0.
  const double captionX = std::max(0, core::daysBetween(axis.columnDay(0), start)) * axis.dayWidth;
  if (captionX >= view.left) return;
  const core::CalendarDate next = byMonth ? core::CalendarDate{day.year + 1, 1, 1} : core::firstOfMonthShifted(start, 1);
  // The width left until the next month or year begins. In the same example 1 May lies 42 days in,
  // at 1428, which leaves 884.
  const double room = core::daysBetween(axis.columnDay(0), next) * axis.dayWidth - view.left;
  const ui::TimelineHeaderLayout layout =
      ui::timelineHeaderLayout(axis, cr, axis.dayCount * axis.dayWidth, header_->get_allocated_height(), view);
  const std::string text =
      byMonth ? std::to_string(day.year)
              : translateText("Tháng {month}/{year}",
                              {{"month", std::to_string(day.month)}, {"year", std::to_string(day.year)}});
  const ui::ClippedLabelOptions look{11, std::max(0.0, room - 10), true, axis.palette->muted};
  // Measured before anything is painted, because the old caption may be covered only when the
  // whole name fits in its place; otherwise the header stays as the painter left it.
  auto probe = Pango::Layout::create(cr);
  probe->set_text(text);
  Pango::FontDescription font;
  font.set_family(ui::kTextFontFamily);
  font.set_absolute_size(11 * PANGO_SCALE);
  font.set_weight(static_cast<Pango::Weight>(600));
  probe->set_font_description(font);
  int tw = 0, th = 0;
  probe->get_pixel_size(tw, th);
  if (tw > room - 10 || layout.split < th) return;
  // The tail of the caption that began left of the view gives way to the whole name.
  ui::setSource(cr, axis.palette->panel);
  // Stops one pixel short of the next caption's start and of the split, so what the painter drew
  // there remains.
  cr->rectangle(0, 0, std::min(room - 1, view.width), layout.split - 1);
  cr->fill();
  ui::drawClippedLabel(axis, cr, text, 6, (layout.split - th) / 2, look);
}

void ProjectTimeline::scrollToToday(bool animate) {
  const double page = hadj_->get_page_size();
  const double target = timelineFirstOffset(context_.days, context_.today, context_.days.width() - page);
  if (!animate) {
    todayScroll_->stop();
    hadj_->set_value(target);
    return;
  }
  // Starts the glide from the present offset, since the user may have scrolled after the animation
  // last ran.
  todayScroll_->set(hadj_->get_value());
  todayScroll_->animateTo(target, kTodayScrollMs, ui::Curve::easeOut());
}

void ProjectTimeline::setScale(const std::string& scale) {
  // Picking the scale already shown leaves scaleChosen_ as it was, so the width of the window may
  // still change the scale.
  if (scale == scale_) return;
  scaleChosen_ = true;
  // Worked out with the old day width, before build replaces it. Offset 340 with a page of 300 and
  // 34-pixel days gives 490 / 34, about 14.4 days from the start of the axis; update centres that
  // point on the new scale.
  centreDays_ = (hadj_->get_value() + hadj_->get_page_size() / 2) / context_.days.dayWidth;
  scale_ = scale;
  markDirty();
}

void ProjectTimeline::toggleAllPhases() {
  if (collapsed_.empty()) {
    // Folds only the phases that have a row now; one left out by the search stays open.
    for (const TimelineRow& r : rows_) {
      if (tasks::flagOf(r.task, "is_phase")) collapsed_.insert(timelineIdOf(r.task));
    }
  } else {
    collapsed_.clear();
  }
  markDirty();
}

void ProjectTimeline::placeLeftColumn() {
  if (!leftColumn_ || !panel_) return;
  const double panelWidth = panel_->get_allocated_width();
  // The names take at most 42% of the panel, itself held between 120 and 560: a wish of 500 shows
  // as 420 in a panel of 1000, and in one of 200 the limit of 84 is raised to 120. leftWidth_
  // keeps the wish, so a wider window gives the width back.
  const double shown = std::clamp(leftWidth_, kMinLeft, std::clamp(0.42 * panelWidth, kMinLeft, kMaxLeft));
  const bool narrow = panelWidth < kNarrowPanel;
  if (narrow != narrow_ && names_) {
    narrow_ = narrow;
    // Rows that have a widget are told at once; the others get the flag when they are bound.
    for (std::size_t i : names_->rowsWithWidgets()) {
      if (auto* name = static_cast<TimelineNameRow*>(names_->widgetFor(i))) name->setNarrow(narrow_);
    }
  }
  int requested = 0, unused = 0;
  leftColumn_->get_size_request(requested, unused);
  // Each allocation of the panel leads here, and a new size request leads to another allocation;
  // leaving on an unchanged width ends that circle.
  if (shown == shownLeftWidth_ && requested == static_cast<int>(shown)) return;
  shownLeftWidth_ = shown;
  leftColumn_->set_size_request(static_cast<int>(shown), -1);
}

// Handles only the sideways part. Returning false on a plain vertical scroll hands it on to the
// scrolled window.
bool ProjectTimeline::onBarsScroll(GdkEventScroll* e) {
  double dx = 0, dy = 0;
  if (e->direction == GDK_SCROLL_SMOOTH) {
    dx = e->delta_x;
    dy = e->delta_y;
  } else if (e->direction == GDK_SCROLL_LEFT || e->direction == GDK_SCROLL_RIGHT) {
    dx = e->direction == GDK_SCROLL_LEFT ? -1 : 1;
  } else if (e->state & GDK_SHIFT_MASK) {
    dx = e->direction == GDK_SCROLL_UP ? -1 : 1;
  }
  // Shift turns a smooth vertical scroll sideways. A wheel step with Shift already has its dx from
  // above, so it is not swapped again.
  if ((e->state & GDK_SHIFT_MASK) && dx == 0) std::swap(dx, dy);
  if (dx == 0) return false;
  // The same measure GTK's scrolled windows use: a page of 1000 moves by 100 for each unit of dx.
  const double step = std::pow(hadj_->get_page_size(), 2.0 / 3.0);
  hadj_->set_value(std::clamp(hadj_->get_value() + dx * step, 0.0, hadj_->get_upper() - hadj_->get_page_size()));
  return true;
}

// Rows without a widget need no refresh, as they are drawn from context_ once they are bound. The
// scroller is redrawn as well because it paints the badge.
void ProjectTimeline::redrawBars() {
  if (!bars_) return;
  for (std::size_t i : bars_->rowsWithWidgets()) {
    if (auto* row = static_cast<TimelineBarRow*>(bars_->widgetFor(i))) row->refresh();
  }
  if (barsScroll_) barsScroll_->queue_draw();
}

void ProjectTimeline::startDrag(const TimelineRow& row, TimelineDragPart part) {
  // A copy, because a build during the drag may replace rows_, while commitDrag has to shift the
  // row as it was at the press.
  dragRow_ = row;
  dragPart_ = part;
  context_.dragTaskId = timelineIdOf(row.task);
  context_.shift = {};
  redrawBars();
}

bool ProjectTimeline::onShownBars(double rootX, double rootY) {
  return barsScroll_ && rootPointShownOn(*barsScroll_, rootX, rootY);
}

// Runs for each pointer move but redraws only when the shift changes, so movement within the same
// day ends at the comparison.
void ProjectTimeline::moveDrag(double distance, double rootX, double rootY) {
  // Held off the bars the user sees, the bar shows where it stays when let go there: in place.
  const TimelineShift shift =
      onShownBars(rootX, rootY) ? timelineShiftFor(dragPart_, distance, context_.days.dayWidth) : TimelineShift{};
  // The bar and its badge jump day by day.
  if (shift == context_.shift) return;
  context_.shift = shift;
  redrawBars();
}

void ProjectTimeline::endDrag(double rootX, double rootY) {
  // The point of release is tested again, so letting go outside the bars moves nothing. The shift
  // is read before context_ is cleared below.
  const TimelineShift shift = onShownBars(rootX, rootY) ? context_.shift : TimelineShift{};
  context_.dragTaskId.clear();
  context_.shift = {};
  redrawBars();
  commitDrag(dragRow_, shift);
}

void ProjectTimeline::commitDrag(const TimelineRow& row, TimelineShift shift) {
  // Without a shift there is nothing to send: this covers a bar brought back to its day as well as
  // one let go outside the bars.
  if (shift == TimelineShift{}) return;
  const std::string id = timelineIdOf(row.task);
  const TimelineSpan span = shiftedSpan(row, shift);
  // The override makes the next build show the new dates without waiting for the server, and the
  // entry in sending_ keeps it through answers that arrive before this request is done.
  overrides_[id] = span;
  sending_.insert(id);
  markDirty();
  Scope* scope = &this->scope();
  auto answered = [this, alive = alive_, scope, id](server::Outcome outcome) {
    // Whatever the outcome, the request is no longer on its way, so the next new answer may drop
    // the override.
    if (*alive) sending_.erase(id);
    // The override stays after a success, and build drops it when the reloaded answer comes;
    // erasing it here would put the bar back on its old dates until then.
    if (outcome.ok()) {
      // The reloaded answer replaces the new dates.
      if (!scope->disposed()) tasks::bumpTaskRefresh(*scope);
      if (*alive) markDirty();
      return;
    }
    // A refused move puts the bar back, with the server's reason; after the screen closed, nothing.
    if (!*alive) return;
    // Without the override the next build takes the dates from the answer again.
    overrides_.erase(id);
    markDirty();
    ui::showSnack(*this, server::errorText(*outcome.failure));
  };
  try {
    tasks::callTaskApi(*scope, "schedule", timelineScheduleBody(id, span), std::move(answered));
  } catch (const std::exception& error) {
    // A call that throws while starting is undone like a refused move, so that neither the
    // override nor the mark in sending_ is left behind.
    sending_.erase(id);
    overrides_.erase(id);
    markDirty();
    ui::showSnack(*this, error.what());
  }
}

}  // namespace qv::planning

/*
 * Lays out the widgets of a timeline name row once and refills them in place, so that a recycled
 * row changes only text, colours and visibility. The default constructor packs the toggle slot,
 * dot, title, avatar slot and progress. show() must run before the row stands for a task, as a
 * click is ignored while the task id is empty. The toggle and the avatar are made at first need,
 * then hidden or shown. A click on the row writes its task id to the surrounding scope.
 */
#include "app/planning/planning_ui_timeline_name_row.h"

#include <glibmm/markup.h>
#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_delayed_tooltip.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::memberOf;

namespace {

constexpr std::int64_t kNameTooltipMs = 600;

// A null member gives an empty string, not the text form of null; a number comes out as its
// digits.
std::string nameRowTextOf(const Json& task, const char* key) {
  const Json& value = memberOf(task, key);
  return value.is_null() ? std::string() : jsonTextForm(value);
}

// A 7 px round dot in a colour of its own.
class StatusDot : public Gtk::DrawingArea {
 public:
  // Centring keeps the box from stretching the dot to the row's height; the circle is drawn at a
  // fixed centre of 3.5, 3.5.
  StatusDot() { set_size_request(7, 7); set_valign(Gtk::ALIGN_CENTER); }
  void setColour(std::optional<ui::AppColor> colour) {
    colour_ = colour;
    queue_draw();
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    // The palette is asked at draw time, so a dot without a colour follows the theme.
    ui::setSource(cr, colour_.value_or(ui::AppPalette::of(*this).muted));
    cr->arc(3.5, 3.5, 3.5, 0, 2 * M_PI);
    cr->fill();
    return true;
  }

 private:
  std::optional<ui::AppColor> colour_;
};

}  // namespace

TimelineNameRow::TimelineNameRow() : highlight_(*this, [this] { queue_draw(); }) {
  set_visible_window(false);
  // The row's event window lies below its children, so the toggle button gets its clicks before
  // the row does.
  set_above_child(false);
  set_size_request(-1, kTimelineRowHeight);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  box_.set_margin_end(10);
  // The slot keeps its 18 px when the toggle is hidden, so titles of equal depth line up for
  // phases and tasks.
  toggleSlot_.set_size_request(18, -1);
  box_.pack_start(toggleSlot_, false, false);
  // The dot must stay the second child of the box: show() fetches it by position.
  auto* dot = Gtk::make_managed<StatusDot>();
  box_.pack_start(*dot, false, false);
  title_ = ui::makeText("", 12.5, 400, {}, true);
  title_->set_xalign(0);
  box_.pack_start(*title_, true, true);
  box_.pack_start(avatarSlot_, false, false);
  progress_ = ui::makeText("", 11, 400, "qv-fg-muted");
  progress_->set_size_request(38, -1);
  progress_->set_xalign(1);
  box_.pack_start(*progress_, false, false);
  add(box_);
  // The toggle and the avatar come and go with each row; show() shows them itself. The avatar's
  // and the progress's slots follow setNarrow() alone, whatever shows the list again.
  show_all();
  // Set after show_all() above, which would otherwise skip both and leave them hidden until
  // setNarrow(false).
  avatarSlot_.set_no_show_all(true);
  progress_->set_no_show_all(true);
  signal_button_release_event().connect([this](GdkEventButton* event) {
    if (event->button != 1 || taskId_.empty()) return false;
    Scope* scope = scopeAround(*this);
    if (scope && !scope->disposed()) scope->set(tasks::selectedTaskIdProvider, std::optional<std::string>(taskId_));
    return true;
  });
  ui::useHandCursor(*this);
}

TimelineNameRow::TimelineNameRow(const TimelineRow& row, bool collapsed, std::function<void()> onToggle) : TimelineNameRow() {
  show(row, collapsed, false, std::move(onToggle));
}

void TimelineNameRow::show(const TimelineRow& row, bool collapsed, bool selected, std::function<void()> onToggle) {
  const Json& task = row.task;
  taskId_ = jsonTextForm(memberOf(task, "id"));
  // The toggle's click handler is connected once and reads this member, so a recycled row folds
  // the phase it shows now.
  onToggle_ = std::move(onToggle);
  const bool phase = tasks::flagOf(task, "is_phase");
  const bool done = tasks::flagOf(task, "is_done");
  // Depth 0 starts at 8 px, depth 2 at 8 + 32 = 40 px.
  box_.set_margin_start(8 + 16 * row.depth);

  showToggle(phase, collapsed);

  auto* dot = static_cast<StatusDot*>(box_.get_children().at(1));
  const Json& colour = memberOf(task, "status_color");
  // 0 stands for no usable colour and leaves the dot muted.
  const std::uint32_t argb = tasks::parseArgbColor(colour, 0);
  dot->setColour(argb ? std::optional<ui::AppColor>(tasks::argbColour(argb)) : std::nullopt);

  const std::string text = nameRowTextOf(task, "text");
  // Escaped before the strike tags are added: "a < b" stays text while "<s>" works as markup.
  std::string markup = Glib::Markup::escape_text(text);
  if (done && !phase) markup = "<s>" + markup + "</s>";
  title_->set_markup(markup);
  // Font and colour class change only with the kind of row: restyling a label is not free.
  if (!styled_ || phase != phaseStyled_) ui::setFont(*title_, 12.5, phase ? 500 : 400);
  if (!styled_ || done != doneStyled_) ui::setColourClass(*title_, done ? "qv-fg-muted" : "");
  styled_ = true;
  phaseStyled_ = phase;
  doneStyled_ = done;
  ui::setDelayedTooltip(*this, nameRowTextOf(task, "uid") + " · " + nameRowTextOf(task, "status_name"), kNameTooltipMs);
  setAccessibleName(*this, text);

  showAvatar(tasks::mapListAt(task, "assigned_users"));
  progress_->set_text(std::to_string(timelinePercent(task)) + "%");
  // Compared with the previous state, so refilling a row with the same selection starts no new
  // animation.
  if (selected != selected_) highlight_.animateTo(selected ? 1 : 0, 200, ui::Curve::easeOut());
  selected_ = selected;
}

void TimelineNameRow::setNarrow(bool narrow) {
  narrow_ = narrow;
  // Hides the slot, while showAvatar() hides the avatar inside it; neither undoes the other's
  // choice.
  avatarSlot_.set_visible(!narrow);
  progress_->set_visible(!narrow);
}

// Reads the label's current layout, so the answer holds for the width the title was last given.
bool TimelineNameRow::titleCut() const { return title_->get_layout()->is_ellipsized(); }

void TimelineNameRow::showToggle(bool phase, bool collapsed) {
  if (!phase) {
    if (toggle_) toggle_->hide();
    return;
  }
  const std::string name = ui::translateText(collapsed ? "Mở giai đoạn" : "Thu gọn giai đoạn");
  const char32_t glyph = collapsed ? ui::glyph::chevronRight : ui::glyph::chevronDown;
  if (!toggle_) {
    toggle_ = ui::makeIconButton(glyph, 14, name);
    toggle_->get_style_context()->add_class("qv-fg-muted");
    toggle_->signal_clicked().connect([this] {
      if (onToggle_) onToggle_();
    });
    toggleSlot_.pack_start(*toggle_, false, false);
    toggle_->show_all();
    return;
  }
  // An existing toggle is relabelled in place; its tooltip and accessible name must change along
  // with the glyph.
  if (auto* icon = dynamic_cast<Gtk::Label*>(toggle_->get_child())) icon->set_text(ui::iconText(glyph));
  toggle_->set_tooltip_text(name);
  setAccessible(*toggle_, name, AccessibleRole::pushButton);
  toggle_->show();
}

void TimelineNameRow::showAvatar(const std::vector<Json>& people) {
  if (people.empty()) {
    if (avatar_) avatar_->hide();
    return;
  }
  std::string names;
  // Only the first person gets an avatar; the tooltip names all of them, joined by commas.
  for (const Json& person : people) names += (names.empty() ? "" : ", ") + nameRowTextOf(person, "name");
  if (!avatar_) {
    avatar_ = Gtk::make_managed<ui::UserAvatar>(std::string(), std::nullopt, std::nullopt, 18);
    avatar_->set_valign(Gtk::ALIGN_CENTER);
    avatarSlot_.pack_start(*avatar_, false, false);
  }
  avatar_->show(nameRowTextOf(people.front(), "name"), std::nullopt, std::nullopt);
  avatar_->set_tooltip_text(names);
  // UserAvatar's own show() hides the widget's by name, so the qualified call is needed to bring
  // back an avatar hidden by an earlier row.
  avatar_->Gtk::Widget::show();
}

bool TimelineNameRow::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& p = ui::AppPalette::of(*this);
  const double w = get_allocated_width(), h = get_allocated_height();
  if (highlight_.value() > 0) {
    // The tint follows the animation: half way it has 0.04 opacity, at the end 0.08.
    ui::setSource(cr, p.accent.withOpacity(0.08 * highlight_.value()));
    cr->rectangle(0, 0, w, h);
    cr->fill();
  }
  ui::setSource(cr, p.border.withOpacity(0.5));
  cr->rectangle(0, h - 1, w, 1);
  cr->fill();
  // The base class draws the children, so it comes last to keep them above the tint and the line.
  return Gtk::EventBox::on_draw(cr);
}

}  // namespace qv::planning

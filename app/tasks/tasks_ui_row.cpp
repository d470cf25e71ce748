/*
 * Builds task list rows and the chips they share from a task's JSON. TaskRow::show() stores the
 * task and its options and runs rebuild(), which destroys the children of fill_ and packs new ones
 * from task_, options_ and narrow_. A width change across the narrow limit ends in the same
 * rebuild(), while hovering just repaints fill_. A tap goes through open(), which writes the
 * task's id to the selected-task provider of the surrounding scope. The builders return managed
 * widgets, so the container they are packed into owns them.
 */
#include "app/tasks/tasks_ui_row.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_work_spec.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// An icon and a muted count, as the checklist and comment counters show.
Gtk::Widget* mutedCounter(char32_t glyph, const std::string& text) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
  box->pack_start(*ui::makeIcon(glyph, 13, "qv-fg-muted"), false, false);
  box->pack_start(*ui::makeText(text, 11.5, 400, "qv-fg-muted"), false, false);
  return box;
}

// maxWidth is in pixels, but GTK limits a label in characters: 200 becomes 28 characters and 180
// becomes 25. Longer text is ellipsized.
Gtk::Label* cappedMutedText(const std::string& text, int maxWidth) {
  auto* label = ui::makeText(text, 11.5, 400, "qv-fg-muted", true);
  label->set_max_width_chars(maxWidth / 7);  // about 7 px a character at this size
  return label;
}

}  // namespace

// The painter reads colour_ and radius_ through this each time it is called, so a later colour
// change needs no new painter. The base is constructed before both members, so the painter must
// not be called until this constructor has initialized them.
TintedChip::TintedChip(Gtk::Widget* inner, const ui::AppColor& colour, double radius)
    : ui::PaintedBox(
          Gtk::ORIENTATION_HORIZONTAL, 4,
          [this](const ui::AppPalette&) {
            return ui::BoxDecoration{colour_.withOpacity(0.12), ui::status::clear, 0, radius_};
          },
          ui::Padding{7, 2, 7, 2}),
      colour_(colour),
      radius_(radius) {
  // WorkProgressChip passes nullptr here and packs its own row into content().
  if (inner) content().pack_start(*inner, false, false);
  set_valign(Gtk::ALIGN_CENTER);
}

// An equal colour returns early and costs no repaint. Otherwise queue_draw() is enough, because
// the painter picks up colour_ when it next draws.
void TintedChip::setColour(const ui::AppColor& colour) {
  if (colour == colour_) return;
  colour_ = colour;
  queue_draw();
}

Gtk::Widget* buildTintedChip(Gtk::Widget* content, const ui::AppColor& colour, double radius) {
  return Gtk::make_managed<TintedChip>(content, colour, radius);
}

// One colour serves the dot, the label and the tinted background. The clock keeps the waiting
// colour whatever the status is, so a pending change stands out on each pill.
Gtk::Widget* buildTaskStatusPill(const std::string& label, const ui::AppColor& colour, bool pending) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  // A 6 by 6 box with a corner radius of 3 comes out as a full circle.
  auto* dot = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [colour](const ui::AppPalette&) {
    return ui::BoxDecoration{colour, ui::status::clear, 0, 3};
  });
  dot->set_size_request(6, 6);
  dot->set_valign(Gtk::ALIGN_CENTER);
  content->pack_start(*dot, false, false);
  content->pack_start(*ui::makeColouredText(label, 11, 500, colour), false, false);
  if (pending) {
    auto* mark = ui::makeColouredIcon(ui::glyph::clock, 12, ui::status::waiting);
    mark->set_tooltip_text(translateText("Đang chờ duyệt đổi trạng thái"));
    content->pack_start(*mark, false, false);
  }
  return buildTintedChip(content, colour, 6);
}

// The result may be nullptr, so a caller has to test it before packing, as TaskRow::rebuild()
// does.
Gtk::Widget* buildPriorityFlag(const Json& priority) {
  // A level without an entry (7) still flags, in level 2's colour.
  if (wholeNumberOf(priority, 2) <= 2) return nullptr;
  const TaskLevel& level = priorityLevel(priority);
  auto* flag = ui::makeColouredIcon(ui::glyph::priorityFlag, 14, argbColour(level.argb));
  flag->set_tooltip_text(translateText("Ưu tiên: {label}", {{"label", translateText(level.label)}}));
  return flag;
}

namespace {

ui::AppColor workProgressColour(bool done) { return done ? ui::status::success : ui::status::waiting; }

}  // namespace

WorkProgressChip::WorkProgressChip(const std::string& text, bool done)
    : TintedChip(nullptr, workProgressColour(done), 5),
      icon_(ui::makeIcon(ui::glyph::workPending, 12)),
      label_(ui::makeColouredText("", 11, 500, ui::status::waiting, true)) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->pack_start(*icon_, false, false);
  label_->set_max_width_chars(28);
  row->pack_start(*label_, false, false);
  content().pack_start(*row, false, false);
  show(text, done);
}

// The background, icon and label each hold a colour of their own, so all three are set together.
// Leaving one out would let a reused chip keep part of its previous state, such as a green icon on
// an amber background.
void WorkProgressChip::show(const std::string& text, bool done) {
  const ui::AppColor colour = workProgressColour(done);
  setColour(colour);
  icon_->set_text(ui::iconText(done ? ui::glyph::cardApproved : ui::glyph::workPending));
  ui::setTextColour(*icon_, colour);
  label_->set_text(text);
  ui::setTextColour(*label_, colour);
}

Gtk::Widget* buildWorkProgressChip(const std::string& text, bool done) {
  return Gtk::make_managed<WorkProgressChip>(text, done);
}

// fill_ is created once and lasts as long as the row, and rebuild() replaces just what is inside
// it. Its painter and the tap handler look at the row's members when they run, so neither has to
// be connected again after show().
TaskRow::TaskRow() : ui::HoverRegion("", AccessibleRole::listItem, [this] { open(); }) {
  fill_ = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 10, 100, [this](const ui::AppPalette& p) {
    // Selection is tested before hover, so a selected row keeps its accent fill while the pointer
    // is over it.
    if (options_.selected) return p.accent.withOpacity(0.08);
    return hovered() ? p.selectedFill : ui::status::clear;
  });
  fill_->set_margin_bottom(2);
  add(*fill_);
  setOnHoverChanged([this](bool) { fill_->refresh(); });
}

// narrow_ is left as it was: a reused row is first laid out for its last known width, and
// on_size_allocate() corrects that if the width has changed sides.
void TaskRow::show(const Json& task, TaskRowOptions options) {
  task_ = task;
  options_ = std::move(options);
  rebuild();
}

// Without a live scope or an id the tap does nothing. An empty id must not reach the provider,
// where it would count as a selected task rather than as none.
void TaskRow::open() {
  Scope* scope = scopeAround(*this);
  const std::string id = jsonTextForm(memberOf(task_, "id"));
  if (!scope || scope->disposed() || id.empty()) return;
  scope->set(selectedTaskIdProvider, std::optional<std::string>(id));
}

// The flag is compared rather than the width, so resizing within one layout rebuilds nothing. A
// width of exactly 460 counts as wide. While one idle callback is pending, further allocations add
// no second one.
void TaskRow::on_size_allocate(Gtk::Allocation& allocation) {
  ui::HoverRegion::on_size_allocate(allocation);
  const bool narrow = allocation.get_width() < kNarrowTaskRowWidth;
  if (narrow == narrow_ || relayout_.connected()) return;
  // Laid out again on idle: a row never changes its children while it is being allocated.
  relayout_ = Glib::signal_idle().connect([this] {
    // The width is read again because more allocations may have come in before idle. If a row goes
    // from 470 to 450 and back to 465, now equals narrow_ and the rebuild is skipped.
    const bool now = get_allocated_width() < kNarrowTaskRowWidth;
    if (now != narrow_) {
      narrow_ = now;
      rebuild();
    }
    // Returning false removes the idle source, so relayout_ reads as disconnected and the next
    // crossing can schedule a new one.
    return false;
  });
}

void TaskRow::rebuild() {
  destroyChildren(*fill_);
  fill_->refresh();
  const Json& task = task_;
  const std::string title = jsonTextForm(memberOf(task, "title"));
  setAccessibleName(*this, title);
  const bool done = flagOf(task, "is_done");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->set_margin_start(10);
  row->set_margin_end(10);
  row->set_margin_top(8);
  row->set_margin_bottom(8);

  const Json& tree = memberOf(task, "tree");
  // Rows without a tree object get no lead at all. In a tree the lead takes 24 + 34 = 58 px at the
  // top level and 22 + 58 = 80 px on any level below it.
  if (tree.is_object()) {
    if (wholeNumberOf(memberOf(tree, "depth")) >= 1) {
      auto* indent = Gtk::make_managed<Gtk::Box>();
      indent->set_size_request(kTreeIndentPx, -1);
      row->pack_start(*indent, false, false);
    }
    // The fold button's slot is as wide on every row, whatever the button measures.
    auto* slot = Gtk::make_managed<ui::WidthLimit>();
    slot->setMaxWidth(kFoldSlotPx);
    slot->set_size_request(kFoldSlotPx, -1);
    const std::int64_t kids = wholeNumberOf(memberOf(tree, "kids"));
    // The button needs both children and a callback. Otherwise the slot stays empty but keeps its
    // width.
    if (kids >= 1 && options_.onToggleCollapse) {
      auto* fold = ui::makeIconButton(options_.collapsed ? ui::glyph::chevronRight : ui::glyph::chevronDown, 14,
                                      options_.collapsed ? "Mở " + std::to_string(kids) + " việc con"
                                                         : translateText("Thu gọn việc con"));
      fold->set_tooltip_text(options_.collapsed ? "Mở " + std::to_string(kids) + " việc con"
                                                : translateText("Thu gọn việc con"));
      fold->set_size_request(22, 22);
      fold->set_valign(Gtk::ALIGN_CENTER);
      // The click handler holds its own copy of the callback, so it does not depend on options_,
      // which the next show() replaces.
      auto toggle = options_.onToggleCollapse;
      fold->signal_clicked().connect([toggle] { toggle(); });
      slot->add(*fold);
    }
    row->pack_start(*slot, false, false);
    const std::string no = jsonTextForm(memberOf(tree, "no"));
    auto* number = ui::makeText(no, 11.5, 400, "qv-fg-muted", true);
    number->set_xalign(0);
    number->set_tooltip_text(no);
    auto* numberBox = Gtk::make_managed<ui::WidthLimit>();
    numberBox->setMaxWidth(kOutlineNumberPx);
    numberBox->set_size_request(kOutlineNumberPx, -1);
    numberBox->add(*number);
    row->pack_start(*numberBox, false, false);
  }

  // This colour goes to the open circle and to the status pill. A done task swaps the circle for a
  // green check, but its pill keeps the status colour.
  const ui::AppColor statusColour = argbColour(parseArgbColor(memberOf(task, "status_color")));
  auto* mark = done ? ui::makeColouredIcon(ui::glyph::checkCircle, 17, ui::status::success)
                    : ui::makeColouredIcon(ui::glyph::openCircle, 17, statusColour);
  mark->set_valign(Gtk::ALIGN_START);
  row->pack_start(*mark, false, false);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  column->set_margin_start(12);
  auto* titleLabel = ui::makeText(title, 13.5, 400, done ? "qv-fg-muted" : "qv-fg-text", true);
  titleLabel->set_xalign(0);
  if (done) {
    // Setting attributes replaces the label's whole list, so the list has to carry the 13.5 / 400
    // font along with the strikethrough.
    auto* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_attr_list_splice(attributes, ui::newFontAttributes(13.5, 400, nullptr), 0, 0);
    gtk_label_set_attributes(titleLabel->gobj(), attributes);
    pango_attr_list_unref(attributes);
  }
  column->pack_start(*titleLabel, false, false);

  auto* line = Gtk::make_managed<ui::WrapRow>(8, 3);
  // Skips null items, so a builder with nothing to show can be passed straight in. The order of
  // the put() calls is the order of the chips on the wrapping line.
  auto put = [line](Gtk::Widget* item) {
    if (item) line->add(*item);
  };
  put(buildTaskStatusPill(jsonTextForm(memberOf(task, "status_name")), statusColour, flagOf(task, "pending_approval")));
  const Json& type = memberOf(task, "task_type");
  // A missing type and the type "normal" both show no badge, so the badge marks just the special
  // kinds.
  if (!type.is_null() && jsonTextForm(type) != "normal") {
    Scope* scope = scopeAround(*this);
    // The badge's text and colour are looked up with the bootstrap data of the scope. A row
    // outside any scope passes nullopt and still gets a style.
    const TaskTypeStyle style = taskTypeStyle(scope ? scope->read(taskBootstrapProvider) : std::nullopt, type);
    put(buildTintedChip(ui::makeColouredText(style.badge, 10.5, 500, argbColour(style.argb)), argbColour(style.argb), 5));
  }
  const Json& project = memberOf(task, "project");
  if (options_.showProject && project.is_object()) {
    auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto* avatar = Gtk::make_managed<TaskPersonAvatar>(project, 14);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    chip->pack_start(*avatar, false, false);
    chip->pack_start(*cappedMutedText(jsonTextForm(memberOf(project, "name")), 200), false, false);
    put(chip);
  }
  const Json& phase = memberOf(task, "phase");
  const std::string phaseTitle = jsonTextForm(memberOf(phase, "title"));
  // The phase appears on top-level rows alone. Rows below sit under their parent in the tree and
  // do not repeat it.
  if (options_.showPhase && wholeNumberOf(memberOf(tree, "depth")) == 0 && phase.is_object() && !phaseTitle.empty()) {
    auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    chip->pack_start(*ui::makeIcon(ui::glyph::phase, 12, "qv-fg-muted"), false, false);
    chip->pack_start(*cappedMutedText(phaseTitle, 180), false, false);
    chip->set_tooltip_text(translateText("Thuộc: {parentTitle}", {{"parentTitle", phaseTitle}}));
    put(chip);
  }
  const std::int64_t subs = wholeNumberOf(memberOf(task, "sub_count"));
  // The percentage is the task's own progress field and is not worked out from the counts. With
  // sub_done 2, sub_count 5 and progress 55 the chip reads "2/5 · 55%".
  if (subs > 0) {
    const std::string subsDone = std::to_string(wholeNumberOf(memberOf(task, "sub_done")));
    const std::string progress = std::to_string(wholeNumberOf(memberOf(task, "progress")));
    auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
    chip->pack_start(*ui::makeIcon(ui::glyph::subtasks, 12, "qv-fg-accent"), false, false);
    chip->pack_start(*ui::makeText(subsDone + "/" + std::to_string(subs) + " · " + progress + "%", 11.5, 500,
                                   "qv-fg-accent"),
                     false, false);
    chip->set_tooltip_text(translateText("{subsDone}/{subs} việc con đã xong · tiến độ gộp {progress}%",
                                         {{"subsDone", subsDone}, {"subs", std::to_string(subs)}, {"progress", progress}}));
    put(chip);
  }
  const Json& work = memberOf(task, "work");
  // No progress text means no chip, whatever the work's "done" flag says.
  if (const auto progress = checklistProgressText(work)) put(buildWorkProgressChip(*progress, flagOf(work, "done")));
  const std::int64_t checklistTotal = wholeNumberOf(memberOf(task, "checklist_total"));
  if (checklistTotal > 0) {
    put(mutedCounter(ui::glyph::checklist, std::to_string(wholeNumberOf(memberOf(task, "checklist_done"))) + "/" +
                                               std::to_string(checklistTotal)));
  }
  const std::int64_t comments = wholeNumberOf(memberOf(task, "comments_count"));
  if (comments > 0) put(mutedCounter(ui::glyph::comment, std::to_string(comments)));
  column->pack_start(*line, false, false);
  row->pack_start(*column, true, true);

  if (auto* flag = buildPriorityFlag(memberOf(task, "priority"))) {
    flag->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*flag, false, false);
  }
  // A label without a tone is drawn as plain, for which the row's muted text colour is handed in.
  const DueLabel due = dueLabel(task);
  auto* dueText = ui::makeColouredText(due.text, 12, 400,
                                       dueToneColour(due.tone.value_or(DueTone::plain), ui::mutedTextColor(*this)), true);
  dueText->set_xalign(1);
  // A requested width is a minimum, so short and empty due texts still take up the column and the
  // flags before it stay aligned.
  dueText->set_size_request(narrow_ ? 62 : 96, -1);
  dueText->set_margin_start(narrow_ ? 6 : 10);
  dueText->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*dueText, false, false);
  // As wide as the fullest stack (the 62 / 40 px of a box would not hold three faces and the
  // "+n" one), so the due dates and flags of all rows line up.
  const int mostShown = narrow_ ? 1 : 3;
  auto* people = Gtk::make_managed<Gtk::Box>();
  people->set_size_request(AvatarStack::widestFor(kAssigneeAvatarPx, mostShown), -1);
  people->set_margin_start(narrow_ ? 6 : 12);
  // The stack is pushed to the right end of the reserved width, so with a single assignee the free
  // space falls on the left.
  auto* stack = Gtk::make_managed<AvatarStack>(mapListAt(task, "assignees"), kAssigneeAvatarPx, mostShown);
  stack->set_halign(Gtk::ALIGN_END);
  stack->set_valign(Gtk::ALIGN_CENTER);
  people->pack_end(*stack, false, false);
  row->pack_start(*people, false, false);
  fill_->pack_start(*row, true, true);
  // New GTK 3 widgets start hidden, so without this call the rebuilt content would not appear.
  fill_->show_all();
}

}  // namespace qv::tasks

#include "app/planning/planning_ui_board_card.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_ui_row.h"
#include "app/tasks/tasks_values.h"
#include "app/tasks/tasks_work_spec.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_keyed.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::flagOf;
using tasks::memberOf;
using tasks::wholeNumberOf;
using ui::translateText;

namespace {

constexpr std::uint32_t kGreenArgb = 0xFF16A34A;
// The card's stripe runs along its left edge inside the rounded border.
constexpr double kStripeWidth = 3;

std::uint32_t argbOf(const ui::AppColor& colour) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return channel(colour.a) << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

// Halves away from zero, as the percentages of the planning views round.
long roundedPercent(double value) { return std::lround(value); }

Gtk::Widget* badge(const std::string& text, const ui::AppColor& colour, char32_t glyph = 0) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
  if (glyph) content->pack_start(*ui::makeColouredIcon(glyph, 10, colour), false, false);
  // One line at its full width: a badge is short, and the wrap puts it on the next line when needed.
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  ui::setFont(*label, 10.5, 500, nullptr, 0.2);
  ui::setTextColour(*label, colour);
  content->pack_start(*label, false, false);
  return tasks::buildTintedChip(content, colour, 5);
}

void strikeThrough(Gtk::Label& label, double sizePx, int weight) {
  auto* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  pango_attr_list_splice(attributes, ui::newFontAttributes(sizePx, weight, nullptr), 0, 0);
  gtk_label_set_attributes(label.gobj(), attributes);
  pango_attr_list_unref(attributes);
}

std::string upperCased(const std::string& text) { return Glib::ustring(text).uppercase(); }

Gtk::Widget* checklistPanel(const Json& task, std::int64_t total) {
  const std::int64_t done = wholeNumberOf(memberOf(task, "checklist_done"));
  auto* panel = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 5,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, p.border, 1, 8}; }, ui::Padding{8, 7, 8, 7});
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  head->pack_start(*ui::makeColouredIcon(ui::glyph::cardChecklist, 13, ui::status::success), false, false);
  head->pack_start(*ui::makeText(translateText("Việc cần làm ({clDone}/{cl})",
                                               {{"clDone", std::to_string(done)}, {"cl", std::to_string(total)}}),
                                 11.5, 500, "qv-fg-text", true),
                   true, true);
  head->pack_end(*ui::makeColouredText(std::to_string(roundedPercent(done * 100.0 / total)) + "%", 11, 600,
                                       ui::status::success),
                 false, false);
  panel->content().pack_start(*head, false, false);
  panel->content().pack_start(*tasks::buildDetailProgressBar(static_cast<double>(done) / total, kGreenArgb), false,
                              false);
  const std::vector<Json> preview = tasks::mapListAt(task, "checklist_preview");
  for (std::size_t i = 0; i < preview.size() && i < 3; ++i) {
    const Json& item = preview[i];
    const bool completed = flagOf(item, "completed");
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    line->pack_start(*(completed ? ui::makeColouredIcon(ui::glyph::cardApproved, 12, ui::status::success)
                                 : ui::makeIcon(ui::glyph::choiceOff, 12, "qv-fg-muted")),
                     false, false);
    auto* title = ui::makeText(jsonTextForm(memberOf(item, "title")), 11.5, 400,
                               completed ? "qv-fg-muted" : "qv-fg-text", true);
    title->set_xalign(0);
    if (completed) strikeThrough(*title, 11.5, 400);
    line->pack_start(*title, true, true);
    if (jsonTextForm(memberOf(item, "approval_status")) == "pending") {
      line->pack_start(*ui::makeColouredIcon(ui::glyph::clock, 12, ui::status::waiting), false, false);
    }
    const std::string person = jsonTextForm(memberOf(item, "assigned_to_name"));
    if (!person.empty()) {
      auto* avatar = Gtk::make_managed<ui::UserAvatar>(person, std::nullopt, std::nullopt, 14);
      avatar->set_tooltip_text(person);
      avatar->set_valign(Gtk::ALIGN_CENTER);
      line->pack_start(*avatar, false, false);
    }
    panel->content().pack_start(*line, false, false);
  }
  if (total > 3) {
    auto* more = ui::makeText(translateText("… {p} việc khác", {{"p", std::to_string(total - 3)}}), 10.5, 400,
                              "qv-fg-muted");
    auto* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_style_new(PANGO_STYLE_ITALIC));
    pango_attr_list_splice(attributes, ui::newFontAttributes(10.5, 400, nullptr), 0, 0);
    gtk_label_set_attributes(more->gobj(), attributes);
    pango_attr_list_unref(attributes);
    more->set_xalign(0);
    panel->content().pack_start(*more, false, false);
  }
  return panel;
}

}  // namespace

BoardTaskCard::BoardTaskCard() : ui::HoverRegion("", AccessibleRole::listItem, [this] { open(); }) {
  // The whole card takes the pointer, also over its avatars, so a press anywhere can lift it.
  set_above_child(true);
  auto* frame = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [this](const ui::AppPalette& p) {
        if (selected_) return ui::BoxDecoration{p.surface, p.accent, 1.4, 11};
        return ui::BoxDecoration{p.surface, p.border, 1, 11};
      },
      ui::Padding{12, 10, 10, 10});
  frame->set_margin_bottom(8);
  // The stripe is drawn over the frame's left edge, clipped to its rounded corners.
  frame->signal_draw().connect(
      [this, frame](const Cairo::RefPtr<Cairo::Context>& cr) {
        const ui::AppPalette& p = ui::AppPalette::of(*frame);
        ui::AppColor colour = p.border;
        if (!flagOf(task_, "is_done")) {
          const tasks::TaskLevel& level = tasks::priorityLevel(memberOf(task_, "priority"));
          colour = tasks::argbColour(level.argb).withOpacity(level.level >= 3 ? 1.0 : 0.55);
        }
        const double h = frame->get_allocated_height();
        cr->save();
        ui::roundedRect(cr, 0, 0, frame->get_allocated_width(), h, 11);
        cr->clip();
        ui::setSource(cr, colour);
        cr->rectangle(0, 0, kStripeWidth, h);
        cr->fill();
        cr->restore();
        return false;
      },
      true);
  content_ = &frame->content();
  content_->set_spacing(7);
  add(*frame);
}

void BoardTaskCard::open() {
  Scope* scope = scopeAround(*this);
  const std::string id = jsonTextForm(memberOf(task_, "id"));
  if (!scope || scope->disposed() || id.empty()) return;
  scope->set(tasks::selectedTaskIdProvider, std::optional<std::string>(id));
}

void BoardTaskCard::show(const Json& task, bool selected) {
  task_ = task;
  selected_ = selected;
  destroyChildren(*content_);
  const std::string title = jsonTextForm(memberOf(task, "title"));
  setAccessibleName(*this, title);
  const bool done = flagOf(task, "is_done");

  auto* badges = Gtk::make_managed<ui::WrapRow>(5, 4);
  const tasks::TaskLevel& priority = tasks::priorityLevel(memberOf(task, "priority"));
  // "Cao" is shown as it is in both languages.
  const std::string priorityLabel = priority.level == 3 ? priority.label : translateText(priority.label);
  badges->add(*badge(upperCased(priorityLabel), tasks::argbColour(priority.argb)));
  const Json& type = memberOf(task, "task_type");
  if (!type.is_null() && jsonTextForm(type) != "normal") {
    Scope* scope = scopeAround(*this);
    const tasks::TaskTypeStyle style =
        tasks::taskTypeStyle(scope ? scope->read(tasks::taskBootstrapProvider) : std::nullopt, type);
    badges->add(*badge(style.badge, tasks::argbColour(style.argb)));
  }
  if (wholeNumberOf(memberOf(task, "difficulty"), 1) > 1) {
    const tasks::TaskLevel& difficulty = tasks::difficultyLevel(memberOf(task, "difficulty"));
    badges->add(*badge(translateText(difficulty.label), tasks::argbColour(difficulty.argb), ui::glyph::workPending));
  }
  if (flagOf(task, "pending_approval")) {
    badges->add(*badge(translateText("CHỜ DUYỆT"), ui::status::waiting, ui::glyph::clock));
  }
  content_->pack_start(*badges, false, false);

  const std::string phase = jsonTextForm(memberOf(memberOf(task, "phase"), "title"));
  if (!phase.empty()) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    line->pack_start(*ui::makeIcon(ui::glyph::phase, 12, "qv-fg-muted"), false, false);
    auto* label = ui::makeText(phase, 11, 400, "qv-fg-muted", true);
    label->set_xalign(0);
    line->pack_start(*label, true, true);
    content_->pack_start(*line, false, false);
  }

  auto* titleLabel = ui::makeText(title, 13, 500, done ? "qv-fg-muted" : "qv-fg-text");
  titleLabel->set_xalign(0);
  titleLabel->set_line_wrap(true);
  titleLabel->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  titleLabel->set_lines(3);
  titleLabel->set_ellipsize(Pango::ELLIPSIZE_END);
  titleLabel->set_max_width_chars(1);
  if (done) strikeThrough(*titleLabel, 13, 500);
  ui::setLineHeight(*titleLabel, 1.35);
  content_->pack_start(*titleLabel, false, false);

  const std::int64_t subs = wholeNumberOf(memberOf(task, "sub_count"));
  if (subs > 0) {
    const double progress = memberOf(task, "progress").is_number() ? memberOf(task, "progress").get<double>() : 0.0;
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    line->pack_start(*ui::makeIcon(ui::glyph::subtasks, 12, "qv-fg-accent"), false, false);
    line->pack_start(*ui::makeText(translateText("{p}/{p2} việc con",
                                                 {{"p", std::to_string(wholeNumberOf(memberOf(task, "sub_done")))},
                                                  {"p2", std::to_string(subs)}}),
                                   11, 500, "qv-fg-accent"),
                     false, false);
    line->pack_start(*tasks::buildDetailProgressBar(std::clamp(progress / 100.0, 0.0, 1.0),
                                                     argbOf(ui::AppPalette::of(*this).accent)),
                     true, true);
    line->pack_start(*ui::makeText(std::to_string(roundedPercent(progress)) + "%", 10.5, 400, "qv-fg-muted"), false,
                     false);
    content_->pack_start(*line, false, false);
  }

  const Json& work = memberOf(task, "work");
  if (const auto text = tasks::checklistProgressText(work)) {
    auto* chip = tasks::buildWorkProgressChip(*text, flagOf(work, "done"));
    chip->set_halign(Gtk::ALIGN_START);
    content_->pack_start(*chip, false, false);
  }

  const std::int64_t total = wholeNumberOf(memberOf(task, "checklist_total"));
  if (total > 0) content_->pack_start(*checklistPanel(task, total), false, false);

  const Json& tags = memberOf(task, "tags");
  if (tags.is_array() && !tags.empty()) {
    auto* row = Gtk::make_managed<ui::WrapRow>(5, 4);
    int shown = 0;
    for (const Json& tag : tags) {
      if (shown++ == 4) break;
      row->add(*badge(jsonTextForm(tag), ui::AppPalette::of(*this).accent));
    }
    content_->pack_start(*row, false, false);
  }

  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const tasks::DueLabel due = tasks::dueLabel(task);
  if (!due.text.empty()) {
    const ui::AppColor colour = tasks::dueToneColour(due.tone.value_or(tasks::DueTone::plain), ui::mutedTextColor(*this));
    auto* item = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
    item->pack_start(*ui::makeColouredIcon(ui::glyph::cardClock, 12, colour), false, false);
    item->pack_start(*ui::makeColouredText(due.text, 11, 500, colour), false, false);
    footer->pack_start(*item, false, false);
  }
  const std::int64_t comments = wholeNumberOf(memberOf(task, "comments_count"));
  if (comments > 0) {
    auto* item = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
    item->pack_start(*ui::makeIcon(ui::glyph::comment, 12, "qv-fg-muted"), false, false);
    item->pack_start(*ui::makeText(std::to_string(comments), 11, 400, "qv-fg-muted"), false, false);
    footer->pack_start(*item, false, false);
  }
  const std::vector<Json> assignees = tasks::mapListAt(task, "assignees");
  if (!assignees.empty()) {
    auto* people = Gtk::make_managed<tasks::AvatarStack>(assignees, 22, 3);
    people->set_valign(Gtk::ALIGN_CENTER);
    footer->pack_end(*people, false, false);
  }
  // A card with nothing to say there ends with its last block.
  if (!footer->get_children().empty()) content_->pack_start(*footer, false, false);
  content_->show_all();
  queue_draw();
}

}  // namespace qv::planning

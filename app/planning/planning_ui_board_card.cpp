/*
 * Builds a task card's widgets and refills them in place from each task's JSON. The constructor
 * sets up the frame and the parts that cards start with; show() then stores the task, and its
 * helper methods read it back from task_, create further parts on first need and hide those the
 * task has no use for. The stripe is painted from task_ at draw time, so show() ends by asking for
 * a redraw. A tap runs open(), which writes the task's id into a provider.
 */
#include "app/planning/planning_ui_board_card.h"

#include "app/planning/planning_ui_board_card_parts.h"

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

// The card's stripe runs along its left edge inside the rounded border.
constexpr double kStripeWidth = 3;

// Packs the colour as 0xAARRGGBB. Each channel is clamped before it is scaled, so a value out of
// range cannot spill into the neighbouring byte; 0.5 becomes lround(127.5) = 128, or 0x80.
std::uint32_t argbOf(const ui::AppColor& colour) {
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return channel(colour.a) << 24 | channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

// Goes through Glib::ustring because the labels are UTF-8: a byte-wise toupper would miss accented
// letters such as those in Vietnamese.
std::string upperCased(const std::string& text) { return Glib::ustring(text).uppercase(); }

// An icon and a text beside it, 3 px apart, as the footer's items show.
Gtk::Box* footerItem(Gtk::Label* mark, Gtk::Label* text) {
  auto* item = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
  item->pack_start(*mark, false, false);
  item->pack_start(*text, false, false);
  return item;
}

}  // namespace

// The tap handler is bound once but reads task_ when it runs, so a recycled card opens the task it
// shows by then. content_ must be set before buildParts(), which hands it to parts_ by reference.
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
        // A finished task's stripe falls back to the border colour. Otherwise levels of 3 and up
        // get the full priority colour and lower ones are drawn at 0.55 opacity.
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
        // False lets further draw handlers run. The true below connects this one after the frame's
        // own drawing, which would otherwise cover the stripe.
        return false;
      },
      true);
  content_ = &frame->content();
  content_->set_spacing(7);
  add(*frame);
  buildParts();
}

namespace {

// The card's parts, top to bottom.
enum CardSlot : std::size_t { kBadges, kPhase, kTitle, kSubtasks, kWork, kChecklist, kTags, kFooter, kCardSlots };

// Indexes both badgeList_ and kBadgeGlyphs, so the three must keep the same order and length. A
// glyph of 0 makes a badge with text only: priority and type have none.
enum BadgeKind : std::size_t { kPriorityBadge, kTypeBadge, kDifficultyBadge, kApprovalBadge };
constexpr char32_t kBadgeGlyphs[] = {0, 0, ui::glyph::workPending, ui::glyph::clock};

}  // namespace

// These three parts are built for every card because showBadges(), showTitle() and showFooter()
// use their widgets without a null check. Other slots are filled later and still land in order:
// the phase, slot 1, goes between the badges and the title.
void BoardTaskCard::buildParts() {
  parts_.emplace(*content_, kCardSlots);
  parts_->show(kBadges, [this] {
    badges_ = Gtk::make_managed<ui::WrapRow>(5, 4);
    return badges_;
  });
  parts_->show(kTitle, [this] {
    title_ = ui::makeText("", 13, 500, "qv-fg-text");
    title_->set_xalign(0);
    title_->set_line_wrap(true);
    title_->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    title_->set_lines(3);
    title_->set_ellipsize(Pango::ELLIPSIZE_END);
    // Keeps the label's natural width down to about one character, so a long title wraps within
    // the column instead of asking for a wider one.
    title_->set_max_width_chars(1);
    ui::setLineHeight(*title_, 1.35);
    return title_;
  });
  parts_->show(kFooter, [this] {
    footer_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    dueMark_ = ui::makeIcon(ui::glyph::cardClock, 12);
    dueText_ = ui::makeColouredText("", 11, 500, ui::status::clear);
    due_ = footerItem(dueMark_, dueText_);
    keepOptional(*due_);
    footer_->pack_start(*due_, false, false);
    return footer_;
  });
}

// Does nothing when the card is not inside a live scope or the task has no id, so an empty id is
// never selected.
void BoardTaskCard::open() {
  Scope* scope = scopeAround(*this);
  const std::string id = jsonTextForm(memberOf(task_, "id"));
  if (!scope || scope->disposed() || id.empty()) return;
  scope->set(tasks::selectedTaskIdProvider, std::optional<std::string>(id));
}

void BoardTaskCard::show(const Json& task, bool selected) {
  task_ = task;
  selected_ = selected;
  const std::string title = jsonTextForm(memberOf(task, "title"));
  setAccessibleName(*this, title);
  showBadges();

  const std::string phase = jsonTextForm(memberOf(memberOf(task, "phase"), "title"));
  if (phase.empty()) {
    parts_->hide(kPhase);
  } else {
    // The make function runs only the first time, and it sets phaseText_; writing the text after
    // parts_->show() therefore works for a new line and a reused one alike.
    parts_->show(kPhase, [this] {
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
      line->pack_start(*ui::makeIcon(ui::glyph::phase, 12, "qv-fg-muted"), false, false);
      phaseText_ = ui::makeText("", 11, 400, "qv-fg-muted", true);
      phaseText_->set_xalign(0);
      line->pack_start(*phaseText_, true, true);
      return line;
    });
    phaseText_->set_text(phase);
  }

  showTitle(title, flagOf(task, "is_done"));
  showSubtasks();

  const Json& work = memberOf(task, "work");
  if (const auto text = tasks::checklistProgressText(work)) {
    parts_->show(kWork, [this] {
      work_ = Gtk::make_managed<tasks::WorkProgressChip>("", false);
      work_->set_halign(Gtk::ALIGN_START);
      return work_;
    });
    work_->show(*text, flagOf(work, "done"));
  } else {
    parts_->hide(kWork);
  }

  // The panel divides by total, so it is only shown for a total above 0.
  const std::int64_t total = wholeNumberOf(memberOf(task, "checklist_total"));
  if (total > 0) {
    parts_->show(kChecklist, [this] { return checklist_ = Gtk::make_managed<BoardChecklistPanel>(); });
    checklist_->show(task, total);
  } else {
    parts_->hide(kChecklist);
  }

  showTags();
  showFooter();
  // The stripe and the frame's border depend on task_ and selected_; without this a card whose
  // texts stay the same could keep the old ones.
  queue_draw();
}

void BoardTaskCard::showBadges() {
  const tasks::TaskLevel& priority = tasks::priorityLevel(memberOf(task_, "priority"));
  // "Cao" is shown as it is in both languages.
  const std::string priorityLabel = priority.level == 3 ? priority.label : translateText(priority.label);
  badge(kPriorityBadge).show(upperCased(priorityLabel), tasks::argbColour(priority.argb));

  const Json& type = memberOf(task_, "task_type");
  const bool typed = !type.is_null() && jsonTextForm(type) != "normal";
  if (!typed) hideBadge(kTypeBadge);
  if (typed) {
    Scope* scope = scopeAround(*this);
    const tasks::TaskTypeStyle style =
        tasks::taskTypeStyle(scope ? scope->read(tasks::taskBootstrapProvider) : std::nullopt, type);
    badge(kTypeBadge).show(style.badge, tasks::argbColour(style.argb));
  }

  const bool hard = wholeNumberOf(memberOf(task_, "difficulty"), 1) > 1;
  if (!hard) hideBadge(kDifficultyBadge);
  if (hard) {
    const tasks::TaskLevel& difficulty = tasks::difficultyLevel(memberOf(task_, "difficulty"));
    badge(kDifficultyBadge).show(translateText(difficulty.label), tasks::argbColour(difficulty.argb));
  }
  if (flagOf(task_, "pending_approval")) {
    badge(kApprovalBadge).show(translateText("CHỜ DUYỆT"), ui::status::waiting);
  } else {
    hideBadge(kApprovalBadge);
  }
}

// Returns the badge, visible, and makes any missing one before it too. Asking for kApprovalBadge
// (3) on a card with only the priority badge creates 1 and 2 hidden, then 3; otherwise a type
// badge made for a later task would end up after it.
CardBadge& BoardTaskCard::badge(std::size_t which) {
  // The row keeps its children in the order they came: the ones before come first.
  for (std::size_t i = 0; i <= which; ++i) {
    if (badgeList_[i]) continue;
    badgeList_[i] = Gtk::make_managed<CardBadge>(kBadgeGlyphs[i]);
    keepOptional(*badgeList_[i]);
    // keepOptional() has just shown it, and a badge made only to hold its place must not appear.
    badgeList_[i]->hide();
    badges_->add(*badgeList_[i]);
  }
  badgeList_[which]->set_visible(true);
  return *badgeList_[which];
}

void BoardTaskCard::hideBadge(std::size_t which) {
  if (badgeList_[which]) badgeList_[which]->hide();
}

void BoardTaskCard::showTitle(const std::string& title, bool done) {
  title_->set_text(title);
  // A style class change restyles the label: only when it flips.
  if (done == titleDone_) return;
  // titleDone_ starts as false and buildParts() gives the title the matching look, so the first
  // unfinished task may skip this block; the two have to stay in step.
  titleDone_ = done;
  ui::setColourClass(*title_, done ? "qv-fg-muted" : "qv-fg-text");
  setCardTextStyle(*title_, 13, 500, done);
  ui::setLineHeight(*title_, 1.35);
}

void BoardTaskCard::showSubtasks() {
  const std::int64_t subs = wholeNumberOf(memberOf(task_, "sub_count"));
  if (subs <= 0) {
    parts_->hide(kSubtasks);
    return;
  }
  parts_->show(kSubtasks, [this] {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    line->pack_start(*ui::makeIcon(ui::glyph::subtasks, 12, "qv-fg-accent"), false, false);
    subtaskCount_ = ui::makeText("", 11, 500, "qv-fg-accent");
    line->pack_start(*subtaskCount_, false, false);
    subtaskBar_ = Gtk::make_managed<tasks::DetailProgressBar>(0, 0);
    line->pack_start(*subtaskBar_, true, true);
    subtaskPercent_ = ui::makeText("", 10.5, 400, "qv-fg-muted");
    line->pack_start(*subtaskPercent_, false, false);
    return line;
  });
  // progress runs from 0 to 100, and anything but a number counts as 0. With 62.5 the bar gets
  // 0.625 and the text reads 63%.
  const double progress = memberOf(task_, "progress").is_number() ? memberOf(task_, "progress").get<double>() : 0.0;
  subtaskCount_->set_text(translateText(
      "{p}/{p2} việc con", {{"p", std::to_string(wholeNumberOf(memberOf(task_, "sub_done")))}, {"p2", std::to_string(subs)}}));
  subtaskBar_->set(std::clamp(progress / 100.0, 0.0, 1.0), argbOf(ui::AppPalette::of(*this).accent));
  subtaskPercent_->set_text(std::to_string(roundedPercent(progress)) + "%");
}

// Shows the first four tags at most. The loop walks all places, not just count: after a task with
// four tags, one with two refills places 0 and 1 and hides 2 and 3.
void BoardTaskCard::showTags() {
  const Json& tags = memberOf(task_, "tags");
  const std::size_t count = tags.is_array() ? tags.size() : 0;
  if (count == 0) {
    parts_->hide(kTags);
    return;
  }
  parts_->show(kTags, [this] { return tagRow_ = Gtk::make_managed<ui::WrapRow>(5, 4); });
  const ui::AppColor accent = ui::AppPalette::of(*this).accent;
  // Tags fill the first places, so one made later goes after those made before.
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    if (i < count && !tags_[i]) {
      tags_[i] = Gtk::make_managed<CardBadge>();
      keepOptional(*tags_[i]);
      tagRow_->add(*tags_[i]);
    }
    if (!tags_[i]) continue;
    tags_[i]->set_visible(i < count);
    if (i < count) tags_[i]->show(jsonTextForm(tags[i]), accent);
  }
}

void BoardTaskCard::showFooter() {
  const tasks::DueLabel due = tasks::dueLabel(task_);
  due_->set_visible(!due.text.empty());
  if (!due.text.empty()) {
    const ui::AppColor colour = tasks::dueToneColour(due.tone.value_or(tasks::DueTone::plain), ui::mutedTextColor(*this));
    ui::setTextColour(*dueMark_, colour);
    dueText_->set_text(due.text);
    ui::setTextColour(*dueText_, colour);
  }
  const std::int64_t comments = wholeNumberOf(memberOf(task_, "comments_count"));
  if (comments > 0 && !comments_) {
    // After the due label, which every card has.
    commentCount_ = ui::makeText("", 11, 400, "qv-fg-muted");
    comments_ = footerItem(ui::makeIcon(ui::glyph::comment, 12, "qv-fg-muted"), commentCount_);
    keepOptional(*comments_);
    footer_->pack_start(*comments_, false, false);
  }
  if (comments_) comments_->set_visible(comments > 0);
  if (comments > 0) commentCount_->set_text(std::to_string(comments));

  // The stack is made again only for other people: most cards of a board share their assignees.
  const Json& assignees = memberOf(task_, "assignees");
  if (!people_ || assignees != peopleShown_) {
    // Destroying the stack also takes it out of the footer. people_ is cleared at once, so an
    // empty assignee list leaves no pointer to a dead widget.
    if (people_) gtk_widget_destroy(GTK_WIDGET(people_->gobj()));
    people_ = nullptr;
    peopleShown_ = assignees;
    const std::vector<Json> people = tasks::mapListAt(task_, "assignees");
    if (!people.empty()) {
      people_ = Gtk::make_managed<tasks::AvatarStack>(people, 22, 3);
      people_->set_valign(Gtk::ALIGN_CENTER);
      footer_->pack_end(*people_, false, false);
      // The footer is marked no-show-all, so a show_all from above does not reach a stack added
      // later; it has to be shown here.
      people_->show_all();
    }
  }
  // A card with nothing to say there ends with its last block.
  if (due_->get_visible() || (comments_ && comments_->get_visible()) || people_) {
    // get_visible() reads each item's own flag, so the test above also works while the footer
    // itself is hidden. buildParts() has already filled this slot, so the make function does not
    // run.
    parts_->show(kFooter, [this] { return footer_; });
  } else {
    parts_->hide(kFooter);
  }
}

}  // namespace qv::planning

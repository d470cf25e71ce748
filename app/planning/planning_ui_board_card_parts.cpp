/*
 * Supplies the pieces that a board card fills again for each task: a box that builds its parts on
 * first use, a badge and a checklist preview. The panel keeps its rows in an OrderedParts of its
 * own, so both levels follow one pattern: show() builds a missing part, the caller writes into the
 * pointers stored by the make function, and hide() leaves the widget in place. keepOptional() lets
 * hidden parts stay hidden when a parent calls show_all.
 */
#include "app/planning/planning_ui_board_card_parts.h"

#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_ui_detail_blocks.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::planning {

using tasks::flagOf;
using tasks::memberOf;
using tasks::wholeNumberOf;
using ui::translateText;

namespace {

constexpr std::uint32_t kGreenArgb = 0xFF16A34A;

}  // namespace

// Replaces the label's whole attribute list, so whatever was set there before is lost and struck =
// false also removes an earlier line through the text.
void setCardTextStyle(Gtk::Label& label, double sizePx, int weight, bool struck, bool slanted) {
  auto* attributes = pango_attr_list_new();
  if (struck) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  if (slanted) pango_attr_list_insert(attributes, pango_attr_style_new(PANGO_STYLE_ITALIC));
  pango_attr_list_splice(attributes, ui::newFontAttributes(sizePx, weight, nullptr), 0, 0);
  gtk_label_set_attributes(label.gobj(), attributes);
  pango_attr_list_unref(attributes);
}

void keepOptional(Gtk::Widget& widget) {
  // The order matters: show_all skips a widget already marked no-show-all, so marking first would
  // leave its children unshown.
  widget.show_all();
  widget.set_no_show_all(true);
}

// slot must be below the count given to the constructor. A new part is packed at the end, then
// moved behind the built parts of lower slots: with slots 0, 2 and 7 built, slot 4 gets place 2,
// before slot 7. Hidden parts count too, as they keep their position in the box.
Gtk::Widget& OrderedParts::show(std::size_t slot, const std::function<Gtk::Widget*()>& make) {
  if (!parts_[slot]) {
    Gtk::Widget* part = make();
    keepOptional(*part);
    int place = 0;
    for (std::size_t i = 0; i < slot; ++i) place += parts_[i] ? 1 : 0;
    box_.pack_start(*part, false, false);
    box_.reorder_child(*part, place);
    parts_[slot] = part;
  }
  parts_[slot]->show();
  return *parts_[slot];
}

void OrderedParts::hide(std::size_t slot) {
  if (parts_[slot]) parts_[slot]->hide();
}

bool OrderedParts::shown(std::size_t slot) const { return parts_[slot] && parts_[slot]->get_visible(); }

CardBadge::CardBadge(char32_t glyph) : tasks::TintedChip(nullptr, ui::status::clear, 5) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
  if (glyph) {
    icon_ = ui::makeIcon(glyph, 10);
    row->pack_start(*icon_, false, false);
  }
  // One line at its full width: a badge is short, and the wrap puts it on the next line when needed.
  label_ = Gtk::make_managed<Gtk::Label>();
  ui::setFont(*label_, 10.5, 500, nullptr, 0.2);
  row->pack_start(*label_, false, false);
  content().pack_start(*row, false, false);
}

// Only refills the badge. This name hides Gtk::Widget::show() for a CardBadge, so its callers make
// it appear with set_visible().
void CardBadge::show(const std::string& text, const ui::AppColor& colour) {
  setColour(colour);
  if (icon_) ui::setTextColour(*icon_, colour);
  label_->set_text(text);
  ui::setTextColour(*label_, colour);
}

namespace {

// The panel's parts, top to bottom.
enum ChecklistSlot : std::size_t { kHead, kBar, kFirstItem, kMore = kFirstItem + 3, kChecklistSlots };

}  // namespace

// Head and bar are built here because show() writes to count_, percent_ and bar_ without a check,
// and these have no value until then.
BoardChecklistPanel::BoardChecklistPanel()
    : ui::PaintedBox(
          Gtk::ORIENTATION_VERTICAL, 5,
          [](const ui::AppPalette& p) { return ui::BoxDecoration{p.panel, p.border, 1, 8}; }, ui::Padding{8, 7, 8, 7}),
      parts_(content(), kChecklistSlots) {
  parts_.show(kHead, [this] {
    auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
    head->pack_start(*ui::makeColouredIcon(ui::glyph::cardChecklist, 13, ui::status::success), false, false);
    count_ = ui::makeText("", 11.5, 500, "qv-fg-text", true);
    head->pack_start(*count_, true, true);
    percent_ = ui::makeColouredText("", 11, 600, ui::status::success);
    head->pack_end(*percent_, false, false);
    return head;
  });
  parts_.show(kBar, [this] {
    bar_ = Gtk::make_managed<tasks::DetailProgressBar>(0, kGreenArgb);
    return bar_;
  });
}

// Makes every icon an item may need, shown at first; showItem() then picks which stay visible. The
// title starts with the look of an open item, matching item.completed = false.
Gtk::Widget* BoardChecklistPanel::makeItem(Item& item) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  item.doneMark = ui::makeColouredIcon(ui::glyph::cardApproved, 12, ui::status::success);
  item.openMark = ui::makeIcon(ui::glyph::choiceOff, 12, "qv-fg-muted");
  line->pack_start(*item.doneMark, false, false);
  line->pack_start(*item.openMark, false, false);
  item.title = ui::makeText("", 11.5, 400, "qv-fg-text", true);
  item.title->set_xalign(0);
  line->pack_start(*item.title, true, true);
  item.pending = ui::makeColouredIcon(ui::glyph::clock, 12, ui::status::waiting);
  line->pack_start(*item.pending, false, false);
  item.person = Gtk::make_managed<ui::UserAvatar>(std::string(), std::nullopt, std::nullopt, 14);
  item.person->set_valign(Gtk::ALIGN_CENTER);
  line->pack_start(*item.person, false, false);
  for (Gtk::Widget* part : {static_cast<Gtk::Widget*>(item.doneMark), static_cast<Gtk::Widget*>(item.openMark),
                            static_cast<Gtk::Widget*>(item.pending), static_cast<Gtk::Widget*>(item.person)}) {
    keepOptional(*part);
  }
  return line;
}

// total must be above 0, as it divides. With 3 of 8 done the text is lround(37.5) = 38% and the
// bar gets 0.375; without the cast the bar's 3 / 8 would be a whole-number 0.
void BoardChecklistPanel::show(const Json& task, std::int64_t total) {
  const std::int64_t done = wholeNumberOf(memberOf(task, "checklist_done"));
  count_->set_text(translateText("Việc cần làm ({clDone}/{cl})",
                                 {{"clDone", std::to_string(done)}, {"cl", std::to_string(total)}}));
  percent_->set_text(std::to_string(roundedPercent(done * 100.0 / total)) + "%");
  bar_->set(static_cast<double>(done) / total, kGreenArgb);
  const std::vector<Json> preview = tasks::mapListAt(task, "checklist_preview");
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i >= preview.size()) {
      parts_.hide(kFirstItem + i);
      continue;
    }
    parts_.show(kFirstItem + i, [&] { return makeItem(items_[i]); });
    showItem(items_[i], preview[i]);
  }
  if (total <= 3) {
    parts_.hide(kMore);
    return;
  }
  parts_.show(kMore, [this] {
    more_ = ui::makeText("", 10.5, 400, "qv-fg-muted");
    setCardTextStyle(*more_, 10.5, 400, false, true);
    more_->set_xalign(0);
    return more_;
  });
  // Counts from total, not from the preview: 8 items give 5 more. The 3 has to match the size of
  // items_ and the places kept before kMore in ChecklistSlot.
  more_->set_text(translateText("… {p} việc khác", {{"p", std::to_string(total - 3)}}));
}

void BoardChecklistPanel::showItem(Item& item, const Json& entry) {
  const bool completed = flagOf(entry, "completed");
  item.doneMark->set_visible(completed);
  item.openMark->set_visible(!completed);
  item.title->set_text(jsonTextForm(memberOf(entry, "title")));
  // A style class change restyles the label: only when it flips.
  if (completed != item.completed) {
    // Records the look the title now has. It is kept while the row is hidden, so the comparison
    // still holds when the row is used again for another task.
    item.completed = completed;
    ui::setColourClass(*item.title, completed ? "qv-fg-muted" : "qv-fg-text");
    setCardTextStyle(*item.title, 11.5, 400, completed);
  }
  item.pending->set_visible(jsonTextForm(memberOf(entry, "approval_status")) == "pending");
  const std::string person = jsonTextForm(memberOf(entry, "assigned_to_name"));
  item.person->set_visible(!person.empty());
  if (!person.empty()) {
    item.person->show(person, std::nullopt, std::nullopt);
    item.person->set_tooltip_text(person);
  }
}

}  // namespace qv::planning

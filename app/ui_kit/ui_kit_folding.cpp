/*
 * Builds vertical stacks of rows that show just the first few until a toggle row at the end is
 * tapped. The constructors wrap their rows in slots, make the toggle, then hand both to the
 * FoldingRows kept in fold_, which sets what is visible at once. A tap runs back through fold_ to
 * flip(), which reverses the state and applies it again. Visibility goes through setShownForGood,
 * so a later show_all() on a window does not undo a fold.
 */
#include "app/ui_kit/ui_kit_folding.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {
namespace {

// The file rows' names start after their larger file icons.
constexpr int kFileDividerIndent = 62;

// Each row in a slot with the divider before it, so both fold together.
std::vector<Gtk::Widget*> slotsOf(const std::vector<Gtk::Widget*>& rows, int indent, Gtk::Box& into) {
  std::vector<Gtk::Widget*> slots;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* slot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    // The first slot has no divider. With five of eight slots shown, the line before the sixth is
    // hidden along with it, so none dangles under the last visible row.
    if (i) slot->pack_start(*buildIndentedDivider(indent), false, false);
    // Rows must be non-null and without a parent here, since packing gives them one.
    slot->pack_start(*rows[i], false, false);
    into.pack_start(*slot, false, false);
    slots.push_back(slot);
  }
  return slots;
}

}  // namespace

// The row is built with an empty label and accessible name; show() supplies both.
FoldToggleRow::FoldToggleRow(std::function<void()> onTap, bool withTopLine, bool roundedBottom)
    : HoverRegion({}, AccessibleRole::pushButton, std::move(onTap)) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  if (withTopLine) column->pack_start(*buildIndentedDivider(0), false, false);
  // The highlight follows the card's lower corners when the row ends a card.
  fill_ = Gtk::make_managed<FillBox>(Gtk::ORIENTATION_HORIZONTAL, roundedBottom ? 14 : 0, 120, [this](const AppPalette& p) {
    return hovered() ? p.softFill : p.softFill.withOpacity(0);
  });
  auto* centre = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  centre->set_halign(Gtk::ALIGN_CENTER);
  centre->set_margin_top(10);
  centre->set_margin_bottom(10);
  label_ = makeText({}, 12.5, 400, "qv-fg-accent", true);
  chevron_ = makeIcon(glyph::chevronDown, 16, "qv-fg-accent");
  centre->pack_start(*label_, false, false);
  centre->pack_start(*chevron_, false, false);
  fill_->pack_start(*centre, true, true);
  column->pack_start(*fill_, false, false);
  add(*column);
  // The fill's colour function reads hovered(), so it has to run again when the pointer enters or
  // leaves.
  setOnHoverChanged([this](bool) { fill_->refresh(); });
}

void FoldToggleRow::show(const std::string& text, bool expanded) {
  label_->set_text(text);
  chevron_->set_text(iconText(expanded ? glyph::chevronUp : glyph::chevronDown));
  setAccessibleName(*this, text);
}

std::string FoldToggleRow::label() const { return label_->get_text(); }

void setShownForGood(Gtk::Widget& widget, bool shown) {
  // GTK's show_all() does nothing on a widget whose no-show-all flag is set, and an earlier call
  // here leaves it set. It is cleared first, or a row once hidden could not be shown again with
  // its children.
  widget.set_no_show_all(false);
  if (shown) {
    widget.show_all();
  } else {
    widget.hide();
  }
  widget.set_no_show_all(true);
}

FoldingRows::FoldingRows(std::vector<Gtk::Widget*> slots, std::size_t limit, FoldToggleRow* toggle,
                         std::function<std::string(std::size_t)> foldedLabel)
    : slots_(std::move(slots)), limit_(limit), toggle_(toggle), foldedLabel_(std::move(foldedLabel)) {
  apply();
}

void FoldingRows::flip() {
  expanded_ = !expanded_;
  apply();
}

// Runs from the constructor and after each flip, setting every slot anew from expanded_ and
// limit_.
void FoldingRows::apply() {
  for (std::size_t i = 0; i < slots_.size(); ++i) setShownForGood(*slots_[i], expanded_ || i < limit_);
  const bool folds = slots_.size() > limit_;
  setShownForGood(*toggle_, folds);
  // Eight slots with a limit of five give foldedLabel_ a count of 3. The subtraction cannot wrap
  // below zero, because folds is true only when there are more slots than the limit.
  if (folds) toggle_->show(expanded_ ? translateText("Thu gọn") : foldedLabel_(slots_.size() - limit_), expanded_);
}

FoldingSectionCard::FoldingSectionCard(const std::string& title, std::vector<Gtk::Widget*> rows,
                                       std::optional<std::string> emptyText, std::optional<std::size_t> foldLimit,
                                       const std::string& moreNoun, int dividerIndent)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  auto* titleLabel = makeText(title, 13, 500, "qv-fg-muted", true);
  titleLabel->set_margin_start(4);
  titleLabel->set_margin_bottom(8);
  pack_start(*titleLabel, false, false);
  auto* card = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, surfaceCardLook(14));
  pack_start(*card, false, false);
  if (emptyText) {
    auto* empty = makeText(*emptyText, 13, 400, "qv-fg-muted");
    empty->set_margin_start(18);
    empty->set_margin_end(18);
    empty->set_margin_top(18);
    empty->set_margin_bottom(18);
    card->content().pack_start(*empty, false, false);
    // The rows are not shown: nothing would ever own them, so they go now.
    for (Gtk::Widget* row : rows) {
      if (row && !row->get_parent()) delete row;
    }
    // fold_ stays empty and toggle_ null on this path, so expanded() is false and callers of
    // toggle() must expect null.
    return;
  }
  auto slots = slotsOf(rows, dividerIndent, card->content());
  // The tap looks up fold_ when it runs, so the toggle can be made before fold_ is filled below.
  toggle_ = Gtk::make_managed<FoldToggleRow>([this] { fold_->flip(); }, true, true);
  card->content().pack_start(*toggle_, false, false);
  // Without a foldLimit the limit equals the number of rows, which keeps the toggle hidden.
  fold_.emplace(std::move(slots), foldLimit.value_or(rows.size()), toggle_, [moreNoun](std::size_t hidden) {
    return "Xem thêm " + std::to_string(hidden) + " " + moreNoun;
  });
}

FoldingFileList::FoldingFileList(const std::vector<DownloadedFileEntry>& files,
                                 std::function<void(const DownloadedFileEntry&)> onDelete)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
  std::vector<Gtk::Widget*> rows;
  for (const DownloadedFileEntry& file : files) {
    // The action holds its own copies of the entry and of onDelete, so it still works after the
    // caller's list is gone.
    rows.push_back(Gtk::make_managed<DownloadedFileRow>(file, [onDelete, file] {
      if (onDelete) onDelete(file);
    }));
  }
  auto slots = slotsOf(rows, kFileDividerIndent, *this);
  toggle_ = Gtk::make_managed<FoldToggleRow>([this] { fold_->flip(); }, false, false);
  pack_start(*toggle_, false, false);
  fold_.emplace(std::move(slots), kFoldSize, toggle_,
                [](std::size_t hidden) { return "Xem thêm " + std::to_string(hidden) + " tệp"; });
}

}  // namespace qv::ui

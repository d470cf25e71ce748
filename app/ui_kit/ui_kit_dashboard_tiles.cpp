/*
 * Assembles report-screen cards, tiles and pills from nested GTK boxes, with backgrounds given as
 * functions from the palette to a decoration, so no palette colour is stored in them. The builder
 * functions return managed widgets that the caller packs into a container. Two classes work at
 * allocation time: ShrinkToFitText picks its font size from the width it receives, and TileGrid
 * derives columns, then tile width, then row heights. TileGrid must go through the same steps when
 * it is measured and when it is allocated, or the tiles would not fit the height it asked for.
 * Rows reach a card in two ways: buildRowsCard holds them all in one painted box, while
 * RowsCardPart lets separately placed rows paint matching slices of a card.
 */
#include "app/ui_kit/ui_kit_dashboard_tiles.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ui_kit/ui_kit_paint.h"

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {
namespace {

// Used by the grid without a column rule. The tileGridColumns and tileGridTileWidth calls are not
// passed a gap, so this value has to agree with the one they reckon with.
constexpr int kGap = 12;
// Below this a shrunk value would be unreadable; it is cut with an ellipsis instead.
constexpr double kMinimumSizePx = 8;

}  // namespace

// The indent is a margin, so the painted strip itself starts further right. The width request of
// -1 leaves the length to the parent.
Gtk::Widget* buildIndentedDivider(int indent, double opacity) {
  auto* line = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [opacity](const AppPalette& p) {
    return BoxDecoration{p.border.withOpacity(opacity), status::clear, 0, 0};
  });
  line->set_size_request(-1, 1);
  line->set_margin_start(indent);
  return line;
}

// The body is dereferenced unconditionally and must not be null; the icon and trailing view may be
// absent. The padding becomes margins on an inner box, so the caller's body widget keeps its own
// margins.
Gtk::Widget* buildDashboardCard(const std::string& title, Gtk::Widget* body, std::optional<char32_t> icon,
                                Gtk::Widget* trailing, Padding bodyPadding) {
  auto* card = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, surfaceCardLook(12));
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  header->set_margin_start(16);
  header->set_margin_top(12);
  header->set_margin_end(10);
  header->set_margin_bottom(10);
  if (icon) {
    auto* glyphLabel = makeIcon(*icon, 15, "qv-fg-muted");
    glyphLabel->set_margin_end(8);
    header->pack_start(*glyphLabel, false, false);
  }
  // The title takes the spare width, which pushes a trailing view to the far edge of the header.
  header->pack_start(*makeText(title, 13.5, 600, {}, true), true, true);
  if (trailing) header->pack_end(*trailing, false, false);
  card->content().pack_start(*header, false, false);
  card->content().pack_start(*buildIndentedDivider(0), false, false);
  auto* bodyBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  bodyBox->set_margin_start(bodyPadding.left);
  bodyBox->set_margin_top(bodyPadding.top);
  bodyBox->set_margin_end(bodyPadding.right);
  bodyBox->set_margin_bottom(bodyPadding.bottom);
  bodyBox->pack_start(*body, true, true);
  card->content().pack_start(*bodyBox, true, true);
  setAccessible(*card, title, AccessibleRole::panel);
  return card;
}

PeriodDeltaChip::PeriodDeltaChip(double deltaPercent, bool lowerIsBetter)
    : PeriodDeltaChip(periodDelta(deltaPercent, lowerIsBetter), translateText("So với kỳ trước cùng độ dài")) {}

// The base class is initialised before delta_, so the look copies the delta while it is still
// whole; the member then takes it by move. The parameter must not be moved any earlier.
PeriodDeltaChip::PeriodDeltaChip(PeriodDelta delta, const std::string& tooltip)
    : PaintedBox(Gtk::ORIENTATION_HORIZONTAL, 0,
                 [d = delta](const AppPalette& p) {
                   return BoxDecoration{periodDeltaColour(d, p).withOpacity(0.10), status::clear, 0, 6};
                 },
                 Padding{6, 2, 6, 2}),
      delta_(std::move(delta)) {
  // A negligible change gets an empty colour here, which is never drawn: the arrow is left out and
  // the text takes its colour from a style class.
  const AppColor colour = delta_.negligible ? AppColor{} : periodDeltaColour(delta_, AppPalette::light());
  if (!delta_.negligible) {
    auto* arrow = makeColouredIcon(delta_.up ? glyph::arrowUp : glyph::arrowDown, 10, colour);
    arrow->set_margin_end(2);
    content().pack_start(*arrow, false, false);
  }
  // The muted colour follows the theme; green and red are the same in both.
  auto* text = delta_.negligible ? makeText(delta_.text, 11, 600, "qv-fg-muted", true)
                                 : makeColouredText(delta_.text, 11, 600, colour);
  content().pack_start(*text, false, false);
  set_valign(Gtk::ALIGN_CENTER);
  if (!tooltip.empty()) set_tooltip_text(tooltip);
  setAccessible(*this, delta_.text, AccessibleRole::label);
}

// size_ stays the wanted size and shown_ follows the size in use, so a label that has shrunk can
// grow back once there is room.
ShrinkToFitText::ShrinkToFitText(const std::string& text, double sizePx, int weight, double letterSpacingPx)
    : Gtk::Label(text), size_(sizePx), shown_(sizePx), weight_(weight), spacing_(letterSpacingPx) {
  setFont(*this, size_, weight_, nullptr, spacing_);
  set_xalign(0);
  set_single_line_mode(true);
  // Lets the row shrink it; the font then shrinks so the end is never cut.
  set_ellipsize(Pango::ELLIPSIZE_END);
}

// Measures at the wanted size, not the shown one, which keeps the result independent of earlier
// allocations. Example: at 21 px the text is 168 px wide and the room is 130 px, so 21 * 130 / 168
// = 16.25, floored to 16.2; if the text still measures wider than 130 at 16.2, the next try is
// 16.1.
void ShrinkToFitText::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Label::on_size_allocate(allocation);
  // Counts characters rather than bytes, since accented letters take several bytes in UTF-8. The
  // spacing is a fixed number of pixels per letter and does not shrink with the font, so it is
  // added apart from the measured text.
  const auto letters = static_cast<double>(Glib::ustring(get_text()).size());
  auto widthAt = [&](double size) { return textWidth(*this, get_text(), size, weight_) + spacing_ * letters; };
  const double room = allocation.get_width();
  const double full = widthAt(size_);
  // Scaled by the width, in whole tenths of a pixel, then stepped down while glyph rounding still
  // overflows, so the same width always settles on the same size.
  double next = full > room && full > 0 ? std::floor(size_ * room / full * 10) / 10 : size_;
  while (next > kMinimumSizePx && widthAt(next) > room) next -= 0.1;
  // Half of the 0.1 px step, so rounding noise does not count as a change. Setting a font can
  // bring another allocation, and this return is what ends that cycle once the size has settled.
  if (std::abs(next - shown_) < 0.05) return;
  shown_ = next;
  setFont(*this, shown_, weight_, nullptr, spacing_);
}

// Stacks the badge row, the value and an optional caption. chip_ stays null when there is no
// delta, so callers of chip() must check it; value_ is set in every case.
KpiTile::KpiTile(KpiTileFields f) : PaintedBox(Gtk::ORIENTATION_VERTICAL, 0, surfaceCardLook(12), Padding{14, 12, 14, 12}) {
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* badge = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, tintedLook(f.colour, 0.12, 8));
  badge->set_size_request(28, 28);
  auto* icon = makeColouredIcon(f.icon, 14, f.colour);
  badge->content().pack_start(*icon, true, true);
  badge->set_valign(Gtk::ALIGN_CENTER);
  top->pack_start(*badge, false, false);
  auto* label = makeText(f.label, 12, 400, "qv-fg-muted", true);
  label->set_margin_start(8);
  top->pack_start(*label, true, true);
  if (f.delta) {
    chip_ = Gtk::make_managed<PeriodDeltaChip>(*f.delta, f.lowerIsBetter);
    top->pack_end(*chip_, false, false);
  }
  content().pack_start(*top, false, false);
  // The value is the one text here that shrinks to the tile's width, starting from 21 px.
  value_ = Gtk::make_managed<ShrinkToFitText>(f.value, 21, 600, -0.3);
  value_->set_margin_top(8);
  content().pack_start(*value_, false, false);
  if (!f.caption.empty()) {
    auto* caption = makeText(f.caption, 11.5, 400, "qv-fg-muted", true);
    caption->set_margin_top(2);
    content().pack_start(*caption, false, false);
  }
  // The tile is announced as one phrase, such as "label: value", in place of separate texts.
  setAccessible(*this, f.label + ": " + f.value, AccessibleRole::panel);
}

// Puts the colour on the heap first, because the look handed to the base class needs it before any
// member of this class exists.
StatusPill::StatusPill(const std::string& label, const AppColor& colour, bool dot)
    : StatusPill(std::make_shared<AppColor>(colour), label, dot) {}

// Both looks and colour_ share one AppColor. Writing through the pointer therefore changes what
// the background and the dot paint next, with no new look to install. The look copies the pointer
// before the member initialiser moves it.
StatusPill::StatusPill(std::shared_ptr<AppColor> colour, const std::string& label, bool dot)
    : PaintedBox(Gtk::ORIENTATION_HORIZONTAL, 0,
                 [colour](const AppPalette&) { return BoxDecoration{colour->withOpacity(0.12), status::clear, 0, 6}; },
                 Padding{7, 2, 8, 3}),
      colour_(std::move(colour)) {
  if (dot) {
    disc_ = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [shade = colour_](const AppPalette&) {
      return BoxDecoration{*shade, status::clear, 0, 3};
    });
    // Twice the corner radius of 3 in its look, which makes the square a round dot.
    disc_->set_size_request(6, 6);
    disc_->set_valign(Gtk::ALIGN_CENTER);
    disc_->set_margin_end(5);
    content().pack_start(*disc_, false, false);
  }
  label_ = makeColouredText(label, 11, 600, *colour_);
  content().pack_start(*label_, false, false);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  setAccessible(*this, label, AccessibleRole::label);
}

// Whether there is a dot was settled at construction and cannot change here. Text and colour are
// compared separately, so showing the same state again costs no layout or repaint.
void StatusPill::show(const std::string& label, const AppColor& colour) {
  if (label_->get_text() != label) {
    label_->set_text(label);
    setAccessibleName(*this, label);
  }
  if (!(*colour_ == colour)) {
    *colour_ = colour;
    // The label holds a colour of its own and does not read the shared one, so it has to be told.
    // The painted boxes need just a redraw.
    setTextColour(*label_, colour);
    queue_draw();
    if (disc_) disc_->queue_draw();
  }
}

Gtk::Widget* buildStatusPill(const std::string& label, const AppColor& colour, bool dot) {
  return Gtk::make_managed<StatusPill>(label, colour, dot);
}

// Leaves rule_ empty, and that is what sends tileWidthFor and columnsFor down the minimum-width
// path.
TileGrid::TileGrid(std::vector<Gtk::Widget*> tiles, int minTileWidth) : minTileWidth_(minTileWidth), gap_(kGap) {
  for (auto* tile : tiles) add(*tile);
}

TileGrid::TileGrid(std::vector<Gtk::Widget*> tiles, ColumnRule rule, int gap, int minTileWidth)
    : minTileWidth_(minTileWidth), rule_(std::move(rule)), gap_(gap) {
  for (auto* tile : tiles) add(*tile);
}

// With a rule, the gaps come off first and the rest is divided evenly: 632 px, 3 columns and a gap
// of 16 give (632 - 32) / 3 = 200. The result stays fractional so that allocation can spread the
// rounding.
double TileGrid::tileWidthFor(double width, int columns) const {
  return rule_ ? (width - (columns - 1) * gap_) / columns : tileGridTileWidth(width, columns);
}

// The answer of a rule is raised to at least 1, because it is used as a divisor and as the loop
// step over the tiles; zero would never advance. Without a rule the tile count is the upper limit,
// itself at least 1 for an empty grid.
int TileGrid::columnsFor(int width) const {
  if (rule_) return std::max(1, rule_(width));
  return tileGridColumns(width, minTileWidth_, static_cast<int>(std::max<std::size_t>(1, children().size())));
}

// The height depends on how many columns the width allows, so GTK has to settle the width first.
Gtk::SizeRequestMode TileGrid::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void TileGrid::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // The grid takes the width it is given; it asks for no more than one tile.
  minimum = natural = minTileWidth_;
}

// Takes the largest natural height from one row of tiles, starting at index first. The last row
// may hold fewer tiles than there are columns, hence the check against the number of children.
int TileGrid::rowHeight(std::size_t first, int columns, int tileWidth) const {
  int height = 0;
  for (std::size_t i = first; i < children().size() && i < first + columns; ++i) {
    int min = 0, nat = 0;
    children()[i]->get_preferred_height_for_width(tileWidth, min, nat);
    height = std::max(height, nat);
  }
  return height;
}

// Adds a gap before each row except the first. Five tiles of 80 px in 2 columns start rows at 0, 2
// and 4, so with a 12 px gap the height is 3 * 80 + 2 * 12 = 264. An empty grid asks for 0.
void TileGrid::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  const int columns = columnsFor(width);
  const int tileWidth = static_cast<int>(tileWidthFor(width, columns));
  int total = 0;
  for (std::size_t first = 0; first < children().size(); first += columns) {
    total += (first ? gap_ : 0) + rowHeight(first, columns, tileWidth);
  }
  minimum = natural = total;
}

void TileGrid::get_preferred_height_vfunc(int& minimum, int& natural) const {
  // Without a width: all tiles in one row at their minimum width.
  const int tiles = static_cast<int>(children().size());
  // Each tile counts with its gap and the last gap is taken off: 4 tiles of 200 px with a 12 px
  // gap give 4 * 212 - 12 = 836. Without tiles the sum is negative, and the maximum falls back to
  // one tile width.
  get_preferred_height_for_width_vfunc(std::max(minTileWidth_, tiles * (minTileWidth_ + gap_) - gap_), minimum, natural);
}

void TileGrid::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

// Repeats the steps of the height request, including the truncated width passed to rowHeight, so
// the rows add up to the requested height. Tiles in a row all get the height of the tallest.
void TileGrid::on_size_allocate(Gtk::Allocation& allocation) {
  // This override does not call the base class, so it must record the grid's own allocation
  // itself.
  set_allocation(allocation);
  const int columns = columnsFor(allocation.get_width());
  const double tileWidth = tileWidthFor(allocation.get_width(), columns);
  int y = allocation.get_y();
  for (std::size_t first = 0; first < children().size(); first += columns) {
    const int height = rowHeight(first, columns, static_cast<int>(tileWidth));
    for (std::size_t i = first; i < children().size() && i < first + columns; ++i) {
      const int column = static_cast<int>(i - first);
      // The offset is truncated after multiplying, so lost fractions do not add up. With a rule of
      // 3 columns, a 12 px gap and 401 px, a tile is 125.67 wide and the third starts at 275, not
      // at 2 * 137 = 274.
      Gtk::Allocation cell(allocation.get_x() + static_cast<int>(column * (tileWidth + gap_)), y,
                           static_cast<int>(tileWidth), height);
      children()[i]->size_allocate(cell);
    }
    y += height + gap_;
  }
}

Gtk::Widget* buildDashboardEmptyState(char32_t icon, const std::string& title, const std::string& message,
                                      Gtk::Widget* action) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->set_margin_start(16);
  box->set_margin_end(16);
  box->set_margin_top(28);
  box->set_margin_bottom(28);
  auto* disc = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, [](const AppPalette& p) {
    return BoxDecoration{p.softFill, status::clear, 0, 26};
  });
  // Twice the corner radius of 26 above, so the box is drawn as a circle.
  disc->set_size_request(52, 52);
  disc->set_halign(Gtk::ALIGN_CENTER);
  auto* glyphLabel = makeIcon(icon, 22, "qv-fg-muted");
  disc->content().pack_start(*glyphLabel, true, true);
  box->pack_start(*disc, false, false);
  auto* titleLabel = makeText(title, 14, 600);
  titleLabel->set_justify(Gtk::JUSTIFY_CENTER);
  titleLabel->set_xalign(0.5);
  titleLabel->set_margin_top(10);
  box->pack_start(*titleLabel, false, false);
  if (!message.empty()) {
    auto* text = makeText(message, 12.5, 400, "qv-fg-muted");
    setLineHeight(*text, 1.4);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    text->set_xalign(0.5);
    text->set_margin_top(4);
    box->pack_start(*text, false, false);
  }
  // The caller's action widget has its top margin and horizontal alignment overwritten here.
  if (action) {
    action->set_margin_top(12);
    action->set_halign(Gtk::ALIGN_CENTER);
    box->pack_start(*action, false, false);
  }
  return box;
}

Gtk::Widget* buildGroupedRowsCard(const std::string& title, std::vector<Gtk::Widget*> rows) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* titleLabel = makeText(title, 13, 500, "qv-fg-muted", true);
  titleLabel->set_margin_start(4);
  titleLabel->set_margin_bottom(8);
  column->pack_start(*titleLabel, false, false);
  // Uses a corner radius of 14 in place of the default 12.
  column->pack_start(*buildRowsCard(rows, 56, 14), false, false);
  return column;
}

// content_ is a plain member owned by this object, unlike the managed widgets elsewhere. Until
// place() is called again the row counts as a whole card by itself, with both ends rounded.
RowsCardPart::RowsCardPart(double radius) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), radius_(radius) {
  content_.set_orientation(Gtk::ORIENTATION_VERTICAL);
  // Inside the 1 px border on every side, and below the divider.
  content_.set_margin_start(1);
  content_.set_margin_end(1);
  pack_start(content_, true, true);
  place(true, true, 0);
}

// Has to be called again whenever a neighbour change makes the row first or last. The top pixel is
// kept free in every row, for the card's border on the first and for the divider on the others;
// the bottom pixel is needed just for the last row's border. Three rows thus spend 3 + 1 = 4 px on
// lines.
void RowsCardPart::place(bool first, bool last, int dividerIndent) {
  first_ = first;
  last_ = last;
  dividerIndent_ = dividerIndent;
  content_.set_margin_top(1);
  content_.set_margin_bottom(last ? 1 : 0);
  queue_draw();
}

// Paints a card taller than the row and lets the clip keep the row's slice. For a middle row 50 px
// high with radius 12, the reach is 14, so the card runs from -14 to 64 and its rounded corners
// and end borders fall outside.
bool RowsCardPart::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  const AppPalette& p = AppPalette::of(*this);
  // The card drawn past the open edges, which the row's own clip cuts off: the sides run on
  // into the neighbours' shares without a seam.
  const double reach = radius_ + 2;
  const double top = first_ ? 0 : -reach;
  const double bottom = last_ ? h : h + reach;
  cr->save();
  cr->rectangle(0, 0, w, h);
  cr->clip();
  paintDecoration(cr, 0, top, w, bottom - top, surfaceCardLook(radius_)(p));
  if (!first_) {
    setSource(cr, p.border);
    // Stops 1 px short of the right edge, where the card's border runs. The maximum keeps the
    // width from going negative when the row is narrower than the indent.
    cr->rectangle(dividerIndent_, 0, std::max(0.0, w - dividerIndent_ - 1), 1);
    cr->fill();
  }
  // Lifts the clip before the children are drawn over the background.
  cr->restore();
  return Gtk::Box::on_draw(cr);
}

// The dividers are real child widgets here, placed before each row but the first. An empty list
// gives an empty card.
Gtk::Widget* buildRowsCard(const std::vector<Gtk::Widget*>& rows, int dividerIndent, double radius) {
  auto* card = Gtk::make_managed<PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, surfaceCardLook(radius));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) card->content().pack_start(*buildIndentedDivider(dividerIndent), false, false);
    card->content().pack_start(*rows[i], false, false);
  }
  return card;
}

}  // namespace qv::ui

/*
 * Builds table rows and status figures out of plain names, counts and fractions, which the
 * constructors turn into a finished widget tree. A table row looks up its glyph, title and
 * description by table name, groups its count with formatViCount() and hands its share to a bar
 * that reads the palette on each draw. Clicks and keys end in one stored callback, whose presence
 * also decides focus, chevron and accessible role. A status tile only arranges labels and an
 * optional dot.
 */
#include "app/ui_kit/ui_kit_local_data_tiles.h"

#include <algorithm>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_local_tables.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {
namespace {

constexpr char kMonospaceFamily[] = "DejaVu Sans Mono";
constexpr char32_t kChevronExpanded = 0xE067;
constexpr char32_t kChevronCollapsed = 0xE065;

// Replaces the label's whole attribute list, so a second call drops the family and size set by the
// first. The size is in Pango units, 1024 to the point: 9 * PANGO_SCALE asks for 9 points, and 0
// leaves the size to the label's style.
void setFamily(Gtk::Label& label, const char* family, int pointsTimes1024 = 0) {
  Pango::AttrList attributes;
  Pango::AttrString face = Pango::Attribute::create_attr_family(family);
  attributes.insert(face);
  if (pointsTimes1024 > 0) {
    Pango::AttrInt size = Pango::Attribute::create_attr_size(pointsTimes1024);
    attributes.insert(size);
  }
  label.set_attributes(attributes);
}

void oneLine(Gtk::Label& label) {
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  label.set_single_line_mode(true);
  label.set_xalign(0);
}

}  // namespace

// Walks the digits from the right and adds a dot only when another digit follows a full group, so
// 123 stays "123" and 1234567 becomes "1.234.567". The sign is put back last and never counts as a
// digit: -1000 gives "-1.000".
std::string formatViCount(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  int seen = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (seen > 0 && seen % 3 == 0) out.insert(out.begin(), '.');
    out.insert(out.begin(), *it);
    ++seen;
  }
  return value < 0 ? "-" + out : out;
}

// The clamp keeps the filled part inside the bar for shares below 0 or above 1. A width of -1 asks
// for no particular width, leaving it to the container.
TableShareBar::TableShareBar(double fraction) : fraction_(std::clamp(fraction, 0.0, 1.0)) { set_size_request(-1, 3); }

bool TableShareBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const AppPalette& palette = AppPalette::of(*this);
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  setSource(cr, palette.accent.withOpacity(0.12));
  cr->rectangle(0, 0, width, height);
  cr->fill();
  // Painted over the tint from the left: a fraction of 0.25 on a 200 px bar fills 50 px.
  if (fraction_ > 0) {
    setSource(cr, palette.accent.withOpacity(0.7));
    cr->rectangle(0, 0, width * fraction_, height);
    cr->fill();
  }
  return true;
}

// The strings and the callback are moved into members, so the body has to read table_ and onTap_,
// not the parameters.
LocalTableTile::LocalTableTile(std::string table, std::int64_t rows, double share, bool expanded,
                               std::function<void()> onTap)
    : table_(std::move(table)), rows_(rows), onTap_(std::move(onTap)), share_(share) {
  set_name("local-table-" + table_);
  row_.set_border_width(6);

  glyph_.set_text(iconText(localTableGlyph(table_)));
  setFamily(glyph_, kIconFontFamily);
  glyph_.set_size_request(30, 30);
  glyph_.get_style_context()->add_class("qv-table-badge");
  row_.pack_start(glyph_, Gtk::PACK_SHRINK);

  title_.set_text(localTableTitle(table_));
  oneLine(title_);
  name_.set_text(table_);
  setFamily(name_, kMonospaceFamily, 9 * PANGO_SCALE);
  name_.get_style_context()->add_class("dim-label");
  titleLine_.pack_start(title_, Gtk::PACK_SHRINK);
  // A table without a title of its own is already named by its title.
  if (title_.get_text() != table_) titleLine_.pack_start(name_, Gtk::PACK_SHRINK);
  texts_.pack_start(titleLine_, Gtk::PACK_SHRINK);
  description_.set_text(localTableDescription(table_));
  // The description wraps under the title rather than being cut at the share bar's width.
  description_.set_xalign(0);
  description_.set_line_wrap(true);
  description_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  description_.get_style_context()->add_class("dim-label");
  texts_.pack_start(description_, Gtk::PACK_SHRINK);
  texts_.pack_start(share_, Gtk::PACK_SHRINK);
  row_.pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);

  count_.set_text(formatViCount(rows_));
  count_.set_xalign(1);
  // A minimum, not a limit: short counts line up in an 80 px column, and a longer one widens it.
  count_.set_size_request(80, -1);
  if (rows_ == 0) count_.get_style_context()->add_class("dim-label");
  row_.pack_start(count_, Gtk::PACK_SHRINK);

  // The chevron's place is kept on rows without one, so every row's bar ends at the same x.
  chevron_.set_text(iconText(expanded ? kChevronExpanded : kChevronCollapsed));
  setFamily(chevron_, kIconFontFamily);
  row_.pack_start(chevron_, Gtk::PACK_SHRINK);
  if (onTap_) {
    set_can_focus(true);
    add_events(Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
  }
  add(row_);
  show_all_children();
  // Child visibility, unlike hide(), leaves the label in the row's size request while keeping it
  // unmapped.
  if (!onTap_) chevron_.set_child_visible(false);

  auto accessible = get_accessible();
  if (accessible) {
    accessible->set_name(title_.get_text() + " " + count_.get_text());
    accessible->set_role(onTap_ ? Atk::ROLE_PUSH_BUTTON : Atk::ROLE_LIST_ITEM);
  }
}

// Only the primary button acts, and only with a callback; other releases go on to the base class.
bool LocalTableTile::on_button_release_event(GdkEventButton* event) {
  if (onTap_ && event->button == 1) {
    onTap_();
    return true;
  }
  return Gtk::EventBox::on_button_release_event(event);
}

bool LocalTableTile::on_key_press_event(GdkEventKey* event) {
  if (onTap_ && (event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_space)) {
    onTap_();
    return true;
  }
  return Gtk::EventBox::on_key_press_event(event);
}

SyncStatusTile::SyncStatusTile(std::string label, std::string value, std::optional<AppColor> dot,
                               std::optional<std::string> hint, bool last)
    : PaintedBox(Gtk::ORIENTATION_VERTICAL, 4, surfaceCardLook(8), Padding{12, 10, 12, 10}), last_(last) {
  label_ = makeText(label, 12, 400, "qv-fg-muted", true);
  label_->set_xalign(0);
  content().pack_start(*label_, Gtk::PACK_SHRINK);

  auto* valueLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (dot) {
    dotArea_ = Gtk::make_managed<Gtk::DrawingArea>();
    dotArea_->set_size_request(7, 7);
    dotArea_->set_valign(Gtk::ALIGN_CENTER);
    // The colour is captured by value because the handler outlives the constructor's argument. A
    // radius of 3.5 around (3.5, 3.5) exactly fills the 7 px area.
    dotArea_->signal_draw().connect([colour = *dot](const Cairo::RefPtr<Cairo::Context>& cr) {
      cr->set_source_rgba(colour.r, colour.g, colour.b, colour.a);
      cr->arc(3.5, 3.5, 3.5, 0, 2 * G_PI);
      cr->fill();
      return true;
    });
    valueLine->pack_start(*dotArea_, Gtk::PACK_SHRINK);
  }
  value_ = makeText(value, 15, 500, "qv-fg-text");
  value_->set_xalign(0);
  value_->set_line_wrap(true);
  value_->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // GTK applies the line limit only to a label that both wraps and ellipsizes, so these settings
  // belong together.
  value_->set_lines(2);
  value_->set_ellipsize(Pango::ELLIPSIZE_END);
  valueLine->pack_start(*value_, Gtk::PACK_EXPAND_WIDGET);
  content().pack_start(*valueLine, Gtk::PACK_SHRINK);

  if (hint) {
    // A narrow tile wraps its hint rather than cutting it.
    hint_ = makeText(*hint, 11.5, 400, "qv-fg-muted");
    hint_->set_xalign(0);
    hint_->set_line_wrap(true);
    hint_->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    hint_->set_lines(3);
    hint_->set_ellipsize(Pango::ELLIPSIZE_END);
    content().pack_start(*hint_, Gtk::PACK_SHRINK);
  }
  // Tiles of one row share its width; every tile but the last keeps a gap after it.
  set_hexpand(true);
  set_margin_end(last_ ? 0 : 8);
  show_all_children();
  auto accessible = get_accessible();
  if (accessible) accessible->set_name(label + ": " + value);
}

}  // namespace qv::ui

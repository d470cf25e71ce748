/*
 * Draws the rich editor's buttons, chips, key caps and segments through one shared tile. A
 * subclass calls build in its constructor to make the icon and label, and answers look with
 * colours for the current palette; restyle applies these to the content and on_draw paints the
 * shape behind it. The segmented control holds the chosen value, and its segments read it from
 * there, so a tap only reports a value and setValue is what moves the highlight.
 */
#include "app/ui_kit/ui_kit_rich_controls.h"

#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

namespace {
// Key symbols (arrows, modifier signs) are missing from the text font.
constexpr const char* kKeyFonts = ".AppleSystemUIFont, Segoe UI Symbol, Menlo, DejaVu Sans";
constexpr std::int64_t kChangeMs = 200;
}  // namespace

RichTile::RichTile(const std::string& label, AccessibleRole role, std::function<void()> onTap,
                   std::optional<AppColor> accent)
    : HoverRegion(label, role, std::move(onTap)), accent_(accent), text_(label) {
  set_app_paintable(true);
}

// Makes the tile's content, centred in a row. A labelPx of 0 leaves label_ null and a missing
// glyph leaves glyph_ null, so a subclass may use label_ directly only after passing a positive
// size.
void RichTile::build(std::optional<char32_t> glyph, double glyphPx, int gap, double labelPx, int padX, int height) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, gap);
  row->set_margin_start(padX);
  row->set_margin_end(padX);
  row->set_halign(Gtk::ALIGN_CENTER);
  set_size_request(-1, height);
  if (glyph) {
    glyph_ = makeIcon(*glyph, glyphPx);
    row->pack_start(*glyph_, false, false);
  }
  if (labelPx > 0) {
    label_ = makeText(text_, labelPx, 500, {}, true);
    row->pack_start(*label_, false, false);
  }
  add(*row);
}

void RichTile::restyle() {
  // A style change can arrive before build has made anything to colour.
  if (!label_ && !glyph_) return;
  const RichTileLook paint = look(RichEditorPalette::of(*this, accent_));
  if (label_) setTextColour(*label_, paint.content);
  if (glyph_) setTextColour(*glyph_, paint.content);
  queue_draw();
}

void RichTile::on_style_updated() {
  HoverRegion::on_style_updated();
  restyle();
}

bool RichTile::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const RichTileLook paint = look(RichEditorPalette::of(*this, accent_));
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  if (paint.shadow) {
    setSource(cr, *paint.shadow);
    roundedRect(cr, 0, 1, w, h, paint.radius);
    cr->fill();
  }
  if (paint.border.a > 0) {
    // The border is the outer shape; the fill sits inside it, raised by a thicker bottom edge.
    setSource(cr, paint.border);
    // With a border the shape is painted as stacked fills. For a key cap 24 px high with a
    // bottomBorder of 2, the inner fill starts at 1 and is 24 - 1 - 2 = 21 px high, which leaves 1
    // px of border on top and 2 px below; its radius drops from 6 to 5 to follow the outer curve.
    roundedRect(cr, 0, 0, w, h, paint.radius);
    cr->fill();
    // A see-through fill goes over the surface, not over the border beneath it.
    const double inner = std::max(0.0, paint.radius - 1);
    setSource(cr, AppPalette::of(*this).surface);
    roundedRect(cr, 1, 1, w - 2, h - 1 - paint.bottomBorder, inner);
    cr->fill();
    if (paint.fill.a > 0) {
      setSource(cr, paint.fill);
      roundedRect(cr, 1, 1, w - 2, h - 1 - paint.bottomBorder, inner);
      cr->fill();
    }
  } else if (paint.fill.a > 0) {
    setSource(cr, paint.fill);
    roundedRect(cr, 0, 0, w, h, paint.radius);
    cr->fill();
  }
  // An insensitive tile's content is drawn into a group and painted back at 0.45, while the shape
  // above keeps its full strength. The two sensitivity tests must agree, as every pop needs its
  // push.
  if (!is_sensitive()) cr->push_group();
  const bool handled = HoverRegion::on_draw(cr);
  if (!is_sensitive()) {
    cr->pop_group_to_source();
    cr->paint_with_alpha(0.45);
  }
  return handled;
}

// onPressed is copied to the base rather than moved, because the body still tests whether it is
// empty.
RichDialogButton::RichDialogButton(const std::string& label, RichBtnKind kind, std::function<void()> onPressed,
                                   std::optional<char32_t> glyph, std::optional<AppColor> accent)
    : RichTile(label, AccessibleRole::pushButton, onPressed, accent), kind_(kind) {
  build(glyph, 16, 7, 13, 16, kDialogButtonHeight);
  // Its own height in a taller row, as every dialog's foot button.
  set_valign(Gtk::ALIGN_CENTER);
  setFont(*label_, 13, 600);
  // A disabled button reads as one, whatever its kind.
  if (!onPressed) {
    set_sensitive(false);
    set_opacity(0.5);
  }
}

RichTileLook RichDialogButton::look(const RichEditorPalette& palette) const {
  switch (kind_) {
    case RichBtnKind::primary:
      return {palette.accent, status::clear, status::white, 9};
    case RichBtnKind::outline:
      return {status::clear, palette.borderTint, palette.text, 9};
    case RichBtnKind::text:
      return {status::clear, status::clear, palette.muted, 9};
    case RichBtnKind::danger:
      return {status::clear, status::clear, palette.danger, 9};
  }
  return {};
}

RichChoiceChip::RichChoiceChip(const std::string& label, bool selected, std::function<void()> onTap,
                               std::optional<AppColor> accent)
    : RichTile(label, AccessibleRole::toggleButton, std::move(onTap), accent), selected_(selected) {
  build(std::nullopt, 0, 0, 12.5, 13, 32);
  setFont(*label_, 12.5, selected ? 600 : 500);
  set_valign(Gtk::ALIGN_CENTER);
}

RichTileLook RichChoiceChip::look(const RichEditorPalette& palette) const {
  if (selected_) {
    return {atOpacity(palette.accent, 0.14), atOpacity(palette.accent, 0.7), palette.accent, 9};
  }
  return {palette.softTint, palette.borderTint, atOpacity(palette.text, 0.85), 9};
}

RichKeyCap::RichKeyCap(const std::string& key) : RichTile(key, AccessibleRole::label, nullptr, std::nullopt) {
  // The size request is a minimum: a one-letter key stays at least 24 px wide, while a longer name
  // widens the cap. It replaces the free width that build asks for.
  build(std::nullopt, 0, 0, 11.5, 7, 24);
  setFont(*label_, 11.5, 600, kKeyFonts);
  setLineHeight(*label_, 1.1);
  set_size_request(24, 24);
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
}

RichTileLook RichKeyCap::look(const RichEditorPalette& palette) const {
  RichTileLook paint{palette.softTint, palette.borderTint, atOpacity(palette.text, 0.86), 6};
  paint.bottomBorder = 2;
  return paint;
}

class RichSegmented::Segment : public RichTile {
 public:
  Segment(RichSegmented& owner, const RichSegment& segment, std::optional<AppColor> accent)
      : RichTile(segment.label, AccessibleRole::radioButton, [this] { tapped(); }, accent),
        owner_(owner),
        value_(segment.value),
        raise_(*this, [this] { restyle(); }) {
    build(segment.glyph, 15, 6, 12.5, 12, 30);
    // The starting state is set without animation, so a new control opens with its segment already
    // raised. The owner's value must be in place before its segments are made.
    raise_.set(owner.value() == value_ ? 1 : 0);
    setFont(*label_, 12.5, raise_.value() > 0.5 ? 600 : 500);
  }
  // Moves the segment towards the owner's present value. The colours run there over kChangeMs, but
  // the font weight changes at once.
  void follow() {
    const bool current = owner_.value() == value_;
    raise_.animateTo(current ? 1 : 0, kChangeMs, Curve::easeOut());
    setFont(*label_, 12.5, current ? 600 : 500);
  }

 protected:
  RichTileLook look(const RichEditorPalette& palette) const override {
    const double t = raise_.value();
    // The raise runs from 0 to 1 and scales the fill's opacity while the content goes from muted
    // to accent. At 0 the fill is fully clear, so on_draw skips it and the track shows through.
    RichTileLook paint{atOpacity(palette.raisedSegment, palette.raisedSegment.a * t), status::clear,
                       palette.muted.mix(palette.accent, t), 7};
    // Light theme only: the shadow's opacity is 0.13 when fully raised and 0.065 halfway.
    if (!palette.dark && t > 0) paint.shadow = atOpacity(status::black, 0.26 * t * 0.5);
    return paint;
  }

 private:
  // Leaves the owner's value alone: the highlight stays where it is until setValue is called.
  void tapped() {
    if (owner_.value() == value_) return;
    if (owner_.onChanged_) owner_.onChanged_(value_);
  }
  RichSegmented& owner_;
  std::string value_;
  Animation raise_;
};

// The soft box behind the segments, which sit 3 px inside its outline. A border width or margin
// would shrink the track's own allocation, and so its painting, to the segments' box.
class RichSegmented::Track : public Gtk::Box {
 public:
  explicit Track(std::optional<AppColor> accent) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), accent_(accent) {
    set_app_paintable(true);
    row_.set_margin_start(3);
    row_.set_margin_end(3);
    row_.set_margin_top(3);
    row_.set_margin_bottom(3);
    pack_start(row_, true, true);
  }
  void addSegment(Gtk::Widget& segment) { row_.pack_start(segment, false, false); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const RichEditorPalette palette = RichEditorPalette::of(*this, accent_);
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    // Three fills make the box: the outline colour over the whole area, then the opaque surface 1
    // px inside, then the tint. Without the surface between them, the outline colour would show
    // through a see-through tint.
    setSource(cr, atOpacity(palette.text, 0.5));
    roundedRect(cr, 0, 0, w, h, 10);
    cr->fill();
    setSource(cr, AppPalette::of(*this).surface);
    roundedRect(cr, 1, 1, w - 2, h - 2, 9);
    cr->fill();
    setSource(cr, palette.softTint);
    roundedRect(cr, 1, 1, w - 2, h - 2, 9);
    cr->fill();
    return Gtk::Box::on_draw(cr);
  }

 private:
  std::optional<AppColor> accent_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 2};
};

RichSegmented::RichSegmented(std::vector<RichSegment> segments, std::string value,
                             std::function<void(std::string)> onChanged, std::optional<AppColor> accent)
    : value_(std::move(value)), onChanged_(std::move(onChanged)) {
  // In a narrow place the segments scroll sideways, never up and down. Propagating the natural
  // width makes the control ask for the whole track, so scrolling starts only when that room is
  // not given.
  set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  set_propagate_natural_width(true);
  set_shadow_type(Gtk::SHADOW_NONE);
  auto* track = Gtk::make_managed<Track>(accent);
  // Keeps the track at its own width instead of stretching its box across a wider parent.
  track->set_halign(Gtk::ALIGN_START);
  for (const auto& segment : segments) {
    auto* view = Gtk::make_managed<Segment>(*this, segment, accent);
    // The track owns the segments as managed children; this list only lets setValue reach them.
    segments_.push_back(view);
    track->addSegment(*view);
  }
  add(*track);
}

void RichSegmented::setValue(const std::string& value) {
  if (value == value_) return;
  // Stored before the loop because follow reads it back through the owner. A value that no segment
  // has lowers them all. onChanged_ is not called here, so a handler may call setValue without
  // being called again.
  value_ = value;
  for (Segment* segment : segments_) segment->follow();
}

}  // namespace qv::ui

/*
 * Stacks a header, a line, the scrolled body and an optional footer, then keeps the window's
 * height in step with its content. The preferred sizes are capped by the options before GTK
 * allocates. Each allocation then compares the width with the footer's stacking limit and the
 * height with what the content wants, and leaves changes to idle calls rather than altering the
 * layout while GTK is placing it. Label colours are set on style updates, while the badge, the
 * lines and the background look up the palette each time they draw.
 */
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_fitting_scroller.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_window_fit.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

namespace {
// A 1 px line in the text colour at 70 %.
class Divider : public Gtk::DrawingArea {
 public:
  Divider() { set_size_request(-1, 1); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    setSource(cr, atOpacity(AppPalette::of(*this).border, 0.7));
    cr->rectangle(0, 0, get_allocated_width(), 1);
    cr->fill();
    return true;
  }
};

// The 34 px badge: accent at 14 % behind the glyph.
class Badge : public Gtk::Box {
 public:
  explicit Badge(std::optional<AppColor> accent) : accent_(accent) {
    set_app_paintable(true);
    set_size_request(34, 34);
    // Centred, so a tall title block does not stretch the badge beyond its 34 px height.
    set_valign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    setSource(cr, atOpacity(RichEditorPalette::of(*this, accent_).accent, 0.14));
    roundedRect(cr, 0, 0, get_allocated_width(), get_allocated_height(), 9);
    cr->fill();
    // The base class draws the children, so it must come after the fill or the tint would cover
    // the glyph.
    return Gtk::Box::on_draw(cr);
  }

 private:
  std::optional<AppColor> accent_;
};
}  // namespace

RichDialogFrame::RichDialogFrame(Gtk::Widget& body, RichDialogFrameOptions options, std::function<void()> onClose)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), options_(std::move(options)) {
  set_app_paintable(true);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  header->set_margin_start(20);
  header->set_margin_top(14);
  header->set_margin_end(10);
  header->set_margin_bottom(12);
  auto* badge = Gtk::make_managed<Badge>(options_.accent);
  badgeGlyph_ = makeIcon(options_.icon, 19);
  badgeGlyph_->set_halign(Gtk::ALIGN_CENTER);
  badgeGlyph_->set_size_request(34, 34);
  badge->pack_start(*badgeGlyph_, false, false);
  badge_ = badge;
  header->pack_start(*badge, false, false);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  titles->set_margin_start(12);
  titles->set_valign(Gtk::ALIGN_CENTER);
  title_ = makeText(options_.title, 15.5, 700, {}, true);
  setLineHeight(*title_, 1.25);
  title_->set_xalign(0);
  title_->set_halign(Gtk::ALIGN_START);
  titles->pack_start(*title_, false, false);
  if (options_.subtitle) {
    subtitle_ = makeText(*options_.subtitle, 12, 400, {}, true);
    setLineHeight(*subtitle_, 1.35);
    subtitle_->set_xalign(0);
    subtitle_->set_halign(Gtk::ALIGN_START);
    titles->pack_start(*subtitle_, false, false);
  }
  if (options_.underTitle) {
    options_.underTitle->set_margin_top(4);
    titles->pack_start(*options_.underTitle, false, false);
  }
  // The titles give up width before the close button does.
  titles->set_size_request(0, -1);
  titles->set_hexpand(true);
  header->pack_start(*titles, true, true);
  close_ = makeIconButton(glyph::close, 17, translateText("Đóng"));
  close_->set_size_request(32, 32);
  close_->set_valign(Gtk::ALIGN_CENTER);
  // The button only calls onClose; the frame neither hides nor destroys itself. An empty function
  // is accepted and makes the press do nothing.
  close_->signal_clicked().connect([onClose = std::move(onClose)] {
    if (onClose) onClose();
  });
  header->pack_end(*close_, false, false);
  pack_start(*header, false, false);
  pack_start(*divider(), false, false);

  auto* padded = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  padded->set_margin_start(options_.padLeft);
  padded->set_margin_top(options_.padTop);
  padded->set_margin_end(options_.padRight);
  padded->set_margin_bottom(options_.padBottom);
  padded->pack_start(body, true, true);
  scroller_ = Gtk::make_managed<FittingScroller>();
  // The body never gets a horizontal scrollbar. The vertical one appears on demand, unless
  // scrollable is false.
  scroller_->set_policy(Gtk::POLICY_NEVER, options_.scrollable ? Gtk::POLICY_AUTOMATIC : Gtk::POLICY_NEVER);
  scroller_->add(*padded);
  // The scroller is the one child packed to expand, so spare height goes to the body while header,
  // lines and footer keep theirs.
  pack_start(*scroller_, true, true);

  // Without an action, a leading widget or a note, footer_ stays null; hasFooter, stackFooter and
  // on_size_allocate rely on that.
  if (!options_.actions.empty() || options_.leading || options_.footerNote) {
    pack_start(*divider(), false, false);
    footer_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    footer_->set_margin_start(20);
    footer_->set_margin_end(20);
    footer_->set_margin_top(12);
    footer_->set_margin_bottom(14);
    if (options_.leading) footer_->pack_start(*options_.leading, false, false);
    // This box is packed even when there is no note: it takes the spare width, keeping the leading
    // widget at the left and the actions at the right, and stackFooter needs it to exist.
    auto* note = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    note->set_margin_start(10);
    note->set_margin_end(10);
    if (options_.footerNote) {
      options_.footerNote->set_valign(Gtk::ALIGN_CENTER);
      note->pack_start(*options_.footerNote, true, true);
    }
    footer_->pack_start(*note, true, true);
    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    for (Gtk::Widget* action : options_.actions) actions->pack_start(*action, false, false);
    footer_->pack_end(*actions, false, false);
    footerNote_ = note;
    footerActions_ = actions;
    pack_start(*footer_, false, false);
  }
  setAccessible(*this, options_.title, AccessibleRole::panel);
}

void RichDialogFrame::stackFooter(bool stacked) {
  if (stacked == footerStacked_ || !footer_) return;
  footerStacked_ = stacked;
  // Only the orientation changes; no child is repacked. The actions were packed from the end, so
  // in a vertical footer they land at the bottom, below the note.
  footer_->set_orientation(stacked ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL);
  footer_->set_spacing(stacked ? 10 : 0);
  footerNote_->set_margin_start(stacked ? 0 : 10);
  footerNote_->set_margin_end(stacked ? 0 : 12);
  // In a vertical box the actions would get the full width, so they are aligned to the end to stay
  // at the right.
  footerActions_->set_halign(stacked ? Gtk::ALIGN_END : Gtk::ALIGN_FILL);
}

Gtk::Widget* RichDialogFrame::divider() {
  auto* line = Gtk::make_managed<Divider>();
  dividers_.push_back(line);
  return line;
}

// Replaces the caps given in the options. The preferred-size methods read them, so a resize must
// be queued for GTK to ask again.
void RichDialogFrame::limitTo(int maxWidth, int maxHeight) {
  options_.maxWidth = maxWidth;
  options_.maxHeight = maxHeight;
  queue_resize();
}

void RichDialogFrame::restyle() {
  const RichEditorPalette palette = RichEditorPalette::of(*this, options_.accent);
  setTextColour(*badgeGlyph_, palette.accent);
  setTextColour(*title_, palette.text);
  // The subtitle label exists only when the options held one.
  if (subtitle_) setTextColour(*subtitle_, palette.muted);
}

void RichDialogFrame::on_style_updated() {
  Gtk::Box::on_style_updated();
  restyle();
}

// Caps the natural width first, then the minimum to the result, because GTK expects a minimum no
// larger than the natural size. With maxWidth 560, a content minimum of 600 and natural 700 both
// become 560.
void RichDialogFrame::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  natural = std::min(natural, options_.maxWidth);
  minimum = std::min(minimum, natural);
}

void RichDialogFrame::get_preferred_height_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_height_vfunc(minimum, natural);
  natural = std::min(natural, options_.maxHeight);
  minimum = std::min(minimum, natural);
}

// GTK may ask for the height with or without a width, so the same cap stands in both methods.
// fitWindow also gets its target through this one, so it does not ask for a frame taller than
// maxHeight.
void RichDialogFrame::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  Gtk::Box::get_preferred_height_for_width_vfunc(width, minimum, natural);
  natural = std::min(natural, options_.maxHeight);
  minimum = std::min(minimum, natural);
}

void RichDialogFrame::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  if (footer_ && options_.footerStackBelow > 0) {
    // The 40 is the footer's two side margins of 20. With footerStackBelow at 400, a frame 430
    // wide leaves 390 and stacks; one 440 wide leaves 400 and stays on one row.
    const bool stacked = allocation.get_width() - 40 < options_.footerStackBelow;
    // The swap waits for a later turn: the footer is not rebuilt inside its own allocation.
    if (stacked != footerStacked_) restack_.schedule([this, stacked] { stackFooter(stacked); });
  }
  fitWindow(allocation.get_width(), allocation.get_height());
}

// GTK sizes a window once, from the height at its natural width and before its content settles
// (a width switch, a rebuilt list of cards); later it only keeps the minimum. A window given a
// height of its own keeps it. Each height is asked for once, so a window manager that holds the
// window at another size causes no loop.
void RichDialogFrame::fitWindow(int width, int height) {
  // Only a window that is the direct parent is resized; a frame nested in another container, or
  // not yet placed, ends here.
  auto* window = dynamic_cast<Gtk::Window*>(get_parent());
  if (window == nullptr || !window->get_realized()) return;
  int defaultWidth = -1, defaultHeight = -1;
  window->get_default_size(defaultWidth, defaultHeight);
  if (defaultHeight > 0) return;
  int minimum = 0, natural = 0;
  get_preferred_height_for_width(width, minimum, natural);
  // askedHeight_ starts at -1, which no natural height equals, so the first difference always
  // leads to a request.
  if (natural == height || natural == askedHeight_) return;
  askedHeight_ = natural;
  // What the window needs beyond the frame. If the window is 500 high and the frame 460, around is
  // 40, and a natural height of 520 asks for a window of 560.
  const int around = window->get_height() - height;
  fit_.schedule([window, natural, around] {
    // The width is read again when the call runs, so a change of width since the allocation is
    // kept. GTK's resize needs positive sizes, hence the floor of 1.
    const int width = std::max(1, window->get_width()), height = std::max(1, natural + around);
    window->resize(width, height);
    centreOnParent(*window, width, height);
  });
}

bool RichDialogFrame::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const AppPalette& palette = AppPalette::of(*this);
  const double w = get_allocated_width();
  const double h = get_allocated_height();
  // The children are drawn inside this callback too, so they take part in the opening fade with
  // the background.
  opening_.paint(cr, get_allocated_width(), get_allocated_height(), [&] {
    setSource(cr, atOpacity(palette.border, 0.6));
    roundedRect(cr, 0, 0, w, h, 12);
    cr->fill();
    setSource(cr, palette.surface);
    // Inset by 1 px with the radius reduced from 12 to 11, which leaves an even 1 px ring of the
    // border colour showing.
    roundedRect(cr, 1, 1, w - 2, h - 2, 11);
    // The path is kept after filling so that it can become the clip, which stops children from
    // painting over the rounded corners.
    cr->fill_preserve();
    cr->clip();
    Gtk::Box::on_draw(cr);
  });
  return true;
}

}  // namespace qv::ui

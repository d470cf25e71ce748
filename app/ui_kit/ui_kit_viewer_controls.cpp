/*
 * Draws the white-on-dark controls of a picture viewer and provides the translucent window that
 * holds them. Button and tile share one pattern: a change of state runs an Animation between 0 and
 * 1, its callback queues a redraw, and on_draw turns the current value into opacities. A tile also
 * asks its loader for a picture when realized and redraws once one arrives. The window takes its
 * place and size from the parent on construction; showContent then adds the child and presents it,
 * and from there keys reach the viewer's handler before the base class.
 */
#include "app/ui_kit/ui_kit_viewer_controls.h"

#include <gdkmm/cursor.h>
#include <gdkmm/general.h>
#include <gtkmm/spinner.h>

#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ui {

namespace {

constexpr AppColor kControlsWhite = status::white;
constexpr std::int64_t kButtonFadeMs = 200;
constexpr std::int64_t kThumbFadeMs = 150;
constexpr double kThumbInset = 4;
constexpr double kThumbBorder = 2;
constexpr int kThumbDecodeWidth = 60;

}  // namespace

Gtk::Widget* buildViewerSpinner() {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(28, 28);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  applyCss(*spinner, "spinner { color: " + kControlsWhite.css() + "; }");
  spinner->start();
  return spinner;
}

ViewerIconButton::ViewerIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> action, int size)
    : glyph_(glyph), size_(size), action_(std::move(action)), shade_(*this, [this] { queue_draw(); }) {
  set_size_request(size, size);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_tooltip_text(tooltip);
  // Set without animating, so a new button appears at once in its final look.
  shade_.set(enabled() ? 1 : 0);
  // The lambda reads action_ at each activation, so setAction need not register anything again.
  makeActivatable(*this, tooltip, AccessibleRole::pushButton, [this] {
    if (action_) action_();
  });
}

void ViewerIconButton::setAction(std::function<void()> action) {
  const bool was = enabled();
  action_ = std::move(action);
  // Swapping one action for another leaves the look alone; only gaining or losing one fades.
  if (was != enabled()) shade_.animateTo(enabled() ? 1 : 0, kButtonFadeMs, Curve::linear());
}

bool ViewerIconButton::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double t = shade_.value();
  const double cx = get_allocated_width() / 2.0;
  const double cy = get_allocated_height() / 2.0;
  setSource(cr, kControlsWhite.withOpacity(0.05 + (0.14 - 0.05) * t));
  cr->arc(cx, cy, size_ / 2.0, 0, 2 * M_PI);
  cr->fill();
  drawCentredIcon(*this, cr, glyph_, cx, cy, size_ * 0.45, kControlsWhite.withOpacity(0.30 + (0.95 - 0.30) * t));
  return true;
}

GalleryStripThumb::GalleryStripThumb(const std::string& name, bool video, Loader load, std::function<void()> tap)
    : video_(video), load_(std::move(load)), emphasis_(*this, [this] { queue_draw(); }) {
  set_size_request(kExtent, kExtent);
  makeActivatable(*this, name, AccessibleRole::pushButton, std::move(tap));
}

GalleryStripThumb::~GalleryStripThumb() { *alive_ = false; }

void GalleryStripThumb::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  emphasis_.animateTo(selected ? 1 : 0, kThumbFadeMs, Curve::linear());
}

void GalleryStripThumb::on_realize() {
  ActivatableArea::on_realize();
  get_window()->set_cursor(Gdk::Cursor::create(get_display(), "pointer"));
  if (picture_ || !load_) return;
  const int width = static_cast<int>(std::lround(kThumbDecodeWidth * std::max(1, get_scale_factor())));
  // The weak copy expires with the tile's members, so an answer that comes after destruction
  // returns before it touches this.
  std::weak_ptr<bool> alive = alive_;
  // Asked once: a tile realized again (the strip rebuilt) keeps what it has.
  Loader load = std::move(load_);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly; the load_
  // test above relies on that to ask only once.
  load_ = nullptr;
  load(width, [this, alive](const ImageCache::Image& image) {
    if (alive.expired() || !image) return;
    picture_ = image;
    queue_draw();
  });
}

bool GalleryStripThumb::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double t = emphasis_.value();
  const double w = get_allocated_width() - 2 * kThumbInset;
  const double h = get_allocated_height() - 2 * kThumbInset;
  cr->translate(kThumbInset, kThumbInset);
  cr->save();
  roundedRect(cr, kThumbBorder, kThumbBorder, w - 2 * kThumbBorder, h - 2 * kThumbBorder, 6);
  cr->clip();
  if (picture_) {
    // The larger ratio fills the tile and crops the rest: in a 64 px tile the inner square is 52
    // px, so a 120 x 60 picture scales by 52/60 to 104 x 52 and loses 26 px on each side.
    const double scale =
        std::max((w - 2 * kThumbBorder) / picture_->get_width(), (h - 2 * kThumbBorder) / picture_->get_height());
    cr->translate(w / 2 - picture_->get_width() * scale / 2, h / 2 - picture_->get_height() * scale / 2);
    cr->scale(scale, scale);
    Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
    cairo_pattern_set_filter(cr->get_source()->cobj(), CAIRO_FILTER_GOOD);
    cr->paint_with_alpha(0.55 + 0.45 * t);
  } else {
    setSource(cr, kControlsWhite.withOpacity(0.10));
    cr->paint();
  }
  // Drops the clip and the picture's scale but keeps the inset, so the mark and border below use
  // tile coordinates and the border, which lies outside the clip, still shows.
  cr->restore();
  if (video_) drawCentredIcon(*this, cr, glyph::play, w / 2, h / 2, 18, kControlsWhite);
  // The path runs half a line width in, so the 2 px stroke covers 0 to 2 and ends where the
  // picture's clip begins.
  roundedRect(cr, kThumbBorder / 2, kThumbBorder / 2, w - kThumbBorder, h - kThumbBorder, 8 - kThumbBorder / 2);
  setSource(cr, kControlsWhite.withOpacity(t));
  cr->set_line_width(kThumbBorder);
  cr->stroke();
  return true;
}

DarkLayerWindow::DarkLayerWindow(Gtk::Window* parent, const std::string& name, std::function<void()> closed)
    : closed_(std::move(closed)) {
  set_modal(true);
  set_decorated(false);
  set_app_paintable(true);
  // GTK takes a visual only before the window is realized, so this belongs in the constructor.
  if (auto visual = get_screen()->get_rgba_visual()) gtk_widget_set_visual(GTK_WIDGET(gobj()), visual->gobj());
  setAccessible(*this, name, AccessibleRole::dialog);
  if (!parent) {
    set_default_size(1280, 720);
    return;
  }
  set_transient_for(*parent);
  int x = 0;
  int y = 0;
  parent->get_position(x, y);
  move(x, y);
  set_default_size(std::max(parent->get_allocated_width(), 320), std::max(parent->get_allocated_height(), 240));
}

void DarkLayerWindow::dismiss() {
  finishWith([this] {
    if (closed_) closed_();
  });
}

void DarkLayerWindow::showContent(Gtk::Widget& content, std::function<bool(guint keyval)> handleKey) {
  handleKey_ = std::move(handleKey);
  add(content);
  show_all();
  present();
}

bool DarkLayerWindow::on_key_press_event(GdkEventKey* event) {
  if (handleKey_ && handleKey_(event->keyval)) return true;
  return SelfClosingWindow::on_key_press_event(event);
}

bool DarkLayerWindow::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  setSource(cr, status::black.withOpacity(0.92));
  // SOURCE replaces the pixels, alpha included, instead of blending over them; OVER must be back
  // before the children draw.
  cr->set_operator(Cairo::OPERATOR_SOURCE);
  cr->paint();
  cr->set_operator(Cairo::OPERATOR_OVER);
  return Gtk::Window::on_draw(cr);
}

}  // namespace qv::ui

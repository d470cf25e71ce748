/*
 * Shows a screenshot in a modal window over a translucent barrier and answers with the path of the
 * picture to send, or none when cancelled. The surface reports loading and selection changes, and
 * refresh() turns them into the hint, the button's label and whether it can be pressed. Confirming
 * leads to cropAndSave(), which answers with the original shot or writes the selected part as a
 * new PNG. busy_ blocks a second confirmation while that write runs.
 */
#include "app/chat/media/media_capture_overlay.h"

#include <cairo.h>
#include <gdkmm/general.h>
#include <gtkmm/box.h>

#include <algorithm>
#include <cmath>

#include "app/chat/media/media_capture_shot.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using ui::translateText;

namespace {

constexpr int kInset = 20;
constexpr std::int64_t kFailureShownMs = 8000;

}  // namespace

// Maps a selection from shown units to image pixels. With 960x540 shown of a 1920x1080 image the
// scale is 2, so x 100, y 50, 200x100 becomes x 200, y 100, 400x200. None means that there is no
// usable crop.
std::optional<ui::PaintRect> cropRectFor(const std::optional<ui::PaintRect>& selection, CaptureSize shown,
                                         CaptureSize imageSize) {
  // The minimum is measured in shown units, before scaling.
  if (!selection || selection->w < kCaptureMinSelection || selection->h < kCaptureMinSelection) return {};
  if (shown.width <= 0 || shown.height <= 0) return {};
  const double sx = imageSize.width / shown.width, sy = imageSize.height / shown.height;
  // Edges are clamped one by one, so a selection that runs over the border loses just the outer
  // part: at scale 2, x 900 with width 100 spans 1800 to 2000 and is cut to 1920, leaving 120
  // pixels.
  const double left = std::clamp(selection->x * sx, 0.0, imageSize.width);
  const double top = std::clamp(selection->y * sy, 0.0, imageSize.height);
  const double right = std::clamp((selection->x + selection->w) * sx, 0.0, imageSize.width);
  const double bottom = std::clamp((selection->y + selection->h) * sy, 0.0, imageSize.height);
  if (right - left < 1 || bottom - top < 1) return {};
  return ui::PaintRect{left, top, right - left, bottom - top};
}

CaptureRegionOverlay::CaptureRegionOverlay(Gtk::Window* parent, std::string screenshotPath,
                                           std::filesystem::path folder, Done done)
    : AnswerDialog(std::move(done), std::nullopt),
      screenshotPath_(std::move(screenshotPath)),
      folder_(std::move(folder)) {
  ui::prepareModalWindow(*this, parent);
  set_app_paintable(true);
  // An alpha visual lets the barrier drawn in on_draw() be translucent. It has to be set before
  // the window is realized; on a screen without one the default stays.
  if (auto visual = get_screen()->get_rgba_visual()) gtk_widget_set_visual(GTK_WIDGET(gobj()), visual->gobj());
  if (parent) set_default_size(parent->get_width(), parent->get_height());
  // Without this mask the window may not get the presses that cancel it.
  add_events(Gdk::BUTTON_PRESS_MASK);

  host_ = Gtk::make_managed<ui::MessageBarHost>();
  content_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content_->set_margin_start(kInset);
  content_->set_margin_end(kInset);
  content_->set_margin_top(kInset);
  content_->set_margin_bottom(kInset);

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  top->pack_start(*ui::makeIcon(ui::glyph::captureRegion, 20, "qv-fg-white"), false, false);
  hint_ = ui::makeText("", 13.5, 500, "qv-fg-white", true);
  hint_->set_xalign(0);
  top->pack_start(*hint_, true, true);
  const ui::DialogButtonRow buttons = ui::buildDialogButtonRow(
      translateText("Gửi cả màn hình"), whileAlive(*this, [this] { finish(std::nullopt); }),
      whileAlive(*this, [this] { cropAndSave(surface_->shownSize().value_or(CaptureSize{})); }));
  buttons.cancel->get_child()->get_style_context()->add_class("qv-fg-white");  // on the dark barrier
  main_ = buttons.confirm;
  top->pack_end(*buttons.row, false, false);
  content_->pack_start(*top, false, false);

  surface_ = Gtk::make_managed<CaptureRegionSurface>(screenshotPath_);
  surface_->signalLoaded().connect([this] { refresh(); });
  surface_->signalSelectionChanged().connect([this] { refresh(); });
  content_->pack_start(*surface_, true, true);

  host_->add(*content_);
  add(*host_);
  // Comes after hint_, main_ and surface_ are made, since refresh() uses them.
  refresh();
  show_all();
}

CaptureRegionOverlay::~CaptureRegionOverlay() { answerIfUnfinished(); }

void CaptureRegionOverlay::refresh() {
  const bool selected = selectedRect().has_value();
  hint_->set_text(selected ? translateText("Kéo lại để chọn vùng khác")
                           : translateText("Kéo chuột để chọn vùng cần chụp — bỏ qua để gửi cả màn hình"));
  main_->set_label(selected ? translateText("Dùng vùng này") : translateText("Gửi cả màn hình"));
  // The button waits for the picture to load and rests while a crop is being written.
  main_->set_sensitive(surface_->loaded() && !busy_);
}

void CaptureRegionOverlay::cropAndSave(CaptureSize shown) {
  const Glib::RefPtr<Gdk::Pixbuf>& image = surface_->image();
  if (!image || busy_) return;
  const std::optional<ui::PaintRect> crop =
      cropRectFor(selectedRect(), shown, CaptureSize{double(image->get_width()), double(image->get_height())});
  if (!crop) {
    // Without a usable selection the whole shot is sent as the file it already is, with no new
    // encoding.
    finish(screenshotPath_);
    return;
  }
  // Set before refresh(), which reads it to disable the button.
  busy_ = true;
  refresh();
  // Cairo needs whole pixels: a width of 199.6 becomes 200, and neither side drops below 1.
  const int width = std::max(1, int(std::lround(crop->w))), height = std::max(1, int(std::lround(crop->h)));
  auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  {
    auto cr = Cairo::Context::create(picture);
    // Moves the crop's corner to the origin: for a crop at 200, 100 the image pixel 200, 100 lands
    // on 0, 0, and what falls outside the new surface is cut off.
    cr->translate(-crop->x, -crop->y);
    Gdk::Cairo::set_source_pixbuf(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr->cobj()), CAIRO_FILTER_BEST);
    cr->paint();
  }
  // Finishes pending drawing before the pixels are read for the file.
  picture->flush();
  // The overlay can close during the write, and then this callback must not touch it.
  writeCapturePng(picture, folder_, whileAlive(*this, [this](CaptureOutcome written) {
                    busy_ = false;
                    if (written.path) {
                      finish(*written.path);
                      return;
                    }
                    // After a failure the overlay stays open and the button works again, so the
                    // user can retry.
                    refresh();
                    ui::showNotice(*content_, written.error, kFailureShownMs);
                  }));
}

bool CaptureRegionOverlay::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppColor& barrier = ui::status::captureBarrier;
  // SOURCE replaces the pixels together with their alpha, where OVER would blend the barrier onto
  // what is there. OVER is restored for the widgets drawn next.
  cr->set_operator(Cairo::OPERATOR_SOURCE);
  cr->set_source_rgba(barrier.r, barrier.g, barrier.b, barrier.a);
  cr->paint();
  cr->set_operator(Cairo::OPERATOR_OVER);
  return Gtk::Window::on_draw(cr);
}

bool CaptureRegionOverlay::on_button_press_event(GdkEventButton* event) {
  if (Gtk::Window::on_button_press_event(event)) return true;
  // A press that nothing inside took: on the barrier around the dialog it cancels.
  int originX = 0, originY = 0;
  // The event may come from a child's window, so root coordinates are used: less this window's
  // origin they are relative to the overlay, and then they are translated to content_.
  get_window()->get_origin(originX, originY);
  int x = 0, y = 0;
  translate_coordinates(*content_, int(event->x_root) - originX, int(event->y_root) - originY, x, y);
  // The margins around content_ lie outside its allocation, so a press within kInset of the edge
  // counts as the barrier: window x 10 becomes -10.
  const bool inside = x >= 0 && y >= 0 && x < content_->get_allocated_width() && y < content_->get_allocated_height();
  if (!inside) finish(std::nullopt);
  return true;
}

CaptureRegionOverlay* showCaptureOverlay(Gtk::Widget& context, std::string screenshotPath, std::filesystem::path folder,
                                         std::function<void(std::optional<std::string>)> done) {
  // Null when the toplevel is no window; the overlay then gets no default size from a parent.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* overlay = new CaptureRegionOverlay(parent, std::move(screenshotPath), std::move(folder), std::move(done));
  overlay->present();
  return overlay;
}

}  // namespace qv::chat

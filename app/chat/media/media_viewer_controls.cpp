#include "app/chat/media/media_viewer_controls.h"

#include <gdkmm/cursor.h>
#include <gdkmm/general.h>
#include <gtkmm/spinner.h>

#include <cmath>

#include "app/chat/media/media_picture_load.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::chat {

using store::AttachmentRow;
using ui::AppColor;

namespace {

constexpr AppColor kControlsWhite = ui::status::white;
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
  ui::applyCss(*spinner, "spinner { color: " + kControlsWhite.css() + "; }");
  spinner->start();
  return spinner;
}

ViewerIconButton::ViewerIconButton(char32_t glyph, const std::string& tooltip, std::function<void()> action, int size)
    : glyph_(glyph), size_(size), action_(std::move(action)), shade_(*this, [this] { queue_draw(); }) {
  set_size_request(size, size);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_tooltip_text(tooltip);
  shade_.set(enabled() ? 1 : 0);
  makeActivatable(*this, tooltip, AccessibleRole::pushButton, [this] {
    if (action_) action_();
  });
}

void ViewerIconButton::setAction(std::function<void()> action) {
  const bool was = enabled();
  action_ = std::move(action);
  if (was != enabled()) shade_.animateTo(enabled() ? 1 : 0, kButtonFadeMs, ui::Curve::linear());
}

bool ViewerIconButton::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double t = shade_.value();
  const double cx = get_allocated_width() / 2.0;
  const double cy = get_allocated_height() / 2.0;
  ui::setSource(cr, kControlsWhite.withOpacity(0.05 + (0.14 - 0.05) * t));
  cr->arc(cx, cy, size_ / 2.0, 0, 2 * M_PI);
  cr->fill();
  ui::drawCentredIcon(*this, cr, glyph_, cx, cy, size_ * 0.45, kControlsWhite.withOpacity(0.30 + (0.95 - 0.30) * t));
  return true;
}

GalleryStripThumb::GalleryStripThumb(AttachmentRow attachment, std::shared_ptr<MediaStore> store,
                                     std::function<void()> tap)
    : attachment_(std::move(attachment)), store_(std::move(store)), emphasis_(*this, [this] { queue_draw(); }) {
  set_size_request(kExtent, kExtent);
  makeActivatable(*this, attachment_.name.value_or(attachment_.id), AccessibleRole::pushButton, std::move(tap));
}

GalleryStripThumb::~GalleryStripThumb() { *alive_ = false; }

void GalleryStripThumb::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  emphasis_.animateTo(selected ? 1 : 0, kThumbFadeMs, ui::Curve::linear());
}

void GalleryStripThumb::on_realize() {
  ActivatableArea::on_realize();
  get_window()->set_cursor(Gdk::Cursor::create(get_display(), "pointer"));
  if (picture_) return;
  const int width = static_cast<int>(std::lround(kThumbDecodeWidth * std::max(1, get_scale_factor())));
  std::weak_ptr<bool> alive = alive_;
  auto shown = [this, alive](const ImageCache::Image& image, bool) {
    if (alive.expired() || !image) return;
    picture_ = image;
    queue_draw();
  };
  const AttachmentRow& a = attachment_;
  if (a.thumbPath || a.localPath) {
    const std::string path = a.thumbPath ? *a.thumbPath : *a.localPath;
    ui::loadPictureAtWidth(path + "@" + std::to_string(width), path, width, shown);
  } else if (store_) {
    loadChatImage(store_, a.id, store::MediaVariant::thumb, width, shown);
  }
}

bool GalleryStripThumb::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double t = emphasis_.value();
  const double w = get_allocated_width() - 2 * kThumbInset;
  const double h = get_allocated_height() - 2 * kThumbInset;
  cr->translate(kThumbInset, kThumbInset);
  cr->save();
  ui::roundedRect(cr, kThumbBorder, kThumbBorder, w - 2 * kThumbBorder, h - 2 * kThumbBorder, 6);
  cr->clip();
  if (picture_) {
    const double scale = std::max((w - 2 * kThumbBorder) / picture_->get_width(), (h - 2 * kThumbBorder) / picture_->get_height());
    cr->translate(w / 2 - picture_->get_width() * scale / 2, h / 2 - picture_->get_height() * scale / 2);
    cr->scale(scale, scale);
    Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
    cairo_pattern_set_filter(cr->get_source()->cobj(), CAIRO_FILTER_GOOD);
    cr->paint_with_alpha(0.55 + 0.45 * t);
  } else {
    ui::setSource(cr, kControlsWhite.withOpacity(0.10));
    cr->paint();
  }
  cr->restore();
  if (attachment_.kind == store::AttachmentKind::video) {
    ui::drawCentredIcon(*this, cr, ui::glyph::play, w / 2, h / 2, 18, kControlsWhite);
  }
  ui::roundedRect(cr, kThumbBorder / 2, kThumbBorder / 2, w - kThumbBorder, h - kThumbBorder, 8 - kThumbBorder / 2);
  ui::setSource(cr, kControlsWhite.withOpacity(t));
  cr->set_line_width(kThumbBorder);
  cr->stroke();
  return true;
}

}  // namespace qv::chat

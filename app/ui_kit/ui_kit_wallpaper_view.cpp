#include "app/ui_kit/ui_kit_wallpaper_view.h"

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <gtkmm/drawingarea.h>

#include <cmath>

#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "app/ui_kit/ui_kit_wallpaper_photo.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {

BackdropInputs backdropInputsFor(const core::ChatBackground& settings, bool dark, bool thumbnail) {
  return {settings.preset, settings.animate && !thumbnail, chatSceneDim(settings.dim, dark)};
}

AppColor photoVeil(double dim, bool dark) { return (dark ? kDarkVeil : status::white).withOpacity(dim); }

// The decoded photo of one path, shared by the view and its drawing area.
struct ChatWallpaperView::Photo {
  std::string path;
  bool thumbnail = false;
  Cairo::RefPtr<Cairo::ImageSurface> image;  // none until decoded, or when it cannot be
};

// One file check in flight. view is cleared when it is cancelled, so a late answer
// for a view gone or updated since is dropped.
struct ChatWallpaperView::Request {
  ChatWallpaperView* view = nullptr;
  GCancellable* cancellable = g_cancellable_new();
  GFile* file = nullptr;
  ~Request() {
    g_object_unref(cancellable);
    if (file) g_object_unref(file);
  }
};

namespace {

// The photo covering the area (cropped, centred) under its veil.
class PhotoArea : public Gtk::DrawingArea {
 public:
  // image points into the view's photo and keeps it alive while the area shows it.
  PhotoArea(const ChatWallpaperView& view, std::shared_ptr<const Cairo::RefPtr<Cairo::ImageSurface>> image)
      : view_(view), image_(std::move(image)) {}

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    if (w <= 0 || h <= 0) return true;
    if (const auto& image = *image_; image && image->get_width() > 0 && image->get_height() > 0) {
      const double iw = image->get_width(), ih = image->get_height();
      const double scale = std::max(w / iw, h / ih);
      cr->save();
      cr->rectangle(0, 0, w, h);
      cr->clip();
      cr->translate((w - iw * scale) / 2, (h - ih * scale) / 2);
      cr->scale(scale, scale);
      cr->set_source(image, 0, 0);
      auto pattern = cr->get_source();
      cairo_pattern_set_filter(pattern->cobj(), CAIRO_FILTER_GOOD);
      cairo_pattern_set_extend(pattern->cobj(), CAIRO_EXTEND_PAD);
      cr->paint();
      cr->restore();
    }
    setSource(cr, photoVeil(view_.settings().dim, view_.dark()));
    cr->paint();
    return true;
  }

 private:
  const ChatWallpaperView& view_;
  std::shared_ptr<const Cairo::RefPtr<Cairo::ImageSurface>> image_;
};

}  // namespace

ChatWallpaperView::ChatWallpaperView(core::ChatBackground settings, bool dark, bool thumbnail)
    : settings_(std::move(settings)), dark_(dark), thumbnail_(thumbnail) {
  check();
}

ChatWallpaperView::~ChatWallpaperView() { cancelRequest(); }

void ChatWallpaperView::update(core::ChatBackground settings, bool dark, bool thumbnail) {
  if (settings == settings_ && dark == dark_ && thumbnail == thumbnail_) return;
  settings_ = std::move(settings);
  dark_ = dark;
  thumbnail_ = thumbnail;
  check();
}

std::optional<std::pair<int, int>> ChatWallpaperView::photoSize() const {
  if (shown_ != Shown::photo || !photo_ || !photo_->image) return std::nullopt;
  return std::pair{photo_->image->get_width(), photo_->image->get_height()};
}

Cairo::RefPtr<Cairo::ImageSurface> ChatWallpaperView::photo() const {
  if (shown_ != Shown::photo || !photo_) return {};
  return photo_->image;
}

void ChatWallpaperView::cancelRequest() {
  if (!request_) return;
  request_->view = nullptr;
  g_cancellable_cancel(request_->cancellable);
  request_.reset();
}

void ChatWallpaperView::check() {
  cancelRequest();
  if (!settings_.image || settings_.image->empty()) {
    showScene();
    return;
  }
  // What shows now stays until the answer, so a rebuild does not flash.
  shown_ = Shown::checking;
  request_ = std::make_shared<Request>();
  request_->view = this;
  request_->file = g_file_new_for_path(settings_.image->c_str());
  auto* hold = new std::shared_ptr<Request>(request_);
  g_file_query_info_async(
      request_->file, G_FILE_ATTRIBUTE_STANDARD_TYPE, G_FILE_QUERY_INFO_NONE, G_PRIORITY_DEFAULT,
      request_->cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Request>> request(static_cast<std::shared_ptr<Request>*>(data));
        GFileInfo* info = g_file_query_info_finish(G_FILE(source), result, nullptr);
        const bool exists = info && g_file_info_get_file_type(info) == G_FILE_TYPE_REGULAR;
        if (info) g_object_unref(info);
        ChatWallpaperView* view = (*request)->view;
        if (!view) return;
        if (exists) {
          view->showPhoto();
        } else {
          view->request_.reset();
          view->showScene();
        }
      },
      hold);
}

void ChatWallpaperView::showScene() {
  shown_ = Shown::scene;
  photo_.reset();
  const BackdropInputs inputs = backdropInputsFor(settings_, dark_, thumbnail_);
  if (backdrop_) {
    backdrop_->update(inputs.preset, inputs.animate, inputs.dim);
    backdrop_->setDarkTheme(dark_);
    return;
  }
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(inputs.preset, inputs.animate, inputs.dim);
  backdrop->setDarkTheme(dark_);
  setChild(backdrop);
  backdrop_ = backdrop;
}

void ChatWallpaperView::showPhoto() {
  shown_ = Shown::photo;
  if (photo_ && photo_->path == *settings_.image && photo_->thumbnail == thumbnail_) {
    // The same photo: only the veil may have changed.
    request_.reset();
    if (Gtk::Widget* child = get_child()) child->queue_draw();
    return;
  }
  photo_ = std::make_shared<Photo>();
  photo_->path = *settings_.image;
  photo_->thumbnail = thumbnail_;
  setChild(Gtk::make_managed<PhotoArea>(
      *this, std::shared_ptr<const Cairo::RefPtr<Cairo::ImageSurface>>(photo_, &photo_->image)));
  backdrop_ = nullptr;
  decode();
}

void ChatWallpaperView::decode() {
  // The file is there; the decode is shared with every view of the photo, so it is not cancelled.
  request_.reset();
  const int width = thumbnail_ ? static_cast<int>(std::lround(kWallpaperThumbnailWidth * get_scale_factor())) : 0;
  loadWallpaperPhoto(photo_->path, width,
                     whileAlive(*this, [this, asked = std::weak_ptr<Photo>(photo_)](const ImageCache::Surface& image) {
                       // Dropped when another photo was set meanwhile.
                       if (asked.expired() || asked.lock() != photo_) return;
                       photo_->image = image;  // none when it cannot be decoded: the veil alone shows
                       if (Gtk::Widget* child = get_child()) child->queue_draw();
                     }));
}

void ChatWallpaperView::setChild(Gtk::Widget* child) {
  // Destroying the old child takes it out and frees it (children are managed).
  if (Gtk::Widget* old = get_child()) gtk_widget_destroy(old->gobj());
  child->set_hexpand(true);
  child->set_vexpand(true);
  add(*child);
  child->show_all();
}

}  // namespace qv::ui

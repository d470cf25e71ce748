/*
 * Shows one attachment as a picture or a video, built whole from a few fields again after each
 * markDirty(). The picture branch starts the original's load once per retry count, and the answer
 * sets original_ or failed_, which pick what a build shows. play() is guarded by busy_: it fetches
 * the file, has it opened, then frees the button. Answers may come after the page is gone, so the
 * callbacks hold a weak pointer to alive_ and check it before touching the page.
 */
#include "app/chat/media/media_viewer_page.h"

#include <gdkmm/general.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>

#include <cmath>

#include "app/chat/media/media_gallery.h"
#include "app/chat/media/media_picture_load.h"
#include "app/chat/media/media_store.h"
#include "app/chat/media/media_viewer_controls.h"
#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_zoom_picture.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_errors.h"

namespace qv::chat {

using core::translateText;
using store::AttachmentRow;
using store::AttachmentState;
using store::MediaVariant;

namespace {

constexpr ui::AppColor kPageWhite = ui::status::white;
constexpr int kPictureInset = 72;

struct ScreenSize {
  double width = 1280;
  double height = 720;
};

// The size of the window around the widget. GTK reports 1 x 1 until the first allocation, so a
// width of 1 or less gives the default 1280 x 720 instead.
ScreenSize screenOf(const Gtk::Widget& widget) {
  const Gtk::Widget* top = const_cast<Gtk::Widget&>(widget).get_toplevel();
  if (top && top->get_allocated_width() > 1) return {double(top->get_allocated_width()), double(top->get_allocated_height())};
  return {};
}

// A local picture file drawn whole ("contain") inside at most maxWidth x maxHeight.
class FittedFilePicture : public Gtk::DrawingArea {
 public:
  // The decode is asked for at maxWidth, and the key carries that width, so different limits are
  // kept apart. alive_ is set up before this body runs, so the callback can be given a weak
  // pointer to it.
  FittedFilePicture(const std::string& path, double maxWidth, double maxHeight) : maxWidth_(maxWidth), maxHeight_(maxHeight) {
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    const int width = static_cast<int>(std::lround(maxWidth));
    std::weak_ptr<bool> alive = alive_;
    ui::loadPictureAtWidth(path + "@" + std::to_string(width), path, width, [this, alive](const ImageCache::Image& image, bool) {
      if (alive.expired() || !image) return;
      picture_ = image;
      // The tighter limit wins: 1024 x 768 within 1024 x 504 gives min(1, 0.656), a request of 672
      // x 504. Nothing holds the scale at 1, so a small image grows to the limits.
      const double scale = std::min(maxWidth_ / image->get_width(), maxHeight_ / image->get_height());
      set_size_request(static_cast<int>(image->get_width() * scale), static_cast<int>(image->get_height() * scale));
      queue_draw();
    });
  }
  ~FittedFilePicture() override { *alive_ = false; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    if (!picture_) return true;
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    const double scale = std::min(w / picture_->get_width(), h / picture_->get_height());
    cr->translate((w - picture_->get_width() * scale) / 2, (h - picture_->get_height() * scale) / 2);
    cr->scale(scale, scale);
    Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
    cairo_pattern_set_filter(cr->get_source()->cobj(), CAIRO_FILTER_GOOD);
    cr->paint();
    return true;
  }

 private:
  double maxWidth_;
  double maxHeight_;
  ImageCache::Image picture_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

Gtk::Widget* centred(Gtk::Widget* widget) {
  widget->set_halign(Gtk::ALIGN_CENTER);
  widget->set_valign(Gtk::ALIGN_CENTER);
  return widget;
}

}  // namespace

// A 1280 px wide window at scale factor 2 gives 2560, one picture pixel for each device pixel
// across.
int originalDecodeWidth(const Gtk::Widget& onScreen) {
  return static_cast<int>(std::lround(screenOf(onScreen).width * std::max(1, onScreen.get_scale_factor())));
}

MediaViewerPage::MediaViewerPage(AttachmentRow attachment) : attachment_(std::move(attachment)) {
  set_hexpand(true);
  set_vexpand(true);
}

MediaViewerPage::~MediaViewerPage() { *alive_ = false; }

// The evicted entry cannot answer the new load, the raised count makes the next build start that
// load, and answers for the old count are dropped. Clearing failed_ and original_ brings the
// spinner back meanwhile.
void MediaViewerPage::retry() {
  ImageCache::instance().evict(chatImageKey(attachment_.id, MediaVariant::original));
  ++retry_;
  failed_ = false;
  original_.reset();
  markDirty();
}

// Does nothing before the first build, which sets store_, nor while an earlier run is going on.
// busy_ falls again only in finished, called directly when no path came, else handed to
// openFileExternally.
void MediaViewerPage::play() {
  if (busy_ || !store_) return;
  busy_ = true;
  markDirty();
  std::weak_ptr<bool> alive = alive_;
  const std::string id = attachment_.id;
  auto finished = [this, alive](const std::string& error) {
    // Reported before the check on the page, so an error still surfaces when the viewer was closed
    // in the meantime.
    if (!error.empty()) reportToolkitError(ToolkitError{error, "", "media viewer", false});
    if (alive.expired()) return;
    busy_ = false;
    markDirty();
  };
  store_->ensureFile(id, MediaVariant::original, [id, finished](std::optional<std::string> path, const std::string& error) {
    if (!path) return finished(error);
    core::openFileExternally(*path, finished, id);
  });
}

Gtk::Widget* MediaViewerPage::build() {
  if (!store_) store_ = scope().read(mediaStoreProvider);
  // Watched, so a change of the stored row, such as a new thumbnail path, builds the page anew;
  // the row given at construction serves while the store has none.
  const AttachmentRow live = watch(attachmentByIdProvider(attachment_.id)).value_or(attachment_);
  Gtk::Widget* made = live.kind == store::AttachmentKind::video ? buildVideo(live) : buildPicture(live);
  made->show_all();
  return made;
}

Gtk::Widget* MediaViewerPage::thumbnailView(const AttachmentRow& live, double maxWidth, double maxHeight) {
  if (!live.thumbPath) return nullptr;
  return Gtk::make_managed<FittedFilePicture>(*live.thumbPath, maxWidth, maxHeight);
}

Gtk::Widget* MediaViewerPage::buildVideo(const AttachmentRow& live) {
  const ScreenSize screen = screenOf(*this);
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  centred(layers);
  // In a 1280 x 720 window the thumbnail gets at most 1024 x 504; without one an empty 320 x 200
  // box gives the button something to lie on.
  Gtk::Widget* thumb = thumbnailView(live, screen.width * 0.8, screen.height * 0.7);
  if (!thumb) {
    thumb = Gtk::make_managed<Gtk::Box>();
    thumb->set_size_request(320, 200);
  }
  layers->add(*thumb);
  Gtk::Widget* over = busy_ ? buildViewerSpinner()
                            : Gtk::make_managed<ViewerIconButton>(ui::glyph::play, translateText("Phát video"),
                                                                  [this] { play(); }, 64);
  layers->add_overlay(*centred(over));
  return layers;
}

Gtk::Widget* MediaViewerPage::buildPicture(const AttachmentRow& live) {
  // Comes before original_ is looked at, so that an image delivered within the call shows in this
  // very build. loadingRetry_ starts at -1 and retry_ at 0, so the first build loads; later ones
  // find them equal until retry().
  if (loadingRetry_ != retry_) loadOriginal();
  const ScreenSize screen = screenOf(*this);
  if (original_) {
    auto* picture = Gtk::make_managed<ui::ZoomPicture>(original_);
    picture->set_margin_start(kPictureInset);
    picture->set_margin_end(kPictureInset);
    setAccessible(*picture, live.name.value_or(""), AccessibleRole::image);
    return picture;
  }
  if (failed_) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    centred(column);
    if (Gtk::Widget* thumb = thumbnailView(live, screen.width - 2 * kPictureInset, screen.height * 0.55)) {
      thumb->set_margin_bottom(14);
      column->pack_start(*thumb, false, false);
    }
    auto* why = ui::makeColouredText(translateText("Không tải được ảnh gốc"), 14, 400, kPageWhite.withOpacity(0.7));
    why->set_halign(Gtk::ALIGN_CENTER);
    column->pack_start(*why, false, false);
    auto* again = Gtk::make_managed<Gtk::Button>();
    again->set_halign(Gtk::ALIGN_CENTER);
    again->set_margin_top(10);
    again->set_size_request(-1, 38);
    ui::applyCss(*again, "button { background: none; border: 1px solid " + kPageWhite.withOpacity(0.5).css() +
                           "; border-radius: 8px; padding: 0 14px; }");
    auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    inside->pack_start(*ui::makeColouredIcon(ui::glyph::resend, 16, kPageWhite), false, false);
    inside->pack_start(*ui::makeColouredText(translateText("Thử lại"), 14, 500, kPageWhite), false, false);
    again->add(*inside);
    setAccessible(*again, translateText("Thử lại"), AccessibleRole::pushButton);
    again->signal_clicked().connect([this] { retry(); });
    column->pack_start(*again, false, false);
    return column;
  }
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  centred(layers);
  // Fitted to the page, where the original will be drawn: asked for the whole window's height, it
  // would make the viewer taller than the window it covers.
  const double pageHeight = get_allocated_height() > 1 ? get_allocated_height() : screen.height * 0.7;
  Gtk::Widget* thumb = thumbnailView(live, screen.width - 2 * kPictureInset, pageHeight);
  layers->add(thumb ? *thumb : *Gtk::make_managed<Gtk::Box>());
  layers->add_overlay(*buildViewerSpinner());
  return layers;
}

void MediaViewerPage::loadOriginal() {
  loadingRetry_ = retry_;
  std::weak_ptr<bool> alive = alive_;
  const int identity = retry_;
  loadChatImage(store_, attachment_.id, MediaVariant::original, originalDecodeWidth(*this),
                [this, alive, identity](const ImageCache::Image& image, bool cached) {
                  // An answer that belongs to an earlier retry count is ignored, or it could
                  // overwrite the state of the newer load.
                  if (alive.expired() || identity != retry_) return;
                  original_ = image;
                  failed_ = !image;
                  // With a cached image buildPicture goes on to use it itself; marking the page
                  // dirty then would only build it twice.
                  if (!cached) markDirty();
                });
}

}  // namespace qv::chat

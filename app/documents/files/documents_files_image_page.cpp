/*
 * Moves one page from loading to a picture or a notice, with one content widget in it at a time.
 * The constructor puts up the loading look, then asks for the thumbnail, if there is one, and the
 * preview, whose answers may come in either order. state_ settles that race: a thumbnail counts
 * only while it is still loading, so it cannot replace a preview or a notice. Content is swapped
 * in setContent alone, which also clears the pointers into the old content. Callbacks hold a weak
 * reference to alive_ and do nothing once the page is gone.
 */
#include "app/documents/files/documents_files_image_page.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/overlay.h>

#include <algorithm>

#include "app/core/core_translate.h"
#include "app/documents/documents_files.h"
#include "app/documents/files/documents_files_transfer.h"
#include "app/ui_kit/ui_kit_fitted_picture.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_viewer_controls.h"
#include "app/ui_kit/ui_kit_zoom_picture.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::documents {

using core::translateText;

namespace {

// The decode width goes into the name given to loadPictureAtWidth, so the same path at 480 and at
// 2560 gives two different names.
constexpr int kThumbnailDecodeWidth = 480;

// The thumbnail fitted inside the page while the preview comes.
class FittedThumbnail : public Gtk::DrawingArea {
 public:
  // The picture must not be null, since drawnRect dereferences it; showLoading builds this widget
  // only when thumbnail_ is set.
  explicit FittedThumbnail(ImageCache::Image picture) : picture_(std::move(picture)) {
    set_hexpand(true);
    set_vexpand(true);
  }
  // The fitted picture's place in the area.
  Gdk::Rectangle drawnRect() const {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    // The smaller ratio wins, so the whole picture fits: a 480x320 picture in a 1000x600 area gets
    // min(2.08, 1.875) = 1.875 and becomes 900x600 at (50, 0).
    const double scale = std::min(w / picture_->get_width(), h / picture_->get_height());
    const int pw = static_cast<int>(picture_->get_width() * scale);
    const int ph = static_cast<int>(picture_->get_height() * scale);
    return Gdk::Rectangle(static_cast<int>((w - pw) / 2), static_cast<int>((h - ph) / 2), pw, ph);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::paintFitted(cr, picture_, get_allocated_width(), get_allocated_height(), false);
    return true;
  }

 private:
  ImageCache::Image picture_;
};

}  // namespace

DocumentImagePage::DocumentImagePage(Scope& scope, const Json& file) : key_(libraryFileKey(file)) {
  set_hexpand(true);
  set_vexpand(true);
  set_margin_start(kSideMargin);
  set_margin_end(kSideMargin);
  set_margin_top(kEndMargin);
  set_margin_bottom(kEndMargin);
  setAccessible(*this, key_.name, AccessibleRole::image);
  // This comes before the fetches because a file already on disk is answered inside the call,
  // while the constructor is still running.
  showLoading();
  std::weak_ptr<bool> alive = alive_;
  if (hasServerThumbnail(file)) {
    loadFileThumbnail(scope, file, [this, alive](std::optional<std::string> path) {
      // A failed thumbnail is passed over in silence and the ring stays; only the preview's
      // failure brings up the notice.
      if (alive.expired() || !path || state_ != State::loading) return;
      ui::loadPictureAtWidth(*path + "@" + std::to_string(kThumbnailDecodeWidth), *path, kThumbnailDecodeWidth,
                             [this, alive](const ImageCache::Image& image, bool) {
                               if (alive.expired() || !image || state_ != State::loading) return;
                               thumbnail_ = image;
                               showLoading();
                             });
    });
  }
  loadFilePreview(scope, file, [this, alive](FetchedFile fetched) {
    if (alive.expired()) return;
    if (fetched.path) {
      showPreview(*fetched.path);
    } else {
      showFailure();
    }
  });
}

// The callbacks ask whether the flag still exists, not what it holds, so alive_ must stay its only
// owner: another lasting shared_ptr to it would let late answers reach a destroyed page.
DocumentImagePage::~DocumentImagePage() { *alive_ = false; }

void DocumentImagePage::setContent(Gtk::Widget* content) {
  // The old content is managed, so removing it from the box also deletes it. picture_ and
  // thumbnailArea_ may point at it or inside it, hence they are cleared here, and a caller sets
  // its own pointer only after this call.
  if (content_) remove(*content_);
  content_ = content;
  picture_ = nullptr;
  thumbnailArea_ = nullptr;
  pack_start(*content, true, true);
  content->show_all();
}

void DocumentImagePage::showLoading() {
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  if (thumbnail_) {
    auto* fitted = Gtk::make_managed<FittedThumbnail>(thumbnail_);
    layers->add(*fitted);
    setContent(layers);
    thumbnailArea_ = fitted;
  } else {
    layers->add(*Gtk::make_managed<Gtk::Box>());
    setContent(layers);
  }
  layers->add_overlay(*ui::buildViewerSpinner());
  // The ring was added after setContent had already shown the layers, so they are shown once more.
  layers->show_all();
}

void DocumentImagePage::showPreview(const std::string& path) {
  std::weak_ptr<bool> alive = alive_;
  ui::loadPictureAtWidth(path + "@" + std::to_string(kPreviewDecodeWidth), path, kPreviewDecodeWidth,
                         [this, alive](const ImageCache::Image& image, bool) {
                           if (alive.expired()) return;
                           // A file that was fetched but cannot be decoded ends in the same notice
                           // as a failed fetch.
                           if (!image) return showFailure();
                           state_ = State::picture;
                           auto* picture = Gtk::make_managed<ui::ZoomPicture>(image);
                           setContent(picture);
                           picture_ = picture;
                         });
}

void DocumentImagePage::showFailure() {
  state_ = State::failed;
  auto* notice = ui::makeColouredText(translateText("Không xem được ảnh này — bấm «Mở bằng ứng dụng khác»."), 14, 400,
                                      ui::status::white.withOpacity(0.75), false);
  notice->set_halign(Gtk::ALIGN_CENTER);
  notice->set_valign(Gtk::ALIGN_CENTER);
  notice->set_line_wrap(true);
  notice->set_justify(Gtk::JUSTIFY_CENTER);
  setContent(notice);
}

bool DocumentImagePage::showsSomethingAt(int x, int y) {
  auto inside = [x, y, this](Gtk::Widget& widget, auto&& test) {
    int wx = 0;
    int wy = 0;
    // Without a common place in the widget tree the point cannot be translated, and it counts as
    // outside.
    if (!translate_coordinates(widget, x, y, wx, wy)) return false;
    return test(wx, wy);
  };
  if (picture_) return inside(*picture_, [this](int wx, int wy) { return picture_->coversPoint(wx, wy); });
  // thumbnailArea_ is set only while the thumbnail is the content; when it is null the cast gives
  // null and the test falls through.
  if (auto* fitted = dynamic_cast<FittedThumbnail*>(thumbnailArea_)) {
    return inside(*fitted, [fitted](int wx, int wy) {
      const Gdk::Rectangle rect = fitted->drawnRect();
      // The right and bottom edges are exclusive: with a picture 900 wide at x = 50, 949 is on it
      // and 950 is beside it.
      return wx >= rect.get_x() && wy >= rect.get_y() && wx < rect.get_x() + rect.get_width() &&
             wy < rect.get_y() + rect.get_height();
    });
  }
  // A notice or a ring alone: only what is drawn of it.
  if (state_ == State::failed && content_) {
    // The notice is centred, not filled, so its allocation is about the size of its text and not
    // the whole page. A ring without a thumbnail matches no case and gives false.
    return inside(*content_, [this](int wx, int wy) {
      return wx >= 0 && wy >= 0 && wx < content_->get_allocated_width() && wy < content_->get_allocated_height();
    });
  }
  return false;
}

}  // namespace qv::documents

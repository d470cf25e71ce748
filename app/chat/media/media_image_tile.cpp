/*
 * Draws one attachment's picture on a canvas inside an overlay and loads it through callbacks.
 * build() chooses between the failure view and load(), load() prefers a local file to the media
 * store, and loaded() either redraws or marks the tile dirty so that build() runs again. The
 * loading and failure flags carry the state from one build to the next, and pictureKey() ties each
 * answer to the attempt that asked for it.
 */
#include "app/chat/media/media_image_tile.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <cmath>

#include "app/ai/platform/pieces/pieces_message.h"
#include "app/chat/media/media_picture_load.h"
#include "app/chat/media/media_store.h"
#include "app/chat/media/media_viewer.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/image/platform_blurhash.h"

namespace qv::chat {

using store::AttachmentState;

using core::translateText;

using store::AttachmentRow;
using store::MediaVariant;

namespace {

constexpr int kBlurhashPixels = 32;

// Runs at each draw, so the decoded 32 x 32 picture is kept in the image cache. A hash that does
// not decode gives an empty pointer and is not kept, so the next draw tries it again.
Glib::RefPtr<Gdk::Pixbuf> blurhashPicture(const std::string& hash) {
  const std::string key = "blurhash:" + hash;
  if (auto kept = ImageCache::instance().get(key)) return kept;
  auto pixels = image::decodeBlurhash(hash, kBlurhashPixels, kBlurhashPixels);
  if (!pixels) return {};
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, kBlurhashPixels, kBlurhashPixels);
  for (int y = 0; y < kBlurhashPixels; ++y) {
    // Copied row by row because a pixbuf may pad its rows: the source has exactly 32 x 3 = 96
    // bytes a row, while the rowstride can be larger.
    std::copy_n(pixels->data() + y * kBlurhashPixels * 3, kBlurhashPixels * 3, picture->get_pixels() + y * picture->get_rowstride());
  }
  ImageCache::instance().put(key, picture);
  return picture;
}

}  // namespace

// The placeholder, the picture and the marker, clipped to the tile's rounded corners.
class ChatImageTile::Canvas : public Gtk::DrawingArea {
 public:
  Canvas(ChatImageTile& tile, ImageSize size) : tile_(tile) {
    set_size_request(size.width, size.height);
    // The canvas has a window of its own: without these its presses would skip the tile's
    // tap and the catchers around it, and go to the window below.
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    const AttachmentRow& a = tile_.attachment_;
    const bool sticker = tile_.options_.sticker;
    ui::roundedRect(cr, 0, 0, w, h, tile_.options_.radius);
    cr->clip();
    // A sticker gets no placeholder, so what lies behind it shows through its transparent parts.
    if (!sticker) {
      Glib::RefPtr<Gdk::Pixbuf> hash = a.blurhash ? blurhashPicture(*a.blurhash) : Glib::RefPtr<Gdk::Pixbuf>();
      if (hash) {
        // Stretched, not cropped: the blurred picture has no detail to keep.
        cr->save();
        cr->scale(w / kBlurhashPixels, h / kBlurhashPixels);
        Gdk::Cairo::set_source_pixbuf(cr, hash, 0, 0);
        cr->paint();
        cr->restore();
      } else {
        // Two cases end here: a hash that did not decode gets the pending colour, and an
        // attachment without one gets the border colour.
        ui::setSource(cr, a.blurhash ? ui::fixed::blurhashPending : ui::AppPalette::of(*this).border);
        cr->paint();
      }
    }
    if (tile_.picture_) ui::paintFitted(cr, tile_.picture_, w, h, !sticker);
    return true;
  }

 private:
  // The canvas keeps no picture of its own but reads the tile's at each draw, so a redraw is
  // enough once picture_ changes.
  ChatImageTile& tile_;
};

ChatImageTile::ChatImageTile(AttachmentRow attachment, ChatImageTileOptions options)
    : attachment_(std::move(attachment)), options_(std::move(options)) {}

// Loads still running hold only a weak_ptr to alive_, which expires with the tile, so their
// answers are dropped. store_ is empty when build() never ran.
ChatImageTile::~ChatImageTile() {
  *alive_ = false;
  // Pictures scrolled away wait behind pictures on screen.
  if (store_ && attachment_.thumbState != AttachmentState::done) store_->deprioritizeThumb(attachment_.id);
}

// Goes from "a1#0" to "a1#1" on a retry. build() compares it with loading_ to tell whether this
// attempt was already started, and loaded() drops a late answer that still carries "a1#0".
std::string ChatImageTile::pictureKey() const { return attachment_.id + "#" + std::to_string(retry_); }

ImageSize ChatImageTile::displaySize() const {
  return options_.size ? *options_.size : fitImageSize(attachment_.width, attachment_.height);
}

// The cached thumbnail is evicted so that it cannot answer the new attempt. fileFailed_ is left as
// it is, so load() goes on skipping a local file that did not decode.
void ChatImageTile::retry() {
  ImageCache::instance().evict(chatImageKey(attachment_.id, MediaVariant::thumb));
  ++retry_;
  loadFailed_ = false;
  picture_.reset();
  markDirty();
}

Gtk::Widget* ChatImageTile::build() {
  if (!store_) store_ = scope().read(mediaStoreProvider);
  const ImageSize size = displaySize();
  auto* layers = Gtk::make_managed<Gtk::Overlay>();
  layers->set_size_request(size.width, size.height);
  layers->set_halign(Gtk::ALIGN_START);
  layers->set_valign(Gtk::ALIGN_START);
  layers->add(*Gtk::make_managed<Canvas>(*this, size));
  // A failed thumbnail does not count when there is a local path, since load() can use the
  // downloaded file instead.
  const bool thumbFailed = attachment_.thumbState == AttachmentState::failed && !attachment_.localPath;
  if (thumbFailed || loadFailed_) {
    layers->add_overlay(*buildFailure(size));
  } else if (loading_ != pictureKey()) {
    // Decoded in device pixels: a tile 150 wide at scale factor 2 asks for 300.
    load(static_cast<int>(std::lround(size.width * std::max(1, get_scale_factor()))));
  }
  if (!options_.sticker && isDownloaded(attachment_) && size.width >= ai::kSavedBadgeLeastWidth) {
    layers->add_overlay(*Gtk::make_managed<ai::SavedOnDeviceBadge>());
  }
  if (options_.overlay) {
    if (Gtk::Widget* over = options_.overlay()) layers->add_overlay(*over);
  }
  // A tap anywhere on the tile (a sticker too) opens the viewer.
  auto* tap = Gtk::make_managed<Gtk::EventBox>();
  // With no visible window the box takes input but paints no background of its own.
  tap->set_visible_window(false);
  tap->set_halign(Gtk::ALIGN_START);
  tap->set_valign(Gtk::ALIGN_START);
  tap->add(*layers);
  makeActivatable(*tap,
                  translateText(attachment_.kind == store::AttachmentKind::video ? "Xem video" : "Xem ảnh"),
                  AccessibleRole::pushButton, [this] { showMediaViewer(*this, attachment_); });
  tap->show_all();
  return tap;
}

// Tries the thumbnail file, then the downloaded original, then the media store; both files are
// passed over once fileFailed_ is set. loading_ is set before the request, because an answer may
// come within the call and loaded() may clear it.
void ChatImageTile::load(int decodeWidth) {
  loading_ = pictureKey();
  const AttachmentRow& a = attachment_;
  const bool thumbReady = a.thumbState == AttachmentState::done && a.thumbPath;
  std::weak_ptr<bool> alive = alive_;
  const std::string identity = loading_;
  if ((thumbReady || isDownloaded(a)) && !fileFailed_) {
    const std::string path = thumbReady ? *a.thumbPath : *a.localPath;
    // The width is part of the cache key, so one file shown at two sizes keeps two decoded
    // pictures.
    ui::loadPictureAtWidth(path + "@" + std::to_string(decodeWidth), path, decodeWidth,
                       [this, alive, identity](const ImageCache::Image& image, bool) {
                         // Tested before anything of the tile is touched, since the tile may be
                         // gone by the time the picture is decoded.
                         if (!alive.expired()) loaded(identity, image, true);
                       });
    return;
  }
  loadChatImage(store_, a.id, MediaVariant::thumb, decodeWidth, [this, alive, identity](const ImageCache::Image& image, bool) {
    if (!alive.expired()) loaded(identity, image, false);
  });
}

void ChatImageTile::loaded(const std::string& identity, const ImageCache::Image& image, bool fromLocalFile) {
  if (identity != pictureKey()) return;
  if (image) {
    picture_ = image;
    // The widgets stay the same when a picture arrives, so it is only redrawn. A failure needs
    // other widgets and goes through markDirty() below.
    queue_draw();
    if (Gtk::Widget* child = get_child()) child->queue_draw();
    return;
  }
  if (fromLocalFile) {
    // Once: a file that does not decode is asked of the media store, which may fetch it anew.
    fileFailed_ = true;
    // With loading_ empty the next build() calls load() again, which now goes to the media store
    // because fileFailed_ is set.
    loading_.clear();
  } else {
    loadFailed_ = true;
  }
  markDirty();
}

// The text and retry button need 120 x 96; a smaller tile gets one icon button that takes both the
// message and the retry. A grid tile of 108 therefore shows the icon and one of 150 the column. A
// sticker gets its fallback without a retry.
Gtk::Widget* ChatImageTile::buildFailure(const ImageSize& size) {
  if (options_.sticker) return Gtk::make_managed<ai::StickerFallback>();
  // Decided from the link alone, and by the thumbnail's link when the attachment has one.
  const bool expired = isExpiringPictureLink(pictureLinkOf(attachment_));
  if (size.height >= 96 && size.width >= 120) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    column->set_halign(Gtk::ALIGN_CENTER);
    column->set_valign(Gtk::ALIGN_CENTER);
    column->pack_start(*ui::makeIcon(ui::glyph::imageBroken, 26, "qv-fg-muted"), false, false);
    auto* text = ui::makeText(expired ? translateText("Ảnh đã hết hạn trên Zalo") : translateText("Không tải được ảnh"),
                              12, 500, "qv-fg-muted");
    text->set_justify(Gtk::JUSTIFY_CENTER);
    text->set_line_wrap(true);
    text->set_margin_top(6);
    column->pack_start(*text, false, false);
    auto* again = Gtk::make_managed<Gtk::Button>();
    again->set_relief(Gtk::RELIEF_NONE);
    again->set_halign(Gtk::ALIGN_CENTER);
    again->set_margin_top(2);
    again->add(*ui::makeText(translateText("Thử lại"), 12, 500, "qv-fg-accent"));
    setAccessible(*again, translateText("Thử lại"), AccessibleRole::pushButton);
    again->signal_clicked().connect([this] { retry(); });
    column->pack_start(*again, false, false);
    return column;
  }
  auto* button = ui::makeIconButton(ui::glyph::imageBroken, 20,
                                    expired ? translateText("Ảnh đã hết hạn trên Zalo — thử tải lại")
                                            : translateText("Không tải được ảnh — thử lại"));
  button->set_halign(Gtk::ALIGN_CENTER);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect([this] { retry(); });
  return button;
}

}  // namespace qv::chat

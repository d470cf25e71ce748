/*
 * Draws a video tile as a stack: a drawing area paints backdrop, picture, shade and play disc, and
 * the play icon and optional caption lie over it as overlay children. The constructor starts at
 * most one way of getting the thumbnail: a direct load, or a lookup on the server that waits until
 * the tile is mapped and then ends in the same load. When the image arrives it is stored in the
 * tile and a redraw is queued; the drawing area reads it from its owner on each draw.
 */
#include "app/ui_kit/ui_kit_rich_video_preview.h"

#include <gdkmm/general.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_network_thumbnail.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_rich_palette.h"
#include "app/ui_kit/ui_kit_server_picture.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ui {

namespace {
constexpr double kRadius = 10;
constexpr double kPlayDisc = 46;
}  // namespace

// Backdrop, picture, the shade under a caption and the play mark, all in one drawing clipped to the corners.
class RichVideoPreview::Backdrop : public Gtk::DrawingArea {
 public:
  Backdrop(RichVideoPreview& owner, bool shade) : owner_(owner), shade_(shade) {}

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width();
    const double h = get_allocated_height();
    roundedRect(cr, 0, 0, w, h, kRadius);
    // The clip stays in force for everything painted below, so the square picture and shade get
    // the rounded corners too.
    cr->clip();
    setSource(cr, status::videoBackdrop);
    cr->paint();
    paintPictureCovering(cr, owner_.picture_, w, h);
    if (shade_) {
      // Runs from clear at mid-height to 0.72 black at the bottom: with h = 180 it starts at y =
      // 90 and reaches 0.36 at y = 135.
      auto gradient = Cairo::LinearGradient::create(0, h / 2, 0, h);
      gradient->add_color_stop_rgba(0, 0, 0, 0, 0);
      gradient->add_color_stop_rgba(1, 0, 0, 0, 0.72);
      cr->set_source(gradient);
      cr->rectangle(0, h / 2, w, h / 2);
      cr->fill();
    }
    setSource(cr, atOpacity(status::videoBackdrop, 0.62));
    cr->arc(w / 2, h / 2, kPlayDisc / 2, 0, 2 * M_PI);
    // Keeps the arc as the current path for the stroke below; a plain fill would drop it and leave
    // no outline.
    cr->fill_preserve();
    setSource(cr, atOpacity(status::white, 0.24));
    cr->set_line_width(1);
    cr->stroke();
    return true;
  }

 private:
  RichVideoPreview& owner_;
  bool shade_;
};

RichVideoPreview::RichVideoPreview(const std::string& thumbnail, const std::string& caption) {
  backdrop_ = Gtk::make_managed<Backdrop>(*this, !caption.empty());
  add(*backdrop_);
  auto* play = makeColouredIcon(glyph::play, 30, status::white);
  play->set_halign(Gtk::ALIGN_CENTER);
  play->set_valign(Gtk::ALIGN_CENTER);
  add_overlay(*play);
  // Clicks on the icon go through to what lies beneath, as they do for the caption.
  set_overlay_pass_through(*play, true);
  if (!caption.empty()) {
    caption_ = makeColouredText(caption, 13, 600, status::white, false);
    caption_->set_line_wrap(true);
    caption_->set_lines(2);
    caption_->set_ellipsize(Pango::ELLIPSIZE_END);
    caption_->set_xalign(0);
    setLineHeight(*caption_, 1.35);
    caption_->set_valign(Gtk::ALIGN_END);
    caption_->set_margin_start(12);
    caption_->set_margin_end(12);
    caption_->set_margin_top(22);
    caption_->set_margin_bottom(8);
    add_overlay(*caption_);
    set_overlay_pass_through(*caption_, true);
  }
  // A web address is fetched at once; a path of the account's server once the tile knows its
  // screen's account. A picture that fails leaves the backdrop alone.
  if (thumbnail.rfind("http", 0) == 0) {
    load(thumbnail);
  } else if (!thumbnail.empty()) {
    serverPath_ = thumbnail;
    signal_map().connect([this] { resolveOnServer(); });
  }
}

void RichVideoPreview::load(const std::string& address) {
  // The image may come after the tile is gone, hence the lifetime guard around a callback that
  // uses this.
  loadNetworkPicture(address, whileAlive(*this, [this](const ImageCache::Image& image) {
                       if (!image) return;
                       picture_ = image;
                       backdrop_->queue_draw();
                     }));
}

void RichVideoPreview::resolveOnServer() {
  // The map signal comes each time the tile is shown again; the path is emptied on the first run,
  // so later ones stop here.
  if (serverPath_.empty()) return;
  const std::string path = std::move(serverPath_);
  // A moved-from string has no guaranteed content, and the check above relies on it being empty.
  serverPath_.clear();
  resolveServerPicture(*this, path, [this](std::optional<std::string> address) {
    if (address) load(*address);
  });
}

}  // namespace qv::ui

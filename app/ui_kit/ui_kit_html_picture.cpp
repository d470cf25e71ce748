/*
 * Holds an alt label and a drawing area in one box and swaps the first for the second once an
 * image has arrived. A web address loads during construction, while a server path waits until the
 * widget is mapped and is then resolved to an address that takes the same route. Every successful
 * load ends in arrived(), which calls fit() to request a size; a changed width limit calls fit()
 * again. A failure leaves the alt in place.
 */
#include "app/ui_kit/ui_kit_html_picture.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbuf.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_server_picture.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/html/platform_html.h"

namespace qv::ui {
namespace {

constexpr double kCornerRadius = 6;
constexpr int kAltChars = 40;  // an alt wraps past this many characters

}  // namespace

HtmlPicture::HtmlPicture(const std::string& src, const std::string& alt, std::optional<int> width,
                         std::optional<int> height, const RichEditorTheme& theme)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), width_(width), height_(height) {
  set_halign(Gtk::ALIGN_START);
  get_accessible()->set_name(alt);
  get_accessible()->set_role(Atk::ROLE_IMAGE);
  alt_ = makeColouredText(alt, theme.baseSize, 400, theme.muted, false);
  alt_->set_line_wrap(true);
  alt_->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // A child of the text is given its minimum width: the alt asks for its own, up to a line's.
  const int chars = static_cast<int>(g_utf8_strlen(alt.c_str(), -1));
  alt_->set_width_chars(std::min(chars, kAltChars));
  alt_->set_max_width_chars(kAltChars);
  alt_->set_no_show_all(alt.empty());
  pack_start(*alt_, false, false);
  canvas_ = Gtk::make_managed<Gtk::DrawingArea>();
  // The owner calls show_all() right after building the picture, which must not reveal an empty
  // canvas.
  canvas_->set_no_show_all(true);
  canvas_->signal_draw().connect(sigc::mem_fun(*this, &HtmlPicture::paint), false);
  pack_start(*canvas_, false, false);
  if (html::isWebPictureAddress(src)) {
    load(src);
  } else if (html::isPicturePath(src)) {
    serverPath_ = src;
    // Mapping can happen many times; resolveOnServer() empties the path, so only the first one
    // starts a lookup.
    signal_map().connect([this] { resolveOnServer(); });
  } else {
    state_ = State::failed;
  }
}

void HtmlPicture::load(const std::string& address) {
  // A cached image arrives while the constructor still runs, before any width limit is known;
  // fit() runs again when one is set.
  if (ImageCache::Image kept = ImageCache::instance().get(address)) {
    arrived(kept);
    return;
  }
  // Decoded off the interface thread; the alt stands in meanwhile.
  loadNetworkPicture(address, whileAlive(*this, [this](const ImageCache::Image& image) { arrived(image); }));
}

void HtmlPicture::resolveOnServer() {
  if (serverPath_.empty()) return;
  const std::string path = std::move(serverPath_);
  // A moved-from string has no guaranteed content, and the check above relies on it being empty.
  serverPath_.clear();
  resolveServerPicture(*this, path, [this](std::optional<std::string> address) {
    if (address) {
      load(*address);
    } else {
      state_ = State::failed;
    }
  });
}

void HtmlPicture::setAvailableWidth(int width) {
  // The view passes its width on at every size allocation; stopping at an unchanged one avoids
  // needless new size requests.
  if (width == available_ || width <= 0) return;
  available_ = width;
  fit();
}

void HtmlPicture::setMaximumWidth(int width) {
  if (width == maximum_ || width <= 0) return;
  maximum_ = width;
  fit();
}

void HtmlPicture::arrived(const ImageCache::Image& image) {
  // An image without width or height counts as failed, since fit() and paint() divide by both.
  image_ = image && image->get_width() > 0 && image->get_height() > 0 ? image : ImageCache::Image();
  state_ = image_ ? State::loaded : State::failed;
  if (!image_) return;
  // Hiding alone would not last: a later show_all() would bring the alt back beside the picture.
  alt_->set_no_show_all(true);
  alt_->hide();
  canvas_->set_no_show_all(false);
  canvas_->show();
  fit();
}

// The element's sizes, the missing one following the picture's shape, all scaled down to the room.
void HtmlPicture::fit() {
  if (!image_) return;
  const double naturalWidth = image_->get_width(), naturalHeight = image_->get_height();
  double width = width_.value_or(0), height = height_.value_or(0);
  if (width <= 0 && height <= 0) {
    width = naturalWidth;
    height = naturalHeight;
  } else if (width <= 0) {
    // A picture of 400 by 200 with only a height of 100 given becomes 200 wide.
    width = height * naturalWidth / naturalHeight;
  } else if (height <= 0) {
    height = width * naturalHeight / naturalWidth;
  }
  // Zero means no limit set. With both set the smaller wins; with one, the maximum picks it; with
  // none, room is 0 and nothing is scaled.
  const int room = available_ > 0 && maximum_ > 0 ? std::min(available_, maximum_) : std::max(available_, maximum_);
  if (room > 0 && width > room) {
    // The height comes first because it needs the old width: 800 by 400 in a room of 600 becomes
    // 600 by 300.
    height = height * room / width;
    width = room;
  }
  // A very flat picture could round to 0, so each side keeps at least one pixel.
  canvas_->set_size_request(std::max(1, static_cast<int>(std::lround(width))),
                            std::max(1, static_cast<int>(std::lround(height))));
}

bool HtmlPicture::paint(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!image_) return true;
  const double width = canvas_->get_allocated_width(), height = canvas_->get_allocated_height();
  roundedRect(cr, 0, 0, width, height, kCornerRadius);
  // Clipped before scaling, so the corner radius is in widget pixels whatever the image's size.
  cr->clip();
  cr->scale(width / image_->get_width(), height / image_->get_height());
  Gdk::Cairo::set_source_pixbuf(cr, image_, 0, 0);
  cr->paint();
  return true;
}

}  // namespace qv::ui

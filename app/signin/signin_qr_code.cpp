#include "app/signin/signin_qr_code.h"

#include <gdkmm/general.h>
#include <qrencode.h>

#include <cerrno>
#include <cmath>

#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::signin {
namespace {

// Navy of the modules; a QR code stays dark-on-white in both themes so every phone reads it.
const ui::AppColor kModuleColour = ui::brand::navy;
constexpr double kIconSize = 34;

}  // namespace

QrEncoding encodeQr(const std::string& text) {
  errno = 0;
  QRcode* raw = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_H);
  if (!raw) return {errno == ERANGE ? QrEncodeVerdict::tooLong : QrEncodeVerdict::failed, std::nullopt};
  QrCode code;
  code.width = raw->width;
  code.dark.resize(static_cast<std::size_t>(raw->width * raw->width));
  for (std::size_t i = 0; i < code.dark.size(); ++i) code.dark[i] = (raw->data[i] & 1) != 0;
  QRcode_free(raw);
  return {QrEncodeVerdict::ok, std::move(code)};
}

QrCodeView::QrCodeView(int size) { set_size_request(size, size); }

void QrCodeView::setCode(std::optional<QrCode> code) {
  code_ = std::move(code);
  queue_draw();
}

void QrCodeView::setIcon(Glib::RefPtr<Gdk::Pixbuf> icon) {
  icon_ = std::move(icon);
  queue_draw();
}

bool QrCodeView::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double size = std::min(get_allocated_width(), get_allocated_height());
  ui::setSource(cr, ui::status::white);
  cr->paint();
  if (!code_ || code_->width == 0) return true;
  // The code fills the whole size; each module's edges fall on whole pixels, shared with its
  // neighbours, so modules differ by a pixel at most and meet without hairline gaps.
  const double module = size / code_->width;
  const auto edge = [module](int i) { return std::round(i * module); };
  ui::setSource(cr, kModuleColour);
  for (int y = 0; y < code_->width; ++y) {
    for (int x = 0; x < code_->width; ++x) {
      if (code_->at(x, y)) cr->rectangle(edge(x), edge(y), edge(x + 1) - edge(x), edge(y + 1) - edge(y));
    }
  }
  cr->fill();
  if (icon_) {
    auto scaled = icon_->scale_simple(static_cast<int>(kIconSize), static_cast<int>(kIconSize), Gdk::INTERP_BILINEAR);
    const double at = std::round((size - kIconSize) / 2);
    Gdk::Cairo::set_source_pixbuf(cr, scaled, at, at);
    cr->paint();
  }
  return true;
}

}  // namespace qv::signin

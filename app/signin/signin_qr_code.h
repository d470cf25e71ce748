// QR codes of the QR login: encoding a text at error-correction level H and painting the code.
#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

#include <optional>
#include <string>
#include <vector>

namespace qv::signin {

struct QrCode {
  int width = 0;               // modules per side
  std::vector<bool> dark;      // row by row
  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * width + x)]; }
};

enum class QrEncodeVerdict { ok, tooLong, failed };

struct QrEncoding {
  QrEncodeVerdict verdict = QrEncodeVerdict::failed;
  std::optional<QrCode> code;  // only with ok
};

// Level H, the smallest version that holds the text.
QrEncoding encodeQr(const std::string& text);

// Paints a code over the whole of its square: modules in dark navy on white, no gaps, a centre
// icon 34 x 34 px.
// Without a code it paints the white field only.
class QrCodeView : public Gtk::DrawingArea {
 public:
  explicit QrCodeView(int size);
  void setCode(std::optional<QrCode> code);
  void setIcon(Glib::RefPtr<Gdk::Pixbuf> icon);
  const std::optional<QrCode>& code() const { return code_; }
  bool hasIcon() const { return static_cast<bool>(icon_); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::optional<QrCode> code_;
  Glib::RefPtr<Gdk::Pixbuf> icon_;
};

}  // namespace qv::signin

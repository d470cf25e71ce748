// The icon-font glyphs of the sign-in screens that the shared table does not name, as code
// points of the icon font, and labels that draw them.
#pragma once

#include <string>

namespace Gtk {
class Label;
}

namespace qv::signin::icon {

inline constexpr char32_t server = 0xF048B;
inline constexpr char32_t lock = 0xF033E;
inline constexpr char32_t lockOpen = 0xF0FC7;
inline constexpr char32_t lockOutline = 0xF0341;
inline constexpr char32_t qrcode = 0xF0432;
inline constexpr char32_t password = 0xF07F5;
inline constexpr char32_t arrowRight = 0xF0054;
inline constexpr char32_t check = 0xF012C;
inline constexpr char32_t phone = 0xF011C;
inline constexpr char32_t eye = 0xF06D0;
inline constexpr char32_t eyeOff = 0xF06D1;
inline constexpr char32_t plus = 0xF0415;
inline constexpr char32_t close = 0xF0156;
inline constexpr char32_t chevronDown = 0xF0140;
inline constexpr char32_t alert = 0xF05D6;
inline constexpr char32_t info = 0xF02FD;
inline constexpr char32_t refresh = 0xF0450;
inline constexpr char32_t expired = 0xF199F;
inline constexpr char32_t rejected = 0xF073A;
inline constexpr char32_t remove = 0xF09E7;
inline constexpr char32_t shield = 0xF0CCC;

// The UTF-8 text of a code point.
std::string text(char32_t codePoint);
// A label drawing the code point at sizePx, coloured by a theme colour class (empty: inherit).
Gtk::Label* make(char32_t codePoint, double sizePx, const std::string& cssColourClass = {});

}  // namespace qv::signin::icon

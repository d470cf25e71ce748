#include "app/signin/signin_icons.h"

#include <glib.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::signin::icon {

std::string text(char32_t codePoint) {
  char buf[8];
  const int n = g_unichar_to_utf8(static_cast<gunichar>(codePoint), buf);
  return std::string(buf, static_cast<std::size_t>(n));
}

Gtk::Label* make(char32_t codePoint, double sizePx, const std::string& cssColourClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text(codePoint));
  ui::setFont(*label, sizePx, 400, ui::kIconFontFamily);
  if (!cssColourClass.empty()) ui::setColourClass(*label, cssColourClass);
  return label;
}

}  // namespace qv::signin::icon

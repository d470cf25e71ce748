// Small pieces the call-centre section's lists and panels share: the centred message of a
// failed load, the empty list's glyph and lines, and the flat text button with a glyph.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Widget;
}

namespace qv::calls {

// A muted centred text (a failed load).
Gtk::Widget* buildListMessage(const std::string& text);
// A muted glyph at 40 %, the title and, when given, a line under it (12.5 px, muted), centred.
Gtk::Widget* buildListEmpty(char32_t glyph, const std::string& title, const std::string& line);
// A flat text button: the glyph and the label in the accent colour, or in tint on tint at 10 %.
Gtk::Widget* buildListTextButton(char32_t glyph, const std::string& label, std::optional<ui::AppColor> tint,
                                 const std::string& name, std::function<void()> onTap);

}  // namespace qv::calls

// The colour choice of the toolbar's text colour and highlight controls: a popover of swatches
// under the control; a swatch sets the colour, "Mặc định" removes it.
#pragma once

#include <gtkmm/widget.h>

#include <array>
#include <functional>

#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Popover;
}

namespace qv::editor {

// choose receives "#rrggbb", or null for the default colour. The popover deletes itself once closed.
Gtk::Popover* showColourChoice(Gtk::Widget& under, const std::array<ui::AppColor, 12>& swatches,
                      std::function<void(const nlohmann::json& colour)> choose);

}  // namespace qv::editor

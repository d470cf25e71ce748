// Fixed colours on labels, for the few texts whose colour the theme does not choose (status
// colours, the banner's white and amber).
#pragma once

namespace Gtk {
class Label;
}

namespace qv::ui {
struct AppColor;
}

namespace qv::shell {

// Paints the whole text of label in colour (alpha included), keeping its font attributes.
void tintLabel(Gtk::Label& label, const ui::AppColor& colour);

}  // namespace qv::shell

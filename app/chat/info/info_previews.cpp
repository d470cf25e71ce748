/*
 * Builds three small widgets shared by the info sections and returns them as managed widgets, to
 * be owned by the container they are put in.
 */
#include "app/chat/info/info_previews.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::chat {

using ui::translateText;

Gtk::Widget* buildSeeAllButton(std::function<void()> onTap) {
  const std::string label = translateText("Xem tất cả");
  // The visible text also serves as the accessible name, so the two cannot drift apart.
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, std::move(onTap));
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 0,
                                              [](const ui::AppPalette& p) { return p.softFill; });
  fill->set_size_request(-1, 34);
  fill->set_center_widget(*ui::makeText(label, 13, 500, "qv-fg-accent"));
  region->add(*fill);
  region->set_margin_top(10);
  return region;
}

Gtk::Widget* buildEmptyText(const std::string& text, bool centred) {
  auto* label = ui::makeText(text, 13, 400, "qv-fg-muted");
  label->set_xalign(centred ? 0.5 : 0);
  if (centred) {
    label->set_valign(Gtk::ALIGN_CENTER);
    // Without the extra height the label would get just its own, and centring it would change
    // nothing.
    label->set_vexpand(true);
  }
  return label;
}

Gtk::Widget* buildScrollingColumn(Gtk::Box*& column) {
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll->set_vexpand(true);
  // column is an out parameter: its earlier value is overwritten, and the scroll window owns the
  // new box, so the caller fills it but must not delete it.
  column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(12);
  column->set_margin_bottom(24);
  scroll->add(*column);
  return scroll;
}

}  // namespace qv::chat

#include "app/security/security_widgets.h"

#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::security {

DecoratedBox::DecoratedBox(Gtk::Orientation orientation, int spacing, double radius)
    : Gtk::Box(orientation, spacing), radius_(radius) {
  set_app_paintable(true);
}

bool DecoratedBox::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  ui::paintDecoration(cr, 0.5, 0.5, get_allocated_width() - 1, get_allocated_height() - 1,
                      {palette.surface, palette.border, 1, radius_});
  return Gtk::Box::on_draw(cr);
}

Gtk::Widget* buildCopyablePathRow(const std::string& path) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_margin_top(6);
  row->get_style_context()->add_class("qv-bordered-row");
  auto* label = ui::makeText(path, 12, 400, "qv-fg-text", true);
  ui::setFont(*label, 12, 400, "monospace");
  label->set_xalign(0);
  label->set_selectable(true);
  label->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  row->pack_start(*label, true, true);
  auto* copy = Gtk::make_managed<Gtk::Button>();
  copy->add(*ui::makeIcon(ui::glyph::copy, 15, "qv-fg-muted"));
  copy->get_style_context()->add_class("flat");
  copy->get_style_context()->add_class("qv-icon-button");
  setAccessible(*copy, ui::translateText("Sao chép"), AccessibleRole::pushButton);
  copy->signal_clicked().connect([copy, path] {
    Gtk::Clipboard::get()->set_text(path);
    ui::showSnack(*copy, ui::translateText("Đã sao chép"));
  });
  row->pack_end(*copy, false, false);
  return row;
}

}  // namespace qv::security

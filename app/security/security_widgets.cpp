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

Gtk::Widget* makeDivider() {
  auto* divider = Gtk::make_managed<Gtk::Box>();
  divider->set_size_request(-1, 1);
  divider->get_style_context()->add_class("qv-divider");
  return divider;
}

Gtk::Widget* buildSettingRow(Gtk::Widget* leading, const std::string& title, const std::string& subtitle,
                             std::vector<Gtk::Widget*> controls, Gtk::Widget* below) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_margin_start(16);
  row->set_margin_end(14);
  row->set_margin_top(12);
  row->set_margin_bottom(12);
  if (leading) {
    leading->set_valign(Gtk::ALIGN_START);
    leading->set_margin_top(2);
    row->pack_start(*leading, false, false);
  }
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* titleLabel = ui::makeText(title, 13.5, 600, "qv-fg-text");
  titleLabel->set_xalign(0);
  texts->pack_start(*titleLabel, false, false);
  if (!subtitle.empty()) {
    auto* sub = ui::makeText(subtitle, 12, 400, "qv-fg-muted");
    sub->set_xalign(0);
    sub->set_line_wrap(true);
    sub->set_max_width_chars(60);
    texts->pack_start(*sub, false, false);
  }
  if (below) texts->pack_start(*below, false, false);
  row->pack_start(*texts, true, true);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->set_valign(Gtk::ALIGN_CENTER);
  for (Gtk::Widget* control : controls) buttons->pack_start(*control, false, false);
  row->pack_end(*buttons, false, false);
  setAccessible(*row, title, AccessibleRole::panel);
  return row;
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

/*
 * Makes widgets that carry no state: two centred placeholders for lists with nothing to show, and
 * a flat button. Each function returns a managed widget that the caller has to put into a
 * container, which then owns it. What a tap does is supplied entirely by the caller.
 */
#include "app/calls/center/calls_center_ui_list_pieces.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::calls {

Gtk::Widget* buildListMessage(const std::string& text) {
  Gtk::Label* label = ui::makeWrappedText(text, 13, 400, "qv-fg-muted", 6);
  label->set_name("call-list-message");
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_valign(Gtk::ALIGN_CENTER);
  // Expanding claims all the free space, and the centre alignment then places the text in the
  // middle of it; without the expansion it would sit in a slot of its own size.
  label->set_hexpand(true);
  label->set_vexpand(true);
  label->set_margin_start(24);
  label->set_margin_end(24);
  return label;
}

Gtk::Widget* buildListEmpty(char32_t glyph, const std::string& title, const std::string& line) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  box->set_name("call-list-empty");
  box->set_halign(Gtk::ALIGN_CENTER);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_hexpand(true);
  box->set_vexpand(true);
  Gtk::Label* mark = ui::makeIcon(glyph, 40, "qv-fg-muted");
  mark->set_opacity(0.4);
  box->pack_start(*mark, false, false);
  Gtk::Label* heading = ui::makeText(title, 14, 500, "qv-fg-text");
  heading->set_name("call-list-empty-title");
  box->pack_start(*heading, false, false);
  // An empty line adds no label, so the glyph and title are centred by themselves; the list of
  // callbacks uses this.
  if (!line.empty()) {
    Gtk::Label* below = ui::makeWrappedText(line, 12.5, 400, "qv-fg-muted", 3);
    below->set_justify(Gtk::JUSTIFY_CENTER);
    box->pack_start(*below, false, false);
  }
  return box;
}

Gtk::Widget* buildListTextButton(char32_t glyph, const std::string& label, std::optional<ui::AppColor> tint,
                                 const std::string& name, std::function<void()> onTap) {
  auto* region = Gtk::make_managed<ui::HoverRegion>(label, AccessibleRole::pushButton, std::move(onTap));
  region->set_name(name);
  region->set_valign(Gtk::ALIGN_CENTER);
  ui::useHandCursor(*region);
  // The painter runs after this function has returned, so it keeps its own copy of tint. Without a
  // tint the fill is clear but the padding stays, so tinted and plain buttons side by side have
  // the same height.
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 5,
      [tint](const ui::AppPalette&) {
        return ui::BoxDecoration{tint ? tint->withOpacity(0.1) : ui::status::clear, ui::status::clear, 0, 8};
      },
      ui::Padding{8, 5, 10, 5});
  // The tint is dereferenced only in this branch; the other one uses a style class, so its colour
  // comes from the theme.
  if (tint) {
    box->content().pack_start(*ui::makeColouredIcon(glyph, 15, *tint), false, false);
    box->content().pack_start(*ui::makeColouredText(label, 12.5, 500, *tint), false, false);
  } else {
    box->content().pack_start(*ui::makeIcon(glyph, 15, "qv-fg-accent"), false, false);
    box->content().pack_start(*ui::makeText(label, 12.5, 500, "qv-fg-accent"), false, false);
  }
  region->add(*box);
  return region;
}

}  // namespace qv::calls

/*
 * Builds the small widgets that the dialog header, the minutes and the transcript share. Both
 * kinds of button take their click action as a function and connect it only if there is one.
 * Colours are either passed in and fixed, as for the notice, or taken from the palette, as for the
 * divider.
 */
#include "app/calls/recordings/recordings_ui_pieces.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::calls {

RecordingActionButton::RecordingActionButton(char32_t glyph, const std::string& label, std::function<void()> action) {
  set_relief(Gtk::RELIEF_NONE);
  set_valign(Gtk::ALIGN_CENTER);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  row->pack_start(*ui::makeIcon(glyph, 15, "qv-fg-accent"), false, false);
  row->pack_start(*ui::makeText(label, 12.5, 600, "qv-fg-accent"), false, false);
  add(*row);
  setAccessible(*this, label, AccessibleRole::pushButton);
  // Sensitivity is read from action before the next line moves it away; the other way round, the
  // test could see an emptied function.
  set_sensitive(static_cast<bool>(action));
  if (action) signal_clicked().connect(std::move(action));
}

// The decoration ignores the palette, so the notice looks the same in any theme. The background is
// captured by value because the box is painted after the constructor has returned.
RecordingNotice::RecordingNotice(ui::AppColor textColour, ui::AppColor background, const std::string& text,
                                 bool spinner)
    : ui::PaintedBox(Gtk::ORIENTATION_HORIZONTAL, 8,
                     [background](const ui::AppPalette&) { return ui::BoxDecoration{background, ui::status::clear, 0, 10}; },
                     ui::Padding{12, 10, 12, 10}) {
  if (spinner) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(14, 14);
    ring->set_valign(Gtk::ALIGN_CENTER);
    ring->start();
    // The ring takes the notice's colour, not the theme's.
    ring->override_color(Gdk::RGBA(textColour.css()));
    content().pack_start(*ring, false, false);
  }
  auto* label = ui::makeColouredText(text, 12.5, 500, textColour, false);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_xalign(0);
  label->set_selectable(true);
  content().pack_start(*label, true, true);
}

Gtk::Button* recordingGlyphButton(char32_t glyph, const ui::AppColor& colour, const std::string& name,
                                  std::function<void()> action) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_valign(Gtk::ALIGN_CENTER);
  button->add(*ui::makeColouredIcon(glyph, 18, colour));
  button->set_tooltip_text(name);
  setAccessible(*button, name, AccessibleRole::pushButton);
  // An empty action leaves this button enabled but without effect, unlike RecordingActionButton,
  // which disables itself.
  if (action) button->signal_clicked().connect(std::move(action));
  return button;
}

// The attribute list replaces the one the label had, so a weight set when the label was made no
// longer applies. The size is absolute, in Pango units of 1024 per pixel: 12.5 px becomes 12800.
// The list takes over the inserted attributes and the label holds its own reference, so ours is
// released at the end.
void setRecordingMarkup(Gtk::Label& label, const std::string& markup, double sizePx) {
  label.set_markup(markup);
  PangoAttrList* list = pango_attr_list_new();
  pango_attr_list_insert(list, pango_attr_size_new_absolute(static_cast<int>(std::lround(sizePx * PANGO_SCALE))));
  pango_attr_list_insert(list, pango_attr_family_new(ui::kTextFontFamily));
  gtk_label_set_attributes(label.gobj(), list);
  pango_attr_list_unref(list);
}

// Only the thickness is fixed, at 1 px; the length comes from the container. Callers pack it
// without expanding, or it would grow thicker.
Gtk::Widget* recordingDivider(Gtk::Orientation orientation) {
  auto* rule = Gtk::make_managed<ui::PaintedBox>(orientation, 0, [](const ui::AppPalette& p) {
    return ui::BoxDecoration{p.border, ui::status::clear, 0, 0};
  });
  if (orientation == Gtk::ORIENTATION_HORIZONTAL) {
    rule->set_size_request(-1, 1);
  } else {
    rule->set_size_request(1, -1);
  }
  return rule;
}

}  // namespace qv::calls

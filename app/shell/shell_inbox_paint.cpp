/*
 * Colours a label by merging foreground attributes into a copy of its Pango attribute list.
 */
#include "app/shell/shell_inbox_paint.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::shell {

void tintLabel(Gtk::Label& label, const ui::AppColor& colour) {
  PangoAttrList* current = gtk_label_get_attributes(label.gobj());
  PangoAttrList* list = current ? pango_attr_list_copy(current) : pango_attr_list_new();
  // Maps 0..1 to Pango's 16-bit range, clamping first so nothing wraps: 0.5 gives 32768, 1.7 gives
  // 65535.
  auto channel = [](double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
  pango_attr_list_change(list, pango_attr_foreground_new(channel(colour.r), channel(colour.g), channel(colour.b)));
  // Pango's alpha starts at 1, so a fully transparent colour is passed as 1.
  pango_attr_list_change(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(colour.a))));
  gtk_label_set_attributes(label.gobj(), list);
  pango_attr_list_unref(list);
}

}  // namespace qv::shell

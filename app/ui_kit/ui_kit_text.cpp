/*
 * Makes labels and sets their looks by two separate means: font, size and spacing go in as Pango
 * attributes, colour as a style class that the theme's rules answer to. makeWrappedText builds on
 * makeText, which calls setFont and setColourClass.
 */
#include "app/ui_kit/ui_kit_text.h"

#include <gtkmm/label.h>
#include <pangomm/attrlist.h>

#include <cmath>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_measured_labels.h"

namespace qv::ui {

PangoAttrList* newFontAttributes(double sizePx, int weight, const char* family, double letterSpacingPx) {
  PangoAttrList* list = pango_attr_list_new();
  // Pango counts in 1/1024 of a unit: 13.5 px becomes 13824. The list takes ownership of each
  // attribute inserted.
  pango_attr_list_insert(list, pango_attr_size_new_absolute(static_cast<int>(std::lround(sizePx * PANGO_SCALE))));
  pango_attr_list_insert(list, pango_attr_weight_new(static_cast<PangoWeight>(weight)));
  pango_attr_list_insert(list, pango_attr_family_new(family ? family : kTextFontFamily));
  if (letterSpacingPx != 0) {
    pango_attr_list_insert(list, pango_attr_letter_spacing_new(static_cast<int>(std::lround(letterSpacingPx * PANGO_SCALE))));
  }
  return list;
}

// Replaces the label's whole attribute list, so a line height set earlier is lost: call
// setLineHeight after this.
void setFont(Gtk::Label& label, double sizePx, int weight, const char* family, double letterSpacingPx) {
  PangoAttrList* list = newFontAttributes(sizePx, weight, family, letterSpacingPx);
  gtk_label_set_attributes(label.gobj(), list);
  // The label holds its own reference; this drops the one from newFontAttributes.
  pango_attr_list_unref(list);
}

Gtk::Label* makeText(const std::string& text, double sizePx, int weight, const std::string& cssColourClass,
                     bool ellipsize) {
  Gtk::Label* label = ellipsize ? static_cast<Gtk::Label*>(Gtk::make_managed<EllipsizingLabel>(text))
                                : Gtk::make_managed<WrappingLabel>(text);
  setFont(*label, sizePx, weight);
  label->set_xalign(0);
  if (!ellipsize) label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  setColourClass(*label, cssColourClass);
  return label;
}

Gtk::Label* makeWrappedText(const std::string& text, double sizePx, int weight, const std::string& cssColourClass,
                            int lines) {
  auto* label = makeText(text, sizePx, weight, cssColourClass);
  label->set_line_wrap(true);
  label->set_lines(lines);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  return label;
}

void setLineHeight(Gtk::Label& label, double factor) {
  PangoAttrList* kept = gtk_label_get_attributes(label.gobj());
  // The label still owns the list it returned, so the new attribute goes into a copy, or into an
  // empty list when it had none.
  PangoAttrList* list = kept ? pango_attr_list_copy(kept) : pango_attr_list_new();
  pango_attr_list_insert(list, pango_attr_line_height_new(factor));
  gtk_label_set_attributes(label.gobj(), list);
  pango_attr_list_unref(list);
}

int firstLineHeight(Gtk::Label& label) {
  Glib::RefPtr<Pango::LayoutLine> first = label.get_layout()->get_line(0);
  if (!first) return 0;
  Pango::Rectangle ink, logical;
  first->get_pixel_extents(ink, logical);
  return logical.get_height();
}

void setColourClass(Gtk::Widget& widget, const std::string& cssColourClass) {
  auto style = widget.get_style_context();
  // list_classes() returns a list of its own, so removing classes inside the loop does not disturb
  // the iteration.
  for (const auto& cls : style->list_classes()) {
    if (cls.compare(0, 6, "qv-fg-") == 0) style->remove_class(cls);
  }
  if (!cssColourClass.empty()) style->add_class(cssColourClass);
}

void setClass(Gtk::Widget& widget, const std::string& cssClass, bool on) {
  auto style = widget.get_style_context();
  if (on) {
    style->add_class(cssClass);
  } else {
    style->remove_class(cssClass);
  }
}

}  // namespace qv::ui

#include "app/ui_kit/ui_kit_wrapping_label.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

namespace qv::ui {
namespace {

GtkWidgetClass* labelClass() { return GTK_WIDGET_CLASS(g_type_class_peek(GTK_TYPE_LABEL)); }

// Ellipsizing, character widths and turned text change what the minimum means: GTK keeps those.
bool measuresItself(GtkLabel* label) {
  return gtk_label_get_line_wrap(label) && gtk_label_get_ellipsize(label) == PANGO_ELLIPSIZE_NONE &&
         gtk_label_get_width_chars(label) < 0 && gtk_label_get_max_width_chars(label) < 0 &&
         gtk_label_get_angle(label) == 0;
}

// What GTK reads from the label's two measuring layouts, in pixels: the widest, its text on one
// line, and the narrowest, at width 0.
struct Measured {
  int naturalWidth = 0;
  int minimumWidth = 0;
  int height = 0;  // of the one line
  int baseline = 0;
};

// At width 0 every line holds the least a break allows, a letter or a few, with a hyphen where a
// word breaks; a space is a line of its own, and lines are shaped one by one. So each word laid out
// as a paragraph of its own gives the same lines, and Pango reshapes only the rest of a word at
// each break, not the rest of the text. A space and a line break are one byte each, so the
// attributes keep their places. Lays `layout`, a copy of the label's, out so.
int narrowestWidth(PangoLayout* layout) {
  if (!pango_layout_get_single_paragraph_mode(layout)) {
    std::string text = pango_layout_get_text(layout);
    std::replace(text.begin(), text.end(), ' ', '\n');
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  }
  pango_layout_set_width(layout, 0);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return logical.width;
}

Measured measureLayouts(PangoLayout* labelLayout) {
  PangoLayout* layout = pango_layout_copy(labelLayout);
  pango_layout_set_width(layout, -1);
  PangoRectangle widest;
  pango_layout_get_extents(layout, nullptr, &widest);
  Measured measured;
  measured.naturalWidth = PANGO_PIXELS_CEIL(widest.width);
  pango_layout_get_pixel_size(layout, nullptr, &measured.height);
  measured.baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
  measured.minimumWidth = PANGO_PIXELS_CEIL(std::min(narrowestWidth(layout), widest.width));
  g_object_unref(layout);
  return measured;
}

// Kept on the label's own layout, which GTK replaces when the text or its attributes change; the
// layout's serial moves when its font, context or width do.
struct KeptMeasure {
  guint serial = 0;
  Measured measured;
};

Measured measure(GtkLabel* label) {
  static const GQuark key = g_quark_from_static_string("qv-wrapping-label-measure");
  PangoLayout* layout = gtk_label_get_layout(label);
  const guint serial = pango_layout_get_serial(layout);
  auto* kept = static_cast<KeptMeasure*>(g_object_get_qdata(G_OBJECT(layout), key));
  if (kept != nullptr && kept->serial == serial) return kept->measured;
  if (kept == nullptr) {
    kept = new KeptMeasure;
    g_object_set_qdata_full(G_OBJECT(layout), key, kept, [](gpointer data) { delete static_cast<KeptMeasure*>(data); });
  }
  kept->measured = measureLayouts(layout);
  kept->serial = serial;
  return kept->measured;
}

// What GTK adds around a label's text: its padding, border and the old-style misc padding.
GtkBorder paddingAndBorder(GtkWidget* widget) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  const GtkStateFlags state = gtk_widget_get_state_flags(widget);
  GtkBorder padding, border;
  gtk_style_context_get_padding(context, state, &padding);
  gtk_style_context_get_border(context, state, &border);
  int xpad = 0, ypad = 0;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_misc_get_padding(GTK_MISC(widget), &xpad, &ypad);
  G_GNUC_END_IGNORE_DEPRECATIONS
  GtkBorder sum;
  sum.left = static_cast<gint16>(padding.left + border.left + xpad);
  sum.right = static_cast<gint16>(padding.right + border.right + xpad);
  sum.top = static_cast<gint16>(padding.top + border.top + ypad);
  sum.bottom = static_cast<gint16>(padding.bottom + border.bottom + ypad);
  return sum;
}

void preferredWidth(GtkWidget* widget, int* minimum, int* natural) {
  GtkLabel* label = GTK_LABEL(widget);
  if (!measuresItself(label)) {
    labelClass()->get_preferred_width(widget, minimum, natural);
    return;
  }
  const Measured measured = measure(label);
  const GtkBorder around = paddingAndBorder(widget);
  *minimum = measured.minimumWidth + around.left + around.right;
  *natural = measured.naturalWidth + around.left + around.right;
}

// A level label's width does not depend on its height.
void preferredWidthForHeight(GtkWidget* widget, int height, int* minimum, int* natural) {
  if (measuresItself(GTK_LABEL(widget))) {
    preferredWidth(widget, minimum, natural);
    return;
  }
  labelClass()->get_preferred_width_for_height(widget, height, minimum, natural);
}

// A width of -1 asks for the height at the natural width.
void preferredHeightAndBaselineForWidth(GtkWidget* widget, int width, int* minimum, int* natural,
                                        int* minimumBaseline, int* naturalBaseline) {
  GtkLabel* label = GTK_LABEL(widget);
  if (measuresItself(label)) {
    const Measured measured = measure(label);
    const GtkBorder around = paddingAndBorder(widget);
    if (width < 0 || width - around.left - around.right >= measured.naturalWidth) {
      if (minimum) *minimum = measured.height + around.top + around.bottom;
      if (natural) *natural = measured.height + around.top + around.bottom;
      if (minimumBaseline) *minimumBaseline = measured.baseline + around.top;
      if (naturalBaseline) *naturalBaseline = measured.baseline + around.top;
      return;
    }
  }
  labelClass()->get_preferred_height_and_baseline_for_width(widget, width, minimum, natural, minimumBaseline,
                                                            naturalBaseline);
}

void preferredHeight(GtkWidget* widget, int* minimum, int* natural) {
  preferredHeightAndBaselineForWidth(widget, -1, minimum, natural, nullptr, nullptr);
}

void preferredHeightForWidth(GtkWidget* widget, int width, int* minimum, int* natural) {
  preferredHeightAndBaselineForWidth(widget, width, minimum, natural, nullptr, nullptr);
}

void initClass(gpointer widgetClass, gpointer) {
  auto* klass = GTK_WIDGET_CLASS(widgetClass);
  klass->get_preferred_width = preferredWidth;
  klass->get_preferred_width_for_height = preferredWidthForHeight;
  klass->get_preferred_height = preferredHeight;
  klass->get_preferred_height_for_width = preferredHeightForWidth;
  klass->get_preferred_height_and_baseline_for_width = preferredHeightAndBaselineForWidth;
}

}  // namespace

WrappingLabel::WrappingLabel(const Glib::ustring& text)
    : Glib::ObjectBase("QvWrappingLabel"), Glib::ExtraClassInit(&initClass), Gtk::Label(text) {
  set_line_wrap(true);
}

}  // namespace qv::ui

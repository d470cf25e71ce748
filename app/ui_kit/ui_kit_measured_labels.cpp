#include "app/ui_kit/ui_kit_measured_labels.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>

#include "app/ui_kit/ui_kit_narrowest_width.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {
namespace {

GtkWidgetClass* labelClass() { return GTK_WIDGET_CLASS(g_type_class_peek(GTK_TYPE_LABEL)); }

// Ellipsizing, character widths and turned text change what the minimum means: GTK keeps those.
bool measuresItself(GtkLabel* label) {
  return gtk_label_get_line_wrap(label) && gtk_label_get_ellipsize(label) == PANGO_ELLIPSIZE_NONE &&
         gtk_label_get_width_chars(label) < 0 && gtk_label_get_angle(label) == 0;
}

// What GTK reads from the label's measuring layouts, in pixels: the widest, its text on one line
// (or wrapped at the label's most characters, when it is wider), and the narrowest, at width 0.
struct Measured {
  int naturalWidth = 0;
  int minimumWidth = 0;
  bool capped = false;  // the natural width is of the wrapped text, not of its one line
  int height = 0;  // of the one line
  int baseline = 0;
};

// The room GTK gives one character of the layout's font, in Pango units: the wider of its
// approximate letter and digit.
int charWidth(PangoLayout* layout) {
  PangoContext* context = pango_layout_get_context(layout);
  PangoFontMetrics* metrics =
      pango_context_get_metrics(context, pango_context_get_font_description(context), pango_context_get_language(context));
  const int width = std::max(pango_font_metrics_get_approximate_char_width(metrics),
                             pango_font_metrics_get_approximate_digit_width(metrics));
  pango_font_metrics_unref(metrics);
  return width;
}

Measured measureLayouts(PangoLayout* labelLayout, int maxWidthChars) {
  PangoLayout* layout = pango_layout_copy(labelLayout);
  pango_layout_set_width(layout, -1);
  PangoRectangle widest;
  pango_layout_get_extents(layout, nullptr, &widest);
  Measured measured;
  pango_layout_get_pixel_size(layout, nullptr, &measured.height);
  measured.baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
  const int narrowest = narrowestWidth(layout);
  g_object_unref(layout);
  // A text wider than its most characters is wrapped there, as GTK does, no narrower than its
  // narrowest width.
  if (maxWidthChars >= 0 && widest.width > charWidth(labelLayout) * maxWidthChars) {
    PangoLayout* wrapped = pango_layout_copy(labelLayout);
    pango_layout_set_width(wrapped, std::max(narrowest, charWidth(labelLayout) * maxWidthChars));
    pango_layout_get_extents(wrapped, nullptr, &widest);
    g_object_unref(wrapped);
    measured.capped = true;
  }
  measured.naturalWidth = PANGO_PIXELS_CEIL(widest.width);
  measured.minimumWidth = PANGO_PIXELS_CEIL(std::min(narrowest, widest.width));
  return measured;
}

// Kept on the label's own layout, which GTK replaces when the text or its attributes change; the
// layout's serial moves when its font, context or width do. The most characters are the label's.
struct KeptMeasure {
  guint serial = 0;
  int maxWidthChars = -1;
  Measured measured;
};

Measured measure(GtkLabel* label) {
  static const GQuark key = g_quark_from_static_string("qv-wrapping-label-measure");
  PangoLayout* layout = gtk_label_get_layout(label);
  const guint serial = pango_layout_get_serial(layout);
  const int maxWidthChars = gtk_label_get_max_width_chars(label);
  auto* kept = static_cast<KeptMeasure*>(g_object_get_qdata(G_OBJECT(layout), key));
  if (kept != nullptr && kept->serial == serial && kept->maxWidthChars == maxWidthChars) return kept->measured;
  if (kept == nullptr) {
    kept = new KeptMeasure;
    g_object_set_qdata_full(G_OBJECT(layout), key, kept, [](gpointer data) { delete static_cast<KeptMeasure*>(data); });
  }
  kept->measured = measureLayouts(layout, maxWidthChars);
  kept->serial = serial;
  kept->maxWidthChars = maxWidthChars;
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

// ---- wrapping

void wrappingWidth(GtkWidget* widget, int* minimum, int* natural) {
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
void wrappingWidthForHeight(GtkWidget* widget, int height, int* minimum, int* natural) {
  if (measuresItself(GTK_LABEL(widget))) {
    wrappingWidth(widget, minimum, natural);
    return;
  }
  labelClass()->get_preferred_width_for_height(widget, height, minimum, natural);
}

// A width of -1 asks for the height at the natural width.
void wrappingHeightAndBaselineForWidth(GtkWidget* widget, int width, int* minimum, int* natural,
                                        int* minimumBaseline, int* naturalBaseline) {
  GtkLabel* label = GTK_LABEL(widget);
  if (measuresItself(label)) {
    const Measured measured = measure(label);
    const GtkBorder around = paddingAndBorder(widget);
    if (!measured.capped && (width < 0 || width - around.left - around.right >= measured.naturalWidth)) {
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

void wrappingHeight(GtkWidget* widget, int* minimum, int* natural) {
  wrappingHeightAndBaselineForWidth(widget, -1, minimum, natural, nullptr, nullptr);
}

void wrappingHeightForWidth(GtkWidget* widget, int width, int* minimum, int* natural) {
  wrappingHeightAndBaselineForWidth(widget, width, minimum, natural, nullptr, nullptr);
}

void initWrappingClass(gpointer widgetClass, gpointer) {
  auto* klass = GTK_WIDGET_CLASS(widgetClass);
  klass->get_preferred_width = wrappingWidth;
  klass->get_preferred_width_for_height = wrappingWidthForHeight;
  klass->get_preferred_height = wrappingHeight;
  klass->get_preferred_height_for_width = wrappingHeightForWidth;
  klass->get_preferred_height_and_baseline_for_width = wrappingHeightAndBaselineForWidth;
}


// ---- one line, ellipsized

bool measuresAsLine(GtkLabel* label) {
  return !gtk_label_get_line_wrap(label) && gtk_label_get_ellipsize(label) != PANGO_ELLIPSIZE_NONE &&
         gtk_label_get_single_line_mode(label) && gtk_label_get_width_chars(label) < 0 &&
         gtk_label_get_max_width_chars(label) < 0 && gtk_label_get_angle(label) == 0;
}

// What GTK reads of its two measuring layouts, in Pango units: the text on one line, and at
// width 0 only its width.
struct LineMeasured {
  PangoRectangle widest{};
  int widestBaseline = 0;
  int smallestWidth = 0;
};

// What a label keeps for the font of its layout: the context, its serial, the attributes and the
// cut. A list row's label turns bold and back as its row is read, so it keeps the last few fonts.
struct FontOfLayout {
  PangoContext* context = nullptr;
  guint contextSerial = 0;
  PangoAttrList* attributes = nullptr;
  PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;

  explicit FontOfLayout(PangoLayout* layout)
      : context(pango_layout_get_context(layout)),
        contextSerial(pango_context_get_serial(context)),
        attributes(pango_layout_get_attributes(layout) ? pango_attr_list_copy(pango_layout_get_attributes(layout))
                                                       : nullptr),
        mode(pango_layout_get_ellipsize(layout)) {}
  FontOfLayout(const FontOfLayout&) = delete;
  FontOfLayout& operator=(const FontOfLayout&) = delete;
  ~FontOfLayout() {
    if (attributes) pango_attr_list_unref(attributes);
  }

  bool holdsFor(PangoLayout* layout) const {
    PangoAttrList* now = pango_layout_get_attributes(layout);
    const bool sameAttributes = now == nullptr || attributes == nullptr ? now == attributes
                                                                        : pango_attr_list_equal(now, attributes);
    return context == pango_layout_get_context(layout) && contextSerial == pango_context_get_serial(context) &&
           mode == pango_layout_get_ellipsize(layout) && sameAttributes;
  }
};

// A value measured for a font, kept on the label under key for the last few fonts, newest first.
template <typename Value>
struct KeptForFont {
  KeptForFont(PangoLayout* layout, Value kept) : font(layout), value(kept) {}
  FontOfLayout font;
  Value value;
};

template <typename Value>
const Value* keptFor(GtkLabel* label, GQuark key, PangoLayout* own) {
  auto* kept = static_cast<std::deque<KeptForFont<Value>>*>(g_object_get_qdata(G_OBJECT(label), key));
  if (kept == nullptr) return nullptr;
  for (const KeptForFont<Value>& entry : *kept) {
    if (entry.font.holdsFor(own)) return &entry.value;
  }
  return nullptr;
}

template <typename Value>
void keep(GtkLabel* label, GQuark key, PangoLayout* own, Value value) {
  constexpr std::size_t kKeptFonts = 4;
  using Kept = std::deque<KeptForFont<Value>>;
  auto* kept = static_cast<Kept*>(g_object_get_qdata(G_OBJECT(label), key));
  if (kept == nullptr) {
    kept = new Kept;
    g_object_set_qdata_full(G_OBJECT(label), key, kept, [](gpointer data) { delete static_cast<Kept*>(data); });
  }
  kept->emplace_front(own, value);
  if (kept->size() > kKeptFonts) kept->pop_back();
}

// At width 0 only the ellipsis is left, in the font of the text's first item. For a text that
// begins with a Latin letter that is the font and language of the label's context and attributes,
// whatever the text.
bool beginsWithLatin(const char* text) {
  return text && *text && g_unichar_get_script(g_utf8_get_char(text)) == G_UNICODE_SCRIPT_LATIN;
}

int smallestWidth(GtkLabel* label, PangoLayout* own) {
  static const GQuark key = g_quark_from_static_string("qv-ellipsizing-label-ellipses");
  const bool keepable = beginsWithLatin(pango_layout_get_text(own));
  if (keepable) {
    if (const int* width = keptFor<int>(label, key, own)) return *width;
  }
  PangoLayout* narrowest = pango_layout_copy(own);
  pango_layout_set_width(narrowest, 0);
  PangoRectangle rect;
  pango_layout_get_extents(narrowest, nullptr, &rect);
  g_object_unref(narrowest);
  if (keepable) keep(label, key, own, rect.width);
  return rect.width;
}

LineMeasured measureLine(GtkLabel* label) {
  static const GQuark key = g_quark_from_static_string("qv-ellipsizing-label-measure");
  struct Kept {
    guint serial = 0;
    LineMeasured measured;
  };
  PangoLayout* own = gtk_label_get_layout(label);
  const guint serial = pango_layout_get_serial(own);
  auto* kept = static_cast<Kept*>(g_object_get_qdata(G_OBJECT(own), key));
  if (kept != nullptr && kept->serial == serial) return kept->measured;
  LineMeasured measured;
  // The label's own layout, laid out anyway to be drawn, is the one-line layout unless it is cut.
  PangoRectangle widest;
  if (pango_layout_get_width(own) == -1 || !pango_layout_is_ellipsized(own)) {
    pango_layout_get_extents(own, nullptr, &widest);
    measured.widestBaseline = pango_layout_get_baseline(own) / PANGO_SCALE;
  } else {
    PangoLayout* whole = pango_layout_copy(own);
    pango_layout_set_width(whole, -1);
    pango_layout_get_extents(whole, nullptr, &widest);
    measured.widestBaseline = pango_layout_get_baseline(whole) / PANGO_SCALE;
    g_object_unref(whole);
  }
  measured.widest = widest;
  // An empty text is not cut: at width 0 it is the same empty line.
  const char* text = pango_layout_get_text(own);
  measured.smallestWidth = text && *text ? std::min(smallestWidth(label, own), widest.width) : widest.width;
  if (kept == nullptr) {
    kept = new Kept;
    g_object_set_qdata_full(G_OBJECT(own), key, kept, [](gpointer data) { delete static_cast<Kept*>(data); });
  }
  kept->measured = measured;
  kept->serial = pango_layout_get_serial(own);
  return measured;
}

struct LineHeight {
  int height = 0;  // Pango units
  int baseline = 0;  // pixels
};

LineHeight lineHeightOf(GtkLabel* label) {
  const LineMeasured measured = measureLine(label);
  return LineHeight{measured.widest.height, measured.widestBaseline};
}

void lineWidth(GtkWidget* widget, int* minimum, int* natural) {
  GtkLabel* label = GTK_LABEL(widget);
  if (!measuresAsLine(label)) {
    labelClass()->get_preferred_width(widget, minimum, natural);
    return;
  }
  const GtkBorder around = paddingAndBorder(widget);
  const LineMeasured measured = measureLine(label);
  *minimum = PANGO_PIXELS_CEIL(measured.smallestWidth) + around.left + around.right;
  *natural = PANGO_PIXELS_CEIL(measured.widest.width) + around.left + around.right;
}

void lineWidthForHeight(GtkWidget* widget, int height, int* minimum, int* natural) {
  if (measuresAsLine(GTK_LABEL(widget))) {
    lineWidth(widget, minimum, natural);
    return;
  }
  labelClass()->get_preferred_width_for_height(widget, height, minimum, natural);
}

// GTK asks for the height of the text laid out at its natural width: the line it has on one line,
// at any width it is given.
void lineHeightAndBaselineForWidth(GtkWidget* widget, int width, int* minimum, int* natural, int* minimumBaseline,
                                   int* naturalBaseline) {
  GtkLabel* label = GTK_LABEL(widget);
  if (!measuresAsLine(label)) {
    labelClass()->get_preferred_height_and_baseline_for_width(widget, width, minimum, natural, minimumBaseline,
                                                              naturalBaseline);
    return;
  }
  const LineHeight line = lineHeightOf(label);
  const GtkBorder around = paddingAndBorder(widget);
  const int height = PANGO_PIXELS_CEIL(line.height) + around.top + around.bottom;
  if (minimum) *minimum = height;
  if (natural) *natural = height;
  if (minimumBaseline) *minimumBaseline = line.baseline + around.top;
  if (naturalBaseline) *naturalBaseline = line.baseline + around.top;
}

void lineHeight(GtkWidget* widget, int* minimum, int* natural) {
  lineHeightAndBaselineForWidth(widget, -1, minimum, natural, nullptr, nullptr);
}

void lineHeightForWidth(GtkWidget* widget, int width, int* minimum, int* natural) {
  lineHeightAndBaselineForWidth(widget, width, minimum, natural, nullptr, nullptr);
}

void initEllipsizingClass(gpointer widgetClass, gpointer) {
  auto* klass = GTK_WIDGET_CLASS(widgetClass);
  klass->get_preferred_width = lineWidth;
  klass->get_preferred_width_for_height = lineWidthForHeight;
  klass->get_preferred_height = lineHeight;
  klass->get_preferred_height_for_width = lineHeightForWidth;
  klass->get_preferred_height_and_baseline_for_width = lineHeightAndBaselineForWidth;
}

}  // namespace

WrappingLabel::WrappingLabel(const Glib::ustring& text)
    : Glib::ObjectBase("QvWrappingLabel"), Glib::ExtraClassInit(&initWrappingClass), Gtk::Label(text) {
  set_line_wrap(true);
}

EllipsizingLabel::EllipsizingLabel(const Glib::ustring& text)
    : Glib::ObjectBase("QvEllipsizingLabel"), Glib::ExtraClassInit(&initEllipsizingClass), Gtk::Label(text) {
  set_ellipsize(Pango::ELLIPSIZE_END);
  set_single_line_mode(true);
}

}  // namespace qv::ui

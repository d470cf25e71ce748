/*
 * Draws one line of text, cut with an ellipsis at whatever width its parent gives, while asking
 * for no more width than the ellipsis. Text and font feed a single Pango layout made on first
 * need; size requests come from measurements remembered per font, and allocation sets the layout's
 * width. A change of text or font measures again and resizes just when the request differs. A
 * change of style, direction or screen can invalidate the measurements themselves, so it drops
 * them all. An accessible object of its own type reads the text back from the widget.
 */
#include "app/ui_kit/ui_kit_filling_line.h"

#include <atk/atk.h>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_text.h"

namespace qv::ui {

namespace {

// Latin letters with their accents and the signs of a keyboard, which the line's own font draws:
// one line of them is as high as any other, so its height is kept for the font.
bool inPlainLetters(const std::string& text) {
  const char* at = text.c_str();
  for (; *at; at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    // Accented letters such as U+1EBF pass, while an emoji such as U+1F600 does not, as it may
    // come from a fallback font with another height. An empty text counts as plain.
    const bool plain = (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c < 0x370) || (c >= 0x1e00 && c < 0x1f00);
    if (!plain) return false;
  }
  return true;
}

// Where the line is cut, only the ellipsis is left, in the font of the text's first item: for a
// text that begins with a Latin letter that is the line's own font, whatever follows.
bool beginsWithLatin(const std::string& text) {
  return !text.empty() && g_unichar_get_script(g_utf8_get_char(text.c_str())) == G_UNICODE_SCRIPT_LATIN;
}

// Gives null once the accessible has lost its widget, which can happen while assistive technology
// still holds it; the callbacks below all check for that.
FillingLine* lineOf(AtkObject* accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  return widget ? dynamic_cast<FillingLine*>(Glib::wrap(widget)) : nullptr;
}

// ---- what assistive technology reads: a label whose name and text are the line's text

GType accessibleParentType() { return gtk_widget_accessible_get_type(); }
// Set when the accessible class is initialized, and used to chain up to GTK's own implementation.
gpointer accessibleParentClass = nullptr;

void initializeAccessible(AtkObject* accessible, gpointer widget) {
  ATK_OBJECT_CLASS(accessibleParentClass)->initialize(accessible, widget);
  // Written after the parent's initialization, so that nothing set there replaces it.
  accessible->role = ATK_ROLE_LABEL;
  // Tells the line that an accessible exists; from then on changes of text are announced.
  if (FillingLine* line = dynamic_cast<FillingLine*>(Glib::wrap(GTK_WIDGET(widget)))) line->accessibleMade();
}

const gchar* accessibleName(AtkObject* accessible) {
  // A name set explicitly on the accessible wins over the line's text.
  if (const gchar* set = ATK_OBJECT_CLASS(accessibleParentClass)->get_name(accessible)) return set;
  const FillingLine* line = lineOf(accessible);
  return line ? line->text().c_str() : nullptr;
}

// ATK counts in characters, not bytes, and a negative end means the end of the text. For a text of
// 5 characters, 2 and -1 give characters 2 to 5, while 9 and 3 are clamped to 5 and 5 and give an
// empty string. The caller owns the returned copy.
gchar* accessibleText(AtkText* text, gint start, gint end) {
  const FillingLine* line = lineOf(ATK_OBJECT(text));
  if (line == nullptr) return nullptr;
  const std::string& all = line->text();
  const glong length = g_utf8_strlen(all.c_str(), -1);
  const glong from = std::clamp<glong>(start, 0, length);
  const glong to = end < 0 ? length : std::clamp<glong>(end, from, length);
  return g_utf8_substring(all.c_str(), from, to);
}

gint accessibleCharacterCount(AtkText* text) {
  const FillingLine* line = lineOf(ATK_OBJECT(text));
  // Characters again, to agree with the offsets of accessibleText: "Phở" counts 3, though it takes
  // 5 bytes.
  return line ? static_cast<gint>(g_utf8_strlen(line->text().c_str(), -1)) : 0;
}

GType accessibleType() {
  // A type name can be registered once per process, so the result is kept in a static. The
  // parent's sizes are queried and used unchanged, as the new type adds no fields.
  static const GType type = [] {
    GTypeQuery parent;
    g_type_query(accessibleParentType(), &parent);
    const GType made = g_type_register_static_simple(
        accessibleParentType(), "QvFillingLineAccessible", static_cast<guint>(parent.class_size),
        +[](gpointer klass, gpointer) {
          accessibleParentClass = g_type_class_peek_parent(klass);
          ATK_OBJECT_CLASS(klass)->initialize = initializeAccessible;
          ATK_OBJECT_CLASS(klass)->get_name = accessibleName;
        },
        static_cast<guint>(parent.instance_size), nullptr, GTypeFlags{});
    const GInterfaceInfo text{+[](gpointer iface, gpointer) {
                                auto* textIface = static_cast<AtkTextIface*>(iface);
                                textIface->get_text = accessibleText;
                                textIface->get_character_count = accessibleCharacterCount;
                              },
                              nullptr, nullptr};
    // The interface has to be added before the class is first used, hence inside the registration.
    g_type_add_interface_static(made, ATK_TYPE_TEXT, &text);
    return made;
  }();
  return type;
}

void initLineClass(gpointer klass, gpointer) {
  // Styled as a label: the theme's rules for labels hold for it too.
  gtk_widget_class_set_css_name(GTK_WIDGET_CLASS(klass), "label");
  // A class setting, so it must be made before the first line's accessible is created.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), accessibleType());
}

GtkBorder sum(const GtkBorder& a, const GtkBorder& b) {
  return GtkBorder{static_cast<gint16>(a.left + b.left), static_cast<gint16>(a.right + b.right),
                   static_cast<gint16>(a.top + b.top), static_cast<gint16>(a.bottom + b.bottom)};
}

// Where a line of the widget's direction starts, as a label set to its start aligns its text.
PangoAlignment startOf(const Gtk::Widget& widget) {
  return widget.get_direction() == Gtk::TEXT_DIR_RTL ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
}

bool sameBorder(const GtkBorder& a, const GtkBorder& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

}  // namespace

bool FillingLine::sameBoxes(const Around& a, const Around& b) {
  return sameBorder(a.margin, b.margin) && sameBorder(a.inner, b.inner);
}

// Reads the CSS boxes for the widget's current state and keeps them until a style, direction or
// screen change resets them. The margin stays apart from border and padding because the background
// is painted inside the margin.
const FillingLine::Around& FillingLine::aroundOf() const {
  if (around_) return *around_;
  GtkStyleContext* context = gtk_widget_get_style_context(const_cast<GtkWidget*>(gobj()));
  const GtkStateFlags state = gtk_widget_get_state_flags(const_cast<GtkWidget*>(gobj()));
  Around around;
  GtkBorder border, padding;
  gtk_style_context_get_margin(context, state, &around.margin);
  gtk_style_context_get_border(context, state, &border);
  gtk_style_context_get_padding(context, state, &padding);
  around.inner = sum(border, padding);
  return *(around_ = around);
}

// The type name and the class initializer come before Gtk::Widget, since they give this class a
// GType of its own. Without one, the CSS name and accessible type would not be set for it.
FillingLine::FillingLine(const std::string& text, double sizePx, int weight)
    : Glib::ObjectBase("QvFillingLine"),
      Glib::ExtraClassInit(&initLineClass),
      Gtk::Widget(),
      text_(text),
      sizePx_(sizePx),
      weight_(weight) {
  // The line draws on its parent's window.
  set_has_window(false);
}

FillingLine::~FillingLine() {
  if (layout_) g_object_unref(layout_);
}

void FillingLine::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  // The layout is reused with its font and width; if there is none yet, layout() will start from
  // the new text_.
  if (layout_) pango_layout_set_text(layout_, text_.c_str(), -1);
  changed();
  notifyAccessible();
}

void FillingLine::setFont(double sizePx, int weight) {
  if (sizePx == sizePx_ && weight == weight_) return;
  sizePx_ = sizePx;
  weight_ = weight;
  if (layout_) {
    PangoAttrList* attributes = newFontAttributes(sizePx_, weight_, nullptr);
    pango_layout_set_attributes(layout_, attributes);
    // The layout holds its own reference to the list, so the one made here is released.
    pango_attr_list_unref(attributes);
  }
  changed();
}

// Answers for the width of the last allocation; a layout without a width is never ellipsized.
bool FillingLine::cutShort() { return pango_layout_is_ellipsized(layout()); }

// Made on first use and then kept until the destructor, with later changes applied to it in place.
PangoLayout* FillingLine::layout() const {
  if (layout_) return layout_;
  layout_ = gtk_widget_create_pango_layout(const_cast<GtkWidget*>(gobj()), text_.c_str());
  PangoAttrList* attributes = newFontAttributes(sizePx_, weight_, nullptr);
  pango_layout_set_attributes(layout_, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
  // Keeps a text with line breaks on one line, instead of starting a new paragraph at each.
  pango_layout_set_single_paragraph_mode(layout_, TRUE);
  pango_layout_set_alignment(layout_, startOf(*this));
  // The allocation may have come before the layout existed, so the width kept from it is applied
  // here.
  if (contentWidth_ >= 0) pango_layout_set_width(layout_, contentWidth_);
  return layout_;
}

// Finds or adds the entry for the current font; a fifth font pushes out the one added first. The
// reference points into a vector, so it holds until the next call that adds or removes an entry.
FillingLine::KeptFont& FillingLine::keptFont() const {
  for (KeptFont& font : kept_) {
    if (font.sizePx == sizePx_ && font.weight == weight_) return font;
  }
  // A row's line turns bold and back as its row is read: a few fonts are enough.
  constexpr std::size_t kKeptFonts = 4;
  if (kept_.size() == kKeptFonts) kept_.erase(kept_.begin());
  kept_.push_back(KeptFont{sizePx_, weight_, std::nullopt, std::nullopt});
  return kept_.back();
}

// The sizes GTK's label asks for: the ellipsis wide (nothing for no text) and the text high on
// one line, with its margin, border and padding.
FillingLine::Size FillingLine::measure() const {
  KeptFont& font = keptFont();
  const bool plain = inPlainLetters(text_);
  const bool latin = beginsWithLatin(text_);
  // The two values are remembered under separate conditions. "Chào 😀" is not plain, so its height
  // is measured anew, but it begins with a Latin letter, so its ellipsis width can come from the
  // font's entry.
  std::optional<int> height = plain ? font.plainHeight : std::nullopt;
  std::optional<int> ellipsis = text_.empty() ? std::optional<int>(0) : latin ? font.latinEllipsis : std::nullopt;
  if (!height || !ellipsis) {
    // Measuring changes the width, so it works on a copy and the layout that is drawn keeps its
    // allocated width.
    PangoLayout* measuring = pango_layout_copy(layout());
    PangoRectangle logical;
    if (!height) {
      // No width limit: neither ellipsis nor wrapping affects the height.
      pango_layout_set_width(measuring, -1);
      pango_layout_get_extents(measuring, nullptr, &logical);
      height = logical.height;
      if (plain) font.plainHeight = height;
    }
    if (!ellipsis) {
      // A width of 0 leaves room for nothing but the ellipsis.
      pango_layout_set_width(measuring, 0);
      pango_layout_get_extents(measuring, nullptr, &logical);
      ellipsis = logical.width;
      if (latin) font.latinEllipsis = ellipsis;
    }
    g_object_unref(measuring);
  }
  const Around& around = aroundOf();
  const GtkBorder all = sum(around.margin, around.inner);
  // Pango has 1024 units to a pixel, and a part of a pixel is rounded up: a height of 17000 units
  // becomes 17 px before the boxes are added.
  return Size{PANGO_PIXELS_CEIL(*ellipsis) + all.left + all.right, PANGO_PIXELS_CEIL(*height) + all.top + all.bottom};
}

const FillingLine::Size& FillingLine::request() const {
  if (!requested_) requested_ = measure();
  return *requested_;
}

// Before the first request there is nothing to compare, so a resize is queued. After that,
// changing "Hello" to "Hello world" in one font gives the same size, since the width asked for is
// the ellipsis alone, and a redraw is enough.
void FillingLine::changed() {
  if (!requested_) return queue_resize();
  const Size now = measure();
  if (now == *requested_) return queue_draw();
  requested_ = now;
  queue_resize();
}

// Drops every stored measurement, then makes the existing layout take up the changed context. The
// alignment is set again because the text direction may be what changed.
void FillingLine::forgetFonts() {
  kept_.clear();
  around_.reset();
  requested_.reset();
  if (layout_) {
    pango_layout_context_changed(layout_);
    pango_layout_set_alignment(layout_, startOf(*this));
  }
  queue_resize();
}

// With 200 px allocated, margins of 2 and border plus padding of 5 on each side, the border box is
// 196 wide at x = 2 and the content 186 wide at x = 7. Sizes stop at 0 when the allocation is
// smaller than the boxes.
FillingLine::Boxes FillingLine::boxes() const {
  const Around& around = aroundOf();
  const int width = get_allocated_width(), height = get_allocated_height();
  const GtkBorder& m = around.margin;
  const GtkBorder& i = around.inner;
  Boxes result;
  result.border = Gdk::Rectangle(m.left, m.top, std::max(0, width - m.left - m.right), std::max(0, height - m.top - m.bottom));
  result.content = Gdk::Rectangle(m.left + i.left, m.top + i.top, std::max(0, result.border.get_width() - i.left - i.right),
                                  std::max(0, result.border.get_height() - i.top - i.bottom));
  return result;
}

void FillingLine::notifyAccessible() {
  // Asking GTK for the accessible would create it, which is wasted work while nobody has asked to
  // read the line.
  if (!accessibleMade_) return;
  g_object_notify(G_OBJECT(gtk_widget_get_accessible(Gtk::Widget::gobj())), "accessible-name");
}

// Width and height do not depend on each other, so the two variants below that are given a size
// ignore it.
Gtk::SizeRequestMode FillingLine::get_request_mode_vfunc() const { return Gtk::SIZE_REQUEST_CONSTANT_SIZE; }

// Minimum and natural are equal, so a long text gets its room from a parent that gives the line
// extra width, not from its own request.
void FillingLine::get_preferred_width_vfunc(int& minimum, int& natural) const { minimum = natural = request().width; }

void FillingLine::get_preferred_height_vfunc(int& minimum, int& natural) const { minimum = natural = request().height; }

void FillingLine::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void FillingLine::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  get_preferred_height_vfunc(minimum, natural);
}

void FillingLine::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  // Must follow set_allocation, because boxes() reads the allocated size. The value is in Pango
  // units and is stored even when there is no layout yet.
  contentWidth_ = boxes().content.get_width() * PANGO_SCALE;
  if (layout_ && pango_layout_get_width(layout_) != contentWidth_) pango_layout_set_width(layout_, contentWidth_);
  // Letters may reach past the line's box, as accents over capitals do; a label lets them, and so
  // does the line, whatever text it is given without being measured again.
  const int reach = static_cast<int>(std::ceil(sizePx_));
  // A 12.5 px font reaches 13 px on every side, so a 100 x 20 allocation gets a clip of 126 x 46.
  GtkAllocation clip{allocation.get_x() - reach, allocation.get_y() - reach, allocation.get_width() + 2 * reach,
                     allocation.get_height() + 2 * reach};
  gtk_widget_set_clip(Gtk::Widget::gobj(), &clip);
}

bool FillingLine::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  GtkStyleContext* context = get_style_context()->gobj();
  const Boxes box = boxes();
  gtk_render_background(context, cr->cobj(), box.border.get_x(), box.border.get_y(), box.border.get_width(),
                        box.border.get_height());
  gtk_render_frame(context, cr->cobj(), box.border.get_x(), box.border.get_y(), box.border.get_width(),
                   box.border.get_height());
  // An empty line still shows its background and frame, but needs no layout.
  if (text_.empty()) return true;
  PangoLayout* drawn = layout();
  PangoRectangle logical;
  pango_layout_get_pixel_extents(drawn, nullptr, &logical);
  const double xalign = get_direction() == Gtk::TEXT_DIR_RTL ? 1.0 : 0.0;
  const Gdk::Rectangle& c = box.content;
  // Subtracting logical.x cancels the offset Pango itself adds when it aligns right. With content
  // 186 wide at x = 7 and a right-aligned text 100 wide, logical.x is 86, and 7 + 86 - 86 puts the
  // layout's origin back at 7.
  const double x = std::floor(c.get_x() + xalign * (c.get_width() - logical.width) - logical.x);
  // Centres the line: 17 px of text in 30 px of content starts 6 px down. A text higher than the
  // content sticks out above and below.
  const double y = std::floor(c.get_y() + (c.get_height() - logical.height) * 0.5);
  gtk_render_layout(context, cr->cobj(), x, y, drawn);
  return true;
}

void FillingLine::on_style_updated() {
  Gtk::Widget::on_style_updated();
  // Taken before the reset, so that the boxes of the old style can be compared with those read
  // from the new one.
  const std::optional<Around> before = around_;
  around_.reset();
  const guint serial = pango_context_get_serial(gtk_widget_get_pango_context(Gtk::Widget::gobj()));
  // A new colour alone, as a row turns read or unread, leaves the fonts as they were measured.
  if (before && serial == contextSerial_ && sameBoxes(*before, aroundOf())) return;
  contextSerial_ = serial;
  forgetFonts();
}

void FillingLine::on_direction_changed(Gtk::TextDirection previous) {
  Gtk::Widget::on_direction_changed(previous);
  // The layout's alignment follows the direction, and forgetFonts() sets it again.
  forgetFonts();
}

void FillingLine::on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) {
  Gtk::Widget::on_screen_changed(previous);
  // Another screen can have other font settings and another resolution, so no earlier measurement
  // can be kept.
  forgetFonts();
}

FillingLine* makeFillingLine(const std::string& text, double sizePx, int weight, const std::string& cssColourClass) {
  // Managed: the container the line is added to takes over its lifetime.
  auto* line = Gtk::make_managed<FillingLine>(text, sizePx, weight);
  setColourClass(*line, cssColourClass);
  return line;
}

}  // namespace qv::ui

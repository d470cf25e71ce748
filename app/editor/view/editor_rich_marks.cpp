/*
 * Paints list marks, quote bars and the placeholder straight onto the text view, so none of them
 * is text in the buffer. paintRichMarks either draws the placeholder of an empty buffer and stops,
 * or turns the clip area into buffer coordinates and walks the lines inside it, asking the mirror
 * for the marks of each. Numbers are not stored: orderedNumberOf counts them from the lines above
 * at every paint.
 */
#include "app/editor/view/editor_rich_marks.h"

#include <gdkmm/general.h>
#include <pangomm/layout.h>

#include <cmath>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::editor {
namespace {
// How far back a number is counted: a list longer than this restarts its count on screen.
constexpr int kMaxCountedLines = 5000;

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, const ui::AppColor& colour) {
  cr->set_source_rgba(colour.r, colour.g, colour.b, colour.a);
}

// The text is measured first and then placed to end at the right edge given, so "9." and "10."
// line up at their dots.
void paintText(TextArea& view, const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text, double size,
               const ui::AppColor& colour, double right, double top) {
  Glib::RefPtr<Pango::Layout> layout = view.create_pango_layout(text);
  Pango::FontDescription font = view.get_pango_context()->get_font_description();
  font.set_absolute_size(size * PANGO_SCALE);
  layout->set_font_description(font);
  int width = 0, height = 0;
  layout->get_pixel_size(width, height);
  setColour(cr, colour);
  cr->move_to(right - width, top);
  layout->show_in_cairo_context(cr);
}
}  // namespace

int orderedNumberOf(const RichBufferMirror& mirror, Gtk::TextIter lineStart, int indent) {
  int number = 1;
  // Deeper lines are passed over, and a plain line, a shallower one or another kind of list at
  // this level ends the count. With ordered lines at indents 0, 1 and 0 above, an ordered line at
  // indent 0 gets 3. The iterator is a copy, so the caller's place in the text is kept.
  for (int counted = 0; counted < kMaxCountedLines && lineStart.backward_line(); ++counted) {
    const RichLineMarks above = mirror.marksOf(lineStart);
    if (above.list.empty() || above.indent < indent) break;
    if (above.indent == indent) {
      if (above.list != "ordered") break;
      ++number;
    }
  }
  return number;
}

void paintRichMarks(TextArea& view, const RichBufferMirror& mirror, const std::string& placeholder,
                    const Cairo::RefPtr<Cairo::Context>& cr) {
  const RichDocumentStyles& styles = mirror.styles();
  const ui::RichEditorTheme& theme = styles.theme;
  Glib::RefPtr<Gtk::TextBuffer> buffer = view.get_buffer();
  // Text still being composed in an input method is not in the buffer, so the count alone would
  // leave the placeholder showing beneath it.
  if (buffer->get_char_count() == 0 && !view.composing()) {
    int x = 0, y = 0;
    view.buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, view.get_left_margin(), view.get_top_margin(), x, y);
    Glib::RefPtr<Pango::Layout> layout = view.create_pango_layout(placeholder);
    Pango::FontDescription font = view.get_pango_context()->get_font_description();
    font.set_absolute_size(theme.baseSize * PANGO_SCALE);
    layout->set_font_description(font);
    layout->set_width((view.get_allocated_width() - 2 * view.get_left_margin()) * PANGO_SCALE);
    layout->set_wrap(Pango::WRAP_WORD_CHAR);
    setColour(cr, theme.muted);
    cr->move_to(x, y);
    layout->show_in_cairo_context(cr);
    return;
  }
  // Only the lines of the area being drawn: a keystroke redraws one line, not the screen.
  double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  cr->get_clip_extents(clipLeft, clipTop, clipRight, clipBottom);
  int top = 0, bottom = 0, unused = 0;
  // The clip is rounded outward, so a line that only part of a pixel touches is painted too.
  view.window_to_buffer_coords(Gtk::TEXT_WINDOW_WIDGET, 0, static_cast<int>(std::floor(clipTop)), unused, top);
  view.window_to_buffer_coords(Gtk::TEXT_WINDOW_WIDGET, 0, static_cast<int>(std::ceil(clipBottom)), unused, bottom);
  Gtk::TextIter line;
  int lineTop = 0;
  view.get_line_at_y(line, top, lineTop);
  for (;;) {
    int y = 0, height = 0;
    view.get_line_yrange(line, y, height);
    // A line without a height is not laid out yet, nor is any after it.
    if (y > bottom || height == 0) break;
    const RichLineMarks marks = mirror.marksOf(line);
    // Marks stand left of where the line's text starts, whatever margin its tags give it.
    Gdk::Rectangle first;
    view.get_iter_location(line, first);
    int textX = 0, textY = 0, lineX = 0, lineY = 0;
    view.buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, first.get_x(), first.get_y(), textX, textY);
    view.buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, 0, y, lineX, lineY);
    // With text starting at x 40, marks end at 34 and a bullet's centre is at 31.5.
    const double markRight = textX - 6;
    const double textTop = textY;
    if (marks.quote) {
      const double barX = textX - styles.quoteInset - styles.quoteBar;
      setColour(cr, theme.accent.withOpacity(0.6));
      // The bar takes the height of the whole line with its wrapped rows, while list marks go by
      // the first row.
      cr->rectangle(barX, lineY, styles.quoteBar, height);
      cr->fill();
    }
    if (marks.list == "bullet") {
      setColour(cr, theme.text);
      const double radius = 2.5;
      cr->arc(markRight - radius, textTop + styles.lineHeightPx() / 2, radius, 0, 2 * M_PI);
      cr->fill();
    } else if (marks.list == "ordered") {
      paintText(view, cr, std::to_string(orderedNumberOf(mirror, line, marks.indent)) + ".", theme.baseSize, theme.text,
                markRight, textTop + 1);
    } else if (marks.list == "checked" || marks.list == "unchecked") {
      const double side = 12;
      const double left = markRight - side;
      // Centres the box on the first row: with a row of 24 px the 12 px box starts 6 px down.
      const double top = textTop + (styles.lineHeightPx() - side) / 2;
      setColour(cr, marks.list == "checked" ? theme.accent : theme.muted);
      cr->set_line_width(1.5);
      cr->rectangle(left, top, side, side);
      if (marks.list == "checked") {
        // fill() uses up the square's path, which leaves only the tick for the stroke below. In an
        // unchecked box the square is still the current path, and that same stroke draws its
        // outline.
        cr->fill();
        setColour(cr, ui::status::white);
        cr->move_to(left + 2.5, top + 6.5);
        cr->line_to(left + 5, top + 9);
        cr->line_to(left + 9.5, top + 3.5);
      }
      cr->stroke();
    }
    if (!line.forward_line()) break;
  }
}

}  // namespace qv::editor

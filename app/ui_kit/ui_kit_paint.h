// Small cairo helpers of the custom-drawn widgets.
#pragma once

#include <cairomm/context.h>

#include <string>

namespace Gtk {
class Widget;
}

namespace qv::ui {

struct AppColor;

void setSource(const Cairo::RefPtr<Cairo::Context>& cr, const AppColor& colour);
void roundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double radius);
// Draws text centred on (cx, cy) in the application font at sizePx and weight.
void drawCentredText(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr, const std::string& text,
                     double cx, double cy, double sizePx, int weight, const AppColor& colour);
// Draws glyph of the icon font centred on (cx, cy) at sizePx.
void drawCentredIcon(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr, char32_t glyph, double cx,
                     double cy, double sizePx, const AppColor& colour);
// The thinnest line the canvas draws: one device pixel, in user units.
double hairlineWidth(const Cairo::RefPtr<Cairo::Context>& cr);
// The width in px of text in the application font.
double textWidth(Gtk::Widget& widget, const std::string& text, double sizePx, int weight);
// A soft shadow of a rounded rectangle, drawn in rings (cairo has no blur).
void drawShadow(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double radius,
                double offsetY, double blur, double spread, const AppColor& colour);

}  // namespace qv::ui

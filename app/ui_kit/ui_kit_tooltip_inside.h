// Tooltips lie inside the window they belong to, like every other popup of the client: GTK keeps
// its own tooltips (set_tooltip_text) on the monitor only, so the tooltip of a control at the
// window's edge would reach past it.
#pragma once

#include <gdk/gdk.h>

namespace qv::ui {

// A tooltip moved above the pointer keeps this gap over it, as wide as GTK leaves below a widget.
inline constexpr int kTooltipAbovePointer = 8;

// From now on every tooltip window of the process (GTK's and DelayedTooltip's) is moved inside
// the window it is transient for whenever it is placed or resized. Once per process; later calls
// do nothing.
void keepTooltipsInsideTheirWindows();

// Where a popup of the size of wanted goes so that it lies inside bounds, moved as little as it
// can from wanted's place. One too low for bounds goes above the line aboveY (the pointer's)
// instead where there is room, as a tooltip does at a window's bottom; one larger than bounds keeps
// their top left.
GdkPoint placedInside(const GdkRectangle& wanted, const GdkRectangle& bounds, int aboveY);

}  // namespace qv::ui

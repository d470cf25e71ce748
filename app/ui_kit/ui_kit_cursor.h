// The pointer's shape over a widget besides the hand of HoverRegion (useHandCursor).
#pragma once

#include <gtkmm/widget.h>

namespace qv::ui {

// Shows the cursor of that name ("row-resize", ...) over widget (one with an input window of its
// own, like an EventBox).
void useNamedCursor(Gtk::Widget& widget, const char* name);

}  // namespace qv::ui

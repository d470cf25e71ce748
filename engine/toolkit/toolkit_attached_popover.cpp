/*
 * Ties a popover to its anchor: adopt watches both widgets, and drop destroys the popover only if
 * its guard says it still lives.
 */
#include "engine/toolkit/toolkit_attached_popover.h"

#include <gtk/gtk.h>

namespace qv {

void AttachedPopover::adopt(Gtk::Popover& popover, Gtk::Widget& anchor) {
  popover_ = &popover;
  life_ = WidgetGuard(popover);
  anchorGone_ = onDestroyed(anchor, [this] { drop(); });
}

void AttachedPopover::drop() {
  anchorGone_.cancel();
  if (life_.alive()) gtk_widget_destroy(GTK_WIDGET(popover_->gobj()));
  popover_ = nullptr;
  life_ = WidgetGuard();
}

}  // namespace qv

/*
 * Swaps page content inside one lasting viewport, which is built on the scroller's own adjustments
 * so that both share one scroll state.
 */
#include "app/ui_kit/ui_kit_kept_scroller.h"

#include "engine/toolkit/toolkit_keyed.h"

namespace qv::ui {

KeptScroller::KeptScroller() : viewport_(get_hadjustment(), get_vadjustment()) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  viewport_.set_shadow_type(Gtk::SHADOW_NONE);
  add(viewport_);
}

void KeptScroller::showContent(Gtk::Widget& content) {
  destroyChildren(viewport_);
  viewport_.add(content);
  viewport_.show_all();
}

}  // namespace qv::ui

#include "app/planning/planning_ui_dim_layer.h"

#include <gtkmm/window.h>
#include <sigc++/adaptors/track_obj.h>

#include "app/ui_kit/ui_kit_modal_stack.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::planning {

DimLayer::DimLayer(std::function<void()> onTap, std::function<int()> paneWidth)
    : onTap_(std::move(onTap)), paneWidth_(std::move(paneWidth)), fade_(*this, [this] { queue_draw(); }) {
  set_visible_window(true);  // its own window, kept above the list's
  set_app_paintable(true);
  add_events(Gdk::BUTTON_PRESS_MASK);
  setAccessible(*this, ui::translateText("Đóng công việc"), AccessibleRole::pushButton);
}

void DimLayer::on_map() {
  Gtk::EventBox::on_map();
  fade_.set(0);
  fade_.animateTo(1, kFadeMs, ui::Curve::easeOut());
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
    dialogsWatch_.disconnect();
    dialogsWatch_ = ui::onDialogsOverChanged(*window, sigc::track_obj([this] { queue_draw(); }, *this));
  }
}

void DimLayer::on_unmap() {
  dialogsWatch_.disconnect();
  Gtk::EventBox::on_unmap();
}

bool DimLayer::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // A dialog opened from the task brings its own scrim over the whole window: one is enough.
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (window != nullptr && ui::dialogIsOver(*window)) return true;
  const double shown = fade_.value();
  ui::setSource(cr, ui::status::black.withOpacity(0.18 * shown));
  cr->paint();
  // A raised pane: its shadow falls to the left onto the list; the pane's own window covers the rest.
  const int width = paneWidth_ ? paneWidth_() : 0;
  if (width > 0) {
    const double w = get_allocated_width(), h = get_allocated_height();
    ui::drawShadow(cr, w - width, -24, width + 24, h + 48, 0, 6, 18, 0, ui::status::black.withOpacity(0.28 * shown));
  }
  return true;
}

bool DimLayer::on_button_press_event(GdkEventButton* event) {
  if (event->button == 1 && onTap_) onTap_();
  return true;
}

}  // namespace qv::planning

#include "app/ui_kit/ui_kit_call_ticker.h"

#include "engine/toolkit/toolkit_keyed.h"

namespace qv::ui {

CallTicker::CallTicker(std::function<Gtk::Widget*()> builder, bool ticking)
    : builder_(std::move(builder)), ticking_(ticking) {
  rebuild();
}

void CallTicker::update(std::function<Gtk::Widget*()> builder, bool ticking) {
  builder_ = std::move(builder);
  rebuild();
  if (ticking != ticking_) {
    ticking_ = ticking;
    if (get_mapped()) restart();
  }
}

void CallTicker::on_map() {
  Gtk::Box::on_map();
  restart();
}

void CallTicker::on_unmap() {
  timer_.cancel();
  Gtk::Box::on_unmap();
}

void CallTicker::restart() {
  timer_.cancel();
  if (!ticking_) return;
  timer_.startPeriodic(1000, [this] {
    if (get_mapped()) rebuild();
  });
}

void CallTicker::rebuild() {
  destroyChildren(*this);
  if (Gtk::Widget* content = builder_ ? builder_() : nullptr) {
    pack_start(*content, true, true);
    content->show_all();
  }
}

}  // namespace qv::ui

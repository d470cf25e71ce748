#include "engine/toolkit/toolkit_lifetime.h"

#include <gtk/gtk.h>
#include <glibmm/main.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <map>

#include "platform/errors/platform_errors.h"

namespace qv {

namespace detail {
struct WidgetLife {
  bool alive = true;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::function<void()>> onEnd;

  void end() {
    if (!alive) return;
    alive = false;
    auto callbacks = std::move(onEnd);
    onEnd.clear();
    for (auto& [id, fn] : callbacks) runGuarded(fn);
  }
};
}  // namespace detail

namespace {

using detail::WidgetLife;

GQuark lifeQuark() {
  static const GQuark quark = g_quark_from_static_string("qv-widget-life");
  return quark;
}

void freeLife(gpointer data) {
  auto* life = static_cast<std::shared_ptr<WidgetLife>*>(data);
  (*life)->end();
  delete life;
}

void onWidgetDestroy(GtkWidget* widget, gpointer) {
  auto* life = static_cast<std::shared_ptr<WidgetLife>*>(g_object_get_qdata(G_OBJECT(widget), lifeQuark()));
  if (life) (*life)->end();
}

// One record per widget, made on first use and ended by the widget's "destroy" signal.
std::shared_ptr<WidgetLife> lifeOf(Gtk::Widget& widget) {
  GObject* object = G_OBJECT(widget.gobj());
  auto* life = static_cast<std::shared_ptr<WidgetLife>*>(g_object_get_qdata(object, lifeQuark()));
  if (!life) {
    life = new std::shared_ptr<WidgetLife>(std::make_shared<WidgetLife>());
    if (gtk_widget_in_destruction(widget.gobj())) (*life)->alive = false;
    g_object_set_qdata_full(object, lifeQuark(), life, &freeLife);
    g_signal_connect(object, "destroy", G_CALLBACK(&onWidgetDestroy), nullptr);
  }
  return *life;
}

}  // namespace

Subscription onDestroyed(Gtk::Widget& widget, std::function<void()> fn) {
  auto life = lifeOf(widget);
  if (!life->alive) {
    runGuarded(fn);
    return {};
  }
  std::uint64_t id = life->nextId++;
  life->onEnd.emplace(id, std::move(fn));
  return Subscription([weak = std::weak_ptr(life), id] {
    if (auto life = weak.lock()) life->onEnd.erase(id);
  });
}

WidgetGuard::WidgetGuard(Gtk::Widget& widget) : life_(lifeOf(widget)) {}

bool WidgetGuard::alive() const { return life_ && life_->alive; }

void destroyLater(Gtk::Widget& widget) {
  Glib::signal_idle().connect_once([target = &widget, life = WidgetGuard(widget)] {
    if (life.alive()) gtk_widget_destroy(target->gobj());
  });
}

}  // namespace qv

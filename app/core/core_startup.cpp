#include "app/core/core_startup.h"

#include <gtkmm.h>

namespace qv::core {

void startApplication(QvEngine* engine) {
  static Glib::RefPtr<Gtk::Application> keep;  // gtkmm needs its type system initialised
  Gtk::Main::init_gtkmm_internals();
  auto* label = Gtk::make_managed<Gtk::Label>("Quorvel");
  qv_engine_set_root_widget(engine, GTK_WIDGET(label->gobj()));
}

}  // namespace qv::core

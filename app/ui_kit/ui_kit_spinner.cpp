#include "app/ui_kit/ui_kit_spinner.h"

#include <gtkmm/spinner.h>

namespace qv::ui {

Gtk::Widget* buildCentredSpinner(int size) {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(size, size);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  spinner->start();
  return spinner;
}

}  // namespace qv::ui

// While it lives, the style class "qv-test-roomy": a larger font, padding and a border; and
// "qv-test-slanted": an italic font, nothing else.
#pragma once

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

namespace qv::ui {

class RoomyStyle {
 public:
  RoomyStyle() : css_(Gtk::CssProvider::create()) {
    css_->load_from_data(".qv-test-roomy { font-size: 19px; padding: 3px 7px; border: 2px solid black; }"
                         ".qv-test-slanted { font-style: italic; }");
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css_, GTK_STYLE_PROVIDER_PRIORITY_USER);
  }
  ~RoomyStyle() { Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), css_); }

 private:
  Glib::RefPtr<Gtk::CssProvider> css_;
};

}  // namespace qv::ui

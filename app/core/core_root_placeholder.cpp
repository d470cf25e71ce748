#include "app/core/core_root_placeholder.h"

#include <gtkmm.h>

#include "app/core/core_app_state.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::core {
namespace {

// The opening page that stands at the root until the login screen and the shell exist.
class RootPlaceholder : public Gtk::Box {
 public:
  explicit RootPlaceholder(std::shared_ptr<AppState> state)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), state_(std::move(state)) {
    set_name("root-app");
    set_valign(Gtk::ALIGN_CENTER);
    set_halign(Gtk::ALIGN_CENTER);
    title_.set_markup("<span size='xx-large' weight='bold'>Quorvel</span>");
    setAccessible(title_, "Quorvel", AccessibleRole::heading);
    pack_start(title_, Gtk::PACK_SHRINK);
    show_all_children();
  }

 private:
  std::shared_ptr<AppState> state_;
  Gtk::Label title_;
};

void applyPageStyle() {
  auto css = Gtk::CssProvider::create();
  css->load_from_data("#root-page { background-color: #F5F6F8; } #root-page label { color: #1F2430; }");
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), css,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

void showRootApp(QvEngine* engine, std::shared_ptr<AppState> state) {
  auto* page = Gtk::make_managed<Gtk::EventBox>();
  page->set_name("root-page");
  applyPageStyle();
  auto* content = Gtk::make_managed<RootPlaceholder>(std::move(state));
  page->add(*content);
  page->show_all();
  qv_engine_set_root_widget(engine, GTK_WIDGET(page->gobj()));
}

}  // namespace qv::core

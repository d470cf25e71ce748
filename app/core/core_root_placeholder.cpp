#include "app/core/core_root_placeholder.h"

#include <gtkmm.h>

#include "app/core/core_app_state.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::core {
namespace {

// The opening page that stands at the root until the login screen and the shell exist.
class RootPlaceholder : public Gtk::EventBox {
 public:
  explicit RootPlaceholder(const std::string& assetsDir) {
    set_name("root-app");
    get_style_context()->add_class("qv-bg-page");
    Gtk::Widget* mark = Gtk::manage(ui::buildBrandMark(assetsDir));
    mark->set_halign(Gtk::ALIGN_CENTER);
    mark->set_valign(Gtk::ALIGN_CENTER);
    setAccessible(*mark, "Quorvel", AccessibleRole::heading);
    add(*mark);
    show_all_children();
  }
};

ui::Brightness brightnessOf(const AppState& state) {
  const ui::ThemeMode mode = ui::themeModeFromName(state.themeMode());
  return ui::brightnessForMode(mode, ui::systemPrefersDark());
}

}  // namespace

void showRootApp(QvEngine* engine, std::shared_ptr<AppState> state) {
  const std::string assetsDir = qv_engine_get_assets_path(engine);
  ui::installAppTheme(brightnessOf(*state));
  // Labels restyle when the fonts arrive; the first frame does not wait for them.
  ui::loadAppFontsAsync(assetsDir);
  auto* page = Gtk::make_managed<RootPlaceholder>(assetsDir);
  page->show_all();
  qv_engine_set_root_widget(engine, GTK_WIDGET(page->gobj()));
}

}  // namespace qv::core

#include "app/ui_kit/ui_kit_server_picture.h"

#include <glibmm/main.h>
#include <gtkmm/widget.h>

#include <stdexcept>

#include "app/core/core_account_server.h"
#include "app/ui_kit/ui_kit_picture_address.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_window_scope.h"

namespace qv::ui {

namespace {
void resolve(Gtk::Widget& widget, const std::string& path, std::function<void(std::optional<std::string>)> done,
             bool again) {
  Scope* scope = scopeAroundOrOpener(widget);
  if (!scope && !again) {
    // A dialog learns its screen's scope only once it is shown.
    Glib::signal_idle().connect_once(whileAlive(widget, [&widget, path, done = std::move(done)]() mutable {
      resolve(widget, path, std::move(done), true);
    }));
    return;
  }
  std::string base;
  try {
    if (scope) base = scope->read(core::accountServerBaseProvider);
  } catch (const std::logic_error&) {
    // Outside an account's screens: no server to ask.
  }
  done(pictureWebAddress(path, base));
}
}  // namespace

void resolveServerPicture(Gtk::Widget& widget, const std::string& path,
                          std::function<void(std::optional<std::string>)> done) {
  resolve(widget, path, std::move(done), false);
}

}  // namespace qv::ui

#include "app/calls/center/calls_center_ui_call_back.h"

#include <gtkmm/widget.h>

#include "app/calls/center/calls_center_controller.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

void callFromContext(Gtk::Widget& context, const std::string& phone, std::optional<std::string> name) {
  Scope* scope = scopeAround(context);
  if (scope == nullptr) return;
  auto controller = scope->read(callCenterControllerProvider);
  if (!controller) return;
  controller->dial(phone, std::move(name), std::nullopt, std::nullopt,
                   whileAlive(context, [&context](std::optional<std::string> error) {
                     if (error) ui::showSnack(context, *error);
                   }));
}

}  // namespace qv::calls

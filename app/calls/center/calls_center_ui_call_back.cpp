/*
 * Dials through the controller found in the widget's scope and shows a failure at that widget.
 * Without a scope or controller nothing happens. The result may come after the widget is gone, so
 * a shared flag, cleared on its destruction, is tested first.
 */
#include "app/calls/center/calls_center_ui_call_back.h"

#include <gtkmm/widget.h>

#include <memory>

#include "app/calls/center/calls_center_controller.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::calls {

namespace {

void* clearFlag(void* data) {
  auto* flag = static_cast<std::shared_ptr<bool>*>(data);
  **flag = false;
  delete flag;
  return nullptr;
}

}  // namespace

// Each call registers its own callback and flag; a flag that outlives the widget reads false.
std::shared_ptr<const bool> widgetAliveFlag(Gtk::Widget& widget) {
  auto flag = std::make_shared<bool>(true);
  widget.add_destroy_notify_callback(new std::shared_ptr<bool>(flag), &clearFlag);
  return flag;
}

void callFromContext(Gtk::Widget& context, const std::string& phone, std::optional<std::string> name) {
  Scope* scope = scopeAround(context);
  if (scope == nullptr) return;
  auto controller = scope->read(callCenterControllerProvider);
  if (!controller) return;
  auto alive = widgetAliveFlag(context);
  controller->dial(phone, std::move(name), std::nullopt, std::nullopt,
                   [&context, alive](std::optional<std::string> error) {
                     if (*alive && error) ui::showSnack(context, *error);
                   });
}

}  // namespace qv::calls

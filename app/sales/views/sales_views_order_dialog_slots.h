// The dialogs the order detail opens for a customer return and for delivery. order is the
// detail's order as the server sent it; done runs after the dialog created what it was for, so
// the detail reads its order again.
#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::sales {

void showReturnDialog(Gtk::Widget& from, Scope& scope, const Json& order, std::function<void()> done);
void showDeliveryAssignmentDialog(Gtk::Widget& from, Scope& scope, const Json& order, std::function<void()> done);

}  // namespace qv::sales

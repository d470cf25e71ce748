// Starting the automatic dialer from the appointments list: the list the run takes (the rows on
// screen, or the appointments of the settings' scope), the confirmation, then the run.
#pragma once

#include <functional>
#include <string>

#include "app/calls/center/calls_center_dialer_settings.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

namespace qv::calls {

// The confirmation's title and text for count customers.
std::string autoDialConfirmTitle(int count, const DialerSettings& settings);
std::string autoDialConfirmText(const DialerSettings& settings);

// A 440 px dialog over context's window; done(true) only for "Bắt đầu gọi".
Gtk::Window* confirmAutoDial(Gtk::Widget& context, int count, const DialerSettings& settings,
                             std::function<void(bool started)> done);

// The start button's action: loads the scope's list (scope "view" takes visibleRows), refuses a
// list without a callable phone, asks, and starts the run; refusals show as error notices.
void startAutoDialFromAppointments(Gtk::Widget& context, const Json& visibleRows);

}  // namespace qv::calls

// Opening a page of the web administration from a sales screen.
#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::sales {

// Asks the server for the page's signed address ("web_link" with path) and hands it to the
// browser; only web addresses are opened. A failure shows its text under from while from is
// still shown; success and an empty address show nothing.
void openSalesWebLink(Gtk::Widget& from, Scope& scope, const std::string& path);

}  // namespace qv::sales

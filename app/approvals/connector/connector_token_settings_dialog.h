// The token settings dialog: the token's PKCS#11 library (typed, picked or found by a scan), the
// bridge address, an optional Python path and the bridge's start with the app.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"

namespace qv::connector {

// Shows the dialog over context's window, reading the bridge settings from scope. The scan looks
// below roots (the system's library folders unless a test gives others).
void openTokenSettingsDialog(Gtk::Widget& context, Scope& scope, std::vector<std::string> scanRoots = {});

// Writes "sign.bridge_url", "sign.pkcs11_lib", "sign.autostart" ("1"/"0") and "sign.python",
// trimmed, in this order, then raises the bridge's refresh counter; done(false) when a write
// failed (the settings then stay as they were read).
void saveLocalSignerSettings(Scope& scope, const std::string& url, const std::string& pkcs11Lib,
                             const std::string& python, bool autostart, std::function<void(bool saved)> done);

}  // namespace qv::connector

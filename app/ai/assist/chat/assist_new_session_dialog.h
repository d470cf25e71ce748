// The dialog in which a new assistant session is started: which agent answers (or the general
// internal assistant), which AI runs it, and an optional title. It sends nothing itself.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ui {
class FormDialog;
}

namespace qv::ai {

using NewSessionParams = std::map<std::string, std::string>;

// done gets the "session_new" parameters (only the non-empty ones), or none when cancelled.
ui::FormDialog* showNewAssistantSessionDialog(Gtk::Widget& context, const Json& bootstrap,
                                              std::function<void(std::optional<NewSessionParams>)> done);

}  // namespace qv::ai

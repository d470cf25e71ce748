// One server action on one AI connection or machine, shared by the provider and machine panels:
// it sends the action with "provider_id", shows the test result or the success text, and raises
// the AI refresh counter.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

struct ConnectionAction {
  std::string id;
  std::string action;
  Json extra = Json::object();
  std::string successText;
  // What a passed test reads before its latency ("Kết nối tốt · ").
  std::string testOkPrefix;
};

// done runs while panel lives: none on success, the failure's text otherwise (not yet shown).
void runConnectionAction(Gtk::Widget& panel, Scope& scope, const ConnectionAction& action,
                         std::function<void(std::optional<std::string> failure)> done);

}  // namespace qv::ai

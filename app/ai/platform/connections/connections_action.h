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
class Box;
class Widget;
}  // namespace Gtk

namespace qv::ui {
class PaintedBox;
struct AppColor;
}  // namespace qv::ui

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

// A connection's row: a panel with the status dot, then the name line (more pills go into title)
// over the lines put into text; the row's end is for the caller's buttons.
struct ConnectionRow {
  ui::PaintedBox* row = nullptr;
  Gtk::Box* title = nullptr;
  Gtk::Box* text = nullptr;
};
ConnectionRow buildConnectionRow(Gtk::Widget& context, const std::string& name, const ui::AppColor& dotColour);
// The small progress ring a busy row shows in place of its buttons.
Gtk::Widget* buildRowSpinner();

}  // namespace qv::ai

// Where a checklist item's result is asked for when ticking the item needs one. Until the result
// entry dialog lands this asks for the value alone; the answer already carries every field that
// "result_add" sends.
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/json/platform_json.h"

namespace qv::tasks {

struct ChecklistResultAsk {
  std::string itemTitle;
  std::string unit;           // of the counted action; empty: none
  bool manualAction = false;  // a system action recorded by hand
};

// done gets {"value", "link", "note"}, or none when cancelled.
void askChecklistResult(Gtk::Widget& context, ChecklistResultAsk ask, std::function<void(std::optional<Json>)> done);

}  // namespace qv::tasks

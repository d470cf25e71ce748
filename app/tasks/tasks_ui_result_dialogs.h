// The two dialogs in which a user writes one result: the manual one (a count, a value or a
// volume, with a link and a note) and the inspection (a verdict, site photos and a note). They
// only check what was typed and hand it back; the caller sends it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::tasks {

struct ResultEntryRequest {
  bool isAction = false;  // the item is normally counted by the server
  std::string title;      // the item's title, the dialog's subtitle
  std::string unit;       // shown after the value; empty for none
  bool volume = false;
};

// done gets {"value", "link", "note"} once confirmed, none when cancelled.
void showResultEntryDialog(Gtk::Widget& context, ResultEntryRequest request,
                           std::function<void(std::optional<Json> result)> done);

// done gets {"verdict", "note", "files": the chosen paths} once confirmed, none when cancelled.
void showInspectionDialog(Gtk::Widget& context, const std::string& title,
                          std::function<void(std::optional<Json> entry)> done);

}  // namespace qv::tasks

// The menu of one session in the assistant's session list: "Đổi tên" asks for the new title,
// "Xoá phiên" deletes at once; a failure shows in a red floating notice while the list is shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_text_prompt.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

struct SessionMenuEntry {
  std::string value;  // "rename" or "delete"
  std::string label;  // translated
  bool destructive = false;
};
std::vector<SessionMenuEntry> sessionMenuEntries();

// "Đổi tên phiên": one field holding the title; "Lưu" (or Enter) answers its text, "Huỷ" none.
class SessionRenameDialog : public ui::TextPromptDialog {
 public:
  SessionRenameDialog(Gtk::Window* parent, const std::string& title, Done done);
};

// Runs the chosen entry for session (its "id" and "title"); list gives the account and the
// notice's place.
void onSessionMenu(Gtk::Widget& list, const std::string& choice, const Json& session);

}  // namespace qv::ai

// The hub's "chat" section: the user's assistant sessions beside (from 760 px) or above the chat
// of the selected one.
#pragma once

#include <vector>

#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::ai {

class AssistantScreen : public View {
 public:
  AssistantScreen();
  ~AssistantScreen() override;
  // The "new session" action of both layouts.
  void startNewAssistantSession();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* sideColumn(const std::vector<Json>& sessions, bool firstLoad, const std::optional<std::string>& error,
                          const std::optional<std::string>& selected);
  Gtk::Widget* pickerBar(const std::vector<Json>& sessions, const std::optional<std::string>& selected);
  Gtk::Widget* chatPane(const std::optional<std::string>& selected);
  Gtk::Widget* sessionTile(const Json& session, bool selected);
  void selectFirstAfterFrame(const std::string& id);

  Timer autoSelect_;
  std::shared_ptr<bool> open_ = std::make_shared<bool>(true);
};

}  // namespace qv::ai

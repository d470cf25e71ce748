// The handbook of the command-line AI tools ("Cẩm nang AI"): the server's guide, read once per
// opening, searched across every tool or shown one tool at a time, a tap on a command copying it.
#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::ui {
class MessageBarHost;
class SearchBox;
}  // namespace qv::ui

namespace qv::ai {

// What the dialog shows: the guide (none while it loads), the load's failure, the search and the
// chosen tool.
struct CliHandbookState {
  std::optional<Json> guide;
  std::optional<std::string> error;
  std::string query;
  std::string selectedTool;
};

class AiHandbookDialog : public ui::AnswerDialog<bool> {
 public:
  // Starts reading the guide with client; an empty client leaves it loading.
  AiHandbookDialog(Gtk::Window* parent, std::shared_ptr<const server::ApiClient> client, std::string initialToolKey);
  ~AiHandbookDialog() override;
  const CliHandbookState& state() const { return state_; }
  void setGuideQuery(const std::string& query);
  void selectGuideTool(const Json& tool);
  void copyGuideCommand(const Json& item);

 private:
  void loadCliGuide(std::shared_ptr<const server::ApiClient> client);
  void rebuild();
  Gtk::Widget* buildSection(const Json& section, const std::vector<Json>& items, bool searching);
  Gtk::Widget* buildCommandRow(const Json& item, bool first);

  CliHandbookState state_;
  ui::SearchBox* search_ = nullptr;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 14};
  Gtk::Label* subtitle_ = nullptr;
  ui::MessageBarHost* noticeHost_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
// The dialog's name for the handbook in code that opens it from elsewhere.
using CliHandbookDialog = AiHandbookDialog;

// Opens the handbook over widget's window with engine's tool chosen.
void openCliHandbook(Gtk::Widget& widget, std::shared_ptr<const server::ApiClient> client, const std::string& engine);

}  // namespace qv::ai

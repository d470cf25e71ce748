// The dialog that connects a vendor's API key or a model server, or edits one: name, key, model
// with its suggestions, the address, and "Lưu & kiểm tra" / "Kết nối", which saves on the server
// and has it call the AI once.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}

namespace qv::ai {

// What the dialog needs of the app it connects.
struct ProviderApp {
  std::string vendor;  // the catalogue app's vendor key
  std::string name;    // the app's display name
  // The AI bootstrap map as it is now: where a saved connection shows up after the reload.
  std::function<Json()> bootstrap;
};

class ProviderConnectDialog : public ui::AnswerDialog<std::optional<std::string>> {
 public:
  // Answers the notice to show once the connection was saved and its test call answered; none
  // when it closed otherwise.
  ProviderConnectDialog(Gtk::Window* parent, Scope& scope, ProviderApp app, Json vendorInfo,
                        std::optional<Json> connection, Done done);
  ~ProviderConnectDialog() override;

  Gtk::Entry& nameField() { return name_; }
  Gtk::Entry& keyField() { return key_; }
  Gtk::Entry& modelField() { return model_; }
  Gtk::Entry& addressField() { return address_; }
  bool busy() const { return busy_; }
  const std::optional<std::string>& error() const { return error_; }
  void saveProviderConnection();

 private:
  void setBusy(bool busy);
  void showError(std::optional<std::string> error);
  void showAdvanced(bool shown);
  void refreshModelChips();

  Scope* scope_;
  ProviderApp app_;
  Json vendorInfo_;
  std::optional<Json> connection_;
  // The connection a save whose test failed stored: the next press edits it.
  std::optional<std::string> savedId_;
  std::set<std::string> knownIds_;
  bool savedOnce_ = false;
  bool showAdvanced_ = false;
  bool busy_ = false;
  std::optional<std::string> error_;
  Gtk::Entry name_, key_, model_, address_;
  Gtk::Box* addressBox_ = nullptr;
  Gtk::Button* advancedToggle_ = nullptr;
  Gtk::Box* chips_ = nullptr;
  Gtk::Box* errorBox_ = nullptr;
  Gtk::Button* closeButton_ = nullptr;
  Gtk::Button* primary_ = nullptr;
  std::string primaryLabel_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::ai

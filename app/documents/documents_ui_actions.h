// What the folder browser's menus and buttons do: the folder and file actions, each change one
// action of the documents module, then a refresh and a message bar (shown only while the browser
// is still on screen), and the folder dialog that names and colours a folder.
#pragma once

#include <gtkmm/entry.h>
#include <gtkmm/textview.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// What the folder dialog closes with when saved.
struct FolderDialogResult {
  std::string name;  // trimmed, never empty
  std::string color;
  std::string description;  // trimmed
  bool operator==(const FolderDialogResult&) const = default;
};

// Names a new folder (none) or edits one: the name, an optional description and one of the six
// colours; a name of only spaces keeps the dialog open.
class FolderDialog : public ui::AnswerDialog<std::optional<FolderDialogResult>> {
 public:
  FolderDialog(Gtk::Window* parent, const std::optional<Json>& folder, Done done);
  ~FolderDialog() override;
  Gtk::Entry& nameField() { return name_; }
  Gtk::TextView& descriptionField() { return description_; }
  const std::string& colourKey() const { return colour_; }
  // Chooses a swatch as a tap does.
  void chooseColour(const std::string& key);
  // Saves as the filled button does.
  void save();

 private:
  void showSwatches();
  Gtk::Entry name_;
  Gtk::TextView description_;
  std::string colour_;
  Gtk::Box* swatches_ = nullptr;
};
void showFolderDialog(Gtk::Widget& context, const std::optional<Json>& folder,
                      std::function<void(std::optional<FolderDialogResult>)> done);

// "Xoá thư mục?" and the like: done(true) only when "Xoá" was chosen.
void confirmLibraryAction(Gtk::Widget& browser, const std::string& title, const std::string& text,
                          std::function<void(bool)> done);
// The common tail of a change: the action, a refresh, then the success text or the failure's.
void runDocumentAction(Gtk::Widget& browser, Scope& scope, const std::string& action, Json params,
                       const std::string& successText);
// "open", "edit", "lock", "delete" or "web" on a folder.
void runFolderAction(Gtk::Widget& browser, Scope& scope, const std::string& action, const Json& folder);
// Creates a folder in the folder shown (none) or edits one.
void editFolder(Gtk::Widget& browser, Scope& scope, const std::optional<Json>& folder);
// "open", "sign", "save", "visibility" or "delete" on a file.
void runFileAction(Gtk::Widget& browser, Scope& scope, const std::string& action, const Json& file);
// Opens the folder's page of the web application.
void openDocumentWebLink(Gtk::Widget& browser, Scope& scope, const std::string& folderId);


}  // namespace qv::documents

#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <gtkmm.h>
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"
namespace qv::documents {
// The local path of a library file's thumbnail (downloaded once into the account's "tmp"), or none when it
// cannot be had; done runs on the interface thread.
void loadFileThumbnail(Scope& scope, const Json& file, std::function<void(std::optional<std::string> path)> done);
// Opens a library file with the desktop's program; done gets the error text, or none.
void openDocumentFile(Scope& scope, const Json& file, std::function<void(std::optional<std::string> error)> done);
// Saves a library file into the downloads folder under a free name and shows the folder; done: error or none.
void saveDocumentFile(Scope& scope, const Json& file, std::function<void(std::optional<std::string> error)> done);
// The image viewer over library files (image files only), starting at start; done once it closes.
void showImageViewer(Gtk::Widget& context, Scope& scope, std::vector<Json> files, std::size_t start,
                     std::function<void()> done = {});
// The folder picker over the given folder tree (maps with "id", "name", "depth", "is_locked", "color");
// done gets the chosen folder id, or none when cancelled.
void showFolderPicker(Gtk::Widget& context, const std::string& title, std::vector<Json> folders,
                      std::function<void(std::optional<std::string> folderId)> done);
// "Lưu vào thư mục tài liệu" over the folder tree (the tree loader's answer, read once): done gets
// the chosen folder id, or none when cancelled or when the tree cannot be had.
void pickDocumentFolder(Gtk::Widget& context, Scope& scope, std::function<void(std::optional<std::string>)> done);
}  // namespace qv::documents

// Stand-ins for the file side of the library until it lands: no thumbnails, opening and saving
// report that they are not available, the viewer and the picker close at once.
#include "app/documents/documents_files.h"

#include <glib.h>

#include "app/core/core_translate.h"

namespace qv::documents {

void loadFileThumbnail(Scope&, const Json&, std::function<void(std::optional<std::string>)> done) {
  if (done) done(std::nullopt);
}

void openDocumentFile(Scope&, const Json&, std::function<void(std::optional<std::string>)> done) {
  if (done) done(core::translateText("Không tải được file"));
}

void saveDocumentFile(Scope&, const Json&, std::function<void(std::optional<std::string>)> done) {
  if (done) done(core::translateText("Không tải được file"));
}

void showImageViewer(Gtk::Widget&, Scope&, std::vector<Json>, std::size_t, std::function<void()> done) {
  if (done) done();
}

void showFolderPicker(Gtk::Widget&, const std::string&, std::vector<Json>,
                      std::function<void(std::optional<std::string>)> done) {
  if (done) done(std::nullopt);
}

}  // namespace qv::documents

// Stand-ins for the versions dialog and the export, until their screens land.
#include "app/core/core_translate.h"
#include "app/documents/documents_ui_export.h"
#include "app/documents/documents_ui_versions.h"
#include "app/ui_kit/ui_kit_dialogs.h"

namespace qv::documents {

// Has the same signature as the full dialog's function, so one program can link only one of the
// two definitions. Whatever the user answers, done receives false, which tells the caller that
// nothing was applied.
void showDocumentVersions(Gtk::Widget& context, Scope&, const std::string&, const std::string& title, bool,
                          std::function<void(bool applied)> done) {
  ui::showConfirmDialog(
      context, core::translateText("Phiên bản"), title + " — " + core::translateText("Sắp ra mắt"),
      [done = std::move(done)](bool) {
        if (done) done(false);
      },
      core::translateText("Đóng"), false);
}

// Runs finished before it returns, so the caller's state must be ready before the call.
void exportToDownloads(Gtk::Widget& page, Scope&, const std::string&, const std::string&, const std::string&,
                       std::function<void()> finished) {
  ui::showSnack(page, core::translateText("Sắp ra mắt"));
  if (finished) finished();
}

// Here too finished runs inside the call.
void printDocument(Gtk::Widget& page, Scope&, const std::string&, std::function<void()> finished) {
  ui::showSnack(page, core::translateText("Sắp ra mắt"));
  if (finished) finished();
}

}  // namespace qv::documents

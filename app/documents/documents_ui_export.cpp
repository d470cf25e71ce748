#include "app/documents/documents_ui_export.h"

#include <gtkmm/widget.h>

#include <memory>
#include <utility>

#include "app/core/core_desktop_open.h"
#include "app/core/core_translate.h"
#include "app/documents/documents_export.h"
#include "app/documents/documents_files.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::documents {

using core::translateText;

namespace {

// How long the saved file's notice with "Mở" stays.
constexpr std::int64_t kSavedNoticeMs = 6000;

// What an export tells the page, only while it is on screen; finished runs once whatever happens.
struct ExportEnd {
  WidgetGuard guard;
  Gtk::Widget* page;
  std::function<void()> finished;

  bool shown() const { return guard.alive() && page->get_mapped(); }
  void snack(const std::string& text) const {
    if (shown()) ui::showSnack(*page, text);
  }
  void end() {
    if (auto done = std::exchange(finished, nullptr)) done();
  }
};

}  // namespace

void exportToDownloads(Gtk::Widget& page, Scope& scope, const std::string& documentId, const std::string& title,
                       const std::string& format, std::function<void()> finished) {
  auto ending = std::make_shared<ExportEnd>(ExportEnd{WidgetGuard(page), &page, std::move(finished)});
  const std::string name = sanitizeFileName(exportFileTitle(title) + "." + format);
  exportDocument(scope, documentId, format, [ending, name, format](ExportedFile exported) {
    if (!exported.path) {
      if (exported.failure) ending->snack(exportErrorText(*exported.failure));
      return ending->end();
    }
    if (!ending->shown()) return ending->end();
    // The first copy has the title alone; the next ones count from 2.
    saveIntoDownloads(*exported.path, name, 2, [ending, format](std::optional<std::string> saved, std::string error) {
      if (!saved) {
        ending->snack(error);
        return ending->end();
      }
      if (ending->shown()) {
        const std::filesystem::path path = *saved;
        core::allowPickedFile(path);
        ui::showNotice(*ending->page,
                       translateText("Đã tải {p} về: {basename}",
                                     {{"p", format == "pdf" ? "PDF" : "Word"}, {"basename", path.filename().string()}}),
                       kSavedNoticeMs, ui::NoticeAction{translateText("Mở"), [path] {
                                                          core::openFileExternally(path.string(), [](const std::string&) {});
                                                        }});
      }
      ending->end();
    });
  });
}

void printDocument(Gtk::Widget& page, Scope& scope, const std::string& documentId, std::function<void()> finished) {
  auto ending = std::make_shared<ExportEnd>(ExportEnd{WidgetGuard(page), &page, std::move(finished)});
  exportDocument(scope, documentId, "pdf", [ending](ExportedFile exported) {
    if (!exported.path) {
      if (exported.failure) ending->snack(exportErrorText(*exported.failure));
      return ending->end();
    }
    core::allowPickedFile(*exported.path);
    core::openFileExternally(*exported.path, [ending](const std::string& error) {
      if (!error.empty()) ending->snack(error);
      ending->end();
    });
  });
}

}  // namespace qv::documents

// The project's Excel export: the server builds the file, the user chooses where it goes.
#include <filesystem>
#include <memory>

#include "app/chat/media/media_attachment_actions.h"
#include "app/planning/planning_ui_project_page.h"
#include "app/tasks/tasks_project_actions.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::planning {

using ui::translateText;

// Three waits follow one another: fetching, choosing a place, writing. Each callback holds the
// page by reference, so each needs its own whileAlive; if the page goes away, the chain stops
// there.
void exportProjectExcel(Gtk::Widget& page, const std::string& projectId) {
  Scope* s = scopeAround(page);
  if (!s || s->disposed()) return;
  ui::showSnack(page, translateText("Đang tạo file Excel…"));
  tasks::fetchProjectExcel(*s, projectId, whileAlive(page, [&page](tasks::ProjectExcelResult result) {
    if (!result.file) {
      ui::showSnack(page, result.error);
      return;
    }
    // Shared, so that copying the callback does not copy the whole file. The write moves the
    // contents out, so they can be used only once.
    auto bytes = std::make_shared<std::string>(std::move(result.file->bytes));
    chat::saveLocationDialog(result.file->name, whileAlive(page, [&page, bytes](std::optional<std::string> path) {
      // Cancelling the dialog ends the export silently and drops the bytes.
      if (!path) return;
      // The user may have changed the suggested name, so the message uses the chosen path:
      // "/tmp/plan.xlsx" gives "plan.xlsx".
      const std::string name = std::filesystem::path(*path).filename().string();
      tasks::writeFileReplacing(*path, std::move(*bytes),
                                whileAlive(page, [&page, name](std::optional<std::string> error) {
                                  ui::showSnack(page, error ? *error : translateText("Đã lưu {basename}", {{"basename", name}}));
                                }));
    }));
  }));
}

}  // namespace qv::planning

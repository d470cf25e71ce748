#include "app/tasks/tasks_ui_stand_ins.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::tasks {

using ui::translateText;

namespace {

void showStandInDialog(Gtk::Widget& context, const std::string& title, char32_t glyph) {
  ui::FormDialogOptions options;
  options.confirmLabel = translateText("Đóng");
  options.width = 480;
  ui::showFormDialog(
      context,
      [](std::function<void()>) -> Gtk::Widget* {
        auto* note = ui::makeText(translateText("Sắp ra mắt"), 13, 400, "qv-fg-muted");
        note->set_xalign(0);
        return note;
      },
      glyph, [](std::function<void(std::optional<std::string>)> done) { done(std::nullopt); }, title, options);
}

}  // namespace

void showCreateTaskDialog(Gtk::Widget& context, const std::optional<std::string>&) {
  showStandInDialog(context, translateText("Tạo công việc"), ui::glyph::tasks);
}

void showCreateProjectDialog(Gtk::Widget& context) {
  showStandInDialog(context, translateText("Tạo dự án"), ui::glyph::cardProject);
}

}  // namespace qv::tasks

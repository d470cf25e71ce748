/*
 * Asks for a checklist item's result in a one-field text dialog and turns the answer into the JSON
 * object its caller expects.
 */
#include "app/tasks/tasks_ui_checklist_result_ask.h"

#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_ui_detail_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::tasks {

using ui::translateText;

void askChecklistResult(Gtk::Widget& context, ChecklistResultAsk ask, std::function<void(std::optional<Json>)> done) {
  TextAsk text{.title = translateText("Nhập kết quả"),
               .hint = translateText("Bỏ trống = tính 1 kết quả"),
               .label = ask.unit.empty() ? ask.itemTitle : ask.itemTitle + " (" + ask.unit + ")",
               .confirmLabel = translateText("Lưu"),
               .width = 420};
  askText(context, std::move(text), [done = std::move(done)](std::optional<std::string> value) {
    if (!done) return;
    if (!value) {
      done(std::nullopt);
      return;
    }
    // A blank answer is not a cancel: it arrives as an empty value, which the hint promises to
    // count as one result. Link and note are not asked for, so they go out empty.
    done(Json{{"value", trimmedText(*value)}, {"link", ""}, {"note", ""}});
  });
}

}  // namespace qv::tasks

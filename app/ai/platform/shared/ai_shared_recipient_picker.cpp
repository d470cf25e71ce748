/*
 * Picks one more recipient for a report through the staff picker of the tasks module.
 * addReportRecipient gathers the ids already chosen, showRecipientPicker leaves them out and turns
 * the picked person into a ReportRecipient, and the result is appended before the redraw.
 */
#include "app/ai/platform/shared/ai_shared_recipient_picker.h"

#include <utility>

#include "app/tasks/tasks_people_pick.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::ai {

using ui::translateText;

void showRecipientPicker(Gtk::Widget& context, std::set<std::string> excludedIds,
                         std::function<void(std::optional<ReportRecipient>)> done) {
  tasks::PeoplePick pick;
  pick.title = translateText("Thêm người nhận");
  pick.single = true;
  pick.allowEmpty = false;
  tasks::pickPeople(
      context, std::move(pick),
      [done = std::move(done)](tasks::PickedPeople people) {
        // Closing without a choice and an empty choice both reach done as none, so callers have
        // one case to handle.
        if (!people || people->empty()) {
          done(std::nullopt);
          return;
        }
        const Json& person = people->front();
        // The id stays the JSON value the staff list gave, since it is later sent to the server as
        // it is; the name becomes plain text for display.
        done(ReportRecipient{person.value("id", Json()), jsonTextForm(person.value("name", Json()))});
      },
      {std::move(excludedIds), translateText("Không có ai phù hợp")});
}

void addReportRecipient(Gtk::Widget& context, std::vector<ReportRecipient>& recipients, std::function<void()> redraw) {
  std::set<std::string> chosen;
  for (const ReportRecipient& recipient : recipients) chosen.insert(tasks::personIdText(Json{{"id", recipient.id}}));
  // recipients is held by reference until the picker answers, so it must live at least as long as
  // context, whose life whileAlive checks.
  showRecipientPicker(context, std::move(chosen),
                      whileAlive(context, [&recipients, redraw = std::move(redraw)](std::optional<ReportRecipient> added) {
                        if (!added) return;
                        recipients.push_back(std::move(*added));
                        if (redraw) redraw();
                      }));
}

}  // namespace qv::ai

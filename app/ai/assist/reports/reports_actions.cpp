/*
 * Carries out the actions of a report schedule's card against the server. Toggle and delete share
 * sendScheduleChange, while a manual run has its own path because it marks the card as running and
 * reports how many places were reached. Answers arrive later, so the callbacks check that the
 * account and the widget still exist before using them. A successful change bumps the assistant's
 * refresh instead of editing the list in place.
 */
#include "app/ai/assist/reports/reports_actions.h"

#include <memory>

#include "app/ai/assist/reports/reports_list.h"
#include "app/ai/platform/pieces/pieces_ai_text.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/pieces/pieces_report_card.h"
#include "app/ai/platform/shared/ai_shared_account_call.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_long_text.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ai {

using core::translateText;

namespace {

// Keeps the id's JSON type for toggle and delete; runAiReportNow turns it into text. A schedule
// that is not an object gives null.
Json idOf(const Json& schedule) { return schedule.is_object() ? schedule.value("id", Json()) : Json(); }

// An action whose answer only reads the list again, or shows its failure while context lives.
void sendScheduleChange(Gtk::Widget& context, Scope& scope, const std::string& action, Json params) {
  LiveAccount account(scope);
  WidgetGuard guard(context);
  Gtk::Widget* widget = &context;
  callAssistFor(scope, action, std::move(params), [account, guard, widget](server::Outcome outcome) {
    if (!outcome.ok()) {
      if (guard.alive()) ui::showSnack(*widget, server::errorText(*outcome.failure));
      return;
    }
    // The refresh needs only the account, so it happens even when the widget is gone; the error
    // snack needs the widget.
    if (account.live()) bumpAiAssistRefresh(*account.scope);
  });
}

}  // namespace

// An answer with "sent" 3 and no title gives the schedule's title and "3"; a "sent" that is no
// number shows as "0".
std::string reportRunSentText(const Json& schedule, const Json& answer) {
  std::string title = memberText(answer, "title");
  if (title.empty()) title = memberText(schedule, "title");
  const Json sent = answer.is_object() ? answer.value("sent", Json()) : Json();
  return translateText("Đã gửi \"{p}\" vào Tin nhắn ({p2} nơi nhận)",
                       {{"p", title}, {"p2", sent.is_number() ? jsonTextForm(sent) : "0"}});
}

void runAiReportNow(AiReportScheduleList& list, const Json& schedule) {
  Scope* scope = list.findScope();
  if (!scope) return;
  const std::string id = jsonTextForm(idOf(schedule));
  // One run per schedule at a time: the id is marked before the call, so a second click returns
  // here.
  if (list.running(id)) return;
  list.setRunning(id, true);
  LiveAccount account(*scope);
  callAssistFor(*scope, "schedule_run", {{"id", id}, {"_slow", true}},
                whileAlive(list, [&list, account, id, schedule](server::Outcome outcome) {
                  if (outcome.ok()) {
                    const Json& answer = outcome.value;
                    // The result may sit under "data" or be the answer itself; anything but an
                    // object under "data" falls back to the whole answer.
                    const auto data = answer.is_object() ? answer.find("data") : answer.end();
                    ui::showSnack(list, reportRunSentText(schedule, data != answer.end() && data->is_object() ? *data : answer));
                    if (account.live()) bumpAiAssistRefresh(*account.scope);
                  } else {
                    ui::showSnack(list, server::errorText(*outcome.failure));
                  }
                  // Reached after success and failure alike; without it the check at the top would
                  // refuse this schedule from then on.
                  list.setRunning(id, false);
                }));
}

void toggleAiReport(Gtk::Widget& context, Scope& scope, const Json& schedule, bool enabled) {
  sendScheduleChange(context, scope, "schedule_toggle", {{"id", idOf(schedule)}, {"enabled", enabled}});
}

void deleteAiReport(Gtk::Widget& context, Scope& scope, const Json& schedule) {
  LiveAccount account(scope);
  WidgetGuard guard(context);
  Gtk::Widget* widget = &context;
  ui::showConfirmDialog(context, translateText("Xoá lịch báo cáo?"),
                        translateText("\"{p}\" sẽ không được gửi nữa.", {{"p", memberText(schedule, "title")}}),
                        [account, guard, widget, schedule](bool confirmed) {
                          // The page or the account may go away while the question is open, so
                          // both are checked before the pointers are used.
                          if (!confirmed || !guard.alive() || !account.live()) return;
                          sendScheduleChange(*widget, *account.scope, "schedule_delete", {{"id", idOf(schedule)}});
                        });
}

void showAiReportLatest(Gtk::Widget& context, const Json& schedule) {
  std::string title = memberText(schedule, "title");
  // With no readable time of a last run the title stands alone, without the separator.
  if (const std::string when = formatHourDayMonth(schedule.value("last_run_at", Json())); !when.empty()) {
    title += "  ·  " + when;
  }
  ui::LongText text{title, ui::aiColour::produced, std::make_shared<const std::string>(memberText(schedule, "last_content")),
                    [](const std::string& raw) { return aiMarkdownToHtml(raw); }};
  ui::showFullTextDialog(context, std::move(text));
}

}  // namespace qv::ai

/*
 * Builds the screen that lists a user's report schedules and wires each card to its actions.
 * build() puts header() and body() into one scroller; body() watches the schedules provider and
 * shows a spinner, an error with a retry button, an empty hint or the cards. The cards call
 * functions that get the list itself as their widget. Which runs are in flight is kept in a set of
 * ids on the list, so that state survives a rebuild of the cards.
 */
#include "app/ai/assist/reports/reports_list.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/ai/assist/reports/reports_actions.h"
#include "app/ai/assist/reports/reports_dialog.h"
#include "app/ai/platform/hub/ai_hub_slots.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/pieces/pieces_report_card.h"
#include "app/ai/platform/shared/ai_shared_loaders.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kPhoneSide = 14;
constexpr int kWideSide = 28;

Gtk::Label* mutedLine(const std::string& text, int lines) {
  auto* label = ui::makeWrappedText(text, 12.5, 400, "qv-fg-muted", lines);
  label->set_xalign(0);
  return label;
}

}  // namespace

AiReportScheduleList::AiReportScheduleList() {
  setAccessible(*this, translateText("Báo cáo định kỳ"), AccessibleRole::panel);
}

// Setting the same state twice does no harm, since the ids form a set. A card receives its running
// state when it is constructed, so a change shows only after body() has made new cards; hence the
// call to markDirty().
void AiReportScheduleList::setRunning(const std::string& id, bool running) {
  if (running) {
    running_.insert(id);
  } else {
    running_.erase(id);
  }
  markDirty();
}

Gtk::Widget* AiReportScheduleList::build() {
  const int side = ui::isPhoneLayout(*this) ? kPhoneSide : kWideSide;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_start(side);
  column->set_margin_end(side);
  column->set_margin_top(18);
  column->set_margin_bottom(24);
  column->pack_start(*header(), false, false);
  column->pack_start(*body(), true, true);
  auto& scroller = keyedRoot<Gtk::ScrolledWindow>("scroller", [] {
    auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    return scroll;
  });
  // The scroller can come back with the column of the previous build, and a scrolled window holds
  // one child, so the old column has to leave before the new one is added.
  if (scroller.get_child()) scroller.remove();
  scroller.add(*column);
  return &scroller;
}

Gtk::Widget* AiReportScheduleList::header() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  row->set_margin_bottom(14);
  row->pack_start(*mutedLine(translateText("Đến giờ, AI đọc dữ liệu thật (dự án / việc của bạn) rồi gửi báo cáo vào Tin "
                                           "nhắn. Bật/tắt từng lịch, chọn giờ và ngày gửi."),
                             3),
                  true, true);
  auto* add = Gtk::make_managed<Gtk::Button>(translateText("Thêm lịch"));
  add->get_style_context()->add_class("qv-filled");
  add->set_valign(Gtk::ALIGN_CENTER);
  // Null project and null existing schedule: the dialog opens for a new schedule with nothing
  // preselected.
  add->signal_clicked().connect([this] { showAiReportScheduleDialog(*this, {Json(), Json(), ""}); });
  row->pack_end(*add, false, false);
  return row;
}

Gtk::Widget* AiReportScheduleList::body() {
  const AiMapListLoad load = watch(aiReportSchedulesProvider);
  const std::vector<Json> schedules = load.value.value_or(std::vector<Json>{});
  // Schedules in hand win over the load state: loading and error are looked at only while the list
  // is empty, so a reload does not replace cards that are still available.
  if (schedules.empty()) {
    if (load.loading && !load.error) return ui::buildCentredSpinner();
    auto* state = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    state->set_margin_top(24);
    if (load.error) {
      auto* failure = mutedLine(*load.error, 4);
      failure->set_halign(Gtk::ALIGN_CENTER);
      state->pack_start(*failure, false, false);
      auto* retry = Gtk::make_managed<Gtk::Button>(translateText("Thử lại"));
      retry->set_halign(Gtk::ALIGN_CENTER);
      retry->signal_clicked().connect([this] {
        // The scope is looked up at the click, not captured at build time, and a missing one makes
        // the click do nothing.
        if (Scope* scope = findScope()) bumpAiAssistRefresh(*scope);
      });
      state->pack_start(*retry, false, false);
      return state;
    }
    auto* empty = ui::makeText(translateText("Chưa có lịch báo cáo"), 14, 500, "qv-fg-text");
    empty->set_halign(Gtk::ALIGN_CENTER);
    state->pack_start(*empty, false, false);
    auto* example = ui::makeWrappedText(
        translateText("VD: 8:00 mỗi sáng T2–T6 nhận \"Việc của tôi hôm nay\", 17:00 thứ Sáu nhận báo cáo tiến độ dự án."),
        12.5, 400, "qv-fg-muted", 3);
    example->set_justify(Gtk::JUSTIFY_CENTER);
    state->pack_start(*example, false, false);
    return state;
  }
  auto* cards = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  for (const Json& schedule : schedules) {
    const std::string id = memberText(schedule, "id");
    AiReportScheduleActions actions;
    // Each handler copies its schedule, because the vector it comes from is gone once body()
    // returns while the card lives on.
    actions.onToggle = [this, schedule](bool on) {
      if (Scope* scope = findScope()) toggleAiReport(*this, *scope, schedule, on);
    };
    actions.onRunNow = [this, schedule] { runAiReportNow(*this, schedule); };
    actions.onEdit = [this, schedule] { showAiReportScheduleDialog(*this, {Json(), schedule, ""}); };
    actions.onDelete = [this, schedule] {
      if (Scope* scope = findScope()) deleteAiReport(*this, *scope, schedule);
    };
    // The handler stays unset for a schedule without a last report, as there is nothing to open.
    if (!memberText(schedule, "last_content").empty()) {
      actions.onOpenLatest = [this, schedule] { showAiReportLatest(*this, schedule); };
    }
    cards->pack_start(*Gtk::make_managed<AiReportScheduleCard>(schedule, running(id), std::move(actions)), false, false);
  }
  return cards;
}

// Both widgets are managed, so the container that takes the host owns them.
Gtk::Widget* buildAiReportSchedules() {
  auto* host = Gtk::make_managed<ui::MessageBarHost>();
  host->add(*Gtk::make_managed<AiReportScheduleList>());
  return host;
}

}  // namespace qv::ai

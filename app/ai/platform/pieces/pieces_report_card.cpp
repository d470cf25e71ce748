/*
 * Turns one schedule's JSON into texts, glyphs and colours with small readers, then lays them out
 * once, from top to bottom, as a card. infoItems feeds both the card and reportInfoTexts, so the
 * two show the same items in the same order. The callbacks move into one shared object that the
 * switch, the menu and the buttons call through. The card keeps only its run button, so a changed
 * schedule or running state needs a new card.
 */
#include "app/ai/platform/pieces/pieces_report_card.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <cstdio>
#include <memory>

#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/pieces/pieces_review_row.h"
#include "app/core/core_calendar.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

// A JSON null is parsed as empty text. Parsing and the shift to local time are left to
// localDateTimeOfText, so report times and review times are read by one rule.
std::string formatHourDayMonth(const Json& value) {
  const std::string text = value.is_null() ? "" : jsonTextForm(value);
  const std::optional<core::CalendarDateTime> local = localDateTimeOfText(text);
  if (!local) return "";
  char shown[32];
  // The % 100 keeps each field to two digits, so the text stays well inside the buffer. 9:05 on 3
  // July gives "09:05 03/07".
  std::snprintf(shown, sizeof shown, "%02d:%02d %02d/%02d", local->time.hour % 100, local->time.minute % 100,
                local->date.day % 100, local->date.month % 100);
  return shown;
}

bool reportIsOn(const Json& schedule) {
  // A missing key, null, 0 or the text "false" all leave the schedule on, as does a schedule that
  // is no object. The is_object test has to come first, because value() throws on other types.
  return !(schedule.is_object() && schedule.value("enabled", Json()) == Json(false));
}

ReportStatusLine reportStatusLine(const Json& schedule) {
  const std::string status = memberText(schedule, "last_status");
  const std::string last = formatHourDayMonth(schedule.is_object() ? schedule.value("last_run_at", Json()) : Json());
  if (status == "ok") return {translateText("Gửi lần cuối {last}", {{"last", last}}), ui::glyph::checkCircle,
                              ui::aiColour::healthy};
  if (status == "error") {
    return {translateText("Lỗi lần cuối ({last}): {p}", {{"last", last}, {"p", memberText(schedule, "last_error")}}),
            ui::glyph::errorMark, ui::aiColour::failing};
  }
  if (status == "running") return {translateText("Đang soạn…"), ui::glyph::clock, std::nullopt};
  // Each remaining status lands here, an empty or unknown one included, and so reads as not sent
  // yet.
  return {translateText("Chưa gửi lần nào"), ui::glyph::clock, std::nullopt};
}

namespace {

// The comma goes in only once names holds text, so "Lan" and "Minh" give "Lan, Minh" with nothing
// before the first.
std::string recipientsText(const Json& schedule) {
  std::string names;
  for (const Json& person : memberMaps(schedule, "recipients")) {
    names += (names.empty() ? "" : ", ") + memberText(person, "name");
  }
  return names;
}

// One entry of the info line before it becomes a widget. Keeping it apart from ScheduleMetaItem
// lets the texts be listed without building any widgets.
struct InfoItem {
  char32_t glyph;
  std::string text;
  std::optional<ui::AppColor> colour;
};

// The order of the pushes is the order on screen. A schedule that is on, with a next run and one
// recipient, gives four items; one that is off and has no recipients gives two, the sending time
// and the last run.
std::vector<InfoItem> infoItems(const Json& schedule) {
  std::vector<InfoItem> items{
      {ui::glyph::clock, memberText(schedule, "time") + " · " + memberText(schedule, "weekdays_label"), std::nullopt}};
  const std::string next = formatHourDayMonth(schedule.is_object() ? schedule.value("next_run_at", Json()) : Json());
  // A schedule that is off may still carry a next_run_at, so both conditions are needed to keep a
  // run from being announced for it.
  if (reportIsOn(schedule) && !next.empty()) {
    items.push_back({ui::glyph::callbackTime, translateText("Lần tới {next}", {{"next", next}}), std::nullopt});
  }
  // The reader is named first as "Bạn", so this item appears only when there is somebody else to
  // add.
  if (!memberMaps(schedule, "recipients").empty()) {
    items.push_back({ui::glyph::person, translateText("Bạn + {join}", {{"join", recipientsText(schedule)}}),
                     std::nullopt});
  }
  const ReportStatusLine status = reportStatusLine(schedule);
  items.push_back({status.glyph, status.text, status.colour});
  return items;
}

std::optional<long long> runCount(const Json& schedule) {
  if (!schedule.is_object()) return std::nullopt;
  const Json count = schedule.value("run_count", Json());
  if (!count.is_number() || count.get<double>() <= 0) return std::nullopt;
  return count.get<long long>();
}

}  // namespace

std::vector<std::string> reportInfoTexts(const Json& schedule) {
  std::vector<std::string> texts;
  for (const InfoItem& item : infoItems(schedule)) texts.push_back(item.text);
  return texts;
}

ScheduleMetaItem::ScheduleMetaItem(char32_t glyph, const std::string& text, std::optional<ui::AppColor> colour)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 5) {
  set_valign(Gtk::ALIGN_CENTER);
  pack_start(*(colour ? ui::makeColouredIcon(glyph, 13, *colour) : ui::makeIcon(glyph, 13, "qv-fg-muted")), false,
             false);
  Gtk::Label* label = colour ? ui::makeColouredText(text, 12, 400, *colour, true) : ui::makeText(text, 12, 400, "qv-fg-muted", true);
  // This caps the label's natural width, so one long item does not ask for the width of its whole
  // text.
  label->set_max_width_chars(60);
  label->set_size_request(-1, -1);
  pack_start(*label, false, false);
  set_name(text);
}

AiReportScheduleCard::AiReportScheduleCard(const Json& schedule, bool running, AiReportScheduleActions actions)
    : ui::PaintedBox(Gtk::ORIENTATION_VERTICAL, 0, ui::surfaceCardLook(12), ui::Padding{16, 12, 12, 12}) {
  // Several handlers outlive this constructor, so each holds a share of the actions, which live
  // until the last handler is gone. Every handler tests its callback before the call, so an empty
  // one simply does nothing.
  auto shared = std::make_shared<AiReportScheduleActions>(std::move(actions));
  const bool on = reportIsOn(schedule);
  const std::string title = memberText(schedule, "title");
  setAccessible(*this, title, AccessibleRole::panel);

  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // Only the exact kind "mine" gets the person glyph; a missing or other kind gets the project
  // one.
  const char32_t kind = memberText(schedule, "kind") == "mine" ? ui::glyph::person : ui::glyph::cardProject;
  auto* kindGlyph = ui::makeIcon(kind, 17, on ? "qv-fg-accent" : "qv-fg-muted");
  kindGlyph->set_name(on ? "kind-on" : "kind-off");
  top->pack_start(*kindGlyph, false, false);
  auto* heading = ui::makeText(title, 14, 500, on ? "qv-fg-text" : "qv-fg-muted", true);
  heading->set_xalign(0);
  heading->set_margin_start(10);
  top->pack_start(*heading, true, true);
  top->pack_start(*ui::makeText(on ? translateText("Bật") : translateText("Tắt"), 12, 400, "qv-fg-muted"), false,
                  false);
  // The handler only passes the new value on. The kind glyph, the heading and the word beside the
  // switch keep the look of the state the card was built with.
  auto* toggle = Gtk::make_managed<ui::CompactSwitch>(
      on, [shared](bool value) { if (shared->onToggle) shared->onToggle(value); }, std::nullopt, title);
  toggle->set_valign(Gtk::ALIGN_CENTER);
  toggle->set_margin_start(8);
  top->pack_start(*toggle, false, false);
  // The keys tie the two functions together: the first lists the entries, the second acts on the
  // chosen key. A new entry needs a branch in the second, or choosing it has no effect.
  auto* menu = ui::buildActionMenuButton(
      [] {
        return std::vector<ui::MenuEntry>{{"edit", ui::glyph::edit, translateText("Sửa lịch"), false, false},
                                          {"delete", ui::glyph::trash, translateText("Xoá"), true, true}};
      },
      [shared](const std::string& key) {
        if (key == "edit" && shared->onEdit) shared->onEdit();
        if (key == "delete" && shared->onDelete) shared->onDelete();
      },
      translateText("Thêm"));
  menu->set_valign(Gtk::ALIGN_CENTER);
  menu->set_margin_start(4);
  top->pack_start(*menu, false, false);
  content().pack_start(*top, false, false);

  auto* info = Gtk::make_managed<ui::WrapRow>(14, 4);
  info->set_margin_top(8);
  for (const InfoItem& item : infoItems(schedule)) {
    info->add(*Gtk::make_managed<ScheduleMetaItem>(item.glyph, item.text, item.colour));
  }
  content().pack_start(*info, false, false);

  if (const std::string note = memberText(schedule, "note"); !note.empty()) {
    auto* noteText = ui::makeWrappedText(translateText("Lưu ý: {p}", {{"p", note}}), 12, 400, "qv-fg-muted", 2);
    noteText->set_xalign(0);
    noteText->set_margin_top(4);
    content().pack_start(*noteText, false, false);
  }

  auto* actionsRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actionsRow->set_margin_top(8);
  // Kept as a member because runButton() dereferences it; it is set here for every card, whether
  // running or not.
  run_ = Gtk::make_managed<Gtk::Button>();
  auto* runContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  const std::string runLabel = running ? translateText("Đang soạn & gửi…") : translateText("Gửi ngay");
  if (running) {
    auto* ring = Gtk::make_managed<Gtk::Spinner>();
    ring->set_size_request(12, 12);
    ring->start();
    runContent->pack_start(*ring, false, false);
  } else {
    runContent->pack_start(*ui::makeIcon(ui::glyph::send, 14, "qv-fg-accent"), false, false);
  }
  runContent->pack_start(*ui::makeText(runLabel, 13, 500), false, false);
  run_->add(*runContent);
  run_->get_style_context()->add_class("qv-compact-action");
  run_->get_style_context()->add_class("qv-outlined");
  run_->set_valign(Gtk::ALIGN_CENTER);
  setAccessible(*run_, runLabel, AccessibleRole::pushButton);
  // While a run is going on the button stays visible with its spinner but takes no clicks, so this
  // card cannot start a second run.
  run_->set_sensitive(!running);
  run_->signal_clicked().connect([shared] { if (shared->onRunNow) shared->onRunNow(); });
  actionsRow->pack_start(*run_, false, false);
  // Whether the button exists is settled here, so onOpenLatest must be set before the actions are
  // handed to the card.
  if (shared->onOpenLatest) {
    auto* latest = Gtk::make_managed<Gtk::Button>();
    latest->set_relief(Gtk::RELIEF_NONE);
    latest->get_style_context()->add_class("qv-compact-action");
    latest->set_valign(Gtk::ALIGN_CENTER);
    auto* latestContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    latestContent->pack_start(*ui::makeIcon(ui::glyph::openFile, 14, "qv-fg-accent"), false, false);
    latestContent->pack_start(*ui::makeText(translateText("Bản mới nhất"), 13, 500, "qv-fg-accent"), false, false);
    latest->add(*latestContent);
    setAccessible(*latest, translateText("Bản mới nhất"), AccessibleRole::pushButton);
    latest->signal_clicked().connect([shared] { if (shared->onOpenLatest) shared->onOpenLatest(); });
    actionsRow->pack_start(*latest, false, false);
  }
  if (const std::optional<long long> count = runCount(schedule)) {
    // Packed from the end, the counter sits at the far side of the row, away from the buttons.
    actionsRow->pack_end(
        *ui::makeText(translateText("Đã gửi {p} lần", {{"p", std::to_string(*count)}}), 11.5, 400, "qv-fg-muted"),
        false, false);
  }
  content().pack_start(*actionsRow, false, false);
}

}  // namespace qv::ai

/*
 * Builds one checklist row from the server's item map. The map is read only during construction;
 * afterwards the row itself changes just its hover look, and new data needs a new row. User
 * actions go out through the callbacks in actions_, which may destroy this row, so they run from
 * an idle call once the GTK event is over. The helpers before the class return managed widgets,
 * and those for optional parts return null when the item has nothing to show, which lets the
 * constructor leave out the part and its spacing.
 */
#include "app/tasks/tasks_ui_checklist_item_row.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>

#include <chrono>

#include "app/core/core_calendar.h"
#include "app/tasks/tasks_checklist_actions.h"
#include "app/tasks/tasks_ui_avatars.h"
#include "app/tasks/tasks_ui_row.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "app/tasks/tasks_labels.h"
#include "app/tasks/tasks_values.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// The three colours carry one meaning throughout the row: green for approved, amber for approval
// needed or awaited, red for late or rejected.
constexpr ui::AppColor kGreen = ui::status::success;
constexpr ui::AppColor kAmber = ui::status::waiting;
constexpr ui::AppColor kRed = ui::status::alert;

Gtk::Widget* badge(const std::string& text, const ui::AppColor& colour) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 0,
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.12), ui::status::clear, 0, 8}; },
      ui::Padding{7, 1, 7, 1});
  box->content().pack_start(*ui::makeColouredText(text, 11, 500, colour), false, false);
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

Gtk::Label* detailText(const std::string& text, const std::string& colourClass = "qv-fg-muted") {
  return ui::makeText(text, 11.5, 400, colourClass, true);
}

// Gives time, day and month without the year: five past nine on 3 April is "09:05 03/04".
std::string minuteText(const core::CalendarDateTime& at) {
  auto two = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return two(at.time.hour) + ":" + two(at.time.minute) + " " + two(at.date.day) + "/" + two(at.date.month);
}

// Runs act after the event that tapped the button, which may rebuild this row away.
void later(const std::function<void()>& act) {
  // The idle slot keeps its own copy of the callback, so it can still run when the row and its
  // actions_ are gone. An empty callback is dropped here, which lets the buttons call this without
  // a check.
  if (act) Glib::signal_idle().connect_once(act);
}

// Yields the local wall-clock time in the same type as a parsed due date, so the two can be
// compared directly.
core::CalendarDateTime nowLocal() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return core::TimeZone::local().localDateTimeOf(ms);
}

// A glyph and a text side by side in the detail line.
Gtk::Widget* glyphed(char32_t glyph, Gtk::Label* text, std::optional<ui::AppColor> colour = std::nullopt) {
  // The colour applies to the glyph alone; the text comes in with its own, so callers that want
  // both tinted give the colour twice.
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 3);
  box->pack_start(colour ? *ui::makeColouredIcon(glyph, 11.5, *colour) : *ui::makeIcon(glyph, 11.5, "qv-fg-muted"),
                  false, false);
  box->pack_start(*text, false, false);
  return box;
}

// Pieces appear in the order in which they are put here, and the line wraps when they do not fit.
Gtk::Widget* detailLine(const Json& item) {
  auto* line = Gtk::make_managed<ui::WrapRow>(10, 3);
  bool any = false;
  auto put = [&](Gtk::Widget* piece) {
    line->add(*piece);
    any = true;
  };
  const bool done = flagOf(item, "completed");
  const std::string assignee = jsonTextForm(memberOf(item, "assigned_to_name"));
  if (!assignee.empty()) {
    auto* who = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    // Only the name is passed on, so the mark is the first letter in the fallback blue.
    auto* avatar = Gtk::make_managed<TaskPersonAvatar>(Json{{"name", assignee}}, 15);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    who->pack_start(*avatar, false, false);
    who->pack_start(*detailText(assignee), false, false);
    put(who);
  }
  if (const auto due = parseServerDate(memberOf(item, "cl_due_date"))) {
    // A finished item is not shown as late, whatever its date. An open one due at 10:00 turns red
    // once the clock has passed 10:00.
    const bool late = !done && *due < nowLocal();
    put(late ? glyphed(ui::glyph::cardClock, ui::makeColouredText(minuteText(*due), 11.5, 400, kRed), kRed)
             : glyphed(ui::glyph::cardClock, detailText(minuteText(*due))));
  }
  if (flagOf(item, "needs_approval")) {
    const std::string approver = jsonTextForm(memberOf(item, "approver_name"));
    put(glyphed(ui::glyph::approvals,
                ui::makeColouredText(approver.empty() ? translateText("Cần duyệt") : "Duyệt: " + approver, 11.5, 400,
                                     kAmber),
                kAmber));
  }
  const std::string finisher = jsonTextForm(memberOf(item, "completed_by_name"));
  // A name left on an item that is open again is not shown. With a readable time the text becomes,
  // for example, "✓ An · 09:05 03/04".
  if (done && !finisher.empty()) {
    std::string text = "✓ " + finisher;
    if (const auto at = parseServerDate(memberOf(item, "completed_at"))) text += " · " + minuteText(*at);
    put(detailText(text));
  }
  switch (checklistApproval(item)) {
    case ChecklistApproval::pending:
      put(badge(translateText("Chờ duyệt"), kAmber));
      break;
    case ChecklistApproval::approved: {
      const std::string by = jsonTextForm(memberOf(item, "approved_by_name"));
      put(badge(by.empty() ? translateText("Đã duyệt") : translateText("Đã duyệt bởi {name}", {{"name", by}}), kGreen));
      break;
    }
    // A rejected item gets no badge from this switch; the count below, the pill and the reason
    // under the title tell of it.
    default:
      break;
  }
  // Tested apart from the current state, so an item approved after two rejections can show both
  // badges.
  if (const int rejected = rejectionCount(item); rejected > 0) {
    put(badge(translateText("Bị từ chối {n} lần", {{"n", std::to_string(rejected)}}), kRed));
  }
  for (const Json& doc : mapListAt(item, "cl_docs_preview")) {
    std::string name = jsonTextForm(memberOf(doc, "title"));
    // The uid stands in for a missing title, so the document can still be told from others.
    if (name.empty()) name = jsonTextForm(memberOf(doc, "uid"));
    if (name.empty()) continue;  // a bare glyph would name nothing
    auto* text = detailText(name);
    text->set_max_width_chars(28);
    put(glyphed(ui::glyph::documents, text));
  }
  return any ? line : nullptr;
}

// Every state has its own case and there is no default, so a compiler with switch warnings on can
// point out a state added later.
Gtk::Widget* statePill(const Json& item) {
  switch (checklistApproval(item)) {
    case ChecklistApproval::pending:
      return buildTaskStatusPill(translateText("Chờ duyệt"), kAmber, false);
    case ChecklistApproval::approved:
      return buildTaskStatusPill(translateText("Đã duyệt"), kGreen, false);
    case ChecklistApproval::rejected:
      return buildTaskStatusPill(translateText("Bị từ chối"), kRed, false);
    case ChecklistApproval::none:
      break;
  }
  return nullptr;
}

}  // namespace

// results may be null; otherwise it is placed under the detail line. The rights are independent:
// canEdit governs the remove button, canApprove the approval buttons, while the edit button
// depends only on onEdit being set.
ChecklistItemRow::ChecklistItemRow(Gtk::Widget* results, const Json& item, bool canToggle, bool canEdit,
                                   bool canApprove, ChecklistItemRowActions actions)
    : HoverRegion(jsonTextForm(memberOf(item, "title")), AccessibleRole::listItem, {}),
      actions_(std::move(actions)),
      canEdit_(canEdit) {
  auto* fill = Gtk::make_managed<ui::FillBox>(Gtk::ORIENTATION_HORIZONTAL, 8, 120, [this](const ui::AppPalette& p) {
    // The resting colour is the same accent at zero opacity, so the two states differ in opacity
    // alone and not in hue.
    return hovered() ? p.accent.withOpacity(0.08) : p.accent.withOpacity(0);
  });
  fill->set_spacing(8);
  fill->set_margin_bottom(2);
  add(*fill);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line->set_margin_start(4);
  line->set_margin_end(4);
  line->set_margin_top(4);
  line->set_margin_bottom(4);
  fill->pack_start(*line, true, true);

  const bool done = flagOf(item, "completed");
  // Set before the toggled signal is connected, so showing a finished item does not trigger the
  // action.
  tick_.set_active(done);
  tick_.set_size_request(30, 30);
  tick_.set_valign(Gtk::ALIGN_START);
  tick_.set_sensitive(checklistTickOpen(item, canToggle));
  setAccessible(tick_, jsonTextForm(memberOf(item, "title")), AccessibleRole::checkBox);
  tick_.signal_toggled().connect([this] {
    if (!actions_.onToggle) return;
    // Acted on after the event: the action rebuilds the list this row is in.
    Glib::signal_idle().connect_once([act = actions_.onToggle, on = tick_.get_active()] { act(on); });
  });
  line->pack_start(tick_, false, false);

  auto* middle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* title = ui::makeText(jsonTextForm(memberOf(item, "title")), 13, 400, done ? "qv-fg-muted" : "qv-fg-text");
  title->set_xalign(0);
  title->set_line_wrap(true);
  if (done) {
    // Setting attributes replaces the label's whole list, so the size and weight are stated again
    // beside the strike-through. The list takes over the inserted attribute and the label holds
    // its own reference to the list, which leaves one reference to release here.
    PangoAttrList* attributes = ui::newFontAttributes(13, 400, nullptr);
    pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    gtk_label_set_attributes(title->gobj(), attributes);
    pango_attr_list_unref(attributes);
  }
  middle->pack_start(*title, false, false);
  if (Gtk::Widget* details = detailLine(item)) middle->pack_start(*details, false, false);
  if (results) middle->pack_start(*results, false, false);
  const std::string reason = jsonTextForm(memberOf(item, "rejection_reason"));
  // The reason is bound to the current state: text kept from an earlier rejection stays hidden
  // once the item is pending or approved.
  if (checklistApproval(item) == ChecklistApproval::rejected && !reason.empty()) {
    auto* why = ui::makeColouredText(translateText("Lý do từ chối: {reason}", {{"reason", reason}}), 11.5, 400, kRed,
                                     false);
    why->set_xalign(0);
    why->set_line_wrap(true);
    middle->pack_start(*why, false, false);
  }
  if (canApprove) {
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* approve = ui::buildCompactActionButton(translateText("Duyệt"), [this] {
      later(actions_.onApprove);
    }, true);
    auto* reject = Gtk::make_managed<Gtk::Button>();
    reject->set_relief(Gtk::RELIEF_NONE);
    reject->add(*ui::makeColouredText(translateText("Từ chối"), 12.5, 500, kRed, false));
    setAccessible(*reject, translateText("Từ chối"), AccessibleRole::pushButton);
    reject->signal_clicked().connect([this] {
      later(actions_.onReject);
    });
    for (Gtk::Button* button : {approve, reject}) button->set_size_request(-1, 28);
    buttons->pack_start(*approve, false, false);
    buttons->pack_start(*reject, false, false);
    buttons->set_margin_top(4);
    middle->pack_start(*buttons, false, false);
  }
  line->pack_start(*middle, true, true);

  auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  right->set_valign(Gtk::ALIGN_START);
  if (Gtk::Widget* pill = statePill(item)) {
    pill->set_valign(Gtk::ALIGN_CENTER);
    right->pack_start(*pill, false, false);
  }
  // Keeps its width while empty, so the line stays put on hover.
  slot_.set_size_request(52, 26);
  right->pack_start(slot_, false, false);
  line->pack_start(*right, false, false);
  // Both hover buttons share one slot of fixed size, and either of them may be absent.
  if (actions_.onEdit) {
    auto* edit = ui::makeIconButton(ui::glyph::edit, 14, translateText("Giao người · hạn · duyệt"));
    edit->signal_clicked().connect([this] {
      later(actions_.onEdit);
    });
    slot_.pack_start(*edit, false, false);
  }
  if (canEdit_) {
    auto* remove = ui::makeIconButton(ui::glyph::close, 14, translateText("Xoá mục"));
    remove->signal_clicked().connect([this] {
      later(actions_.onDelete);
    });
    // Packed from the end, so the remove button stays on the right edge whether or not there is an
    // edit button.
    slot_.pack_end(*remove, false, false);
  }
  setOnHoverChanged([this, fill](bool on) {
    // The fill's colour function reads hovered(), so it has to be asked to paint again when that
    // changes.
    fill->refresh();
    hoverChanged(on);
  });
  // Puts the buttons in their resting state. It works on the slot's children, so it has to come
  // after both have been packed.
  hoverChanged(false);
}

void ChecklistItemRow::hoverChanged(bool hovered) {
  // Hidden buttons keep their place in the slot so nothing moves.
  for (Gtk::Widget* button : slot_.get_children()) {
    button->set_opacity(hovered ? 1.0 : 0.0);
    // A fully transparent button would still take clicks and keyboard focus, so sensitivity
    // follows the opacity.
    button->set_sensitive(hovered);
  }
}

}  // namespace qv::tasks

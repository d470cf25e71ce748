/*
 * Draws the results that still await a choice and sends the user's choice to the server. build()
 * reads the task's results, takes the "pending" list and gives each entry a description, one
 * button per candidate and a dismiss button. A click goes to runResultAction, which marks that
 * result as in flight, redraws so its buttons go grey, and calls the task API. The answer clears
 * the mark, shows a message and raises the refresh counter. Replies can arrive after the list is
 * destroyed, so callbacks test the shared alive_ flag before they touch members.
 */
#include "app/tasks/tasks_ui_results_detected.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/server/server_api_errors.h"
#include "app/tasks/tasks_detail_values.h"
#include "app/tasks/tasks_results_provider.h"
#include "app/tasks/tasks_results_values.h"
#include "app/tasks/tasks_state.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// A plain button gets the quiet icon style with muted text, any other the compact action style.
// The label wraps to two lines and is then cut with an ellipsis, while the accessible name keeps
// the full text.
Gtk::Button* choiceButton(const std::string& label, bool plain, bool enabled, std::function<void()> action) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->get_style_context()->add_class(plain ? "qv-icon-button" : "qv-compact-action");
  auto* text = ui::makeText(label, 12, plain ? 400 : 500, plain ? "qv-fg-muted" : "qv-fg-text");
  text->set_line_wrap(true);
  text->set_lines(2);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  text->set_max_width_chars(30);
  text->set_width_chars(4);
  button->add(*text);
  button->set_size_request(-1, 28);
  setAccessible(*button, label, AccessibleRole::pushButton);
  button->set_sensitive(enabled);
  button->signal_clicked().connect(std::move(action));
  return button;
}

}  // namespace

DetectedResultsList::DetectedResultsList(std::string taskId) : taskId_(std::move(taskId)) {}

// Callbacks hold their own copy of this pointer, so the flag outlives the list and tells them that
// "this" is gone.
DetectedResultsList::~DetectedResultsList() { *alive_ = false; }

// Returns null when the load has no value or nothing is pending, so the box is built for at least
// one result.
Gtk::Widget* DetectedResultsList::build() {
  const MapLoad load = watch(taskResultsProvider(taskId_));
  std::vector<Json> pending;
  if (load.value) pending = mapListAt(*load.value, "pending");
  if (pending.empty()) return nullptr;
  const ui::AppColor amber = ui::status::waiting;
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 0,
      [amber](const ui::AppPalette&) { return ui::BoxDecoration{amber.withOpacity(0.08), amber.withOpacity(0.35), 1, 10}; },
      ui::Padding{12, 10, 12, 10});
  box->set_margin_top(12);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  header->pack_start(*ui::makeColouredIcon(ui::glyph::clock, 14, amber), false, false);
  auto* title = ui::makeText(
      translateText("{length} việc vừa làm khớp nhiều mục — chọn mục để ghi nhận", {{"length", std::to_string(pending.size())}}),
      12.5, 500);
  title->set_xalign(0);
  title->set_line_wrap(true);
  header->pack_start(*title, true, true);
  box->content().pack_start(*header, false, false);
  for (const Json& result : pending) {
    const Json id = memberOf(result, "id");
    const std::string idKey = idText(id);
    // The set is keyed by the text form of the id, while the requests send the id as the server
    // gave it. With result 7 in flight, its buttons are insensitive and those of result 8 still
    // work.
    const bool enabled = !inFlight_.contains(idKey);
    std::string line = describeResult(result);
    const std::string at = resultTimeText(memberOf(result, "created_at"));
    if (!at.empty()) line += " · " + at;
    auto* text = ui::makeText(line, 12.5, 400);
    text->set_xalign(0);
    text->set_line_wrap(true);
    text->set_margin_top(8);
    box->content().pack_start(*text, false, false);
    auto* buttons = Gtk::make_managed<ui::WrapRow>(6, 6);
    buttons->set_margin_top(4);
    for (const Json& candidate : mapListAt(result, "candidates")) {
      // The captures are copies because the loop variables and the pending list are gone by the
      // time of a click.
      buttons->add(*choiceButton(candidateLabel(candidate, taskId_), false, enabled, [this, idKey, id, candidate] {
        runResultAction(idKey, "result_assign",
                        Json{{"result_id", id},
                             {"task_id", memberOf(candidate, "task_id")},
                             {"item_id", memberOf(candidate, "item_id")}},
                        translateText("Đã ghi nhận"));
      }));
    }
    buttons->add(*choiceButton(translateText("Bỏ qua"), true, enabled, [this, idKey, id] {
      runResultAction(idKey, "result_dismiss", Json{{"result_id", id}}, translateText("Đã bỏ qua"));
    }));
    box->content().pack_start(*buttons, false, false);
  }
  return box;
}

// Runs one action for one result. The id is in inFlight_ from here until the answer or an
// exception reaches the end callback below.
void DetectedResultsList::runResultAction(const std::string& resultId, const std::string& action, Json params,
                                          const std::string& successText) {
  Scope* s = findScope();
  // Greying the buttons happens at the redraw, so a second call for the same result is also
  // stopped here.
  if (inFlight_.contains(resultId) || !s || s->disposed()) return;
  inFlight_.insert(resultId);
  markDirty();
  // The host taken now still shows the answer after the list has gone.
  ui::MessageBarHost* host = ui::MessageBarHost::of(*this);
  // The flag is shared between the unmap handler and the end callback, so a host that has left the
  // screen is not used for the message. Without a host it starts false.
  auto hostAlive = std::make_shared<bool>(host != nullptr);
  if (host) host->signal_unmap().connect([hostAlive] { *hostAlive = false; });
  // Used by success, server failure and exception alike. The alive test must come before inFlight_
  // and markDirty, which belong to the list; the message needs just the host.
  auto end = [this, s, host, hostAlive, alive = alive_, resultId](const std::string& text) {
    if (*hostAlive) ui::showSnack(*host, text);
    if (!*alive) return;
    inFlight_.erase(resultId);
    markDirty();
    if (!s->disposed()) bumpTaskRefresh(*s);
  };
  // An exception thrown while the call is being started also goes through end. Otherwise the id
  // would stay in inFlight_ and the buttons of this result would remain insensitive.
  try {
    callTaskApi(*s, action, std::move(params), [end, successText](server::Outcome outcome) {
      if (!outcome.ok()) return end(server::errorText(*outcome.failure));
      const std::string message = jsonTextForm(memberOf(outcome.value, "message"));
      end(message.empty() ? successText : message);
    });
  } catch (const std::exception& error) {
    end(error.what());
  }
}

}  // namespace qv::tasks

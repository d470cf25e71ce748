/*
 * Sends one action for a connection to the server and turns the reply into a floating notice, a
 * refresh of the AI data and a call to done. It also builds the row and the spinner that panels
 * show for such a connection. Nothing is stored here: a caller that wants a busy state sets it
 * before the call and clears it in done.
 */
#include "app/ai/platform/connections/connections_action.h"

#include <gtkmm/box.h>
#include <gtkmm/spinner.h>

#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::ai {

// Without a client no request is sent, and done runs with no failure before this function returns,
// so callers must have their own state set before they call.
void runConnectionAction(Gtk::Widget& panel, Scope& scope, const ConnectionAction& action,
                         std::function<void(std::optional<std::string> failure)> done) {
  const auto client = scope.read(session::apiClientProvider);
  if (!client) {
    done(std::nullopt);
    return;
  }
  Json params{{"provider_id", action.id}};
  if (action.extra.is_object()) {
    // Merged after provider_id, so an extra field with the same key replaces the earlier value. An
    // extra that is not an object is ignored.
    for (const auto& [key, value] : action.extra.items()) params[key] = value;
  }
  // A test calls the AI: it may take up to the slow time-out.
  if (action.action == "test") params["_slow"] = true;
  // The callback keeps this pointer until the reply, and whileAlive watches only the panel, so the
  // scope must last as long as the panel does.
  Scope* scopePtr = &scope;
  server::callAiApi(*client, action.action, params,
                    whileAlive(panel, [&panel, scopePtr, action, done](server::Outcome outcome) {
                      if (!outcome.ok()) {
                        done(server::errorText(*outcome.failure));
                        return;
                      }
                      const Json& answer = outcome.value;
                      // A failed test is still an answered request: its error is shown here, and
                      // done then gets no failure. Only a failed request reaches done with a text,
                      // which the caller has to show.
                      if (answer.is_object() && answer.contains("test") && answer["test"].is_object()) {
                        const Json& test = answer["test"];
                        if (mapFlag(test, "ok")) {
                          ui::showFloatingNotice(panel, action.testOkPrefix + mapText(test, "latency_ms") + " ms");
                        } else {
                          ui::showFloatingNotice(panel, mapText(test, "error"), true);
                        }
                      } else {
                        ui::showFloatingNotice(panel, action.successText);
                      }
                      bumpAiRefresh(*scopePtr);
                      done(std::nullopt);
                    }));
}

// The look callback keeps a reference to context, so context must outlive the row; a panel passing
// itself as the row's ancestor meets this.
ConnectionRow buildConnectionRow(Gtk::Widget& context, const std::string& name, const ui::AppColor& dotColour) {
  ConnectionRow parts;
  parts.row = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 10, [&context](const ui::AppPalette&) { return ui::panelDecoration(context, 10); },
      ui::Padding{12, 10, 12, 10});
  setAccessible(*parts.row, name, AccessibleRole::listItem);
  auto* dot = Gtk::make_managed<StatusDot>(dotColour, 8);
  // Aligned to the top with a small margin, the dot stays beside the name when detail lines make
  // the row taller.
  dot->set_valign(Gtk::ALIGN_START);
  dot->set_margin_top(6);
  parts.row->content().pack_start(*dot, false, false);
  parts.text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  parts.title = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  parts.title->pack_start(*ui::makeText(name, 13.5, 500, {}, true), false, true);
  parts.text->pack_start(*parts.title, false, false);
  parts.row->content().pack_start(*parts.text, true, true);
  return parts;
}

Gtk::Widget* buildRowSpinner() {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(18, 18);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  spinner->start();
  return spinner;
}

}  // namespace qv::ai

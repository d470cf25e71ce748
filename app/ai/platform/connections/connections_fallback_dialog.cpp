/*
 * Shows a modal list of radio rows, the system default first and then one per provider, and
 * answers with the id of the row that is tapped. A tap finishes the dialog at once, with no
 * separate confirm step. The answer has three meanings: no value for a dismissal, an empty id for
 * the system default, and any other text for a provider.
 */
#include "app/ai/platform/connections/connections_fallback_dialog.h"

#include <gtkmm/box.h>

#include "app/ai/platform/store/store_job_types.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_icons_sales.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {

using core::translateText;

MachineFallbackDialog::MachineFallbackDialog(Gtk::Window* parent, const std::vector<Json>& providers,
                                             const std::string& current, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("AI dự phòng khi máy tắt");
  setAccessible(*this, title, AccessibleRole::dialog);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  body->set_size_request(380, -1);
  // Holds current by reference because entry is used only inside this constructor. The tap
  // callback runs later, so it takes its own copy of value.
  auto entry = [this, body, &current](const std::string& value, const std::string& name, const std::string& model) {
    // With current "7" and providers "3" and "7", only the last row is marked. An empty current
    // marks the system default, and an id that is no longer in the list marks no row.
    const bool on = value == current;
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row->set_margin_top(6);
    row->set_margin_bottom(6);
    row->pack_start(*ui::makeIcon(on ? ui::glyph::radioOn : ui::glyph::radioOff, 18, on ? "qv-fg-accent" : "qv-fg-muted"),
                    false, false);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    text->pack_start(*ui::makeText(name, 13, 500, {}, true), false, false);
    if (!model.empty()) text->pack_start(*ui::makeText(model, 11.5, 400, "qv-fg-muted", true), false, false);
    row->pack_start(*text, true, true);
    auto* tap = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::radioButton, [this, value] { finish(value); });
    tap->add(*row);
    body->pack_start(*tap, false, false);
  };
  entry(std::string(), translateText("AI mặc định của hệ thống"), std::string());
  for (const Json& provider : providers) entry(mapText(provider, "id"), mapText(provider, "name"), mapText(provider, "model"));
  ui::RichDialogFrameOptions frame;
  frame.icon = ui::glyph::aiShield;
  frame.title = title;
  frame.maxWidth = 420;
  add(*Gtk::make_managed<ui::RichDialogFrame>(*body, frame, [this] { finish(std::nullopt); }));
  show_all();
}

MachineFallbackDialog::~MachineFallbackDialog() { answerIfUnfinished(); }

// No pointer to the dialog is kept here, so the result comes back only through done. When the
// top-level widget is not a window, the cast gives null and the dialog gets no parent.
void showMachineFallbackDialog(Gtk::Widget& widget, const std::vector<Json>& providers, const std::string& current,
                               std::function<void(std::optional<std::string>)> done) {
  new MachineFallbackDialog(dynamic_cast<Gtk::Window*>(widget.get_toplevel()), providers, current, std::move(done));
}

}  // namespace qv::ai

/*
 * Collects an agent, a provider and a title in a form and hands the resulting parameters to a
 * callback. One shared choice record outlives every build of the form: the controls' callbacks
 * write into it, and the agent cards and the provider picker then ask for a rebuild that reads it
 * again. Confirming turns the record into parameters in a second shared slot, which the closing
 * callback passes on, or none when the dialog was not confirmed.
 */
#include "app/ai/assist/chat/assist_new_session_dialog.h"

#include <gtkmm/entry.h>

#include <memory>

#include "app/ai/assist/chat/chat_new_session_rules.h"
#include "app/ai/platform/shared/ai_shared_provider_picker.h"
#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr int kDialogWidth = 520;
constexpr int kDialogHeight = 480;
// The picker fills this width; its label is cut within it.
constexpr int kPickerWidth = 170;

// What the user has picked so far. The form's widgets are made anew on each build, so a pick kept
// only in a widget would be lost at the next one. An empty agentId stands for the general
// assistant, an empty providerId for the default AI.
struct NewSessionChoice {
  std::vector<Json> agents;
  std::vector<Json> providers;
  std::string agentId;
  std::string providerId;
  std::string title;
};

Gtk::Label* caption(const std::string& text) {
  auto* label = ui::makeText(text, 11, 600, "qv-fg-muted");
  ui::setFont(*label, 11, 600, nullptr, 0.8);
  label->set_xalign(0);
  return label;
}

// Runs once per build. The callbacks that outlive the call hold choice and rebuild by value; only
// the option helper, used up before the return, captures by reference.
Gtk::Widget* body(const std::shared_ptr<NewSessionChoice>& choice, const std::function<void()>& rebuild) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  box->pack_start(*caption(translateText("AI AGENT (persona + kho tri thức + công cụ)")), false, false);
  // One card per choice, under each other: the general assistant, then every active agent.
  auto* options = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  options->set_margin_top(8);
  const auto option = [&](const std::string& id, char32_t glyph, const std::string& title, const std::string& line) {
    options->pack_start(*ui::buildFormCheckTile(title, line, choice->agentId == id,
                                                [choice, id, rebuild](bool) {
                                                  // Stored before the rebuild, because the new cards
                                                  // compare their id with choice->agentId to draw the
                                                  // check. The tile's own flag is ignored, so a click
                                                  // on the chosen card chooses it again and never
                                                  // leaves the form without a choice.
                                                  choice->agentId = id;
                                                  rebuild();
                                                },
                                                glyph),
                        false, false);
  };
  // The empty id equals the initial agentId, so this card is the checked one when the dialog
  // opens.
  option("", ui::glyph::aiAssistant, translateText("Trợ lý nội bộ chung"),
         translateText("Tra mọi dữ liệu công ty qua công cụ, trả lời cho nhân viên"));
  for (const Json& agent : choice->agents) {
    option(memberText(agent, "id"), ui::glyph::aiAgent, memberText(agent, "name"), sessionAgentLine(agent));
  }
  box->pack_start(*options, false, false);
  box->pack_start(*ui::buildFormGap(), false, false);
  // Computed once per build, for the hint and the picker's texts below. They follow the agent
  // cards only because choosing a card rebuilds the form.
  const bool agentChosen = !choice->agentId.empty();
  box->pack_start(*caption(translateText("NHÀ CUNG CẤP AI")), false, false);
  auto* hint = ui::makeText(agentChosen ? translateText("Để trống = AI của agent (hoặc mặc định).")
                                        : translateText("Để trống = AI mặc định của công ty."),
                            12, 400, "qv-fg-muted");
  hint->set_xalign(0);
  hint->set_margin_top(4);
  hint->set_margin_bottom(6);
  box->pack_start(*hint, false, false);
  auto* picker = Gtk::make_managed<AiProviderPicker>(
      choice->providers, choice->providerId,
      [choice, rebuild](const std::string& id) {
        choice->providerId = id;
        rebuild();
      },
      true, kPickerWidth, translateText("Mặc định"),
      agentChosen ? translateText("AI của agent (hoặc mặc định)") : translateText("AI mặc định của công ty"));
  picker->set_halign(Gtk::ALIGN_START);
  picker->set_size_request(kPickerWidth, -1);
  box->pack_start(*picker, false, false);
  box->pack_start(*ui::buildFormGap(), false, false);
  auto* title = Gtk::make_managed<Gtk::Entry>();
  // Refilled from the record, since choosing a card or a provider replaces the entry. The text is
  // set before the handler is connected, so refilling does not run the handler.
  title->set_text(choice->title);
  // Stores without a rebuild, which would replace the entry while the user types in it. The raw
  // title pointer is held by a handler of that same entry.
  title->signal_changed().connect([title, choice] { choice->title = title->get_text(); });
  box->pack_start(*ui::buildFormTextField(*title, translateText("Tên phiên (tuỳ chọn)")), false, false);
  box->pack_start(*ui::buildFormGap(10), false, false);
  auto* note = ui::makeWrappedText(
      translateText("Chỉ nhà cung cấp hỗ trợ tool-calling (OpenAI, Claude, Qwen/vLLM…) mới tra được dữ liệu công ty."),
      11.5, 400, "qv-fg-muted", 3);
  note->set_xalign(0);
  box->pack_start(*note, false, false);
  return box;
}

}  // namespace

ui::FormDialog* showNewAssistantSessionDialog(Gtk::Widget& context, const Json& bootstrap,
                                              std::function<void(std::optional<NewSessionParams>)> done) {
  // Shared, because this function returns while the dialog still needs the record: the builder and
  // the confirm callback each keep it alive.
  auto choice = std::make_shared<NewSessionChoice>();
  choice->agents = offeredSessionAgents(bootstrap);
  choice->providers = memberMaps(bootstrap, "providers");
  // Written by the confirm callback and read by the closing one.
  auto result = std::make_shared<std::optional<NewSessionParams>>();
  ui::FormDialogOptions options;
  options.confirmLabel = translateText("Bắt đầu");
  options.width = kDialogWidth;
  options.minHeight = kDialogHeight;
  return ui::showFormDialog(
      context, [choice](std::function<void()> rebuild) { return body(choice, rebuild); }, ui::glyph::aiAssistant,
      [choice, result](std::function<void(std::optional<std::string>)> finished) {
        *result = newSessionParams(choice->agentId, choice->providerId, choice->title);
        // Reported at once with an empty optional, as there is no request to wait for. The result
        // is stored first, so it is ready when the dialog goes on to close.
        finished(std::nullopt);
      },
      translateText("Phiên trợ lý mới"), std::move(options),
      [result, done](bool confirmed) {
        // Confirming without any pick yields an empty map, which is not the same as none: the
        // first starts a session with the defaults, the second means no session was wanted. An
        // empty done is skipped, since calling an empty std::function throws.
        if (done) done(confirmed ? *result : std::nullopt);
      });
}

}  // namespace qv::ai

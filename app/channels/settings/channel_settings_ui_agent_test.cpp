#include "app/channels/settings/channel_settings_ui_agent_test.h"

#include <algorithm>

#include "app/channels/settings/channel_settings_agent_test.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using ui::translateText;

namespace {

constexpr int kContentWidth = 560;
constexpr int kMinContentWidth = 320;
// Kept free on each side of the dialog in its window.
constexpr int kWindowMargin = 40;

Gtk::Label* line(const std::string& text, double size, int weight, const std::string& colour = {}) {
  auto* label = ui::makeText(text, size, weight, colour);
  label->set_xalign(0);
  label->set_line_wrap(true);
  return label;
}

}  // namespace

AgentRoutingTest::AgentRoutingTest(Gtk::Window* parent, Scope& scope, std::vector<Json> channels)
    : scope_(scope), channels_(std::move(channels)), message_(Gtk::TextBuffer::create()) {
  ui::prepareModalWindow(*this, parent);
  const std::string title = translateText("Kiểm thử định tuyến agent");
  setAccessible(*this, title, AccessibleRole::dialog);
  if (!channels_.empty()) channelId_ = jsonTextForm(channels_.front().value("id", Json()));
  message_->set_text(agentTestPresetQuestion());

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Narrower in a narrow window, so the dialog stays inside it.
  const int room = parent && parent->get_allocated_width() > 1 ? parent->get_allocated_width() - 2 * kWindowMargin : kContentWidth;
  column->set_size_request(std::max(kMinContentWidth, std::min(kContentWidth, room)), -1);
  column->set_margin_top(20);
  column->set_margin_bottom(16);
  column->set_margin_start(24);
  column->set_margin_end(24);
  column->pack_start(*line(title, 16, 500), false, false);
  column->pack_start(*ui::buildFormGap(), false, false);
  std::vector<ui::FormOption> options;
  for (const auto& [id, label] : agentTestChannelOptions(channels_)) options.emplace_back(id, label);
  column->pack_start(*ui::buildFormDropdown(translateText("Kênh"), channelId_, options,
                                            [this](const std::string& id) { chooseChannel(id); }),
                     false, false);
  column->pack_start(*ui::buildFormGap(), false, false);
  ui::FormTextFieldOptions area;
  area.lines = 2;
  area.maxLines = 4;
  column->pack_start(*ui::buildFormTextArea(message_, translateText("Câu khách nhắn"), area), false, false);

  runButton_ = Gtk::make_managed<Gtk::Button>();
  runButton_->get_style_context()->add_class("suggested-action");
  runButton_->set_halign(Gtk::ALIGN_END);
  runButton_->set_margin_top(10);
  setAccessible(*runButton_, translateText("Chạy thử"), AccessibleRole::pushButton);
  runButton_->signal_clicked().connect([this] { run(); });
  column->pack_start(*runButton_, false, false);
  outcome_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->pack_start(*outcome_, false, false);

  closeButton_ = Gtk::make_managed<Gtk::Button>(translateText("Đóng"));
  closeButton_->get_style_context()->add_class("flat");
  closeButton_->set_halign(Gtk::ALIGN_END);
  closeButton_->set_margin_top(16);
  ui::keepDialogButtonHeight(*closeButton_);
  closeButton_->signal_clicked().connect([this] { dismiss(); });
  column->pack_start(*closeButton_, false, false);
  add(*column);
  showState();
}

void AgentRoutingTest::dismiss() {
  finishWith([] {});
}

void AgentRoutingTest::run() {
  if (running_ || finished()) return;
  running_ = true;
  error_.reset();
  showState();
  auto client = scope_.read(session::apiClientProvider);
  server::callAiAssistApi(*client, "agent_test", agentTestParams(channelId_, message_->get_text()),
                          [this, guard = WidgetGuard(*this)](server::Outcome outcome) {
                            // Closed meanwhile: a late answer has nowhere to go.
                            if (!guard.alive() || finished()) return;
                            if (outcome.ok()) answer_ = outcome.value.is_object() ? outcome.value : Json::object();
                            else error_ = server::errorText(*outcome.failure);
                            running_ = false;
                            showState();
                          });
}

void AgentRoutingTest::showState() {
  if (auto* old = runButton_->get_child()) gtk_widget_destroy(old->gobj());
  auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (running_) {
    inside->pack_start(*ui::buildCentredSpinner(13), false, false);
  } else {
    inside->pack_start(*ui::makeIcon(ui::glyph::play, 15), false, false);
  }
  inside->pack_start(*ui::makeText(translateText("Chạy thử"), 13.5, 500), false, false);
  runButton_->add(*inside);
  runButton_->set_sensitive(!running_);
  runButton_->show_all();

  for (Gtk::Widget* child : outcome_->get_children()) gtk_widget_destroy(child->gobj());
  if (error_) {
    auto* failed = line(*error_, 12.5, 400, "qv-fg-danger");
    failed->set_margin_top(8);
    outcome_->pack_start(*failed, false, false);
  }
  if (answer_) {
    const AgentTestResultText text = agentTestResultText(*answer_);
    auto* panel = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_VERTICAL, 0, [this](const ui::AppPalette&) { return ui::panelDecoration(*this); },
        ui::Padding{12, 12, 12, 12});
    panel->set_name("agent-test-result");
    panel->set_margin_top(12);
    auto& body = panel->content();
    if (text.routerOff) {
      body.pack_start(*ui::makeColouredText(*text.routerOff, 12.5, 400, ui::channelAi::routerOff), false, false);
    }
    body.pack_start(*line(text.customerState, 12, 400, "qv-fg-muted"), false, false);
    auto* gap = Gtk::make_managed<Gtk::Box>();
    gap->set_size_request(-1, 6);
    body.pack_start(*gap, false, false);
    if (!text.agent) {
      body.pack_start(*line(text.noAgent, 13, 400), false, false);
    } else {
      auto* chosen = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
      chosen->pack_start(*ui::makeIcon(ui::glyph::checkCircle, 15, "qv-fg-accent"), false, false);
      chosen->pack_start(*line(text.chosen, 13.5, 500), true, true);
      body.pack_start(*chosen, false, false);
      body.pack_start(*line(text.model, 12, 400, "qv-fg-muted"), false, false);
      if (text.because) body.pack_start(*line(*text.because, 12.5, 400), false, false);
    }
    if (!text.candidates.empty()) {
      auto* heading = ui::makeText(translateText("ỨNG VIÊN"), 10.5, 600, "qv-fg-muted");
      ui::setFont(*heading, 10.5, 600, nullptr, 1);
      heading->set_xalign(0);
      heading->set_margin_top(8);
      heading->set_margin_bottom(3);
      body.pack_start(*heading, false, false);
      for (const std::string& candidate : text.candidates) {
        auto* row = line(candidate, 12.5, 400);
        row->set_margin_bottom(3);
        body.pack_start(*row, false, false);
      }
    }
    outcome_->pack_start(*panel, false, false);
  }
  outcome_->show_all();
}

AgentRoutingTest* showAgentRoutingTest(Gtk::Widget& context, std::vector<Json> channels) {
  Scope* scope = scopeAround(context);
  if (!scope) return nullptr;
  auto* dialog = new AgentRoutingTest(dynamic_cast<Gtk::Window*>(context.get_toplevel()), *scope, std::move(channels));
  ui::setThemeScope(*dialog, ui::brightnessOf(context));
  dialog->show_all();
  return dialog;
}

}  // namespace qv::channels

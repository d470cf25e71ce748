/*
 * Builds the automatic dialer's settings dialog and its AI section, and stores the result. The
 * form's handlers share one AutoCallFormValues: they write into its draft, and those that change
 * what is shown then call rebuild, which makes the body anew from that draft. The goal text lives
 * in a text buffer instead and joins the draft on confirming. Nothing is stored before then: the
 * draft is turned into settings, and either a refusal goes back to the dialog or the settings are
 * saved.
 */
#include "app/calls/center/calls_center_ui_dialer_settings.h"

#include <gtkmm/entry.h>

#include <utility>
#include <vector>

#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_notice.h"
#include "app/core/core_text_trim.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_spinner.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_window_scope.h"

namespace qv::calls {
namespace {

constexpr int kDialogWidth = 640;
constexpr int kDialogMinHeight = 640;
// Dims the tiles of voice engines that cannot be chosen now.
constexpr double kUnavailableOpacity = 0.55;

// Null children are skipped, so a caller can pass an optional part without testing it.
Gtk::Widget* box(const std::vector<Gtk::Widget*>& children, int spacing = 0) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  for (Gtk::Widget* child : children) {
    if (child != nullptr) column->pack_start(*child, false, false);
  }
  return column;
}

// Sets the top and bottom margins only and returns the same widget, so the call can wrap a
// builder.
Gtk::Widget* withMargin(Gtk::Widget* widget, int margin) {
  widget->set_margin_top(margin);
  widget->set_margin_bottom(margin);
  return widget;
}

// Only a boolean true counts as ready; a missing ai_ready or one of another type gives the
// warning, with the server's reason put into it.
Gtk::Widget* readyNotice(const Json& options) {
  const bool ready = options.is_object() && options.value("ai_ready", Json()).is_boolean() &&
                     options.value("ai_ready", false);
  if (ready) {
    return Gtk::make_managed<ui::NoticeBox>(ui::glyph::checkCircle,
                                            ui::translateText("Máy chủ AI thoại đang chạy — AI sẵn sàng gọi ra."),
                                            ui::status::success, ui::status::success.withOpacity(0.10));
  }
  const std::string reason = options.is_object() ? textForm(options.value("ai_reason", Json())) : std::string();
  return ui::buildMessageNotice(ui::translateText(
      "AI chưa gọi được: {p}. Cài đặt vẫn được lưu; khi máy chủ AI sẵn sàng sẽ dùng ngay.", {{"p", reason}}));
}

Gtk::Widget* agentDropdown(const Json& options, const std::shared_ptr<AutoCallFormValues>& values,
                           const std::function<void()>& rebuild) {
  const Json agents = mapListOf(options.is_object() ? options.value("agents", Json()) : Json());
  std::vector<ui::FormOption> choices;
  // The empty id stands for no agent chosen and is always the first choice, so the list is never
  // empty; its text tells whether there are agents to pick from.
  choices.push_back({"", agents.empty() ? ui::translateText("Chưa có AI Agent (Sales / CSKH…)")
                                        : ui::translateText("Chọn AI Agent")});
  for (const Json& agent : agents) {
    choices.push_back({textForm(agent.value("id", Json())),
                       textForm(agent.value("name", Json())) + " · " + agentRoleLabel(textForm(agent.value("role", Json())))});
  }
  return ui::buildFormDropdown(
      ui::translateText("AI Agent tư vấn"), values->draft.agentId, choices,
      [values, rebuild](const std::string& value) {
        // The handler holds the shared values, not the dropdown, so the choice outlasts the body
        // that rebuild replaces.
        values->draft.agentId = value;
        rebuild();
      },
      ui::translateText("Giọng điệu, kiến thức sản phẩm lấy từ AI Agent (mục AI & Ứng dụng)."));
}

Gtk::Widget* engineTiles(const Json& options, const std::shared_ptr<AutoCallFormValues>& values,
                         const std::function<void()>& rebuild) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  Gtk::Label* caption = ui::makeText(ui::translateText("Bộ máy giọng nói"), 12, 400, "qv-fg-muted");
  caption->set_xalign(0);
  caption->set_margin_bottom(6);
  column->pack_start(*caption, false, false);
  for (const Json& engine : mapListOf(options.is_object() ? options.value("engines", Json()) : Json())) {
    const std::string id = textForm(engine.value("id", Json()));
    const bool realtime = textForm(engine.value("kind", Json())) == "realtime";
    const bool available = engine.value("available", Json()).is_boolean() && engine.value("available", false);
    const std::string title = textForm(engine.value("name", Json())) + (realtime ? " · Realtime" : "");
    // An engine that can be used shows its description, any other its hint.
    const std::string subtitle = textForm(engine.value(available ? "desc" : "hint", Json()));
    Gtk::Widget* tile = ui::buildFormCheckTile(
        title, subtitle, id == values->draft.engine,
        [values, rebuild, id, available](bool) {
          // A tap on an unavailable engine leaves the draft alone, but the rebuild still runs so
          // that the tiles are drawn from the draft again.
          if (available) values->draft.engine = id;
          rebuild();
        },
        realtime ? ui::glyph::sound : ui::glyph::richAi);
    tile->set_name("engine-tile-" + id);
    tile->set_opacity(available ? 1.0 : kUnavailableOpacity);
    column->pack_start(*tile, false, false);
  }
  return column;
}

}  // namespace

std::string agentRoleLabel(const std::string& role) {
  if (role == "sales") return ui::translateText("Tư vấn bán hàng");
  if (role == "aftersale") return ui::translateText("Chăm sóc sau bán");
  if (role == "nurture") return ui::translateText("Nuôi lead");
  if (role == "support") return ui::translateText("Hỗ trợ");
  return ui::translateText("Đa năng");
}

AiCallConfigSection::AiCallConfigSection(std::shared_ptr<AutoCallFormValues> values, std::function<void()> rebuild)
    : values_(std::move(values)), rebuild_(std::move(rebuild)) {
  set_name("ai-call-config");
}

// An error is tested first and hides any answer; with neither, the spinner shows. The controls
// appear only once there is an answer.
Gtk::Widget* AiCallConfigSection::build() {
  const DialerOptionsLoad load = watch(dialerOptionsProvider);
  if (load.error) {
    return withMargin(ui::buildMessageNotice(ui::translateText("Không tải được cấu hình AI: {error}", {{"error", *load.error}})),
                      20);
  }
  if (!load.answer) return withMargin(ui::buildCentredSpinner(22), 20);
  const Json& options = *load.answer;
  ui::FormTextFieldOptions goal;
  goal.lines = 3;
  goal.maxLines = 7;
  goal.hint = ui::translateText(
      "VD: Nhắc lịch hẹn tư vấn, hỏi nhu cầu hiện tại, chốt lịch demo; không báo giá qua điện thoại.");
  goal.help = ui::translateText("AI dùng làm kịch bản; thông tin khách & lịch sử liên hệ được gửi kèm tự động.");
  // Local copies let the handlers capture the shared values and not this section, which is itself
  // replaced on a rebuild.
  auto values = values_;
  auto rebuild = rebuild_;
  // The goal's area works on the shared buffer, so typed text survives a rebuild. The handoff
  // switch changes no other part and needs none.
  return box({readyNotice(options), ui::buildFormSectionHeader(ui::glyph::richAi, ui::translateText("Cấu hình AI")),
              agentDropdown(options, values, rebuild), ui::buildFormGap(), engineTiles(options, values, rebuild),
              ui::buildFormGap(8),
              ui::buildFormTextArea(values->goal, ui::translateText("Mục tiêu cuộc gọi"), goal), ui::buildFormGap(8),
              ui::buildFormSwitchRow(
                  ui::translateText("Chuyển máy cho tôi khi khách muốn gặp người thật"), values->draft.handoff,
                  [values](bool on) { values->draft.handoff = on; }, ui::glyph::callOutgoing,
                  ui::translateText("AI giới thiệu ngắn rồi nối máy sang bạn trên Quorvel"))});
}

Gtk::Widget* buildAutoCallSettingsForm(Scope& scope, const std::shared_ptr<AutoCallFormValues>& values,
                                       const std::function<void()>& rebuild) {
  // A reference for reading during this build; the handlers capture the shared pointer, which
  // keeps the draft alive after it returns.
  DialerSettingsDraft& draft = values->draft;
  std::vector<Gtk::Widget*> parts;
  parts.push_back(ui::buildFormSectionHeader(ui::glyph::autoDial, ui::translateText("Tự động gọi lịch hẹn"), true));
  parts.push_back(ui::buildFormSwitchRow(
      ui::translateText("Tự bấm gọi cho người có lịch hẹn"), draft.enabled,
      [values, rebuild](bool on) {
        values->draft.enabled = on;
        rebuild();
      },
      ui::glyph::phone, ui::translateText("Gọi lần lượt theo giờ hẹn; xong người này tự chuyển sang người tiếp theo")));
  // Switching off removes these two fields but not their values: the draft keeps them, and
  // switching on again brings them back.
  if (draft.enabled) {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_name("autocall-delay");
    // Set before the handler is connected, so filling the field does not count as typing.
    entry->set_text(draft.delay);
    entry->set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
    // Keeps the raw text and does not rebuild, since that would replace the entry under the user's
    // caret. The text becomes a setting only on confirming.
    entry->signal_changed().connect([values, entry] { values->draft.delay = entry->get_text(); });
    ui::FormTextFieldOptions delay;
    delay.suffixText = ui::translateText("giây");
    delay.numeric = true;
    delay.help = ui::translateText("Tính từ lúc kết thúc & lưu kết quả cuộc gọi. 0 = gọi ngay.");
    Gtk::Widget* scopeField = ui::buildFormDropdown(
        ui::translateText("Danh sách gọi"), draft.scope,
        {{"today", ui::translateText("Quá hạn + hôm nay")},
         {"overdue", ui::translateText("Chỉ lịch quá hạn")},
         {"view", ui::translateText("Danh sách đang xem")}},
        [values](const std::string& value) { values->draft.scope = value; });
    parts.push_back(ui::buildFormGap());
    parts.push_back(ui::buildFormTwoColumns(
        ui::buildFormTextField(*entry, ui::translateText("Gọi người tiếp theo sau"), delay), scopeField));
  }
  parts.push_back(ui::buildFormSectionHeader(ui::glyph::person, ui::translateText("Ai thực hiện cuộc gọi")));
  parts.push_back(ui::buildFormOptionCards(
      draft.caller,
      {{"human", ui::glyph::phone, ui::translateText("Nhân viên gọi"),
        ui::translateText("App tự quay số, bạn nói chuyện trực tiếp với khách")},
       {"ai", ui::glyph::richAi, ui::translateText("AI gọi thay"),
        ui::translateText("AI Agent gọi & tư vấn, chuyển máy cho bạn khi cần")}},
      [values, rebuild](const std::string& caller) {
        // The old caller is noted before the new one overwrites it. From human to ai, the next
        // build hands the cards "ai" as current and "human" as shown before.
        values->callerShown = values->draft.caller;
        values->draft.caller = caller;
        rebuild();
      },
      values->callerShown));
  // Brought up to date once the cards are built, so a later rebuild, say from an engine tile, sees
  // "ai" for both and no change of caller.
  values->callerShown = draft.caller;
  if (draft.caller == "ai") {
    // Made only for the AI caller, so the server's options are not watched for a human one. The
    // section gets its scope here, before it is packed into the body.
    auto* section = Gtk::make_managed<AiCallConfigSection>(values, rebuild);
    section->setScope(&scope);
    parts.push_back(ui::buildFormGap());
    parts.push_back(section);
  }
  auto* body = box(parts);
  body->set_name("autocall-settings-form");
  return body;
}

// Returns null, with no dialog, when no scope is found around the widget or its opener.
ui::FormDialog* showDialerSettingsDialog(Gtk::Widget& context) {
  Scope* scope = scopeAroundOrOpener(context);
  if (scope == nullptr) return nullptr;
  // The AI options are read afresh for every dialog.
  scope->invalidate(dialerOptionsProvider);
  auto values = std::make_shared<AutoCallFormValues>();
  // The draft is separate from the stored settings, so leaving the dialog without confirming
  // changes nothing.
  values->draft = DialerSettingsDraft::of(scope->read(dialerSettingsProvider));
  values->goal = Gtk::TextBuffer::create();
  values->goal->set_text(values->draft.goal);
  ui::FormDialogOptions options;
  options.subtitle = ui::translateText("Gọi lần lượt cho khách có lịch hẹn tư vấn — bằng nhân viên hoặc AI");
  options.confirmLabel = ui::translateText("Lưu cài đặt");
  options.width = kDialogWidth;
  // Tall enough for the staff caller's whole form; the AI part scrolls below it.
  options.minHeight = kDialogMinHeight;
  Gtk::Widget* at = &context;
  // The widget may be gone by the time the dialog closes; the plain pointer is used only after
  // this guard says it is alive.
  const WidgetGuard shown(context);
  return ui::showFormDialog(
      context,
      [scope, values](std::function<void()> rebuild) { return buildAutoCallSettingsForm(*scope, values, rebuild); },
      ui::glyph::autoDial,
      [scope, values](std::function<void(std::optional<std::string>)> done) {
        // Works on a copy, so a refusal leaves the open form's draft as it was and the user can
        // correct it.
        DialerSettingsDraft draft = values->draft;
        draft.goal = values->goal->get_text();
        auto settings = draft.settings();
        if (auto* refusal = std::get_if<std::string>(&settings)) {
          done(*refusal);
          return;
        }
        // Saved before done reports success with an empty optional.
        DialerSettingsController::save(*scope, std::get<DialerSettings>(settings));
        done(std::nullopt);
      },
      ui::translateText("Cài đặt gọi tự động"), options,
      [at, shown](bool saved) {
        if (saved && shown.alive()) showCallCenterNotice(*at, ui::translateText("Đã lưu cài đặt gọi tự động"));
      });
}

}  // namespace qv::calls

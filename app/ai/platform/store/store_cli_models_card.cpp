/*
 * Lists job types with their model, level and channel count, and lets the user change a model or
 * split off a further job type. Pressing a row or the split button opens the model dialog; its
 * answer goes through sendModel, which differs between the two only in action, record and success
 * text. The card never edits its own jobTypes_ after a reply: a success calls bumpAiRefresh
 * instead, and a failure just shows the error.
 */
#include "app/ai/platform/store/store_cli_models_card.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/store_cli_model_dialog.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::ai {

using core::translateText;

namespace {

class CliModelsCard : public View {
 public:
  explicit CliModelsCard(std::vector<Json> jobTypes) : jobTypes_(std::move(jobTypes)) {
    setAccessible(*this, translateText("Model cho việc từ hệ thống"), AccessibleRole::panel);
  }

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildRow(const Json& jobType);
  // Sends action for the job type with the dialog's answer; notice on success.
  void sendModel(const std::string& action, const Json& jobType, const std::pair<std::string, std::string>& answer,
                 const std::string& successText);
  void changeJobTypeModel(const Json& jobType);
  void splitJobType(const Json& base);

  std::vector<Json> jobTypes_;
};

Gtk::Widget* CliModelsCard::build() {
  auto* box = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 8, [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 10); },
      ui::Padding{12, 10, 12, 12});
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeText(translateText("Model cho việc từ hệ thống"), 13, 600, {}, true), true, true);
  auto* split = Gtk::make_managed<Gtk::Button>(translateText("Tách thêm loại"));
  split->set_relief(Gtk::RELIEF_NONE);
  // The split starts from the first job type whatever the number of rows. front() needs a
  // non-empty vector, which is the precondition buildCliModelsCard puts on its callers.
  split->signal_clicked().connect([this] { splitJobType(jobTypes_.front()); });
  header->pack_end(*split, false, false);
  box->content().pack_start(*header, false, false);
  box->content().pack_start(*ui::makeWrappedText("Mỗi loại chạy 1 model. Chọn đúng loại cho từng kênh / trợ lý — vd. kênh "
                                                 "chat dùng Haiku, viết bài dùng Opus.",
                                                 12, 400, "qv-fg-muted", 3),
                            false, false);
  // One job type with an empty "cli_model" is enough for the warning, and it is added once below
  // the rows: models "opus" and "" give two rows and one warning.
  bool anyDefault = false;
  for (const Json& jobType : jobTypes_) {
    anyDefault = anyDefault || mapText(jobType, "cli_model").empty();
    box->content().pack_start(*buildRow(jobType), false, false);
  }
  if (anyDefault) {
    auto* warning = ui::makeWrappedText(translateText("«Mặc định máy» = dùng model đang đặt trong Claude Code trên máy "
                                                      "này — nên chọn model cụ thể để kiểm soát hạn mức."),
                                        12, 400, {}, 3);
    ui::setTextColour(*warning, ui::aiColour::waiting);
    box->content().pack_start(*warning, false, false);
  }
  return box;
}

Gtk::Widget* CliModelsCard::buildRow(const Json& jobType) {
  const std::string name = mapText(jobType, "name");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->set_margin_top(4);
  row->set_margin_bottom(4);
  row->pack_start(*ui::makeText(name, 13, 500, {}, true), true, true);
  // The colour follows "cli_model" while the text comes from cliModelLabel, which prefers
  // "cli_model_label". A record with a label but no model therefore shows that label in the
  // waiting colour.
  const bool modelSet = !mapText(jobType, "cli_model").empty();
  row->pack_start(*ui::buildStatusPill(cliModelLabel(jobType),
                                       modelSet ? ui::AppPalette::of(*this).accent : ui::aiColour::waiting, false),
                  false, false);
  // An empty level gets no pill, although cliEffortLabel has a text for it; the row mentions a
  // level only when one was chosen.
  if (const std::string effort = mapText(jobType, "cli_effort"); !effort.empty()) {
    row->pack_start(*ui::buildStatusPill(cliEffortLabel(effort), ui::mutedTextColor(*this), false), false, false);
  }
  if (const long long channels = fieldCount(jobType, "channels"); channels > 0) {
    row->pack_start(*ui::buildStatusPill(std::to_string(channels) + " kênh", ui::aiColour::healthy, false), false, false);
  }
  row->pack_start(*ui::makeIcon(ui::glyph::chevronRight, 16, "qv-fg-muted"), false, false);
  // The record is captured by value, so the handler keeps its own copy and does not depend on the
  // reference passed to buildRow.
  auto* tap = Gtk::make_managed<ui::HoverRegion>(name, AccessibleRole::pushButton,
                                                 [this, jobType] { changeJobTypeModel(jobType); });
  tap->add(*row);
  return tap;
}

// Shared last step of changing and splitting. The answer's first part becomes "cli_model" and its
// second "cli_effort"; both are sent even when empty, so choosing the machine's default sends an
// empty "cli_model" rather than leaving the key out.
void CliModelsCard::sendModel(const std::string& action, const Json& jobType,
                              const std::pair<std::string, std::string>& answer, const std::string& successText) {
  const auto client = scope().read(session::apiClientProvider);
  // Without an API client the request is dropped and no notice appears.
  if (!client) return;
  Scope* scope = &this->scope();
  server::callAiApi(*client, action,
                    Json{{"provider_id", mapText(jobType, "id")}, {"cli_model", answer.first}, {"cli_effort", answer.second}},
                    whileAlive(*this, [this, scope, successText](server::Outcome outcome) {
                      if (!outcome.ok()) {
                        ui::showFloatingNotice(*this, server::errorText(*outcome.failure), true);
                        return;
                      }
                      bumpAiRefresh(*scope);
                      ui::showFloatingNotice(*this, successText);
                    }));
}

void CliModelsCard::changeJobTypeModel(const Json& jobType) {
  showCliModelDialog(*this, jobType, translateText("Lưu"), translateText("Model cho loại này"),
                     whileAlive(*this, [this, jobType](CliModelAnswer answer) {
                       // A cancelled dialog answers nullopt, so nothing is sent.
                       if (answer) sendModel("cli_update", jobType, *answer, translateText("Đã đổi model"));
                     }));
}

// The dialog and the request use different records. The dialog gets the copy from
// splitJobTypeRecord, which starts on "haiku" with no level, while base supplies the "provider_id"
// the new job type is split from. If base lists its own "model_choices" without "haiku", the
// dialog opens in typed mode with "haiku" in the field.
void CliModelsCard::splitJobType(const Json& base) {
  showCliModelDialog(*this, splitJobTypeRecord(base), translateText("Tạo loại"), translateText("Tách thêm loại"),
                     whileAlive(*this, [this, base](CliModelAnswer answer) {
                       if (answer) {
                         sendModel("cli_variant", base, *answer, "Đã tạo loại mới — chọn loại này ở Kênh › Cấu hình › AI");
                       }
                     }));
}

}  // namespace

// The constructor takes its vector by value, so the card owns a copy of the list. The managed
// widget belongs to the container it is added to.
Gtk::Widget* buildCliModelsCard(const std::vector<Json>& jobTypes) { return Gtk::make_managed<CliModelsCard>(jobTypes); }

}  // namespace qv::ai

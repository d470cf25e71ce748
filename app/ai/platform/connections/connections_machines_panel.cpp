// The staff machines that lend their command-line AI of one engine: online ones first, each with
// its owner, model, channels and state, and the menu to test, change the model or the fallback
// AI, or remove it.
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <optional>

#include "app/ai/platform/connections/ai_connections_machines_panel.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/connections/connections_action.h"
#include "app/ai/platform/connections/connections_fallback_dialog.h"
#include "app/ai/platform/connections/connections_machines_rules.h"
#include "app/ai/platform/store/store_cli_model_dialog.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_entry_menu.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "engine/toolkit/toolkit_virtual_list.h"

namespace qv::ai {

using core::translateText;

namespace {

// Past this the list scrolls inside the card, so a company with thousands of machines builds
// only the rows in view.
constexpr int kMachineListMaxHeight = 560;
// Used in three places that must agree: the slot's top margin, the height estimate and the
// scroller's minimum height.
constexpr int kMachineRowGap = 8;
constexpr int kMachineRowHeight = 58;  // a row with its detail line

// Rebuilds its whole content from bootstrap_ and busy_ each time build() runs. A menu choice goes
// to machineMenuAction, which may ask through a dialog first, and then to runMachineAction, which
// marks the machine busy, sends the request and clears the mark when it ends. Both changes of
// busy_ are followed by markDirty(), since the row shows its spinner or its menu only when it is
// built again.
class CompanyMachinesPanel : public View {
 public:
  // The title calls engineName(), which reads app_, so it has to be set in the body, after the
  // members are initialised.
  CompanyMachinesPanel(CatalogApp app, Json bootstrap) : app_(std::move(app)), bootstrap_(std::move(bootstrap)) {
    setAccessible(*this, translateText("Máy chạy {p} trong công ty", {{"p", engineName()}}), AccessibleRole::panel);
  }

 protected:
  Gtk::Widget* build() override;

 private:
  // An app without a command-line engine gives an empty string here, and that goes on to the
  // machine lookup and the display name.
  std::string engine() const { return app_.cliEngine.value_or(std::string()); }
  std::string engineName() const { return cliEngineDisplayName(engine()); }
  Gtk::Widget* buildMachineList(bool canManage, const std::optional<std::string>& deviceId);
  Gtk::Widget* buildRow(const Json& machine, bool canManage, const std::optional<std::string>& deviceId);
  void machineMenuAction(const Json& machine, const std::string& value);
  void runMachineAction(const Json& machine, const std::string& action, Json extra, const std::string& successText);
  void notice(const std::string& text, bool error = false) { ui::showFloatingNotice(*this, text, error); }

  CatalogApp app_;
  Json bootstrap_;
  // A member and not a local of build(), because the list's callbacks index into it long after
  // build() has returned.
  std::vector<Json> machines_;
  // The id of the machine whose action is running, none when idle. It is compared by id, so it
  // still finds its row after a rebuild.
  std::optional<std::string> busy_;
};

// A machine that is off leaves the switch and takes the theme's muted colour, which is why a
// widget is needed as context.
ui::AppColor machineDotColour(const Json& machine, const Gtk::Widget& context) {
  switch (machineTone(machine)) {
    case MachineTone::online:
      return ui::aiColour::healthy;
    case MachineTone::notTakingJobs:
      return ui::aiColour::waiting;
    case MachineTone::off:
      break;
  }
  return ui::mutedTextColor(context);
}

Gtk::Widget* CompanyMachinesPanel::build() {
  // Filled before anything else, as the header's count and the list callbacks below read it.
  machines_ = companyMachines(bootstrap_, engine());
  const std::vector<Json>& machines = machines_;
  const bool canManage = mapFlag(bootstrap_, "can_manage");
  const auto appState = scope().read(core::authStoreProvider);
  // Stays empty when there is no auth store, so the row check gets no device id instead of an
  // empty one.
  const std::optional<std::string> deviceId =
      appState ? std::optional<std::string>(appState->deviceId()) : std::nullopt;
  auto* card = Gtk::make_managed<AiCard>(18);
  auto& box = card->content();
  box.set_spacing(8);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*ui::makeIcon(ui::glyph::aiMachines, 16, "qv-fg-muted"), false, false);
  header->pack_start(*ui::makeText(translateText("Máy chạy {p} trong công ty", {{"p", engineName()}}), 14, 600, {}, true),
                     false, true);
  if (!machines.empty()) {
    const MachinesCount count = machinesOnlineCount(machines);
    header->pack_start(
        *ui::buildStatusPill(count.text, count.anyOnline ? ui::aiColour::healthy : ui::mutedTextColor(*this)), false,
        false);
  }
  box.pack_start(*header, false, false);
  box.pack_start(*ui::makeWrappedText("Mỗi nhân viên kết nối CLI trên máy mình. Chọn máy cho từng kênh ở Kênh › Cấu hình › "
                                      "AI — kênh chi nhánh nào dùng máy chi nhánh đó.",
                                      12.5, 400, "qv-fg-muted", 3),
                 false, false);
  if (machines.empty()) {
    box.pack_start(*ui::makeWrappedText(translateText("Chưa có máy nào. Kết nối ở thẻ bên trên để máy này là máy đầu tiên."),
                                        13, 400, "qv-fg-muted", 3),
                   false, false);
  }
  // The list is built only when there is a machine: its minimum height subtracts one from an
  // unsigned count, which would wrap round at zero.
  if (!machines.empty()) box.pack_start(*buildMachineList(canManage, deviceId), false, false);
  return card;
}

// Gives the virtual list callbacks that create, fill, measure and identify rows by index, and
// wraps it in a scroller that grows with its content up to the maximum height. The callbacks copy
// canManage and deviceId because they run after this call has ended.
Gtk::Widget* CompanyMachinesPanel::buildMachineList(bool canManage, const std::optional<std::string>& deviceId) {
  VirtualListRows rows;
  rows.create = [](int) -> Gtk::Widget* { return Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0); };
  rows.bind = [this, canManage, deviceId](Gtk::Widget& widget, std::size_t index) {
    auto& slot = static_cast<Gtk::Box&>(widget);
    // A slot can be bound again to another index, so its former row is deleted first; otherwise
    // rows would pile up in it. get_children() returns a separate list, so deleting while looping
    // does not disturb the iteration.
    for (Gtk::Widget* child : slot.get_children()) delete child;
    slot.set_margin_top(index ? kMachineRowGap : 0);
    slot.pack_start(*buildRow(machines_[index], canManage, deviceId), false, false);
    // Widgets made after the panel was shown start hidden in GTK 3, so each newly bound row has to
    // be shown here.
    slot.show_all();
  };
  // Follows the margin set in bind: 58 px for the first row and 66 px for each later one.
  rows.estimateHeight = [](std::size_t index) { return kMachineRowHeight + (index ? kMachineRowGap : 0); };
  rows.idOf = [this](std::size_t index) { return mapText(machines_[index], "id"); };
  auto* list = Gtk::make_managed<VirtualList>(machines_.size(), std::move(rows));
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(kMachineListMaxHeight);
  // Columns that hand out their minimum heights would squeeze the list to nothing.
  const std::size_t count = machines_.size();
  // Three machines ask for 3 * 58 + 2 * 8 = 190 px. Eight ask for 520 px, and nine would need 586
  // px, so from there on the minimum is 560 px and the rest scrolls.
  scroller->set_min_content_height(static_cast<int>(std::min<std::size_t>(
      kMachineListMaxHeight, count * kMachineRowHeight + (count - 1) * kMachineRowGap)));
  scroller->add(*list);
  return scroller;
}

// Puts the pills after the name in a fixed order: this machine, model, channels. The row's end
// then gets either the spinner or the menu, never both.
Gtk::Widget* CompanyMachinesPanel::buildRow(const Json& machine, bool canManage,
                                            const std::optional<std::string>& deviceId) {
  const std::string id = mapText(machine, "id");
  const std::string name = mapText(machine, "device_name");
  const ConnectionRow parts = buildConnectionRow(*this, name, machineDotColour(machine, *this));
  auto* row = parts.row;
  auto* title = parts.title;
  auto* text = parts.text;
  if (isThisMachine(machine, deviceId)) {
    title->pack_start(*ui::buildStatusPill(translateText("Máy này"), ui::AppPalette::of(*this).accent, false), false, false);
  }
  // A machine without a chosen model still gets its pill, but in the waiting colour to draw the
  // eye.
  const bool modelSet = !mapText(machine, "cli_model").empty();
  title->pack_start(
      *ui::buildStatusPill(cliModelLabel(machine), modelSet ? ui::mutedTextColor(*this) : ui::aiColour::waiting, false),
      false, false);
  if (const long long channels = fieldCount(machine, "channels"); channels > 0) {
    title->pack_start(*ui::buildStatusPill(std::to_string(channels) + " kênh", ui::aiColour::healthy, false), false, false);
  }
  if (const std::string detail = machineDetailLine(machine); !detail.empty()) {
    text->pack_start(*ui::makeText(detail, 12, 400, "qv-fg-muted-text", true), false, false);
  }
  // An empty busy_ equals no id, so idle rows pass on to the menu. The early return leaves a busy
  // row without a menu, so no second action can be started from it.
  if (busy_ == id) {
    row->content().pack_end(*buildRowSpinner(), false, false);
    return row;
  }
  std::vector<ui::MenuEntry> entries;
  bool divider = false;
  for (const std::string& value : machineMenuValues(machine, canManage)) {
    if (value == "-") {
      // The separator is no entry of its own: it is remembered and handed to the delete entry, so
      // it has an effect only when it comes before "delete" in the values.
      divider = true;
    } else if (value == "test") {
      entries.push_back({value, ui::glyph::send, translateText("Gửi thử"), false, false});
    } else if (value == "model") {
      entries.push_back({value, ui::glyph::aiTerminal, translateText("Đổi model"), false, false});
    } else if (value == "fallback") {
      entries.push_back({value, ui::glyph::aiShield, translateText("AI dự phòng"), false, false});
    } else if (value == "delete") {
      entries.push_back({value, ui::glyph::close, translateText("Gỡ máy này"), true, divider});
    }
  }
  // Both callbacks own copies of their data, because the menu is used after this function returns
  // and machine is only a reference to the caller's element.
  auto* menu = ui::buildActionMenuButton([entries] { return entries; },
                                         [this, machine](const std::string& value) { machineMenuAction(machine, value); },
                                         translateText("Thêm"));
  menu->set_valign(Gtk::ALIGN_CENTER);
  row->content().pack_end(*menu, false, false);
  return row;
}

// Maps a menu value to its request; a value that matches no branch does nothing. The dialogs
// answer later, so their callbacks copy the machine and are wrapped in whileAlive, which drops the
// answer if the panel has gone by then.
void CompanyMachinesPanel::machineMenuAction(const Json& machine, const std::string& value) {
  if (value == "test") {
    // The success text is empty because a test's reply brings its own result, shown as the prefix
    // and the latency.
    runMachineAction(machine, "test", Json::object(), std::string());
  } else if (value == "model") {
    showCliModelDialog(*this, machine, translateText("Lưu"), translateText("Model cho máy này"),
                       whileAlive(*this, [this, machine](CliModelAnswer answer) {
                         if (!answer) return;
                         runMachineAction(machine, "cli_update",
                                          Json{{"cli_model", answer->first}, {"cli_effort", answer->second}},
                                          translateText("Đã đổi model"));
                       }));
  } else if (value == "fallback") {
    const std::string current = mapText(machine, "fallback_provider_id");
    showMachineFallbackDialog(*this, activeServerProviders(bootstrap_), current,
                              whileAlive(*this, [this, machine, current](std::optional<std::string> chosen) {
                                // Dismissing the dialog or choosing the same AI again sends
                                // nothing. An empty id is a real choice, the system default, so
                                // going from "7" to it is sent.
                                if (!chosen || *chosen == current) return;
                                runMachineAction(machine, "cli_update", Json{{"fallback_provider_id", *chosen}},
                                                 translateText("Đã đổi AI dự phòng"));
                              }));
  } else if (value == "delete") {
    runMachineAction(machine, "delete", Json{{"force", true}}, translateText("Đã gỡ máy khỏi hệ thống"));
  }
}

// busy_ is set before the request because done may run at once when there is no client; set
// afterwards, it would never be cleared and the spinner would stay.
void CompanyMachinesPanel::runMachineAction(const Json& machine, const std::string& action, Json extra,
                                            const std::string& successText) {
  busy_ = mapText(machine, "id");
  markDirty();
  runConnectionAction(*this, scope(), {mapText(machine, "id"), action, std::move(extra), successText, "Máy trả lời tốt · "},
                      [this](std::optional<std::string> failure) {
                        // runConnectionAction has already shown the success and test notices, so
                        // only a failed request is reported here. The busy mark is cleared in both
                        // cases, which brings the menu back.
                        if (failure) notice(*failure, true);
                        busy_.reset();
                        markDirty();
                      });
}

}  // namespace

// The panel takes its own copies of app and bootstrap, so the caller's objects may go away after
// this call. New data therefore needs a new panel.
Gtk::Widget* buildCompanyMachinesPanel(const CatalogApp& app, const Json& bootstrap) {
  return Gtk::make_managed<CompanyMachinesPanel>(app, bootstrap);
}

}  // namespace qv::ai

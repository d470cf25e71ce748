// "{name} trên máy này": whether this machine's command-line AI was found and passed its test,
// the install command when it is missing, the switch that takes AI jobs from the server, what
// the worker did, the job types, and the handbook, activity and disconnect actions.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <map>
#include <set>

#include "app/ai/platform/activity/activity_handbook_dialog.h"
#include "app/ai/platform/connections/ai_view_pieces.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/ai/platform/store/ai_store_local_cli_card.h"
#include "app/ai/platform/store/ai_store_section.h"
#include "app/ai/platform/store/store_cli_models_card.h"
#include "app/ai/platform/store/store_job_types.h"
#include "app/ai/platform/worker/ai_worker_cli_args.h"
#include "app/ai/platform/worker/ai_worker_holders.h"
#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_ai.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_ai.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/clock/platform_clock.h"

namespace qv::ai {

using core::translateText;

namespace {

constexpr const char* kMonospace = "Menlo, Consolas, monospace";

class LocalCliCard;
// The card is built anew whenever its check changes, which a test does midway: the running tests
// and the card now shown of each engine outlive any one card.
std::set<std::string>& testingEngines() {
  // Holds the engines whose test is running. testConnection inserts the engine and its completion
  // removes it, and buildActions reads the set to decide whether to show the spinner.
  static std::set<std::string> engines;
  return engines;
}
std::map<std::string, LocalCliCard*>& shownCards() {
  // Maps an engine to the card now shown for it. The pointers own nothing: a card enters itself in
  // its constructor and takes itself out in its destructor.
  static std::map<std::string, LocalCliCard*> cards;
  return cards;
}

// The worker's state changes with every job it takes; only these small views follow it, so a
// press on the card's buttons is never lost to a rebuild of the whole card.
class WorkerDot : public View {
 public:
  explicit WorkerDot(bool takesJobs) : takesJobs_(takesJobs) { set_valign(Gtk::ALIGN_CENTER); }

 protected:
  Gtk::Widget* build() override {
    // watch is reached only when takesJobs_ is true. Otherwise the dot is muted whatever the
    // worker does, and it has no need to follow the worker's state.
    const bool taking = takesJobs_ && !watch(aiWorkerProvider).paused;
    return Gtk::make_managed<StatusDot>(taking ? ui::aiColour::healthy : ui::mutedTextColor(*this), 8);
  }

 private:
  bool takesJobs_;
};

// Shows the channel count from the registration next to the worker's live counters. The count is
// fixed for the life of this view, while done, busy, failed and message are read again at each
// build.
class WorkerPills : public View {
 public:
  explicit WorkerPills(Json registration) : registration_(std::move(registration)) {}

 protected:
  Gtk::Widget* build() override {
    const AiWorkerStatus status = watch(aiWorkerProvider);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    auto* pills = Gtk::make_managed<ui::WrapRow>(6, 6);
    const long long channels = fieldCount(registration_, "channels");
    // A missing or non-numeric "channels" field reads as 0 and lands here too. With 2 channels, 3
    // jobs done, 1 failed and one being written, the row holds four pills; the counters at zero
    // get none.
    if (channels < 1) {
      pills->add(*ui::buildStatusPill("Chưa gắn kênh nào", ui::mutedTextColor(*this), false));
    } else {
      pills->add(*ui::buildStatusPill("Đang trả lời " + std::to_string(channels) + " kênh", ui::aiColour::healthy, false));
    }
    if (status.done > 0) {
      pills->add(*ui::buildStatusPill(translateText("Đã xử lý {done} việc", {{"done", std::to_string(status.done)}}),
                                      ui::aiColour::produced, false));
    }
    if (status.busy) pills->add(*ui::buildStatusPill(translateText("Đang viết…"), ui::aiColour::waiting, true));
    if (status.failed > 0) {
      pills->add(*ui::buildStatusPill(translateText("{failed} lỗi", {{"failed", std::to_string(status.failed)}}),
                                      ui::aiColour::failing, false));
    }
    box->pack_start(*pills, false, false);
    // The message is optional and may also be present but empty; neither case adds a line below
    // the pills.
    if (status.message && !status.message->empty()) {
      box->pack_start(*ui::makeWrappedText(*status.message, 12, 400, "qv-fg-alert", 2), false, false);
    }
    return box;
  }

 private:
  Json registration_;
};

// One engine's card. What it shows depends on two predicates over check_: found, meaning the check
// has a path, and connected, meaning it also passed. Header, description and actions each branch
// on the same two, so a new state has to be handled in all three. app_, check_ and bootstrap_ are
// the card's own copies.
class LocalCliCard : public View {
 public:
  LocalCliCard(CatalogApp app, std::optional<CliCheck> check, Json bootstrap)
      : app_(std::move(app)), check_(std::move(check)), bootstrap_(std::move(bootstrap)) {
    // A later card for the same engine overwrites the earlier entry, so the map points at the
    // newest one.
    shownCards()[engine()] = this;
    setAccessible(*this, title(), AccessibleRole::panel);
  }
  ~LocalCliCard() override {
    auto it = shownCards().find(engine());
    // The pointer comparison covers a replacement built before the old card is destroyed. Card A
    // registers, card B overwrites the entry, then A goes away: the entry is B's and must stay, or
    // a finishing test would find no card to report to.
    if (it != shownCards().end() && it->second == this) shownCards().erase(it);
  }

  void testConnection();
  void copyCliInstallCommand();
  void toggleLocalCliWorker(bool on);
  void disconnectLocalCli();
  void openCliHandbook();

 protected:
  Gtk::Widget* build() override;

 private:
  // An app without cliEngine gives an empty engine id, for which cliInstallCommand returns an
  // empty line.
  std::string engine() const { return app_.cliEngine.value_or(std::string()); }
  std::string displayName() const { return cliEngineDisplayName(engine()); }
  std::string title() const { return translateText("{name} trên máy này", {{"name", displayName()}}); }
  // A check without a path, or with an empty one, counts as not found. When this is true check_
  // and its path can be dereferenced, and the methods below rely on that.
  bool found() const { return check_ && check_->path && !check_->path->empty(); }
  // Passing the test is not enough without a path. The error text plays no part here, so a check
  // with ok set is connected even if it carries an error.
  bool connected() const { return found() && check_->ok; }
  std::optional<std::string> deviceId() {
    // Without a signed-in state there is no device id; localCliJobTypes then returns nothing and
    // the card behaves as if this machine were not registered.
    const auto state = scope().read(core::authStoreProvider);
    return state ? std::optional<std::string>(state->deviceId()) : std::nullopt;
  }
  Gtk::Widget* buildHeader();
  Gtk::Widget* buildDescription();
  Gtk::Widget* buildWorkerSection(bool enabled, const std::vector<Json>& jobTypes);
  Gtk::Widget* buildActions();
  void notice(const std::string& text, bool error = false) { ui::showFloatingNotice(*this, text, error); }

  CatalogApp app_;
  std::optional<CliCheck> check_;
  Json bootstrap_;
};

Gtk::Widget* LocalCliCard::build() {
  // Until the setting has a value the switch is shown as off.
  const bool enabled = watch(aiWorkerEnabledProvider).value_or(false);
  const std::vector<Json> jobTypes = localCliJobTypes(bootstrap_, engine(), deviceId());
  auto* card = Gtk::make_managed<AiCard>(18);
  auto& box = card->content();
  box.set_spacing(12);
  box.pack_start(*buildHeader(), false, false);
  box.pack_start(*buildDescription(), false, false);
  // The switch, the worker's pills and the model list depend on a CLI that passed its test, so
  // they disappear as soon as the check is missing or failed.
  if (connected()) box.pack_start(*buildWorkerSection(enabled, jobTypes), false, false);
  box.pack_start(*buildActions(), false, false);
  return card;
}

Gtk::Widget* LocalCliCard::buildHeader() {
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 0, ui::tintedLook(app_.brandColor, 0.14, 10),
                                                 ui::Padding{9, 9, 9, 9});
  const bool nearBlack = app_.brandColor == ui::aiConnect::nearBlackBrand;
  auto* icon = ui::makeIcon(ui::glyph::aiTerminal, 20);
  // A near-black brand colour is replaced by the muted text colour on the icon alone; the tile
  // behind it is still tinted with the brand colour.
  ui::setTextColour(*icon, nearBlack ? ui::mutedTextColor(*this) : app_.brandColor);
  tile->content().pack_start(*icon, false, false);
  tile->set_valign(Gtk::ALIGN_CENTER);
  header->pack_start(*tile, false, false);
  auto* text = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  text->pack_start(*ui::makeText(title(), 15, 600, {}, true), false, false);
  // The machine name comes first, then the version if the CLI was found, then the time of the
  // check, which appears even when nothing was found. joinShownParts skips the empty parts, so a
  // machine without a name leaves no leading separator.
  std::vector<std::string> parts{machineName()};
  if (found() && check_->version) parts.push_back(*check_->version);
  if (check_ && check_->checkedAt) parts.push_back("kiểm tra " + ui::relativeTimeText(*check_->checkedAt, nowMillis()));
  text->pack_start(*ui::makeText(joinShownParts(parts), 12, 400, "qv-fg-muted", true), false, false);
  header->pack_start(*text, true, true);
  // The four states are tested from the strongest down, with "not found" as the starting value. A
  // found CLI whose test failed has an error and shows as failing; one that has a path but neither
  // success nor error is still waiting for its first test.
  std::string pill = translateText("Chưa tìm thấy");
  ui::AppColor colour = ui::mutedTextColor(*this);
  if (connected()) {
    pill = translateText("Đã kết nối");
    colour = ui::aiColour::healthy;
  } else if (found() && check_->error) {
    pill = translateText("Lỗi");
    colour = ui::aiColour::failing;
  } else if (found()) {
    pill = translateText("Chờ kết nối");
    colour = ui::aiColour::waiting;
  }
  auto* status = ui::buildStatusPill(pill, colour);
  status->set_valign(Gtk::ALIGN_CENTER);
  header->pack_end(*status, false, false);
  return header;
}

// Explains the state that the header's pill names. A found but unconnected CLI shows its error or
// an invitation to connect, plus the path that was found; a missing one shows the install line
// with a copy button.
Gtk::Widget* LocalCliCard::buildDescription() {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  if (connected()) {
    box->pack_start(*ui::makeWrappedText(translateText("CLI chạy ngay trên máy này bằng tài khoản đã đăng nhập trong {name} — "
                                                       "không cần API key, hạn mức theo gói của bạn.",
                                                       {{"name", displayName()}}),
                                         13, 400, "qv-fg-muted", 3),
                    false, false);
  } else if (found()) {
    if (check_->error) {
      box->pack_start(*ui::makeWrappedText(*check_->error, 13, 400, "qv-fg-alert", 4), false, false);
    } else {
      box->pack_start(*ui::makeWrappedText(translateText("Đã tìm thấy {name} — bấm \"Kết nối\" để chạy thử một câu ngắn.",
                                                         {{"name", displayName()}}),
                                           13, 400, "qv-fg-muted", 3),
                      false, false);
    }
    // found() holds in this branch, so the path exists and is not empty.
    auto* path = ui::makeText(*check_->path, 12, 400, "qv-fg-muted", true);
    ui::setFont(*path, 12, 400, kMonospace);
    box->pack_start(*path, false, false);
  } else {
    box->pack_start(*ui::makeWrappedText("Chưa tìm thấy " + displayName() +
                                             " trên máy này. Cài theo lệnh bên dưới rồi bấm \"Tìm lại\".",
                                         13, 400, "qv-fg-muted", 3),
                    false, false);
    auto* install = Gtk::make_managed<ui::PaintedBox>(
        Gtk::ORIENTATION_HORIZONTAL, 10, [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 8); },
        ui::Padding{12, 10, 10, 10});
    auto* command = ui::makeWrappedText(cliInstallCommand(engine()), 12.5, 400, {}, 3);
    ui::setFont(*command, 12.5, 400, kMonospace);
    // The label shows the whole install line, including the login hint after the arrow, and can be
    // selected by hand. The button next to it copies just the command before the arrow.
    command->set_selectable(true);
    command->set_xalign(0);
    install->content().pack_start(*command, true, true);
    auto* copy = ui::buildCompactActionButton(translateText("Chép lệnh"), [this] { copyCliInstallCommand(); }, false,
                                              ui::glyph::copy);
    copy->set_valign(Gtk::ALIGN_CENTER);
    install->content().pack_end(*copy, false, false);
    box->pack_start(*install, false, false);
  }
  return box;
}

Gtk::Widget* LocalCliCard::buildWorkerSection(bool enabled, const std::vector<Json>& jobTypes) {
  // The first job type stands for this machine's registration: its name goes into the hint and its
  // channel count into the pills. The models card below gets the whole list.
  const std::optional<Json> registration = jobTypes.empty() ? std::nullopt : std::optional<Json>(jobTypes.front());
  auto* section = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 8, [this](const ui::AppPalette&) { return ui::panelDecoration(*this, 10); },
      ui::Padding{12, 10, 12, 12});
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The dot needs both the switch and a registration. With the switch on but no job type listed it
  // stays muted, in line with the hint that still asks to register.
  head->pack_start(*Gtk::make_managed<WorkerDot>(enabled && registration), false, false);
  head->pack_start(*ui::makeText(translateText("Nhận việc AI từ hệ thống"), 13.5, 600, {}, true), true, true);
  auto* toggle = Gtk::make_managed<ui::CompactSwitch>(
      enabled, [this](bool on) { toggleLocalCliWorker(on); }, std::nullopt,
      translateText("Nhận việc AI từ hệ thống"));
  toggle->set_valign(Gtk::ALIGN_CENTER);
  head->pack_end(*toggle, false, false);
  section->content().pack_start(*head, false, false);
  std::string hint;
  // The missing registration is tested before the switch, because the other two hints only make
  // sense for a machine the server already lists.
  if (!registration) {
    hint = "Bật để đăng ký máy này lên hệ thống: kênh chat, trợ lý, viết bài trên web đều chọn được \"" + displayName() +
           " · máy " + machineName() + "\".";
  } else if (enabled) {
    hint = "Kênh nào chọn \"" + mapText(*registration, "name") +
           "\" ở Kênh › Cấu hình › AI sẽ được trả lời bằng CLI trên máy này khi Quorvel đang mở. Máy tắt / đóng Quorvel → hệ "
           "thống tự dùng AI dự phòng.";
  } else {
    hint = "Đang tắt — hệ thống dùng AI dự phòng cho các kênh đã chọn máy này.";
  }
  section->content().pack_start(*ui::makeWrappedText(hint, 12, 400, "qv-fg-muted", 4), false, false);
  if (registration) {
    section->content().pack_start(*Gtk::make_managed<WorkerPills>(*registration), false, false);
    // The registration check also keeps the promise buildCliModelsCard asks for, since a
    // registration exists exactly when jobTypes is not empty.
    section->content().pack_start(*buildCliModelsCard(jobTypes), false, false);
  }
  return section;
}

Gtk::Widget* LocalCliCard::buildActions() {
  auto* row = Gtk::make_managed<ui::WrapRow>(8, 8);
  // The running test is looked up in the shared set rather than in a member, so a card built while
  // the test runs shows the spinner too instead of an active button.
  const bool testing = testingEngines().contains(engine());
  Gtk::Button* main = nullptr;
  if (testing) {
    main = Gtk::make_managed<Gtk::Button>();
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    content->pack_start(*spinner, false, false);
    content->pack_start(*ui::makeText(translateText("Đang chạy thử…"), 13, 500), false, false);
    main->add(*content);
    main->set_sensitive(false);
    setAccessible(*main, translateText("Đang chạy thử…"), AccessibleRole::pushButton);
  } else {
    // The three labels start the same action, testConnection; only the wording follows the state.
    const std::string label = connected() ? translateText("Kiểm tra lại")
                              : found()   ? translateText("Kết nối")
                                          : translateText("Tìm lại");
    main = ui::buildCompactActionButton(label, [this] { testConnection(); }, !connected());
  }
  row->add(*main);
  // The activity and disconnect buttons appear only when connected, whereas the handbook between
  // them is offered in each state.
  if (connected()) {
    row->add(*ui::buildCompactActionButton(translateText("Xem hoạt động"), [this] { selectAiHubSection(*this, "activity"); },
                                           false, ui::glyph::aiActivity));
  }
  row->add(*ui::buildCompactActionButton(translateText("Cẩm nang AI"), [this] { openCliHandbook(); }, false,
                                         ui::glyph::knowledge));
  if (connected()) {
    auto* disconnect = Gtk::make_managed<Gtk::Button>(translateText("Ngắt kết nối"));
    disconnect->set_relief(Gtk::RELIEF_NONE);
    ui::setColourClass(*disconnect, "qv-fg-alert");
    disconnect->signal_clicked().connect([this] { disconnectLocalCli(); });
    row->add(*disconnect);
  }
  return row;
}

// Runs one test per engine at a time and reports to whichever card is shown when it ends. The
// result is not written into check_ here; a changed check arrives with a new card.
void LocalCliCard::testConnection() {
  const std::string engine = this->engine();
  // insert reports false when the engine is already in the set, so a second call during a running
  // test ends here without starting another.
  if (!testingEngines().insert(engine).second) return;
  // The rebuild comes after the insert, so buildActions finds the engine in the set and shows the
  // spinner.
  markDirty();
  const std::string name = displayName();
  // The callback captures the engine and name by value and not this, because the card that started
  // the test may be gone when it ends.
  testCliConnection(scope(), engine, [engine, name](CliCheck check) {
    // Removed before anything else, so the engine can be tested again even when no card is shown,
    // and the rebuild below gets an active button back.
    testingEngines().erase(engine);
    auto it = shownCards().find(engine);
    // With no card for this engine there is nowhere to show a notice, so the outcome passes
    // silently.
    if (it == shownCards().end()) return;
    LocalCliCard* card = it->second;
    card->markDirty();
    if (check.ok) {
      card->notice("Đã kết nối " + name + " — máy này sẵn sàng nhận việc AI");
    } else {
      card->notice(check.error.value_or(translateText("Không kết nối được")), true);
    }
  });
}

void LocalCliCard::copyCliInstallCommand() {
  Gtk::Clipboard::get()->set_text(cliInstallCommandToCopy(cliInstallCommand(engine())));
  notice(translateText("Đã chép lệnh cài"));
}

void LocalCliCard::toggleLocalCliWorker(bool on) {
  Scope* scope = &this->scope();
  // Turning on has two paths. If the server lists no job type for this machine, the machine is
  // registered first and this method returns without calling setAiWorkerEnabled itself. Turning
  // off, or turning on with a job type present, just stores the switch.
  if (on && localCliJobTypes(bootstrap_, engine(), deviceId()).empty()) {
    registerCli(*scope, engine(), check_ ? check_->version : std::nullopt,
                whileAlive(*this, [this](std::optional<std::string> error) {
                  if (error) {
                    notice(*error, true);
                    markDirty();  // the switch goes back to what is stored
                  }
                }));
    return;
  }
  setAiWorkerEnabled(*scope, on);
}

// Asks for confirmation, then forgets the stored check and deletes the registration on the server
// if there is one. The registration is looked up before the dialog opens and captured by value, so
// the entry deleted is the one the question was about.
void LocalCliCard::disconnectLocalCli() {
  const std::vector<Json> jobTypes = localCliJobTypes(bootstrap_, engine(), deviceId());
  const std::optional<Json> registration = jobTypes.empty() ? std::nullopt : std::optional<Json>(jobTypes.front());
  const long long channels = registration ? fieldCount(*registration, "channels") : 0;
  const std::string name = displayName();
  // The question depends on what is at stake: with 3 channels it says that those 3 will move to
  // the system's default AI, and with none it says that the CLI keeps its login.
  const std::string body =
      channels < 1 ? translateText("Quorvel thôi dùng {p} trên máy này. CLI vẫn giữ đăng nhập trong Terminal.", {{"p", name}})
                   : "Đang có " + std::to_string(channels) +
                         " kênh dùng CLI trên máy này để trả lời khách. Ngắt xong các kênh đó chuyển sang AI mặc định của hệ "
                         "thống.";
  ui::showConfirmDialog(
      *this, translateText("Ngắt {p}?", {{"p", name}}), body,
      whileAlive(*this, [this, registration, name](bool confirmed) {
        if (!confirmed) return;
        Scope* scope = &this->scope();
        const std::string engine = this->engine();
        // Forgets the check and tells the server; the notice says the machine is off only when the
        // server no longer lists it.
        auto finish = [this, scope, engine, name](std::optional<std::string> failure) {
          saveCliCheck(*scope, engine, std::nullopt);
          bumpAiRefresh(*scope);
          if (failure) {
            notice(*failure, true);
          } else {
            notice(translateText("Đã ngắt {p} khỏi Quorvel", {{"p", name}}));
          }
        };
        const auto client = scope->read(session::apiClientProvider);
        if (!registration || !client) {
          finish(std::nullopt);
          return;
        }
        server::callAiApi(*client, "delete", Json{{"provider_id", mapText(*registration, "id")}, {"force", true}},
                          whileAlive(*this, [finish](server::Outcome outcome) {
                            // Translates the outcome into finish's convention, where nullopt means
                            // success and a text is the error to show.
                            finish(outcome.ok() ? std::nullopt
                                                : std::optional<std::string>(server::errorText(*outcome.failure)));
                          }));
      }),
      translateText("Ngắt kết nối"), true, translateText("Thôi"));
}

// The ai:: prefix is needed: inside the class the plain name finds this member, which hides the
// free function of the same name.
void LocalCliCard::openCliHandbook() { ai::openCliHandbook(*this, scope().read(session::apiClientProvider), engine()); }

}  // namespace

// The arguments are copied into the card, so the caller's app, check and bootstrap need not
// outlive the call.
Gtk::Widget* buildLocalCliCard(const CatalogApp& app, const std::optional<CliCheck>& check, const Json& bootstrap) {
  return Gtk::make_managed<LocalCliCard>(app, check, bootstrap);
}

}  // namespace qv::ai

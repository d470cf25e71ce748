#include "app/approvals/connector/connector_token_settings_dialog.h"

#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/approvals/connector/connector_base_dialog.h"
#include "app/approvals/connector/connector_pkcs11_scan.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/core/core_desktop_pick.h"
#include "app/core/core_text_trim.h"
#include "app/core/core_translate.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::connector {

namespace {

using core::translateText;

constexpr const char* kPathFont = "DejaVu Sans Mono, monospace";
constexpr int kResultRowHeight = 26;

void writeInOrder(store::SettingsDao& settings, std::shared_ptr<std::vector<std::pair<std::string, std::string>>> values,
                  std::size_t next, std::function<void(bool)> done) {
  if (next == values->size()) return done(true);
  const auto [key, value] = (*values)[next];
  settings.write(key, value, [&settings, values, next, done](db::DbOutcome<store::Count> written) {
    if (!written.ok()) {
      g_warning("[connector] token settings not written: %s", written.error().c_str());
      return done(false);
    }
    writeInOrder(settings, values, next + 1, done);
  });
}

class TokenSettingsBody : public View {
 public:
  explicit TokenSettingsBody(std::vector<std::string> roots) : roots_(std::move(roots)) {}
  void setClose(std::function<void()> close) { close_ = std::move(close); }
  ~TokenSettingsBody() override = default;

 protected:
  Gtk::Widget* build() override;

 private:
  void scan();
  void save();
  Gtk::Widget* libraryField();
  Gtk::Widget* scanRow();
  Gtk::Widget* scanResults();

  std::vector<std::string> roots_;
  std::function<void()> close_;
  // Keyed, so typed text survives every rebuild; set by each build.
  Gtk::Entry* url_ = nullptr;
  Gtk::Entry* library_ = nullptr;
  Gtk::Entry* python_ = nullptr;
  bool autostart_ = true;
  bool filled_ = false;
  bool scanning_ = false;
  bool saving_ = false;
  std::optional<std::vector<std::string>> results_;
  Gtk::Box* resultsList_ = nullptr;  // inside the keyed results scroller
  std::optional<std::string> error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

Gtk::Widget* TokenSettingsBody::build() {
  const signing::LocalSignerLoad load = watch(signing::localSignerProvider);
  url_ = &keyed<Gtk::Entry>("url");
  library_ = &keyed<Gtk::Entry>("library");
  python_ = &keyed<Gtk::Entry>("python");
  if (!filled_ && load.signer) {
    // Once: later reloads never overwrite what the user typed.
    filled_ = true;
    url_->set_text(load.signer->url);
    library_->set_text(load.signer->pkcs11Lib);
    python_->set_text(load.signer->python);
    autostart_ = load.signer->autostart;
  }
  auto* page = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 14, ui::surfaceCardLook(12),
                                                 ui::Padding{20, 18, 20, 18});
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  header->pack_start(*ui::makeColouredIcon(ui::glyph::usbToken, 22, ui::status::warning), false, false);
  auto* title = ui::makeText(translateText("Cấu hình USB Token"), 16, 700);
  title->set_xalign(0);
  header->pack_start(*title, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->signal_clicked().connect([this] { close_(); });
  header->pack_end(*close, false, false);
  page->content().pack_start(*header, false, false);

  page->content().pack_start(*libraryField(), false, false);
  page->content().pack_start(*scanRow(), false, false);
  if (results_ && !results_->empty()) page->content().pack_start(*scanResults(), false, false);

  ui::FormTextFieldOptions urlOptions;
  urlOptions.hint = signing::kDefaultBridgeUrl;
  url_->set_name("token-settings-url");
  page->content().pack_start(*ui::buildFormTextField(*url_, translateText("Địa chỉ Tessavo"), urlOptions), false, false);
  ui::FormTextFieldOptions pythonOptions;
  pythonOptions.hint = translateText("để trống = python3 / venv của app");
  python_->set_name("token-settings-python");
  page->content().pack_start(*ui::buildFormTextField(*python_, translateText("Python (tuỳ chọn)"), pythonOptions), false,
                             false);
  page->content().pack_start(
      *ui::buildFormSwitchRow(translateText("Tự chạy Tessavo khi mở app"), autostart_,
                              [this](bool on) { autostart_ = on; }, std::nullopt,
                              translateText("Cắm token là ký được ngay, không cần mở gì thêm.")),
      false, false);
  if (error_) {
    auto* error = wrappedText(*error_, 12.5, 500, ui::status::alert);
    error->set_name("token-settings-error");
    page->content().pack_start(*error, false, false);
  }
  const ui::DialogButtonRow row =
      ui::buildDialogButtonRow(translateText("Lưu cấu hình"), [this] { close_(); }, [this] { save(); });
  row.confirm->set_name("token-settings-save");
  row.confirm->set_sensitive(!saving_);
  page->content().pack_start(*row.row, false, false);
  return page;
}

Gtk::Widget* TokenSettingsBody::libraryField() {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  ui::FormTextFieldOptions options;
  options.hint = translateText("vd /usr/lib/x86_64-linux-gnu/opensc-pkcs11.so");
  options.monospace = true;
  library_->set_name("token-settings-library");
  line->pack_start(*ui::buildFormTextField(*library_, translateText("Thư viện PKCS#11 của token"), options), true, true);
  auto* pick = ui::makeIconButton(ui::glyph::folderOpen, 18, translateText("Chọn file"));
  pick->set_name("token-settings-pick");
  pick->set_valign(Gtk::ALIGN_END);
  std::weak_ptr<bool> alive = alive_;
  pick->signal_clicked().connect([this, alive] {
    core::pickSingleFile("", {}, [this, alive](std::optional<std::string> path) {
      if (path && !alive.expired()) library_->set_text(*path);
    });
  });
  line->pack_start(*pick, false, false);
  return line;
}

Gtk::Widget* TokenSettingsBody::scanRow() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_name("token-settings-scan");
  auto* content = busyLabel(scanning_, ui::glyph::search, translateText("Tự dò thư viện trên máy"), 13, "qv-fg-accent");
  button->add(*content);
  setAccessible(*button, translateText("Tự dò thư viện trên máy"), AccessibleRole::pushButton);
  button->set_sensitive(!scanning_);
  button->signal_clicked().connect([this] { scan(); });
  row->pack_start(*button, false, false);
  if (results_) {
    auto* found = ui::makeText(results_->empty() ? translateText("Không tìm thấy — cài phần mềm của nhà cung cấp token")
                                                 : translateText("{length} kết quả", {{"length", std::to_string(results_->size())}}),
                               12, 400, "qv-fg-muted");
    found->set_name("token-settings-scan-result");
    found->set_xalign(0);
    found->set_line_wrap(true);
    row->pack_start(*found, true, true);
  }
  return row;
}

Gtk::Widget* TokenSettingsBody::scanResults() {
  Gtk::Box* made = nullptr;
  auto& scroller = keyed<Gtk::ScrolledWindow>("results", [&made] {
    auto* scrolled = Gtk::make_managed<Gtk::ScrolledWindow>();
    scrolled->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    made = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    scrolled->add(*made);
    return scrolled;
  });
  if (made) resultsList_ = made;
  // The rows' height, at most 130 px; the rest scrolls.
  scroller.set_size_request(-1, std::min<int>(130, static_cast<int>(results_->size()) * kResultRowHeight));
  Gtk::Box* list = resultsList_;
  for (Gtk::Widget* old : list->get_children()) list->remove(*old);
  const std::string chosen = core::trimmedText(library_->get_text());
  for (const std::string& path : *results_) {
    auto* region = Gtk::make_managed<ui::HoverRegion>(path, AccessibleRole::pushButton, [this, path] {
      library_->set_text(path);
      markDirty();
    });
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    line->set_border_width(4);
    const bool matches = path == chosen;
    line->pack_start(*(matches ? ui::makeColouredIcon(ui::glyph::check, 14, ui::status::success)
                               : ui::makeIcon(ui::glyph::emptyMark, 14, "qv-fg-muted")),
                     false, false);
    auto* text = ui::makeText(path, 12, 400, "", true);
    ui::setFont(*text, 12, 400, kPathFont);
    text->set_xalign(0);
    text->set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
    line->pack_start(*text, true, true);
    region->add(*line);
    list->pack_start(*region, false, false);
  }
  list->show_all();
  return &scroller;
}

void TokenSettingsBody::scan() {
  scanning_ = true;
  markDirty();
  std::weak_ptr<bool> alive = alive_;
  scanPkcs11Libraries(roots_.empty() ? defaultPkcs11ScanRoots() : roots_, [this, alive](std::vector<std::string> paths) {
    if (alive.expired()) return;
    scanning_ = false;
    if (core::trimmedText(library_->get_text()).empty() && !paths.empty()) library_->set_text(paths.front());
    results_ = std::move(paths);
    markDirty();
  });
}

void TokenSettingsBody::save() {
  const std::string url = core::trimmedText(url_->get_text());
  if (!url.empty() && !signing::isLoopbackBridgeUrl(url)) {
    error_ = signing::notLoopbackBridgeText();
    markDirty();
    return;
  }
  error_.reset();
  saving_ = true;
  markDirty();
  std::weak_ptr<bool> alive = alive_;
  saveLocalSignerSettings(scope(), url, library_->get_text(), python_->get_text(), autostart_, [this, alive](bool saved) {
    if (alive.expired()) return;
    saving_ = false;
    if (saved) return close_();
    error_ = translateText("Không lưu được cấu hình.");
    markDirty();
  });
}

}  // namespace

void openTokenSettingsDialog(Gtk::Widget& context, Scope& scope, std::vector<std::string> scanRoots) {
  auto* body = Gtk::make_managed<TokenSettingsBody>(std::move(scanRoots));
  auto* dialog = new ConnectorDialog(context, scope, body, "token-settings-dialog", translateText("Cấu hình USB Token"));
  body->setClose([dialog] { dialog->close(); });
  dialog->show_all();
}

void saveLocalSignerSettings(Scope& scope, const std::string& url, const std::string& pkcs11Lib,
                             const std::string& python, bool autostart, std::function<void(bool saved)> done) {
  store::ChatDatabase* database = scope.read(session::chatDatabaseProvider);
  if (!database) return done(false);
  auto values = std::make_shared<std::vector<std::pair<std::string, std::string>>>(
      std::vector<std::pair<std::string, std::string>>{{signing::kBridgeUrlKey, core::trimmedText(url)},
                                                       {signing::kPkcs11LibKey, core::trimmedText(pkcs11Lib)},
                                                       {signing::kAutostartKey, autostart ? "1" : "0"},
                                                       {signing::kPythonKey, core::trimmedText(python)}});
  Scope* here = &scope;
  writeInOrder(database->settingsDao(), values, 0, [here, done](bool saved) {
    if (saved && !here->disposed()) raiseCounter(*here, signing::localSignerRefreshProvider);
    done(saved);
  });
}

}  // namespace qv::connector

/*
 * Builds and opens the window that installs the connector and follows it until it answers. The
 * body is rebuilt from two watched sources, the local signer's status and the installer's change
 * counter, so new log lines, the busy state and the switch to the connected look all arrive
 * through build(). The install button starts the process-wide installer, whose result comes back
 * as a message in the body. The recheck button, the installer's callback and a periodic timer ask
 * for a new status by raising counters in the scope, not by changing widgets.
 */
#include "app/approvals/connector/connector_install_dialog.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <memory>
#include <optional>
#include <string>

#include "app/approvals/connector/connector_base_dialog.h"
#include "app/approvals/connector/connector_client.h"
#include "app/approvals/connector/connector_installer.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_timer.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::connector {

namespace {

using core::translateText;

constexpr const char* kLogFont = "DejaVu Sans Mono, monospace";

// A missing status counts as not connected, so a caller may dereference the status once this has
// returned true.
bool connected(const std::optional<signing::LocalSignerStatus>& status) { return status && status->reachable; }

// The dialog's body: it follows the bridge's status and the installer's changes.
class InstallBody : public View {
 public:
  // Has to be called before the user can click: the close and done buttons run close_ without
  // testing it, and calling an empty std::function throws.
  void setClose(std::function<void()> close) { close_ = std::move(close); }
  // Failure text of the last run. It is empty during a run started here and after a success.
  std::optional<std::string> message;
  void install();

 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* header(const std::optional<signing::LocalSignerStatus>& status);
  Gtk::Widget* steps(bool isConnected);
  Gtk::Widget* logBox();
  Gtk::Widget* buttons(bool isConnected);

  std::function<void()> close_;
  Gtk::Label* logLabel_ = nullptr;  // inside the keyed log scroller
  // The installer's callback holds this as a weak_ptr. It expires with the body, which tells the
  // callback not to touch `this`.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~InstallBody() override { *alive_ = false; }
};

Gtk::Widget* InstallBody::build() {
  const auto status = watch(signing::localSignerStatusProvider);
  // The counter's value is not used. Watching it makes log() and the busy flag trigger a rebuild,
  // and the log and flag are then read straight from the installer.
  watch(connectorInstallerChangesProvider);
  const bool isConnected = connected(status);
  auto* page = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 14, ui::surfaceCardLook(12),
                                                 ui::Padding{20, 18, 20, 18});
  page->content().pack_start(*header(status), false, false);
  page->content().pack_start(*steps(isConnected), false, false);
  // The log belongs to the shared installer, so a newly opened dialog also shows the lines of an
  // earlier run until the next one clears them.
  if (!ConnectorInstaller::instance().logLines().empty()) page->content().pack_start(*logBox(), false, false);
  if (message) {
    auto* shown = wrappedText(*message, 12.5, 500, ui::status::alert);
    shown->set_name("connector-install-message");
    page->content().pack_start(*shown, false, false);
  }
  page->content().pack_start(*buttons(isConnected), false, false);
  return page;
}

// Shows one of three states: unreachable (install title, warning colour), reachable but not online
// (asks for a token to be plugged in), and online (lists the token labels).
Gtk::Widget* InstallBody::header(const std::optional<signing::LocalSignerStatus>& status) {
  const bool isConnected = connected(status);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  const ui::AppColor colour = isConnected ? ui::status::success : ui::status::warning;
  row->pack_start(*roundTile(42, colour, 0.14,
                          ui::makeColouredIcon(isConnected ? ui::glyph::check : ui::glyph::usbToken, 21, colour)),
                  false, false);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 3);
  auto* title = wrappedThemeText(isConnected ? translateText("Đã kết nối USB Token")
                                    : translateText("Cài Velmora Connector — {os}", {{"os", "Linux"}}),
                        16, 700);
  title->set_name("connector-install-title");
  texts->pack_start(*title, false, false);
  std::string subtitle = translateText("Một lần duy nhất — tự cấu hình theo máy, tự chạy khi mở máy.");
  if (isConnected && status->online) {
    std::string labels;
    for (const Json& token : status->tokens) {
      const auto label = token.find("label");
      // Tokens without a text label are skipped before the separator is added, so labels "A",
      // none, "B" give "A, B" with no stray comma.
      if (label == token.end() || !label->is_string()) continue;
      labels += (labels.empty() ? "" : ", ") + label->get<std::string>();
    }
    subtitle = translateText("Token: ") + labels;
  } else if (isConnected) {
    subtitle = translateText("Cắm USB Token để bắt đầu ký.");
  }
  texts->pack_start(*wrappedThemeText(subtitle, 12.5, 400, "qv-fg-muted"), false, false);
  row->pack_start(*texts, true, true);
  auto* close = ui::makeIconButton(ui::glyph::close, 18, translateText("Đóng"));
  close->set_valign(Gtk::ALIGN_START);
  close->signal_clicked().connect([this] { close_(); });
  row->pack_end(*close, false, false);
  return row;
}

Gtk::Widget* InstallBody::steps(bool isConnected) {
  // Kept untranslated and passed through translateText on each build. The loop below counts to 3,
  // so a text added here needs that bound raised too.
  static const char* const texts[] = {
      "Bấm «Cài đặt» — app tải Velmora Connector (ký số USB Token + trạm in) từ thư mục cài chung và cài luôn, "
      "không cần Terminal.",
      "Tự nhận USB Token (Viettel-CA, VNPT-CA, BKAV, FPT…) — chỉ cần đã cài driver của nhà cung cấp.",
      "Tự chạy khi đăng nhập. Trạm in: bấm «Máy in» để nhập khoá trạm in và ghép máy in trên máy này."};
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  for (int i = 0; i < 3; ++i) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // The casts give both arms of the conditional one type: a check mark when connected, else the
    // step's number from 1.
    Gtk::Widget* mark = isConnected ? static_cast<Gtk::Widget*>(ui::makeColouredIcon(ui::glyph::check, 12, ui::status::success))
                                    : static_cast<Gtk::Widget*>(ui::makeText(std::to_string(i + 1), 11, 700, "qv-fg-muted"));
    row->pack_start(*roundTile(22, isConnected ? ui::status::success : ui::status::idle, 0.18, mark), false, false);
    row->pack_start(*wrappedThemeText(translateText(texts[i]), 12.5, 400), true, true);
    list->pack_start(*row, false, false);
  }
  return list;
}

// The scroller is made under the key "log" and reused by later builds, which renew just the
// label's text. This keeps the widget in place while lines stream in.
Gtk::Widget* InstallBody::logBox() {
  std::string text;
  for (const std::string& line : ConnectorInstaller::instance().logLines()) text += (text.empty() ? "" : "\n") + line;
  Gtk::Label* label = nullptr;
  auto& scroller = keyed<Gtk::ScrolledWindow>("log", [&label] {
    auto* made = Gtk::make_managed<Gtk::ScrolledWindow>();
    made->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
    made->set_size_request(-1, 150);
    made->set_name("connector-install-log");
    // Kept at the newest line; the adjustment goes with the scroller.
    Gtk::Adjustment* adjustment = made->get_vadjustment().operator->();
    // "changed" fires when the range grows, not when the user scrolls. set_value clamps to upper
    // minus the page size, so with upper 600 and a page of 150 it lands on 450, the bottom. The
    // pointer is captured raw because a RefPtr held by the adjustment's own handler would keep the
    // adjustment alive.
    adjustment->signal_changed().connect([adjustment] { adjustment->set_value(adjustment->get_upper()); });
    auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0,
                                                  ui::tintedLook(ui::signingColour::logBackdrop, 1.0, 8),
                                                  ui::Padding{10, 8, 10, 8});
    label = ui::makeColouredText("", 11, 400, ui::signingColour::logText, false);
    ui::setFont(*label, 11, 400, kLogFont);
    ui::setTextColour(*label, ui::signingColour::logText);
    label->set_xalign(0);
    label->set_yalign(0);
    label->set_selectable(true);
    box->content().pack_start(*label, true, true);
    made->add(*box);
    return made;
  });
  // label is set when the factory above has just run; on a reuse it stays null and the label
  // remembered from the first build is kept.
  if (label) logLabel_ = label;
  // Rebuilds also come from status and busy changes. Skipping an equal text leaves the label alone
  // then, along with any text the user has selected in it.
  if (logLabel_ && logLabel_->get_text() != text) logLabel_->set_text(text);
  return &scroller;
}

Gtk::Widget* InstallBody::buttons(bool isConnected) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_END);
  auto* recheck = Gtk::make_managed<Gtk::Button>(translateText("Kiểm tra lại"));
  recheck->set_relief(Gtk::RELIEF_NONE);
  recheck->set_name("connector-install-recheck");
  ui::keepDialogButtonHeight(*recheck);
  recheck->signal_clicked().connect([this] { raiseCounter(scope(), signing::localSignerRefreshProvider); });
  row->pack_start(*recheck, false, false);
  if (isConnected) {
    auto* done = ui::buildCompactActionButton("Xong", [this] { close_(); }, true);
    done->set_name("connector-install-done");
    ui::keepDialogButtonHeight(*done);
    row->pack_start(*done, false, false);
    return row;
  }
  const bool busy = ConnectorInstaller::instance().busy();
  auto* content = busyLabel(busy, ui::glyph::download, translateText("Cài đặt"), 14, "");
  const ui::DialogButtonRow confirm = ui::buildDialogButtonRow(
      translateText("Cài đặt"), [] {}, [this] { install(); }, ui::ConfirmStyle::suggested, content);
  // The row builder also makes a cancel button. Its handler here is empty and the header already
  // offers closing, so it is taken out.
  confirm.row->remove(*confirm.cancel);
  confirm.confirm->set_name("connector-install-run");
  // The run may have been started from another dialog, as the installer is shared. A second start
  // would go through begin() and clear the log of the run under way.
  confirm.confirm->set_sensitive(!busy);
  row->pack_start(*confirm.row, false, false);
  return row;
}

// Drops the old failure text first, so it does not stand beside the log of the new run.
void InstallBody::install() {
  message.reset();
  markDirty();
  Scope* here = &scope();
  std::weak_ptr<bool> alive = alive_;
  ConnectorInstaller::instance().install(here->read(connectorFeedProvider), [this, here, alive](std::optional<std::string> result) {
    // The scope is known to live while the dialog does; a run that outlives it leaves the card to
    // read the connector anew when it is shown again.
    if (alive.expired() || here->disposed()) return;
    // Both counters are raised after a failure too, since a failed run may have stopped and
    // relaunched the connector.
    raiseCounter(*here, signing::localSignerRefreshProvider);
    raiseCounter(*here, connectorStateRefreshProvider);
    message = std::move(result);
    markDirty();
  });
}

}  // namespace

void openConnectorInstallDialog(Gtk::Widget& context, Scope& scope) {
  auto* body = Gtk::make_managed<InstallBody>();
  auto* dialog = new ConnectorDialog(context, scope, body, "connector-install-dialog",
                                     translateText("Cài Velmora Connector — {os}", {{"os", "Linux"}}));
  // The body is made before the dialog that holds it, so its close action can be wired only once
  // both exist.
  body->setClose([dialog] { dialog->close(); });
  // Checks the bridge again every 3 s while the dialog is open, so it turns to connected soon
  // after the connector starts; cancelled with the dialog.
  Scope* watched = &scope;
  widgetTimer(*dialog).startPeriodic(kInstallRecheckMs, [dialog, watched] {
    if (dialog->finished() || !dialog->get_visible()) return;
    // While the bridge is reachable the ticks raise nothing. The timer itself keeps running, so
    // the checks resume if the connection drops.
    if (!connected(watched->read(signing::localSignerStatusProvider))) {
      raiseCounter(*watched, signing::localSignerRefreshProvider);
    }
  });
  dialog->show_all();
}

}  // namespace qv::connector

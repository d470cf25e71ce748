/*
 * Runs the composer's screen capture from the press to the send, and keeps the chosen mode and
 * hide option. Both choices live in a shared CaptureSettings: the settings reads fill it, build()
 * watches its mode, and the menu changes it through CaptureTools. A shot goes from captureScreen
 * to reviewAndSendFiles, and the ways out share one callback that shows an error and runs done.
 * Results can arrive after the view is gone, so a WidgetGuard is asked before the view is touched.
 */
#include "app/chat/messages/messages_capture_controls.h"

#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/separator.h>

#include "app/chat/media/media_capture.h"
#include "app/chat/messages/messages_composer_controls.h"
#include "app/chat/messages/messages_file_handoff.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::chat {

using ui::translateText;

namespace {

// The region case breaks to the return after the switch, so a value outside the enumerators gets
// the region glyph too.
char32_t captureGlyph(core::CaptureMode mode) {
  switch (mode) {
    case core::CaptureMode::appWindow:
      return ui::glyph::captureWindow;
    case core::CaptureMode::fullScreen:
      return ui::glyph::captureScreen;
    case core::CaptureMode::region:
      break;
  }
  return ui::glyph::captureRegion;
}

std::string captureModeDescription(core::CaptureMode mode) {
  switch (mode) {
    case core::CaptureMode::appWindow:
      return translateText("Chụp nguyên khung ứng dụng");
    case core::CaptureMode::fullScreen:
      return translateText("Chụp ngay cả màn hình");
    case core::CaptureMode::region:
      break;
  }
  return translateText("Kéo thả để chọn khung cần chụp");
}

// Without a database the choice lives only in the notifiers. The callback holds a copy of the key
// and nothing of the composer, so it may run after the composer is gone; a failed write is logged
// and the choice stays in use.
void storeSetting(store::ChatDatabase* database, const std::string& key, const std::string& value) {
  if (!database) return;
  database->settingsDao().write(key, value, [key](db::DbOutcome<store::Count> written) {
    if (!written.ok()) g_warning("[composer] %s not kept: %s", key.c_str(), written.error().c_str());
  });
}

}  // namespace

std::string captureModeLabel(core::CaptureMode mode) {
  switch (mode) {
    case core::CaptureMode::appWindow:
      return translateText("Chụp cửa sổ Quorvel");
    case core::CaptureMode::fullScreen:
      return translateText("Chụp toàn màn hình");
    case core::CaptureMode::region:
      break;
  }
  return translateText("Chụp vùng chọn");
}

void loadCaptureSettings(store::ChatDatabase& database, std::shared_ptr<CaptureSettings> settings) {
  // The settings outlive the composer only as long as these reads hold them; nothing else is touched.
  database.settingsDao().read(kCaptureHideAppKey, [settings](db::DbOutcome<store::OptText> value) {
    // Only a stored "0" turns hiding off. A missing value is an empty optional, which is not equal
    // to "0", so it gives true like any other text.
    if (value.ok()) settings->hideApp.set(value.value() != store::OptText("0"));
  });
  database.settingsDao().read(kCaptureModeKey, [settings](db::DbOutcome<store::OptText> value) {
    if (!value.ok() || !value.value()) return;
    // The name has to match what setCaptureMode stores through enumName; after an enumerator is
    // renamed, an older stored name no longer matches and the default stays.
    if (const auto mode = core::enumFromName<core::CaptureMode>(*value.value())) settings->mode.set(*mode);
  });
}

CaptureTools::CaptureTools(std::shared_ptr<CaptureSettings> settings, store::ChatDatabase* database,
                           std::string conversationId, Title title)
    : settings_(std::move(settings)),
      database_(database),
      conversationId_(std::move(conversationId)),
      title_(std::move(title)) {}

CaptureTools::~CaptureTools() = default;

void CaptureTools::captureAndSend(core::CaptureMode mode, std::function<void()> done) {
  // Shared because the early return and two later callbacks all need it, while done is moved in
  // just once. done runs even when the view is gone; only the notice needs a live widget.
  auto finished = std::make_shared<std::function<void(const std::string&)>>(
      [this, guard = WidgetGuard(*this), done = std::move(done)](const std::string& error) {
        if (!error.empty() && guard.alive()) ui::showNotice(*this, error, kCaptureFailureShownMs);
        if (done) done();
      });
  Scope* own = findScope();
  const std::shared_ptr<const session::ChatActions> actions = own ? own->read(session::chatActionsProvider) : nullptr;
  // Without a scope or chat actions nothing is captured; the empty text ends the run with no
  // notice.
  if (!actions) return (*finished)("");
  // The app's own window has to be on screen to be captured, so the hide option is ignored for
  // that mode.
  const bool hide = settings_->hideApp.value() && mode != core::CaptureMode::appWindow;
  captureScreen(*this, mode, actions->paths().tmpFolder(), hide,
                [this, guard = WidgetGuard(*this), own, finished](CaptureOutcome shot) {
                  // The guard is asked before own and this are used below, since both were taken
                  // before the wait for the shot. A shot with neither path nor error ends quietly.
                  if (!shot.path || !guard.alive()) return (*finished)(shot.error);
                  // The title is asked for now and not when the capture began, so the preview gets
                  // the conversation's present one.
                  reviewAndSendFiles(*own, *this, conversationId_, {*shot.path}, title_ ? title_() : std::nullopt,
                                     [finished](std::string error) { (*finished)(error); });
                });
}

void CaptureTools::setCaptureMode(core::CaptureMode mode) {
  // Choosing the current mode again skips the write and the rebuild that a changed mode causes
  // through the watch in build().
  if (mode != settings_->mode.value()) {
    settings_->mode.set(mode);
    storeSetting(database_, kCaptureModeKey, std::string(core::enumName(mode)));
  }
  captureAndSend(mode);
}

// build() does not watch hideApp, so flipping the switch causes no rebuild; a rebuild would drop
// the menu that is still open.
void CaptureTools::setCaptureHideApp(bool on) {
  settings_->hideApp.set(on);
  storeSetting(database_, kCaptureHideAppKey, on ? "1" : "0");
}

Gtk::Widget* CaptureTools::build() {
  menu_.drop();  // it points at the chevron being replaced
  const core::CaptureMode mode = watch(settings_->mode);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->pack_start(*Gtk::make_managed<ComposerToolButton>(
                      captureGlyph(mode), translateText("Chụp màn hình — {label}", {{"label", captureModeLabel(mode)}}),
                      [this] { captureAndSend(settings_->mode.value()); }),
                  false, false);
  auto* chevron = Gtk::make_managed<ComposerToolButton>(ui::glyph::chevronDown, translateText("Kiểu chụp"),
                                                       [this] { openOptions(); });
  chevron->set_size_request(18, -1);
  // Kept as the anchor for openOptions(); each build replaces it.
  chevron_ = chevron;
  row->pack_start(*chevron, false, false);
  return row;
}

void CaptureTools::openOptions() {
  if (!chevron_) return;
  // The menu reads the settings only in its constructor, so an old one is dropped to get the check
  // mark and the switch right.
  menu_.drop();
  menu_.ensure<CaptureMenu>(*chevron_, *this).popup();
}

CaptureMenu::CaptureMenu(Gtk::Widget& relativeTo, CaptureTools& tools) : Gtk::Popover(relativeTo) {
  set_position(Gtk::POS_TOP);
  auto* panel = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  panel->set_border_width(6);
  setAccessible(*panel, translateText("Kiểu chụp"), AccessibleRole::list);
  for (const core::CaptureMode mode : core::enumValues<core::CaptureMode>()) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line->set_border_width(6);
    line->pack_start(*ui::makeIcon(captureGlyph(mode), 18, "qv-fg-accent"), false, false);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 1);
    auto* label = ui::makeText(captureModeLabel(mode), 13.5, 600, "qv-fg-text", true);
    label->set_xalign(0);
    auto* description = ui::makeText(captureModeDescription(mode), 12, 400, "qv-fg-muted", true);
    description->set_xalign(0);
    texts->pack_start(*label, false, false);
    texts->pack_start(*description, false, false);
    line->pack_start(*texts, true, true);
    if (mode == tools.settings().mode.value()) line->pack_end(*ui::makeIcon(ui::glyph::check, 16, "qv-fg-accent"), false, false);
    // The work waits for an idle turn because a changed mode rebuilds the tools and drops this
    // menu, while the pressed row is still handling its press. whileAlive is used twice, as the
    // tools can go before the press and also between the press and the idle turn.
    auto* region = Gtk::make_managed<ui::HoverRegion>(captureModeLabel(mode), AccessibleRole::pushButton,
                                                      whileAlive(tools, [&tools, mode] {
                                                        // The menu goes before the capture starts.
                                                        Glib::signal_idle().connect_once(whileAlive(tools, [&tools, mode] {
                                                          // Looked up again here, as the menu may have been
                                                          // dropped since the press.
                                                          if (CaptureMenu* menu = tools.optionsMenu()) menu->popdown();
                                                          tools.setCaptureMode(mode);
                                                        }));
                                                      }));
    region->add(*line);
    panel->pack_start(*region, false, false);
  }
  panel->pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), false, false, 4);
  auto* title = ui::makeText(translateText("Ẩn cửa sổ Quorvel khi chụp"), 13.5, 500, "qv-fg-text", true);
  title->set_xalign(0);
  auto* subtitle = ui::makeText(translateText("Không áp dụng khi chụp cửa sổ Quorvel"), 12, 400, "qv-fg-muted", true);
  subtitle->set_xalign(0);
  panel->pack_start(*ui::buildOptionChip(tools.settings().hideApp.value(),
                                         whileAlive(tools, [&tools](bool on) { tools.setCaptureHideApp(on); }), title,
                                         subtitle, translateText("Ẩn cửa sổ Quorvel khi chụp")),
                    false, false);
  add(*panel);
  // popup() shows the popover itself, so its contents have to be made visible beforehand.
  show_all_children();
}

}  // namespace qv::chat

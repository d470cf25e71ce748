#include "app/chat/messages/messages_capture_controls.h"

#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/separator.h>

#include "app/chat/messages/messages_composer_controls.h"
#include "app/store/store_database.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::chat {

using ui::translateText;

namespace {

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
      return translateText("Chỉ cửa sổ đang mở của Quorvel");
    case core::CaptureMode::fullScreen:
      return translateText("Toàn bộ màn hình đang dùng");
    case core::CaptureMode::region:
      break;
  }
  return translateText("Kéo chuột để chọn một vùng");
}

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
    if (value.ok()) settings->hideApp.set(value.value() != store::OptText("0"));
  });
  database.settingsDao().read(kCaptureModeKey, [settings](db::DbOutcome<store::OptText> value) {
    if (!value.ok() || !value.value()) return;
    if (const auto mode = core::enumFromName<core::CaptureMode>(*value.value())) settings->mode.set(*mode);
  });
}

CaptureTools::CaptureTools(std::shared_ptr<CaptureSettings> settings, store::ChatDatabase* database)
    : settings_(std::move(settings)), database_(database) {}

CaptureTools::~CaptureTools() {
  if (menu_) menu_->hide();
}

void CaptureTools::captureAndSend(core::CaptureMode mode) {
  // Screen capture comes in a later version; until then the button says so instead of doing nothing.
  ui::showSnack(*this, translateText("Chưa hỗ trợ chụp màn hình ({mode}) trong phiên bản này",
                                     {{"mode", captureModeLabel(mode)}}));
}

void CaptureTools::setCaptureMode(core::CaptureMode mode) {
  if (mode != settings_->mode.value()) {
    settings_->mode.set(mode);
    storeSetting(database_, kCaptureModeKey, std::string(core::enumName(mode)));
  }
  captureAndSend(mode);
}

void CaptureTools::setCaptureHideApp(bool on) {
  settings_->hideApp.set(on);
  storeSetting(database_, kCaptureHideAppKey, on ? "1" : "0");
}

Gtk::Widget* CaptureTools::build() {
  menu_.reset();  // it points at the chevron being replaced
  const core::CaptureMode mode = watch(settings_->mode);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  row->pack_start(*Gtk::make_managed<ComposerToolButton>(
                      captureGlyph(mode), translateText("Chụp màn hình — {label}", {{"label", captureModeLabel(mode)}}),
                      [this] { captureAndSend(settings_->mode.value()); }),
                  false, false);
  auto* chevron = Gtk::make_managed<ComposerToolButton>(ui::glyph::chevronDown, translateText("Kiểu chụp"),
                                                       [this] { openOptions(); });
  chevron->set_size_request(18, -1);
  chevron_ = chevron;
  row->pack_start(*chevron, false, false);
  return row;
}

void CaptureTools::openOptions() {
  if (!chevron_) return;
  menu_ = std::make_unique<Gtk::Popover>(*chevron_);
  menu_->set_position(Gtk::POS_TOP);
  menu_->add(*buildOptions());
  menu_->show_all();
  menu_->popup();
}

Gtk::Widget* CaptureTools::buildOptions() {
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
    if (mode == settings_->mode.value()) line->pack_end(*ui::makeIcon(ui::glyph::check, 16, "qv-fg-accent"), false, false);
    auto* region = Gtk::make_managed<ui::HoverRegion>(captureModeLabel(mode), AccessibleRole::pushButton,
                                                      whileAlive(*this, [this, mode] {
                                                        // The menu goes before the capture starts.
                                                        Glib::signal_idle().connect_once(whileAlive(*this, [this, mode] {
                                                          if (menu_) menu_->popdown();
                                                          setCaptureMode(mode);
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
  panel->pack_start(*ui::buildOptionChip(settings_->hideApp.value(),
                                         whileAlive(*this, [this](bool on) { setCaptureHideApp(on); }), title,
                                         subtitle, translateText("Ẩn cửa sổ Quorvel khi chụp")),
                    false, false);
  return panel;
}

}  // namespace qv::chat

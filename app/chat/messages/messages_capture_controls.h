// The composer's screen-capture tools: the capture button, whose glyph and tooltip follow the
// chosen mode, and the chevron that opens the capture options (the three modes and whether the
// window hides while capturing). The choices are kept as settings "capture.mode" and
// "capture.hide_app". The capture itself is not built yet: the button says so.
#pragma once

#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <string>

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_notifier.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::store {
class ChatDatabase;
}

namespace qv::chat {

inline constexpr char kCaptureModeKey[] = "capture.mode";
inline constexpr char kCaptureHideAppKey[] = "capture.hide_app";

// The mode's label, translated.
std::string captureModeLabel(core::CaptureMode mode);

// The capture choices of one composer, read from the settings once and written on each change.
struct CaptureSettings {
  ValueNotifier<core::CaptureMode> mode{core::CaptureMode::region};
  ValueNotifier<bool> hideApp{true};
};

// Reads both settings into settings; missing or unknown values keep the defaults.
void loadCaptureSettings(store::ChatDatabase& database, std::shared_ptr<CaptureSettings> settings);

// The capture button and the options chevron.
class CaptureTools : public View {
 public:
  CaptureTools(std::shared_ptr<CaptureSettings> settings, store::ChatDatabase* database);
  ~CaptureTools() override;
  Gtk::Popover* optionsMenu() const { return menu_.get(); }

  // Captures with the mode (not built yet: a note says so).
  void captureAndSend(core::CaptureMode mode);
  // A new mode is stored; the capture runs in every case.
  void setCaptureMode(core::CaptureMode mode);
  void setCaptureHideApp(bool on);

 protected:
  Gtk::Widget* build() override;

 private:
  void openOptions();
  Gtk::Widget* buildOptions();

  std::shared_ptr<CaptureSettings> settings_;
  store::ChatDatabase* database_;
  Gtk::Widget* chevron_ = nullptr;
  std::unique_ptr<Gtk::Popover> menu_;
};

}  // namespace qv::chat

// The composer's screen-capture tools: the capture button, whose glyph and tooltip follow the
// chosen mode, and the chevron that opens the capture menu (the three modes and whether the
// window hides while capturing). The choices are kept as settings "capture.mode" and
// "capture.hide_app". A capture ends in the send-attachments preview, and what it keeps is sent
// with its caption and the reply target.
#pragma once

#include <gtkmm/popover.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_attached_popover.h"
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

// A failed capture's text stays this long.
inline constexpr std::int64_t kCaptureFailureShownMs = 8000;

class CaptureTools;

// The panel under the chevron: one row per mode (the current one checked), then the hide switch.
// A mode row closes the menu and captures with that mode; the switch leaves it open.
class CaptureMenu : public Gtk::Popover {
 public:
  CaptureMenu(Gtk::Widget& relativeTo, CaptureTools& tools);
};

// The capture button and the menu's chevron of one conversation's composer.
class CaptureTools : public View {
 public:
  using Title = std::function<std::optional<std::string>()>;
  CaptureTools(std::shared_ptr<CaptureSettings> settings, store::ChatDatabase* database, std::string conversationId,
               Title title);
  ~CaptureTools() override;
  CaptureMenu* optionsMenu() const { return static_cast<CaptureMenu*>(menu_.get()); }
  const CaptureSettings& settings() const { return *settings_; }

  // Captures with the mode (the window hidden around the shot when the option asks and the mode is
  // not the window's), then the preview, then the send; a failure shows for 8 s. done (may be
  // empty) runs at the end, whatever it was.
  void captureAndSend(core::CaptureMode mode, std::function<void()> done = {});
  // A new mode is stored; the capture runs in every case.
  void setCaptureMode(core::CaptureMode mode);
  void setCaptureHideApp(bool on);

 protected:
  Gtk::Widget* build() override;

 private:
  void openOptions();

  std::shared_ptr<CaptureSettings> settings_;
  store::ChatDatabase* database_;
  std::string conversationId_;
  Title title_;
  Gtk::Widget* chevron_ = nullptr;
  AttachedPopover menu_;
};

}  // namespace qv::chat

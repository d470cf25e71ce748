// The confirmation dialog of the call screens: an icon in a tinted circle, the title, the
// message, numbered points in a box, and the cancel and confirm buttons (the confirm one in the
// accent colour) over the window dimmed with 45 % black.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

namespace qv::calls {

struct CallConfirmOptions {
  std::vector<std::string> points;
  std::optional<ui::AppColor> accent;  // none: blue, or red when destructive
  bool destructive = false;
  std::string cancelLabel;  // empty: "Huỷ"
};

// done(true) only when the confirm button was pressed; cancelled or dismissed gives false.
Gtk::Window* showCallConfirmDialog(Gtk::Widget& context, char32_t icon, const std::string& message,
                                   const std::string& confirmLabel, const std::string& title,
                                   std::function<void(bool)> done, const CallConfirmOptions& options = {});

// Asks before a call is recorded; done(true) when confirmed.
Gtk::Window* confirmStartRecording(Gtk::Widget& context, std::function<void(bool)> done);

}  // namespace qv::calls

// The picker of the screen or window a call shares (`ScreenSourcePicker`), reached through
// `pickScreenShareSource`: the desktop's sources of the chosen kind with live thumbnails from the
// media engine ("quorvel/media_engine"), refreshed every 3 s while it is open.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
class Window;
}  // namespace Gtk

namespace qv::calls {

inline constexpr const char* kMediaEngineChannel = "quorvel/media_engine";

struct CaptureSource {
  std::string id;
  std::string name;
  std::string type;       // "screen" or "window"
  std::string thumbnail;  // PNG bytes, may be empty
  static std::optional<CaptureSource> fromJson(const Json& value);
  bool operator==(const CaptureSource&) const = default;
};

// A window's name, else "Cửa sổ"; a screen "Toàn bộ màn hình" when it is the only one, else
// "Màn hình " and its place counted from 1.
std::string sourceLabel(const std::vector<CaptureSource>& sources, size_t index);

// done gets the chosen source, or none when the user cancels.
Gtk::Window* pickScreenShareSource(Gtk::Widget& context, std::function<void(std::optional<CaptureSource>)> done);

}  // namespace qv::calls

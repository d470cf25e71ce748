// The minutes side of a recording: the video box, the processing or failure notice, the summary,
// decisions, to-dos and open issues, and the line of engines and how long files are kept.
#pragma once

#include <functional>

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::calls {

// watchVideo runs from "Xem video cuộc gọi", which busy disables.
Gtk::Widget* buildMinutesPanel(const Json& recording, bool busy, std::function<void()> watchVideo);

}  // namespace qv::calls

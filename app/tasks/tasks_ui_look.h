// The look the task screens share: colours from the server's 0xAARRGGBB values and the tones
// of due labels.
#pragma once

#include <cstdint>

#include "app/tasks/tasks_labels.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Widget;
}

namespace qv::tasks {

ui::AppColor argbColour(std::uint32_t argb);
// The due label's colour for its tone; plain is fallback.
ui::AppColor dueToneColour(DueTone tone, const ui::AppColor& fallback);

}  // namespace qv::tasks

// The call cards' own colours (their values live in ui_kit_palette.cpp, so this header stays light).
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::callCardColour {

extern const AppColor darkFill;  // the card in the dark theme (white in the light one)
extern const AppColor paused;    // the automatic dialer while paused

}  // namespace qv::ui::callCardColour

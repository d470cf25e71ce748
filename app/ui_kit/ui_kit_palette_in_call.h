// The in-app call screens' own colours, dark in both themes (their values live in
// ui_kit_palette.cpp, so this header stays light).
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::inCallColour {

extern const AppColor panel;        // the call panel and the incoming-call card
extern const AppColor highlighted;  // a control that is on (sharing)
extern const AppColor banner;       // "you are sharing your screen"
extern const AppColor endedText;    // an ended call's reason

}  // namespace qv::ui::inCallColour

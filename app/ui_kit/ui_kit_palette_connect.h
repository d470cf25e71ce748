// The fixed colours of the connected services' marks (the same in both themes), named in the
// palette (their values live in ui_kit_palette.cpp, so this header stays light).
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::serviceMark {

extern const AppColor driveBlue;     // the Drive browser's header
extern const AppColor internalTeal;  // the company mailbox's square
extern const AppColor gmailRed;      // the "M" of a Gmail mailbox

}  // namespace qv::ui::serviceMark

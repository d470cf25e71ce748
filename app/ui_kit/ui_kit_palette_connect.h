// The fixed colours of the connected services' marks (the same in both themes), named in the
// palette (their values live in ui_kit_palette.cpp, so this header stays light).
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::serviceMark {

extern const AppColor driveBlue;     // the Drive browser's header
extern const AppColor internalTeal;  // the company mailbox's square
extern const AppColor gmailRed;      // the "M" of a Gmail mailbox

}  // namespace qv::ui::serviceMark

// The colours written into a reply's or forward's quote, as CSS text: part of the mail sent, so
// they stay as mail programs expect them.
namespace qv::ui::mailQuoteColour {

extern const char* const header;  // the "Vào … đã viết:" line
extern const char* const rule;    // the quote's left border

}  // namespace qv::ui::mailQuoteColour

// The fixed colours of signing (methods, certificate form, stamp, ink, the bridge dot), the
// document editor's presence line and the mail account card, the same in both themes; their
// values live in ui_kit_palette.cpp.
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::signingColour {

extern const AppColor pfx;         // the server PFX method and a chosen certificate row
extern const AppColor token;       // the USB token method card
extern const AppColor remoteCa;    // the remote CA method
extern const AppColor fast;        // the "fastest" method card's accent
extern const AppColor phone;       // the remote method card's accent
extern const AppColor error;       // the form's error line, an expired certificate, the stamp
extern const AppColor chosen;      // a chosen card or certificate in the form
extern const AppColor checking;    // the token line while the bridge is asked
extern const AppColor idle;        // the side menu's bridge dot before an answer
extern const AppColor ink;         // the drawn signature
extern const AppColor logText;     // the connector installer's log, light on
extern const AppColor logBackdrop; // its dark box, whatever the theme

}  // namespace qv::ui::signingColour

namespace qv::ui::documentColour {

extern const AppColor editors;       // "Đang mở: …" in the editor's meta row
extern const AppColor defaultMark;   // "Mặc định" on the Google account card
extern const AppColor cardMutedDark;   // the account card's small lines on a dark page
extern const AppColor cardMutedLight;  // the same on a light page

}  // namespace qv::ui::documentColour

// The fixed colours of the card of a call's minutes (their values live with the palette's): its
// glyph tile and link, and its status chips, text on fill.
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::fixed {

extern const AppColor callCardIndigo;
extern const AppColor callCardIndigoTint;
extern const AppColor callCardRed;
extern const AppColor callCardRedTint;
extern const AppColor callChipFailed;
extern const AppColor callChipRestricted;
extern const AppColor callChipRestrictedFill;
extern const AppColor callChipTodos;
extern const AppColor callChipTodosFill;

}  // namespace qv::ui::fixed

// The fixed colours of the review of AI answers and of the publishing targets' logos, the same in
// both themes; their values live in ui_kit_palette.cpp.
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::aiReview {

// An answer a member of staff corrected.
extern const AppColor corrected;
// A state the review table does not know, and a skipped answer.
extern const AppColor neutral;

}  // namespace qv::ui::aiReview

namespace qv::ui::publishTarget {

extern const AppColor facebook;
extern const AppColor zalo;
extern const AppColor instagram;
extern const AppColor threads;
extern const AppColor wordpress;
// A web site, and any platform without a brand of its own.
extern const AppColor website;

}  // namespace qv::ui::publishTarget

// The fixed colours of the review of AI answers and of the publishing targets' logos, the same in
// both themes.
#pragma once

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::aiReview {

// An answer a member of staff corrected.
inline constexpr AppColor corrected = AppColor::fromHex("#0EA5E9");
// A state the review table does not know, and a skipped answer.
inline constexpr AppColor neutral = AppColor::fromHex("#94A3B8");

}  // namespace qv::ui::aiReview

namespace qv::ui::publishTarget {

inline constexpr AppColor facebook = AppColor::fromHex("#1877F2");
inline constexpr AppColor zalo = AppColor::fromHex("#0068FF");
inline constexpr AppColor instagram = AppColor::fromHex("#E1306C");
inline constexpr AppColor threads = AppColor::fromHex("#111111");
inline constexpr AppColor wordpress = AppColor::fromHex("#21759B");
// A web site, and any platform without a brand of its own.
inline constexpr AppColor website = AppColor::fromHex("#0EA5E9");

}  // namespace qv::ui::publishTarget

// The colours of a recorded call's minutes: the processing and failure notices, the due dates of
// to-dos, and the eight speaker colours of the transcript, in the order speakers take them.
#pragma once

#include <array>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::recordingColour {

inline constexpr AppColor processingText = AppColor::fromHex("#1D4ED8");
inline constexpr AppColor processingFill = AppColor::fromHex("#EFF6FF");
inline constexpr AppColor failedText = AppColor::fromHex("#B91C1C");
inline constexpr AppColor failedFill = AppColor::fromHex("#FEF2F2");
inline constexpr AppColor dueText = AppColor::fromHex("#B45309");
inline constexpr AppColor videoBox = AppColor::fromHex("#0F172A");
inline constexpr std::array<AppColor, 8> speakers = {
    AppColor::fromHex("#2563EB"), AppColor::fromHex("#16A34A"), AppColor::fromHex("#D97706"),
    AppColor::fromHex("#9333EA"), AppColor::fromHex("#DB2777"), AppColor::fromHex("#0891B2"),
    AppColor::fromHex("#DC2626"), AppColor::fromHex("#4F46E5")};

}  // namespace qv::ui::recordingColour

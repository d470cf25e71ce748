// The colours of a recorded call's minutes: the processing and failure notices, the due dates of
// to-dos, the video box, and the eight speaker colours of the transcript, in the order speakers
// take them (their values live in ui_kit_palette.cpp, so this header stays light).
#pragma once

#include <array>

#include "app/ui_kit/ui_kit_palette.h"

namespace qv::ui::recordingColour {

extern const AppColor processingText;
extern const AppColor processingFill;
extern const AppColor failedText;
extern const AppColor failedFill;
extern const AppColor dueText;
extern const AppColor videoBox;
extern const std::array<AppColor, 8> speakers;

}  // namespace qv::ui::recordingColour

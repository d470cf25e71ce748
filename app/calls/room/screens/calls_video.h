// A call's picture of one track, drawn into its parent's window: a window of its own would lie
// over the labels and controls the call screens put above the picture.
#pragma once

#include <cstdint>

#include "engine/toolkit/toolkit_video_track_view.h"

namespace qv::calls {

VideoTrackView* makeCallVideo(int64_t track, VideoTrackView::Fit fit, bool mirrored = false);

}  // namespace qv::calls

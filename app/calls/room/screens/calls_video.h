// A call's picture of one track, drawn into its parent's window: a window of its own would lie
// over the labels and controls the call screens put above the picture.
#pragma once

#include <cstdint>

#include "engine/toolkit/toolkit_video_track_view.h"

namespace qv::calls {

// A call's picture cut to a rounded rectangle; outside the corners the parent shows through.
class RoundedCallVideo : public VideoTrackView {
 public:
  explicit RoundedCallVideo(double radius) : radius_(radius) {}
  double radius() const { return radius_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double radius_;
};

// radius above 0 rounds the picture's corners.
VideoTrackView* makeCallVideo(int64_t track, VideoTrackView::Fit fit, bool mirrored = false, double radius = 0);

}  // namespace qv::calls

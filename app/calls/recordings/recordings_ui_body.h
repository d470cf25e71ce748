// The body of a loaded recording: the minutes beside the transcript (5 : 4) from 700 px wide,
// else one scrolling column with the transcript in a 420 px box under the minutes.
#pragma once

#include <functional>

#include "app/calls/recordings/recordings_ui_transcript.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

inline constexpr int kRecordingSideBySideWidth = 700;
inline constexpr int kNarrowTranscriptHeight = 420;

class RecordingBody : public View {
 public:
  explicit RecordingBody(std::function<void()> watchVideo) : watchVideo_(std::move(watchVideo)) {}
  // Shows recording (rebuilt on the next frame); the transcript panel and its search stay.
  void show(const Json& recording, bool busy);
  TranscriptPanel* transcript() const { return transcript_; }
  bool sideBySide() const { return sideBySide_; }

 protected:
  Gtk::Widget* build() override;

 private:
  Json recording_;
  bool busy_ = false;
  bool sideBySide_ = true;
  std::function<void()> watchVideo_;
  TranscriptPanel* transcript_ = nullptr;
};

// A body for recording, as the dialog shows it.
RecordingBody* recordingBody(const Json& recording, bool busy, std::function<void()> watchVideo);

}  // namespace qv::calls

// The play button of a call's recording: the recording is downloaded once by the worker (a
// phone's recording copied under the extension of its container), then played on the audio
// player; a pause keeps the place, so the next play goes on from it.
#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <memory>

#include "engine/toolkit/toolkit_channel.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

class RecordingPlayButton : public Gtk::Box {
 public:
  explicit RecordingPlayButton(Json call);
  ~RecordingPlayButton() override;

  bool busy() const { return busy_; }
  bool playing() const { return playing_; }
  // The file last played, "" before.
  const std::string& playedFile() const { return playedFile_; }

 private:
  friend void toggleRecordingPlayback(RecordingPlayButton& button);
  void refresh();
  void startPlayer(const std::string& path);
  void onPlayerEvent(const Json& event);

  Json call_;
  bool busy_ = false;
  bool playing_ = false;
  std::int64_t player_ = 0;  // the audio player's id, 0 before the first play and after the end
  std::string playedFile_;
  std::unique_ptr<ChannelListener> events_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Pauses a playing recording; resumes a paused one; else downloads and plays it from the start.
// A failure shows "Không mở được ghi âm: {e}" for 4 s.
void toggleRecordingPlayback(RecordingPlayButton& button);

}  // namespace qv::calls

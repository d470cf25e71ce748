// One recorded call as its minutes dialog holds it: the loaded "recording" map, why nothing can
// be shown, the pending reload while the server still works on it, and the dialog's operations
// (new minutes, delete, watch or save the video). No widgets: the dialog hands in how it asks,
// tells and closes. Every answer that comes after close() is dropped.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/calls/room/calls_room_timer.h"
#include "app/server/server_outcome.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
class WorkerHandle;
}  // namespace qv::server

namespace qv::calls {

inline constexpr const char* kRecordingsModulePath = "api/v1/call/recordings/";
inline constexpr std::int64_t kRecordingReloadMs = 8000;

// A request about one recording: "api/v1/call/recordings/" + the id as one path segment, then
// "/" + operation when given; the action is the operation, else the id itself.
void callRecordingsRequest(const server::ApiClient& client, const std::string& recordingId,
                           const std::string& operation, server::OutcomeCallback done);

// A failure as the recording screens show it: without a leading "...Exception:" word.
std::string cleanRecordingError(const server::Failure& failure);

// The watched or saved video's address on the server, and the local name it is downloaded as.
std::string recordingVideoUrl(const std::string& recordingId, bool save);
std::string recordingVideoFileName(const std::string& recordingId);

struct RecordingDetailServices {
  std::shared_ptr<const server::ApiClient> client;
  server::WorkerHandle* worker = nullptr;
  std::function<void()> changed;                                   // state() moved on
  std::function<void(const std::string& text)> tell;               // a 4 s message
  std::function<void(std::function<void(bool)> done)> confirmDelete;  // asks "Xoá bản ghi?"
  std::function<void()> close;                                     // the dialog goes
  // Opens a local file with the desktop's program; done gets "" or why not.
  std::function<void(const std::string& path, std::function<void(const std::string& error)> done)> open;
  // Where a saved video goes; empty: the desktop's download folder.
  std::function<std::filesystem::path()> downloadFolder;
};

struct RecordingDetailState {
  std::optional<Json> recording;  // the "recording" map of the last answer
  std::optional<std::string> error;
  bool busy = false;
};

class RecordingDetail : public std::enable_shared_from_this<RecordingDetail> {
 public:
  RecordingDetail(std::string recordingId, RecordingDetailServices services);
  ~RecordingDetail();
  RecordingDetail(const RecordingDetail&) = delete;
  RecordingDetail& operator=(const RecordingDetail&) = delete;

  const std::string& recordingId() const { return recordingId_; }
  const RecordingDetailState& state() const { return state_; }
  bool reloadPending() const { return reloadTimer_.armed(); }

  // Loads the recording; while its status says the server works on it, again after 8 s.
  void loadRecordingDetail();
  void resummarizeRecording();
  void deleteRecording();
  // Downloads the video (once per machine) and opens it, or saves a copy in the download folder.
  void openRecordingVideo(bool save);
  // The dialog went: no more reloads, answers are dropped.
  void close();

 private:
  bool open() const { return !closed_; }
  void setBusy(bool busy);
  void notify();
  void tell(const std::string& text);
  void saveVideo(const std::string& downloaded);

  std::string recordingId_;
  RecordingDetailServices services_;
  RecordingDetailState state_;
  CallTimer reloadTimer_;
  bool closed_ = false;
};

}  // namespace qv::calls

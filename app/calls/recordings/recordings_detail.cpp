/*
 * Loads one recording, runs its operations on the server and passes the results to the dialog
 * through the callbacks in services_. Callbacks hold a weak pointer, lock it and check open()
 * before touching the object, so a late answer does nothing. loadRecordingDetail repeats itself
 * through reloadTimer_ while the status is a processing one. Making new minutes and fetching the
 * video share the busy flag, so neither starts while the other runs. The object has to be owned by
 * a shared_ptr: without one weak_from_this() is empty and the answers would be dropped.
 */
#include "app/calls/recordings/recordings_detail.h"

#include "app/calls/recordings/recordings_rules.h"
#include "app/core/core_background_task.h"
#include "app/core/core_translate.h"
#include "app/core/core_uri_escape.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/server/server_worker_protocol.h"
#include "platform/json/platform_json_fields.h"

namespace qv::calls {

namespace fs = std::filesystem;

void callRecordingsRequest(const server::ApiClient& client, const std::string& recordingId,
                           const std::string& operation, server::OutcomeCallback done) {
  std::string path = std::string(kRecordingsModulePath) + core::uriPathSegment(recordingId);
  if (!operation.empty()) path += "/" + operation;
  client.call(path, operation.empty() ? recordingId : operation, Json::object(), std::move(done));
}

std::string cleanRecordingError(const server::Failure& failure) { return server::errorText(failure); }

std::string recordingVideoUrl(const std::string& recordingId, bool save) {
  // Starts with a slash, unlike the path in callRecordingsRequest. Id "42" with save gives
  // "/api/v1/call/recordings/42/video?download=1".
  return "/" + std::string(kRecordingsModulePath) + core::uriPathSegment(recordingId) + "/video" +
         (save ? "?download=1" : "");
}

std::string recordingVideoFileName(const std::string& recordingId) { return "call_rec_" + recordingId + ".mp4"; }

RecordingDetail::RecordingDetail(std::string recordingId, RecordingDetailServices services)
    : recordingId_(std::move(recordingId)), services_(std::move(services)) {}

RecordingDetail::~RecordingDetail() { reloadTimer_.cancel(); }

void RecordingDetail::notify() {
  if (open() && services_.changed) services_.changed();
}

void RecordingDetail::tell(const std::string& text) {
  if (open() && services_.tell) services_.tell(text);
}

void RecordingDetail::setBusy(bool busy) {
  // An unchanged flag sends no notification, so clearing it twice costs no extra redraw.
  if (state_.busy == busy) return;
  state_.busy = busy;
  notify();
}

void RecordingDetail::close() {
  // Requests under way are not cancelled; their answers find the flag set and return.
  // services_.close is not called here, so the dialog can call this while it is going away.
  closed_ = true;
  reloadTimer_.cancel();
}

void RecordingDetail::loadRecordingDetail() {
  // Drops a pending reload first, so a load asked for in between, as after new minutes, does not
  // leave two chains of reloads running.
  reloadTimer_.cancel();
  if (!open() || !services_.client) return;
  std::weak_ptr<RecordingDetail> weak = weak_from_this();
  callRecordingsRequest(*services_.client, recordingId_, "", [weak](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self || !self->open()) return;
    if (!outcome.ok()) {
      // A shown recording stays; the reloads end here.
      self->state_.error = cleanRecordingError(*outcome.failure);
      return self->notify();
    }
    const Json& answer = outcome.value;
    // A non-object answer yields end() here, and is_object() is tested again below before the
    // iterator is used.
    const auto found = answer.is_object() ? answer.find("recording") : answer.end();
    if (answer.is_object() && found != answer.end() && found->is_object()) {
      self->state_.recording = *found;
      self->state_.error.reset();
    } else {
      // Unlike a failed request, a good answer without a recording clears the one shown. This also
      // stops the reloads, since the check below needs a recording.
      self->state_.recording.reset();
      const std::string said = answer.is_object() ? jsonTextForm(answer.value("message", Json())) : "";
      self->state_.error = said.empty() ? core::translateText("Không tìm thấy bản ghi") : said;
    }
    if (self->state_.recording && isProcessingStatus(recordingStatus(*self->state_.recording))) {
      // Each successful load decides anew whether to arm the timer, so the chain ends by itself
      // once the status leaves the processing ones.
      self->reloadTimer_.start(kRecordingReloadMs, [weak] {
        if (auto again = weak.lock()) again->loadRecordingDetail();
      });
    }
    self->notify();
  });
}

void RecordingDetail::resummarizeRecording() {
  if (!open() || state_.busy || !services_.client) return;
  setBusy(true);
  std::weak_ptr<RecordingDetail> weak = weak_from_this();
  callRecordingsRequest(*services_.client, recordingId_, "resummarize", [weak](server::Outcome outcome) {
    auto self = weak.lock();
    if (!self || !self->open()) return;
    if (outcome.ok()) {
      const std::string said =
          outcome.value.is_object() ? jsonTextForm(outcome.value.value("message", Json())) : std::string();
      self->tell(said.empty() ? core::translateText("Đang tạo lại biên bản") : said);
      // Fetches the recording again for its new status; if that is a processing one, the timed
      // reloads start again from here.
      self->loadRecordingDetail();
    } else {
      self->tell(cleanRecordingError(*outcome.failure));
    }
    self->setBusy(false);
  });
}

void RecordingDetail::deleteRecording() {
  if (!open() || !services_.client || !services_.confirmDelete) return;
  std::weak_ptr<RecordingDetail> weak = weak_from_this();
  services_.confirmDelete([weak](bool confirmed) {
    // The question may stay open for long, so the object is checked again once it is answered,
    // before anything is sent.
    auto self = weak.lock();
    if (!confirmed || !self || !self->open()) return;
    callRecordingsRequest(*self->services_.client, self->recordingId_, "delete", [weak](server::Outcome outcome) {
      auto self = weak.lock();
      if (!self || !self->open()) return;
      if (!outcome.ok()) return self->tell(cleanRecordingError(*outcome.failure));
      // Has to come before close(), because tell() is silent once the object is closed.
      self->tell(core::translateText("Đã xoá bản ghi"));
      auto close = self->services_.close;
      // Closes this object before the dialog's callback runs, so nothing the callback sets off can
      // notify or start a reload.
      self->close();
      if (close) close();
    });
  });
}

void RecordingDetail::openRecordingVideo(bool save) {
  if (!open() || state_.busy) return;
  const std::string missing = core::translateText("Không tải được video");
  // Checked before the busy flag is set, so this early return has nothing to clear.
  if (!services_.worker || services_.worker->stopped()) return tell(missing);
  setBusy(true);
  std::weak_ptr<RecordingDetail> weak = weak_from_this();
  services_.worker->call(
      server::downloadFileRequest(recordingVideoUrl(recordingId_, save), recordingVideoFileName(recordingId_)),
      [weak, save, missing](server::Outcome outcome) {
        auto self = weak.lock();
        if (!self || !self->open()) return;
        // Stays empty for a failure as well as for an answer that is no text. The branch below
        // tells the two apart: a failure shows its own error, an empty path the general message.
        const std::string path = outcome.ok() && outcome.value.is_string() ? outcome.value.get<std::string>() : "";
        if (!outcome.ok() || path.empty()) {
          self->tell(outcome.ok() ? missing : cleanRecordingError(*outcome.failure));
          return self->setBusy(false);
        }
        // Busy stays set across the copy; saveVideo clears it on success and on failure.
        if (save) return self->saveVideo(path);
        if (!self->services_.open) return self->setBusy(false);
        self->services_.open(path, [weak](const std::string& error) {
          auto self = weak.lock();
          if (!self || !self->open()) return;
          if (!error.empty()) self->tell(error);
          // The flag is held until the desktop has answered, so a second click cannot open the
          // video twice meanwhile.
          self->setBusy(false);
        });
      },
      server::ReplyType::text);
}

void RecordingDetail::saveVideo(const std::string& downloaded) {
  // The folder and id are read here and captured by value, so the background work never touches
  // this object, which may be gone by then.
  const fs::path folder = services_.downloadFolder ? services_.downloadFolder() : videoDownloadFolder();
  const std::string id = recordingId_;
  std::weak_ptr<RecordingDetail> weak = weak_from_this();
  // The copy never replaces a file: a name taken meanwhile fails and is reported.
  core::runInBackground<std::string>(
      [folder, id, downloaded] {
        // These overloads throw on failure, so a name is returned only when the folder exists and
        // the copy is complete.
        fs::create_directories(folder);
        const fs::path target = freeVideoPath(folder, id);
        fs::copy_file(downloaded, target, fs::copy_options::none);
        return target.filename().string();
      },
      [weak](std::string& name) {
        auto self = weak.lock();
        if (!self || !self->open()) return;
        self->tell(core::translateText("Đã lưu vào Tải về: {name}", {{"name", name}}));
        self->setBusy(false);
      },
      [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self || !self->open()) return;
        self->tell(error);
        self->setBusy(false);
      });
}

}  // namespace qv::calls

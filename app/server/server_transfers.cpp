/*
 * Answers a transfer request by uploading form files through the API client or by fetching a url
 * to disk. runTransferRequest wraps the caller's reply in one callback, finish, which settles the
 * connection gate first and then answers; the refusal, the upload, the download and the unknown
 * kind all end in it. A download first looks for a finished file, then fetches to a ".part" file
 * and renames that to the path transferTargetPath gives, which is where keptDownload looks the
 * next time.
 */
#include "app/server/server_transfers.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::server {
namespace {

namespace fs = std::filesystem;


void download(const TransferContext& context, const Json& fields, const OutcomeCallback& finish) {
  const std::string fileName = jsonText(fields, "fileName");
  // The lookup goes by fileName alone, before the url is read. An empty file does not count as
  // kept, so it is fetched again.
  if (std::optional<std::string> kept = keptDownload(context.paths, fileName)) {
    finish(Outcome::of(std::move(*kept)));
    return;
  }
  const fs::path target = fs::absolute(transferTargetPath(context.paths, fileName));
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  // An existing folder is no error here. The File cause keeps isReplyNetworkFailure false, so a
  // disk problem does not reach the interface as a lost connection.
  if (error) {
    finish(Outcome::failed(HttpError{HttpErrorKind::Unknown, HttpErrorCause::File,
                                     "cannot create " + target.parent_path().string() + ": " + error.message(),
                                     std::nullopt}));
    return;
  }
  const std::string url = jsonText(fields, "url");
  // A url that cannot be resolved against the base is requested as it was given.
  const std::string address = absolutizeUrl(context.baseUrl, url).value_or(url);
  // The download lands beside the target first, so a failure leaves an older target untouched.
  const std::string part = target.string() + ".part";
  // The paths and finish are captured by value, because the callback may run after this function
  // has returned.
  downloadToFile(context.media, address, part, [target, part, finish](Outcome outcome) {
    if (!outcome.ok()) {
      finish(std::move(outcome));
      return;
    }
    std::error_code moved;
    // Both names are in one folder, so the rename needs no copy between file systems, and
    // keptDownload never sees a half-written file under the target name.
    fs::rename(part, target, moved);
    if (moved) {
      std::error_code ignored;
      // The result of the removal is dropped so that the rename's own error is the one reported.
      fs::remove(part, ignored);
      finish(Outcome::failed(HttpError{HttpErrorKind::Unknown, HttpErrorCause::File,
                                       "cannot rename the download to " + target.string() + ": " + moved.message(),
                                       std::nullopt}));
      return;
    }
    finish(Outcome::of(target.string()));
  });
}

}  // namespace

void runTransferRequest(TransferContext& context, const WorkerEnvelope& envelope,
                        std::function<void(const WorkerReply&)> reply) {
  const std::int64_t id = envelope.requestId;
  // The gate and the log outlive every transfer (the worker owns them); the context itself
  // may be a temporary of the caller.
  ConnectionGate* gate = &context.gate;
  core::LogFile* log = &context.log;
  OutcomeCallback finish = [gate, log, id, reply = std::move(reply)](Outcome outcome) {
    if (outcome.ok()) {
      gate->reopen();
      // A one-way request has id -1: its outcome still moves the gate, but nothing is sent back.
      if (id >= 0 && reply) reply(WorkerReply::success(id, std::move(outcome.value)));
      return;
    }
    const Failure& failure = *outcome.failure;
    if (isGateNetworkFailure(failure) && gate->markFailure()) {
      log->warn("api", core::translateText("Không tới được máy chủ — tạm dừng gọi API, tự thử lại khi có mạng"));
    }
    if (id >= 0 && reply) reply(encodeWorkerError(id, failure));
  };

  // A refusal counts as one more failure of the gate, unlike a refused API call.
  if (!gate->admit()) {
    // SocketFailure makes encodeWorkerError set isNetworkFailure, so the caller reads the refusal
    // as a network failure.
    finish(Outcome::failed(SocketFailure{gateClosedText()}));
    return;
  }
  const WorkerRequest& request = envelope.request;
  if (request.is(request_kind::kUploadFiles)) {
    const Json& fields = request.fields;
    const auto formFields = fields.find("fields");
    context.api.uploadFiles(jsonText(fields, "modulePath"),
                            formFields != fields.end() ? formFieldsFromJson(*formFields) : FormFields{},
                            jsonTextList(fields, "files"), jsonText(fields, "fileField"), finish);
    return;
  }
  if (request.is(request_kind::kDownloadFile)) {
    download(context, request.fields, finish);
    return;
  }
  finish(Outcome::failed(StateFailure{"not a transfer request: " + request.kind}));
}

}  // namespace qv::server

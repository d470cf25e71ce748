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

// The name a download gets when nothing of the caller's name is left after cleaning.
constexpr const char* kFallbackFileName = "download";

bool hasContent(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  const std::uintmax_t size = fs::file_size(path, error);
  return !error && size > 0;
}

void download(const TransferContext& context, const Json& fields, const OutcomeCallback& finish) {
  const fs::path target = fs::absolute(transferTargetPath(context.paths, jsonText(fields, "fileName")));
  if (hasContent(target)) {
    finish(Outcome::of(target.string()));
    return;
  }
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) {
    finish(Outcome::failed(HttpError{HttpErrorKind::Unknown, HttpErrorCause::File,
                                     "cannot create " + target.parent_path().string() + ": " + error.message(),
                                     std::nullopt}));
    return;
  }
  const std::string url = jsonText(fields, "url");
  const std::string address = absolutizeUrl(context.baseUrl, url).value_or(url);
  // The download lands beside the target first, so a failure leaves an older target untouched.
  const std::string part = target.string() + ".part";
  downloadToFile(context.media, address, part, [target, part, finish](Outcome outcome) {
    if (!outcome.ok()) {
      finish(std::move(outcome));
      return;
    }
    std::error_code moved;
    fs::rename(part, target, moved);
    if (moved) {
      std::error_code ignored;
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

std::string nameTag(const std::string& name) {
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA1, reinterpret_cast<const guchar*>(name.data()), name.size());
  std::string tag = std::string("~") + std::string(digest).substr(0, 16);
  g_free(digest);
  return tag;
}

namespace {

// Endings that downloads give to the files beside their target.
constexpr std::array<std::string_view, 3> kSideSuffixes = {".part", ".validator", ".moving"};

bool endsWithSideSuffix(std::string_view name) {
  return std::any_of(kSideSuffixes.begin(), kSideSuffixes.end(), [&](std::string_view s) { return name.ends_with(s); });
}

// A name kept as it is: one plain name that no cleaned name and no file beside a target can be.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\~\0", 4)) == std::string::npos &&
         !endsWithSideSuffix(name);
}

}  // namespace

std::string transferTargetPath(const core::AccountPaths& paths, const std::string& fileName) {
  if (isPlainName(fileName)) return (paths.tmpFolder() / fileName).string();
  // Every separator splits the name; "." and ".." parts are dropped and the rest joined with
  // "_", so what is left is one plain name inside "tmp". The tag of the whole name keeps two
  // names that clean to the same text ("a/b", "a_b") apart; no plain name has a "~".
  std::vector<std::string> parts;
  std::string current;
  auto flush = [&] {
    if (!current.empty() && current != "." && current != "..") parts.push_back(current);
    current.clear();
  };
  for (char c : fileName) {
    if (c == '/' || c == '\\' || c == '\0') {
      flush();
    } else {
      current += c == '~' ? '_' : c;
    }
  }
  flush();
  std::string name;
  for (const std::string& part : parts) {
    if (!name.empty()) name += '_';
    name += part;
  }
  if (name.empty()) name = kFallbackFileName;
  // The tag goes before a short extension, so the file still opens as its kind.
  const std::size_t dot = name.rfind('.');
  const bool keepExtension = dot != std::string::npos && dot > 0 && name.size() - dot <= 6 &&
                             !endsWithSideSuffix(name);
  const std::string tagged = keepExtension ? name.substr(0, dot) + nameTag(fileName) + name.substr(dot)
                                           : name + nameTag(fileName);
  return (paths.tmpFolder() / tagged).string();
}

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

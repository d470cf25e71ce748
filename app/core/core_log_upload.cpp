/*
 * Sends the newest log lines to the diagnostics server and turns the answer into a support code or
 * a failure text. DiagnosticLog::upload goes through the log file's whenWritten when there is one,
 * reads and redacts the lines in a background job, then builds the JSON body and posts it from
 * that job's completion. Each outcome passes through one finish callback, as either a code or an
 * error text. The callbacks capture this, so the log object has to outlive a running upload.
 */
#include "app/core/core_log_upload.h"

#include <glib.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>

#include "app/core/core_background_task.h"
#include "app/core/core_diagnostic_log.h"
#include "app/core/core_log_file.h"
#include "app/core/core_log_read.h"
#include "app/core/core_server_address.h"
#include "app/core/core_translate.h"
#include "platform/http/platform_http.h"

#ifndef QV_DIAGNOSTICS_SERVER_URL
#define QV_DIAGNOSTICS_SERVER_URL "https://app.quorvel.vn/"
#endif

namespace qv::core {
namespace {

std::string osVersion() {
  struct utsname names {};
  if (uname(&names) != 0) return "Linux";
  return std::string(names.sysname) + " " + names.release;
}

std::string localeName() {
  const gchar* const* names = g_get_language_names();
  // GLib lists the names from the most to the least preferred, so the first one is the user's own
  // locale.
  return names && names[0] ? names[0] : "C";
}

std::string upper(std::string text) {
  // toupper is undefined for negative values, so the lambda takes each byte as unsigned char.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// A string comes back without its JSON quotes and other values as their JSON text, so the number
// 1234567 gives "1234567". Null gives an empty text, which callers treat like a missing member.
std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

}  // namespace

std::string defaultDiagnosticsServerUrl() { return QV_DIAGNOSTICS_SERVER_URL; }

// The normalised address ends in "/" and the path has no leading one, so plain concatenation gives
// exactly one slash between them.
std::string clientLogEndpoint(const std::string& server) { return normalizeServerUrl(server) + kClientLogPath; }

std::vector<std::string> clientLogLines(const std::vector<std::string>& lines) {
  const std::size_t from = lines.size() > kClientLogMaxLines ? lines.size() - kClientLogMaxLines : 0;
  std::vector<std::string> kept;
  kept.reserve(lines.size() - from);
  for (std::size_t i = from; i < lines.size(); ++i) kept.push_back(redactLogSecrets(lines[i]));
  return kept;
}

std::string clientLogBody(const DiagnosticLog& log, const std::vector<std::string>& lines, const std::string& reason) {
  // The ordered type keeps members in the order they are added; the plain JSON type would sort
  // them by name.
  nlohmann::ordered_json body;
  body["app"] = "quorvel";
  body["client"] = "desktop";
  body["platform"] = "linux";
  body["os_version"] = osVersion();
  body["app_version"] = "0.1.22+33";
  body["device_id"] = log.deviceId();
  body["device_name"] = g_get_host_name();
  body["tenant_host"] = log.serverHost();
  body["user_id"] = log.userId();
  body["user_name"] = log.userName();
  body["reason"] = reason;
  body["lines"] = lines;
  body["context"] = nlohmann::ordered_json{{"locale", localeName()}};
  return body.dump();
}

std::optional<std::string> clientLogSupportCode(const HttpResponse& response) {
  const std::optional<Json> json = response.json();
  // value() throws on anything but an object, so is_object() is tested before it. A missing status
  // reads as null and counts as no success.
  if (response.status != 200 || !json || !json->is_object() || json->value("status", Json()) != "success") {
    return std::nullopt;
  }
  const std::string code = textOf(json->value("code", Json()));
  if (!code.empty()) return code;
  const std::string id = textOf(json->value("id", Json()));
  // The id "66f0a1b2c3" gives "A1B2C3". An id under six characters is returned unchanged, without
  // upper-casing, and also avoids wrapping the unsigned subtraction.
  return id.size() >= 6 ? upper(id.substr(id.size() - 6)) : id;
}

std::string clientLogFailure(const HttpResponse& response) {
  const std::optional<Json> json = response.json();
  if (json && json->is_object()) {
    // A null or empty message would leave the notice without a reason.
    std::string message = textOf(json->value("message", Json()));
    if (!message.empty()) return message;
  }
  return "HTTP " + std::to_string(response.status);
}

void DiagnosticLog::upload(std::optional<std::filesystem::path> folder, std::string reason,
                           std::function<void(ClientLogUploadResult)> done) {
  auto finish = [done](ClientLogUploadResult result) {
    if (done) done(std::move(result));
  };
  // A folder given by the caller wins over the log's own one.
  if (!folder && !logsFolder_.empty()) folder = logsFolder_;
  if (!folder) {
    // A later turn, like every other outcome.
    runInBackground([] {}, [finish] { finish({std::nullopt, translateText("Chưa đăng nhập")}); });
    return;
  }
  auto send = [this, folder = *folder, reason, finish] {
    // The job captures the folder by value and touches no member; members are used again only in
    // the completion below.
    runInBackground<std::vector<std::string>>(
        [folder] { return clientLogLines(readRecentLogLines(folder)); },
        [this, reason, finish](std::vector<std::string>& lines) {
          if (lines.empty()) return finish({std::nullopt, translateText("Chưa có nhật ký để gửi")});
          // The client is made at the first upload that has lines to send, and kept for later
          // ones.
          if (!http_) http_ = std::make_unique<HttpClient>();
          HttpRequest request;
          request.method = "POST";
          request.url = clientLogEndpoint(diagnosticsServer_);
          request.body = HttpBody::ofRaw(clientLogBody(*this, lines, reason), "application/json");
          request.headers.set("Accept", "application/json");
          request.connectTimeoutMs = kClientLogConnectTimeoutMs;
          request.receiveTimeoutMs = kClientLogReceiveTimeoutMs;
          // An error status should still arrive as a response, so that clientLogFailure can quote
          // the server's message.
          request.acceptEveryStatus = true;
          http_->send(std::move(request), [finish](HttpResult result) {
            // An error here means there is no answer to read, so the text comes from the HTTP
            // error and not from the response.
            if (!result.ok()) return finish({std::nullopt, describeHttpError(*result.error)});
            if (auto code = clientLogSupportCode(result.response)) return finish({std::move(code), {}});
            finish({std::nullopt, clientLogFailure(result.response)});
          });
        },
        [finish](const std::string& error) { finish({std::nullopt, error}); });
  };
  if (file_) {
    file_->whenWritten(send);
  } else {
    send();
  }
}

}  // namespace qv::core

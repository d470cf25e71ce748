/*
 * Turns three signals into recovery and reports: changes of the socket's connected flag, answered
 * API calls, and failures of background jobs. A loss is pushed to the interface, stamped and
 * logged; a connection reopens the gate and restarts the outbox, the intents, the deferred
 * downloads and, when due, the avatar sweep. Failures of the queues and the sweep come back
 * through reportFailures() to reportWorkerError(), which logs them and pushes their text to the
 * interface.
 */
#include "app/server/server_supervisor.h"

#include <glib.h>

#include <utility>

#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"

namespace qv::server {

namespace {

constexpr const char* kSocketTag = "socket";
constexpr const char* kApiTag = "api";
constexpr const char* kMediaTag = "media";
constexpr const char* kWorkerTag = "worker";

const char* kindName(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::ConnectionTimeout: return "connectionTimeout";
    case HttpErrorKind::SendTimeout: return "sendTimeout";
    case HttpErrorKind::ReceiveTimeout: return "receiveTimeout";
    case HttpErrorKind::Connection: return "connectionError";
    case HttpErrorKind::BadCertificate: return "badCertificate";
    case HttpErrorKind::BadResponse: return "badResponse";
    case HttpErrorKind::Cancelled: return "cancel";
    case HttpErrorKind::Unknown: return "unknown";
  }
  return "unknown";
}

// "host/path" of an absolute URL, without scheme, port, query and secrets; "" when it does not parse.
std::string hostAndPath(std::string_view url) {
  if (url.empty()) return "";
  GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return "";
  // The host may be null, which std::string must not be given; the path is never null, at worst
  // empty.
  const char* host = g_uri_get_host(uri);
  std::string out = std::string(host ? host : "") + g_uri_get_path(uri);
  g_uri_unref(uri);
  return out;
}

}  // namespace

std::string describeWorkerError(const Failure& failure) {
  const auto* http = std::get_if<HttpError>(&failure);
  if (!http) return failureDisplayText(failure);
  std::string text = kindName(http->kind);
  if (const std::string where = hostAndPath(http->requestUrl); !where.empty()) text += " " + where;
  text += " — ";
  // For a BadResponse from host h, path /v1/a, with neither cause nor message and a status of 502,
  // the result is "badResponse h/v1/a — HTTP 502".
  if (!http->causeText.empty()) {
    text += http->causeText;
  } else if (!http->message.empty()) {
    text += http->message;
  } else if (http->response) {
    text += "HTTP " + std::to_string(http->response->status);
  } else {
    text += kindName(http->kind);
  }
  return text;
}

ConnectionSupervisor::ConnectionSupervisor(Parts parts) : parts_(std::move(parts)) {}

void ConnectionSupervisor::onConnectionChanged(bool connected) {
  if (parts_.push) parts_.push(WorkerEvent::socketState(connected));
  const std::int64_t now = qv::nowMillis();
  if (!connected) {
    disconnectedAt_ = now;
    parts_.log.warn(kSocketTag, core::translateText("Mất kết nối máy chủ — vẫn xem được dữ liệu trên máy"));
    return;
  }
  parts_.gate.reopen();
  // disconnectedAt_ is not reset on recovery, so 0 means that no loss has been seen in this
  // object's life, and the first connection gets the plain text.
  parts_.log.info(kSocketTag, disconnectedAt_ != 0 ? reconnectedLogText(disconnectedAt_, now)
                                                   : core::translateText("Đã kết nối máy chủ"));
  parts_.outbox.resumeAfterReconnect(reportFailures());
  parts_.intents.resume(reportFailures());
  resumeDeferredDownloads();
  // lastAvatarSweep_ starts at 0, so the first connection sweeps; after a sweep at T, a
  // reconnection at T + 300000 does not, one at T + 300001 does. The time is set before the sweep
  // starts, so a failed sweep also waits out the interval.
  if (now - lastAvatarSweep_ > kAvatarSweepIntervalMs) {
    lastAvatarSweep_ = now;
    parts_.avatars.sweep(reportFailures());
  }
}

void ConnectionSupervisor::resumeDeferredDownloads() {
  if (const int deferred = parts_.downloader.deferredCount(); deferred > 0) {
    parts_.log.info(kMediaTag, core::translateText("Tải tiếp {deferredCount} tệp bị dở do mất mạng",
                                                   {{"deferredCount", std::to_string(deferred)}}));
  }
  parts_.downloader.resumeDeferred();
}

void ConnectionSupervisor::onApiResponded() {
  if (parts_.gate.reopen()) {
    parts_.log.info(kApiTag, core::translateText("Máy chủ phản hồi lại — tiếp tục gọi API"));
  }
  if (parts_.socketConnected && !parts_.socketConnected() && parts_.reconnectSocketIfIdle) {
    parts_.reconnectSocketIfIdle();
  }
}

void ConnectionSupervisor::reportWorkerError(const Failure& failure, const std::string& stack) {
  const std::string text = describeWorkerError(failure);
  if (isLogNetworkFailure(failure)) {
    parts_.log.warn(kWorkerTag, core::translateText("Không tới được máy chủ: {msg}", {{"msg", text}}));
  } else {
    parts_.log.error(kWorkerTag, text,
                     stack.empty() ? std::nullopt : std::optional<std::string_view>(stack));
  }
  if (parts_.push) parts_.push(WorkerEvent::workerError(text));
}

WorkerErrorReporter ConnectionSupervisor::reporter() {
  // The token dies with this object, so a late job finds lock() empty and does not touch the freed
  // this. Both live on the worker thread, so the object cannot go between the test and the call.
  std::weak_ptr<bool> alive = alive_;
  return [this, alive](const Failure& failure, const std::string& stack) {
    if (alive.lock()) reportWorkerError(failure, stack);
  };
}

OutcomeCallback ConnectionSupervisor::reportFailures() {
  WorkerErrorReporter report = reporter();
  return [report](Outcome outcome) {
    if (outcome.failure) report(*outcome.failure, "");
  };
}

}  // namespace qv::server

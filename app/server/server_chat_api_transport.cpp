// The request steps of every ChatApi call: cool-down, token upkeep, session headers and body
// fields, then the answers that lead to a re-send (HTTP 429 and 401).
#include <algorithm>
#include <utility>

#include "app/core/core_language.h"
#include "app/core/core_server_address.h"
#include "app/core/core_stored_session.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_body.h"
#include "app/server/server_chat_api.h"
#include "platform/clock/platform_clock.h"

namespace qv::server {

struct ChatApi::Pending {
  std::string modulePath;
  HttpBody body;  // without the session fields, which each send adds anew
  std::optional<std::int64_t> receiveTimeoutMs;
  std::optional<std::int64_t> sendTimeoutMs;
  int resends429 = 0;        // re-sends after HTTP 429 so far
  bool authRetried = false;  // re-sent once after a renewed token
  HttpCallback done;
};

namespace {

// A request is re-sent at most this often after HTTP 429, so it leaves at most four times.
constexpr int kMaxResends429 = 3;

// The account's server address followed by the module path. A path that would lead to another
// scheme, host or port gives none: the bearer token goes to the account's own server only.
std::optional<std::string> moduleUrl(const core::ServerAddress& server, std::string_view modulePath) {
  std::string url = server.join(modulePath);
  if (!server.sameOrigin(url)) return std::nullopt;
  return url;
}

HttpResult failedResult(HttpError error) {
  HttpResult result;
  result.error = std::move(error);
  return result;
}

std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

std::unique_ptr<ChatApi> ChatApi::create(SessionKeeper& keeper) { return std::make_unique<ChatApi>(keeper); }

ChatApi::ChatApi(SessionKeeper& keeper) : keeper_(keeper) {
  HttpClient::Options options;
  options.connectTimeoutMs = kApiConnectTimeoutMs;
  options.receiveTimeoutMs = kApiReceiveTimeoutMs;
  client_ = std::make_unique<HttpClient>(options);
}

ChatApi::~ChatApi() { *alive_ = false; }

void ChatApi::extendCooldown(std::int64_t delayMs) {
  const std::int64_t candidate = clock().nowMillis() + delayMs;
  if (!cooldownUntil_ || *cooldownUntil_ < candidate) cooldownUntil_ = candidate;
}

std::int64_t retryDelaySeconds(const HttpResponse& response, int attempt) {
  std::optional<std::int64_t> seconds;
  if (const auto header = response.headers.get("retry-after")) {
    std::string text = *header;
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    const bool whole = !text.empty() && text.size() <= 18 &&
                       std::all_of(text.begin() + (text[0] == '-' || text[0] == '+' ? 1 : 0), text.end(),
                                   [](char c) { return c >= '0' && c <= '9'; }) &&
                       text.find_first_of("0123456789") != std::string::npos;
    if (whole) seconds = std::stoll(text);
  }
  if (!seconds) {
    // Doubling from 2 s; a shift past 63 bits leaves nothing.
    if (attempt < 0) attempt = 0;
    const std::uint64_t doubled = attempt > 63 ? 0 : (std::uint64_t{2} << attempt);
    seconds = doubled > 30 ? 30 : static_cast<std::int64_t>(doubled);
  }
  return std::clamp<std::int64_t>(*seconds, 1, 30);
}

void ChatApi::post(const std::string& modulePath, HttpBody body, std::optional<std::int64_t> receiveTimeoutMs,
                   std::optional<std::int64_t> sendTimeoutMs, HttpCallback done) {
  auto pending = std::make_shared<Pending>();
  pending->modulePath = modulePath;
  pending->body = std::move(body);
  pending->receiveTimeoutMs = receiveTimeoutMs;
  pending->sendTimeoutMs = sendTimeoutMs;
  pending->done = std::move(done);
  dispatch(pending, true);
}

void ChatApi::dispatch(const std::shared_ptr<Pending>& pending, bool renew) {
  std::weak_ptr<bool> alive = alive_;
  const std::int64_t now = clock().nowMillis();
  if (cooldownUntil_ && *cooldownUntil_ > now) {
    // The cool-down may grow meanwhile, so it is checked again when this wait ends.
    clock().startTimer(*cooldownUntil_ - now, [this, alive, pending, renew] {
      if (!alive.expired()) dispatch(pending, renew);
    });
    return;
  }
  if (!renew) {
    transmit(pending);
    return;
  }
  // The outcome of a renewal does not matter here: a refused token comes back as HTTP 401.
  keeper_.ensureFresh([this, alive, pending](bool) {
    if (!alive.expired()) transmit(pending);
  });
}

void ChatApi::transmit(const std::shared_ptr<Pending>& pending) {
  const core::StoredSession& session = keeper_.session();
  const std::string& token = keeper_.currentToken();
  const auto url = moduleUrl(session.server(), pending->modulePath);
  if (!url) {
    pending->done(failedResult({HttpErrorKind::Unknown, HttpErrorCause::None,
                                "module path outside the account's server: " + pending->modulePath, std::nullopt}));
    return;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = *url;
  request.headers.set("Authorization", "Bearer " + token);
  request.headers.set("X-Lang", core::englishInForce() ? "en" : "vi");
  request.headers.set("Accept", "application/json");
  request.receiveTimeoutMs = pending->receiveTimeoutMs;
  request.sendTimeoutMs = pending->sendTimeoutMs;
  request.body = pending->body;
  if (request.body.kind == HttpBody::Kind::Json) {
    request.body.json = withSessionFields(std::move(request.body.json), pending->modulePath, session.userId, token);
  } else if (request.body.kind == HttpBody::Kind::Multipart) {
    // File parts are read from their paths on every send, so a re-send carries them again. Text
    // fields (the session's included) go before the files, as the server expects.
    std::vector<HttpPart> parts = withSessionFields(std::move(request.body.parts), session.userId, token);
    std::stable_partition(parts.begin(), parts.end(), [](const HttpPart& part) { return !part.isFile(); });
    request.body.parts = std::move(parts);
  }
  ++requestsSent_;
  std::weak_ptr<bool> alive = alive_;
  client_->send(std::move(request), [this, alive, pending](HttpResult result) {
    if (!alive.expired()) onAnswer(pending, std::move(result));
  });
}

void ChatApi::onAnswer(const std::shared_ptr<Pending>& pending, HttpResult result) {
  if (result.ok()) {
    if (responseHook_) responseHook_();
    pending->done(std::move(result));
    return;
  }
  const int status = result.error->status();
  if (status == 429) {
    const int attempts = pending->resends429;
    // Also when no re-send follows: every later request waits.
    extendCooldown(retryDelaySeconds(*result.error->response, attempts) * 1000);
    if (attempts < kMaxResends429) {
      pending->resends429 = attempts + 1;
      dispatch(pending, true);
      return;
    }
  } else if (status == 401) {
    onUnauthorized(pending, std::move(result));
    return;
  }
  pending->done(std::move(result));
}

void ChatApi::onUnauthorized(const std::shared_ptr<Pending>& pending, HttpResult result) {
  std::string code;
  if (const auto body = result.error->response->json(); body && body->is_object()) {
    const auto it = body->find("code");
    if (it != body->end() && !it->is_null()) code = textOf(*it);
  }
  if (code == "token_revoked" || !keeper_.session().hasRefreshToken() || pending->authRetried) {
    rejectEnded(pending, std::move(result), code);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  auto held = std::make_shared<HttpResult>(std::move(result));
  keeper_.refresh([this, alive, pending, held, code](bool renewed) {
    if (alive.expired()) return;
    if (renewed) {
      // Just renewed: the re-send waits out a cool-down but needs no further renewal.
      pending->authRetried = true;
      dispatch(pending, false);
      return;
    }
    if (keeper_.sessionEnded()) {
      rejectEnded(pending, std::move(*held), code);
      return;
    }
    // The login may still be good: the session stays and the failure counts as a lost connection.
    // A module URL never leaves the account's origin, so its host is the server's.
    const std::string host = keeper_.session().server().host();
    const int refreshStatus = keeper_.lastRefreshStatus();
    std::string message =
        refreshStatus != 0
            ? core::translateText("Máy chủ {host} từ chối làm mới phiên (HTTP {lastRefreshStatus})",
                                  {{"host", host}, {"lastRefreshStatus", std::to_string(refreshStatus)}})
            : "Không tới được máy chủ để làm mới phiên (" + host + ")";
    pending->done(failedResult({HttpErrorKind::Connection, HttpErrorCause::Socket, std::move(message), std::nullopt}));
  });
}

void ChatApi::rejectEnded(const std::shared_ptr<Pending>& pending, HttpResult result, const std::string& code) {
  const std::string reason = code.empty() ? "auth_required" : code;
  keeper_.endSession(reason);
  // Kind Unknown without a cause marks the rejection of an ended session; it keeps the answer.
  pending->done(failedResult(
      {HttpErrorKind::Unknown, HttpErrorCause::None, "session ended: " + reason, std::move(result.error->response)}));
}

}  // namespace qv::server

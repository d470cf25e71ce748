#include "app/server/server_session_keeper.h"

#include <utility>

#include "platform/clock/platform_clock.h"
#include "platform/http/platform_http.h"

namespace qv::server {

namespace {

constexpr const char* kRefreshPath = "api/v1/app/auth/refresh";
// The refresh endpoint is small and fast; a slow answer means the server is in trouble.
constexpr std::int64_t kRefreshTimeoutMs = 15'000;
// After a 409 another device may be renewing the same login; give it time to finish.
constexpr std::int64_t kConflictWaitMs = 900;
constexpr int kMaxAttempts = 2;
// Consecutive 400/403/404 answers that mean the account belongs to another server.
constexpr int kMismatchLimit = 3;

HttpClient::Options refreshClientOptions() {
  HttpClient::Options options;
  options.connectTimeoutMs = kRefreshTimeoutMs;
  options.receiveTimeoutMs = kRefreshTimeoutMs;
  return options;
}

}  // namespace

SessionKeeper::SessionKeeper(core::StoredSession session, Callbacks callbacks)
    : session_(std::move(session)),
      callbacks_(std::move(callbacks)),
      client_(std::make_unique<HttpClient>(refreshClientOptions())) {}

SessionKeeper::~SessionKeeper() {
  *alive_ = false;
  if (conflictTimer_) clock().cancelTimer(conflictTimer_);
}

RealtimeSessionSource::Credentials SessionKeeper::credentials() const {
  return {session_.baseUrl, session_.userId, currentToken()};
}

void SessionKeeper::ensureFresh(std::function<void(bool ok)> done) {
  const bool due = session_.hasRefreshToken() && !ended_ &&
                   clock().nowMillis() + kRenewAheadMs >= session_.accessExpiresAt;
  if (!due) {
    done(true);
    return;
  }
  refresh(std::move(done));
}

void SessionKeeper::refresh(std::function<void(bool renewed)> done) {
  waiting_.push_back(std::move(done));
  if (refreshing_) return;
  refreshing_ = true;
  sentRefreshToken_ = session_.refreshToken;
  refreshOnce(1);
}

void SessionKeeper::refreshOnce(int attempt) {
  if (!session_.hasRefreshToken() || ended_) {
    finishRefresh(false);
    return;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = session_.server().join(kRefreshPath);
  request.body = HttpBody::ofJson({{"refresh_token", sentRefreshToken_}});
  request.acceptEveryStatus = true;
  ++refreshRequests_;
  std::weak_ptr<bool> alive = alive_;
  client_->send(std::move(request), [this, alive, attempt](HttpResult result) {
    if (alive.expired()) return;
    onRefreshAnswer(attempt, std::move(result));
  });
}

void SessionKeeper::onRefreshAnswer(int attempt, HttpResult result) {
  if (!result.ok()) {
    lastRefreshStatus_ = 0;
    finishRefresh(false);
    return;
  }
  const HttpResponse& response = result.response;
  lastRefreshStatus_ = response.status;
  // Ended while the answer was on its way: new tokens must not revive a closed session.
  if (ended_) {
    finishRefresh(false);
    return;
  }
  const std::optional<Json> body = response.json();
  const bool isMap = body && body->is_object();

  if (response.status == 200 && isMap && body->contains("auth") && body->at("auth").is_object()) {
    mismatchCount_ = 0;
    session_ = session_.withTokens(body->at("auth"));
    if (callbacks_.updated) callbacks_.updated(session_);
    finishRefresh(true);
    return;
  }
  if (response.status == 409) {
    std::weak_ptr<bool> alive = alive_;
    conflictTimer_ = clock().startTimer(kConflictWaitMs, [this, alive, attempt] {
      if (alive.expired()) return;
      conflictTimer_ = 0;
      if (session_.refreshToken != sentRefreshToken_) {
        finishRefresh(true);  // renewed meanwhile
      } else if (attempt < kMaxAttempts) {
        refreshOnce(attempt + 1);
      } else {
        finishRefresh(false);
      }
    });
    return;
  }
  if (response.status == 401) {
    std::string reason = "refresh_invalid";
    if (isMap) {
      const auto code = body->find("code");
      if (code != body->end() && !code->is_null()) reason = code->is_string() ? code->get<std::string>() : code->dump();
    }
    endSession(reason);
  } else if (response.status == 400 || response.status == 403 || response.status == 404) {
    if (++mismatchCount_ >= kMismatchLimit) endSession("server_mismatch");
  }
  finishRefresh(false);
}

void SessionKeeper::finishRefresh(bool renewed) {
  refreshing_ = false;
  std::vector<std::function<void(bool)>> waiting = std::move(waiting_);
  waiting_.clear();
  std::weak_ptr<bool> alive = alive_;
  for (auto& done : waiting) {
    if (alive.expired()) return;
    if (done) done(renewed);
  }
}

void SessionKeeper::endSession(const std::string& reason) {
  if (ended_) return;
  ended_ = true;
  if (callbacks_.ended) callbacks_.ended(reason);
}

}  // namespace qv::server

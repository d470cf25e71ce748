// The sync worker's holder of the signed-in session: renews the access token shortly before it
// expires, lets every caller that needs a renewal share one refresh request, and ends the
// session with a reason when the server refuses it. Lives on the worker's loop; its own HTTP
// client accepts every status as an answer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/core_stored_session.h"
#include "app/server/server_realtime_socket.h"

namespace qv {
class HttpClient;
struct HttpResult;
}

namespace qv::server {

class SessionKeeper : public RealtimeSessionSource {
 public:
  // A token that expires within this is renewed before the next request.
  static constexpr std::int64_t kRenewAheadMs = 120'000;

  struct Callbacks {
    std::function<void(const core::StoredSession&)> updated;  // after every successful refresh
    std::function<void(const std::string& reason)> ended;      // once, when the session ends
  };

  SessionKeeper(core::StoredSession session, Callbacks callbacks);
  ~SessionKeeper() override;
  SessionKeeper(const SessionKeeper&) = delete;
  SessionKeeper& operator=(const SessionKeeper&) = delete;

  const core::StoredSession& session() const { return session_; }
  // The bearer token of every request: the access token, or the legacy one without a refresh token.
  const std::string& currentToken() const { return session_.token(); }
  // HTTP status of the last refresh answer; 0 when the last attempt got none.
  int lastRefreshStatus() const { return lastRefreshStatus_; }
  int mismatchCount() const { return mismatchCount_; }
  // Refresh requests sent so far (tests and diagnostics).
  int refreshRequests() const { return refreshRequests_; }
  // Waiting after an HTTP 409 before the next attempt (tests and diagnostics).
  bool conflictWaitPending() const { return conflictTimer_ != 0; }

  // RealtimeSessionSource. ensureFresh's done(true) unless a needed renewal failed.
  bool sessionEnded() const override { return ended_; }
  Credentials credentials() const override;
  void ensureFresh(std::function<void(bool ok)> done) override;
  // One refresh shared by every caller: done(true) when the session now has renewed tokens.
  void refresh(std::function<void(bool renewed)> done) override;
  void endSession(const std::string& reason) override;

 private:
  void refreshOnce(int attempt);
  void onRefreshAnswer(int attempt, HttpResult result);
  void finishRefresh(bool renewed);

  core::StoredSession session_;
  Callbacks callbacks_;
  std::unique_ptr<HttpClient> client_;
  std::vector<std::function<void(bool)>> waiting_;  // callers of the refresh in flight
  bool refreshing_ = false;
  std::string sentRefreshToken_;
  bool ended_ = false;
  int lastRefreshStatus_ = 0;
  int mismatchCount_ = 0;
  int refreshRequests_ = 0;
  std::uint64_t conflictTimer_ = 0;  // the wait after a 409
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::server

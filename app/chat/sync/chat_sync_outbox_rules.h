// What the outbox and the pending-intent queue do after a failed send: wait for a new login,
// hold it while the socket is down, back off, or give up. Pure rules, shared by both senders.
#pragma once

#include <cstdint>
#include <string>

#include "app/server/server_api_errors.h"

namespace qv::chat {

// Counted failures before a message or an intent is given up.
inline constexpr std::int64_t kQueueMaxAttempts = 5;
inline constexpr std::int64_t kAuthRetryMs = 60'000;
inline constexpr std::int64_t kOfflineRetryMs = 30'000;

// The request was refused because the session ended (its login is no longer good).
bool isAuthFailure(const server::Failure& failure);
// The connection to the server failed: socket errors, time-outs and connection errors.
bool isQueueNetworkFailure(const server::Failure& failure);
// 2^(n-1) seconds in milliseconds: 1, 2, 4, 8 s.
std::int64_t backoffDelayMs(std::int64_t n);

struct QueueFailurePlan {
  enum class Step { waitForLogin, holdOffline, retry, giveUp };
  Step step = Step::giveUp;
  std::int64_t attempts = 0;  // what the row keeps
  std::int64_t delayMs = 0;   // until the next attempt (not for giveUp)
  std::string text;           // the failure's text
  std::string keptText;       // what last_error keeps: "auth", or text with "net:" for network failures
};

// The plan for a row that had attempts failures before this one, with the socket online or not.
QueueFailurePlan planQueueFailure(const server::Failure& failure, std::int64_t attempts, bool online);

}  // namespace qv::chat

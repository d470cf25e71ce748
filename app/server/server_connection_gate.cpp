#include "app/server/server_connection_gate.h"

#include <algorithm>

#include "app/core/core_translate.h"
#include "platform/clock/platform_clock.h"

namespace qv::server {

namespace {
// The first interval, doubled per further failure.
constexpr std::int64_t kFirstBackoffMs = 2000;
// A dead server is still probed twice a minute.
constexpr std::int64_t kMaxBackoffMs = 30000;
// 2 s * 2^4 already exceeds the cap, so more failures change nothing.
constexpr int kMaxCountedFailures = 5;
}  // namespace

bool ConnectionGate::admit() {
  if (!closed_) return true;
  const std::int64_t now = qv::nowMillis();
  if (now < nextProbeAt_) return false;
  nextProbeAt_ = now + backoff();
  return true;
}

bool ConnectionGate::markFailure() {
  const bool wasOpen = !closed_;
  ++failures_;
  closed_ = true;
  nextProbeAt_ = qv::nowMillis() + backoff();
  return wasOpen;
}

bool ConnectionGate::reopen() {
  const bool wasClosed = closed_;
  closed_ = false;
  failures_ = 0;
  return wasClosed;
}

std::int64_t ConnectionGate::backoff() const {
  const int n = std::clamp(failures_, 1, kMaxCountedFailures);
  return std::min(kFirstBackoffMs << (n - 1), kMaxBackoffMs);
}

std::string gateClosedText() {
  return core::translateText("Mất kết nối máy chủ — tự kết nối lại khi có mạng");
}

std::string reconnectedLogText(std::int64_t disconnectedAtMs, std::int64_t nowMs) {
  const std::int64_t seconds = std::max<std::int64_t>(0, nowMs - disconnectedAtMs) / 1000;
  return "Đã nối lại sau " + std::to_string(seconds) + " giây mất kết nối";
}

}  // namespace qv::server

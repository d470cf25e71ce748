// The sync worker's connection gate: closes on the first network failure of a call, then lets
// one probe call through per back-off interval (2 s doubling up to 30 s) and refuses the others
// at once, until a success reopens it. Pure state; time comes from qv::clock(). One per worker,
// used only on the worker's own loop, so it holds no lock.
#pragma once

#include <cstdint>
#include <string>

namespace qv::server {

class ConnectionGate {
 public:
  // May a call go out now. A closed gate says yes once per interval (that call is the probe)
  // and moves the next probe one interval on from now.
  bool admit();
  // Counts one network failure and pushes the next probe one interval (at the new count) from
  // now. True when this failure closed an open gate.
  bool markFailure();
  // Opens the gate and forgets the failures. True when it was closed. The next probe time is
  // left alone: it only matters while closed, and markFailure sets it again.
  bool reopen();
  // The probe interval in ms: 2000 * 2^(n-1) with n = failures clamped to 1..5, at most 30000.
  std::int64_t backoff() const;

  bool closed() const { return closed_; }
  int failures() const { return failures_; }
  std::int64_t nextProbeAt() const { return nextProbeAt_; }  // epoch ms

 private:
  bool closed_ = false;
  int failures_ = 0;
  std::int64_t nextProbeAt_ = 0;
};

// The text of a call refused by a closed gate, translated. It is the message of a socket
// error, so the interface receives it as a network failure and shows it as it is.
std::string gateClosedText();

// The log line for a socket that is back after a loss: the whole seconds since disconnectedAtMs
// (truncated; 0 when the clock went back) in "Đã nối lại sau N giây mất kết nối". Not translated:
// the worker's log stays in Vietnamese.
std::string reconnectedLogText(std::int64_t disconnectedAtMs, std::int64_t nowMs);

}  // namespace qv::server

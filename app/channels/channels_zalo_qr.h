// The personal Zalo link by QR code without widgets: the pane's state, the linked rule, the
// transitions applied after a status answer or failure and at each start, the status line and
// the countdown. The pane drives them with its start, poll and tick; times are epoch ms of the
// injectable clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/server/server_api_errors.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

inline constexpr std::int64_t kZaloQrPollMs = 2000;
inline constexpr std::int64_t kZaloQrTickMs = 1000;
// A start answer without "ttl_seconds" gives a session this long.
inline constexpr std::int64_t kZaloQrDefaultTtlSeconds = 600;

struct ZaloQrState {
  std::optional<std::string> linkToken;
  std::optional<std::string> qrImage;  // Base64, possibly a data URL
  std::string phase;                   // the last "link_phase", else "status"
  bool starting = false;
  bool linked = false;
  bool expired = false;
  bool advanced = false;
  std::optional<std::string> error;
  std::optional<std::int64_t> expiresAtMs;
  bool operator==(const ZaloQrState&) const = default;
};

// Whether a status answer's data says the link is complete.
bool isZaloLinked(const Json& status);

// After a good poll: clears the error, takes the phase, a positive "ttl_seconds" and a non-empty
// picture; linked once linked is true (the caller stops polling then).
void applyZaloQrStatus(ZaloQrState& state, const Json& status, bool linked, std::int64_t nowMs);
// After a failed poll of the current token: expired, or the message as the error.
void failZaloQrPoll(ZaloQrState& state, const std::string& message, bool expired);
// Whether a poll failure ends the session: a refusal with status 400 or 404, or a text that says
// the session expired or does not exist. Other numbers in a text (a port, "4000 ms") do not.
bool zaloQrPollExpired(const server::Failure& failure);
// At the start of every (re)start.
void resetZaloQrLink(ZaloQrState& state);
// The token to cancel on leaving or restarting: the current one while not linked.
std::optional<std::string> zaloQrTokenToCancel(const ZaloQrState& state);
// The start answer's token ("" when absent) and its lifetime in seconds (600 when absent).
std::string zaloQrStartToken(const Json& answer);
std::int64_t zaloQrStartTtlSeconds(const Json& answer);
// A picture the start answer already brings ("qr_image_base64"), "" without one.
std::string zaloQrStartImage(const Json& answer);

enum class ZaloQrTone { success, expired, muted, accent };
struct ZaloQrStatusLine {
  std::string text;  // translated
  ZaloQrTone tone = ZaloQrTone::muted;
  bool operator==(const ZaloQrStatusLine&) const = default;
};
ZaloQrStatusLine qrStatusLine(const ZaloQrState& state, bool hasImage);
// "m:ss" of the whole seconds left (0 .. 99999); "" without an expiry.
std::string qrCountdownText(const ZaloQrState& state, std::int64_t nowMs);
// The Base64 text to decode: the part after the last comma of a data URL, else the whole text.
std::string qrImagePayload(const std::string& image);

}  // namespace qv::channels

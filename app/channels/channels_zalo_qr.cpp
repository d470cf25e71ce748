/*
 * Works out what a QR link session's state becomes and how it reads on screen. A reset clears the
 * previous session, the start readers pull the token, lifetime and picture out of the start
 * answer, and each poll then either folds its status into the state or records its failure. The
 * status line and the countdown are computed afresh from that state, so they keep nothing of their
 * own.
 */
#include "app/channels/channels_zalo_qr.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

using core::translateText;

namespace {

// Only a JSON true counts; a missing key, null, 1 or "true" gives false.
bool qrFlagTrue(const Json& map, const char* key) {
  const auto it = map.find(key);
  return it != map.end() && it->is_boolean() && it->get<bool>();
}

std::string qrTextAt(const Json& map, const char* key) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return "";
  return jsonTextForm(*it);
}

// Unicode case folding is used because some of the phrases searched for have Vietnamese letters:
// "HẾT HẠN" has to match "hết hạn". GLib allocates both folded strings, so they are freed once the
// search is done.
bool qrHoldsIgnoringCase(const std::string& text, const char* part) {
  gchar* folded = g_utf8_casefold(text.c_str(), -1);
  gchar* wanted = g_utf8_casefold(part, -1);
  const bool found = folded && wanted && std::string(folded).find(wanted) != std::string::npos;
  g_free(folded);
  g_free(wanted);
  return found;
}

}  // namespace

bool isZaloLinked(const Json& status) {
  if (!status.is_object()) return false;
  // An ongoing or required relink outranks everything below: a status with "effective_linked" true
  // and a channel id is still not linked while "needs_relink" is true.
  if (qrFlagTrue(status, "relink_active") || qrFlagTrue(status, "needs_relink")) return false;
  if (qrTextAt(status, "link_phase") == "relinking") return false;
  const auto effective = status.find("effective_linked");
  // The text fields decide only when there is no boolean "effective_linked". When there is one,
  // "linked" texts are ignored and a non-null channel id is required as well.
  if (effective == status.end() || !effective->is_boolean()) {
    return qrTextAt(status, "link_phase") == "linked" || qrTextAt(status, "status") == "linked";
  }
  const auto channel = status.find("channel_db_id");
  return effective->get<bool>() && channel != status.end() && !channel->is_null();
}

void applyZaloQrStatus(ZaloQrState& state, const Json& status, bool linked, std::int64_t nowMs) {
  // An answer that is not a map is treated as an empty one: the error and phase are cleared, but
  // the picture and expiry stay.
  const Json data = status.is_object() ? status : Json::object();
  state.error.reset();
  std::string phase = qrTextAt(data, "link_phase");
  if (phase.empty()) phase = qrTextAt(data, "status");
  state.phase = phase;
  const auto ttl = data.find("ttl_seconds");
  if (ttl != data.end() && ttl->is_number()) {
    const double seconds = std::trunc(ttl->get<double>());
    // The fraction is dropped before the test, so 0.9 counts as 0 and keeps the old expiry. With
    // nowMs 1000, 90.7 gives 1000 + 90 * 1000 = 91000.
    if (seconds > 0) state.expiresAtMs = nowMs + static_cast<std::int64_t>(seconds) * 1000;
  }
  const std::string image = qrTextAt(data, "qr_image_base64");
  if (!image.empty()) state.qrImage = image;
  // A false argument never takes back an earlier success.
  if (linked) state.linked = true;
}

void failZaloQrPoll(ZaloQrState& state, const std::string& message, bool expired) {
  // An expired session raises only the flag and does not store the message. An error stored by the
  // other branch lasts until a good poll or a reset clears it.
  if (expired) {
    state.expired = true;
  } else {
    state.error = message;
  }
}

bool zaloQrPollExpired(const server::Failure& failure) {
  if (const auto* refusal = std::get_if<server::ApiFailure>(&failure)) {
    if (refusal->status == 400 || refusal->status == 404) return true;
  }
  if (const auto* http = std::get_if<HttpError>(&failure)) {
    // An HTTP error may carry no response, so that is tested before its status. Any other status
    // falls through to the search in the text.
    if (http->response && (http->response->status == 400 || http->response->status == 404)) return true;
  }
  const std::string text = server::errorText(failure);
  for (const char* part : {"hết hạn", "không tồn tại", "not found", "expired"}) {
    if (qrHoldsIgnoringCase(text, part)) return true;
  }
  return false;
}

void resetZaloQrLink(ZaloQrState& state) {
  state.starting = true;
  state.error.reset();
  state.expired = false;
  state.qrImage.reset();
  state.phase.clear();
  // The old token is lost here, so a caller that wants to cancel it must ask zaloQrTokenToCancel
  // before the reset.
  state.linkToken.reset();
  state.expiresAtMs.reset();
}

std::optional<std::string> zaloQrTokenToCancel(const ZaloQrState& state) {
  if (!state.linkToken || state.linkToken->empty() || state.linked) return std::nullopt;
  return state.linkToken;
}

namespace {
const Json& qrStartData(const Json& answer) {
  static const Json empty = Json::object();
  if (!answer.is_object()) return empty;
  const auto data = answer.find("data");
  // The fields may sit inside "data" or directly in the answer. The reference returned points into
  // answer, which must outlive it.
  return data != answer.end() && data->is_object() ? *data : answer;
}
}  // namespace

std::string zaloQrStartToken(const Json& answer) { return qrTextAt(qrStartData(answer), "link_token"); }

std::int64_t zaloQrStartTtlSeconds(const Json& answer) {
  const Json& data = qrStartData(answer);
  const auto ttl = data.find("ttl_seconds");
  if (ttl == data.end() || !ttl->is_number()) return kZaloQrDefaultTtlSeconds;
  return static_cast<std::int64_t>(std::trunc(ttl->get<double>()));
}

std::string zaloQrStartImage(const Json& answer) { return qrTextAt(qrStartData(answer), "qr_image_base64"); }

ZaloQrStatusLine qrStatusLine(const ZaloQrState& state, bool hasImage) {
  // The order is a ranking: success hides an expiry, and an expiry hides a missing token.
  if (state.linked) return {translateText("Đã liên kết Zalo thành công"), ZaloQrTone::success};
  if (state.expired) return {translateText("Phiên QR đã hết hạn — bấm «Tải lại QR»"), ZaloQrTone::expired};
  if (!state.linkToken) return {translateText("Đang khởi tạo phiên QR…"), ZaloQrTone::muted};
  if (hasImage) return {translateText("Sẵn sàng — quét bằng app Zalo"), ZaloQrTone::accent};
  if (state.phase == "scanned") return {translateText("Đã quét — đang xác thực với Zalo…"), ZaloQrTone::accent};
  const std::string p = state.phase.empty() ? "" : " (" + state.phase + ")";
  return {translateText("Đang chờ ảnh QR…{p}", {{"p", p}}), ZaloQrTone::muted};
}

std::string qrCountdownText(const ZaloQrState& state, std::int64_t nowMs) {
  if (!state.expiresAtMs) return "";
  // Partial seconds are dropped: 125900 ms left gives 125, shown as "2:05". A passed expiry stays
  // at "0:00", and the upper limit gives "1666:39", which fits the buffer.
  const std::int64_t seconds = std::clamp<std::int64_t>((*state.expiresAtMs - nowMs) / 1000, 0, 99999);
  char text[16];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::string qrImagePayload(const std::string& image) {
  // Base64 has no comma in its alphabet, so plain Base64 passes whole, while
  // "data:image/png;base64,AAAA" gives "AAAA".
  const auto comma = image.rfind(',');
  return comma == std::string::npos ? image : image.substr(comma + 1);
}

}  // namespace qv::channels

// The fixed texts of the authentication calls, each made through translateText when it is made.
#include <glib.h>

#include "app/auth/auth_service.h"
#include "app/core/core_translate.h"

namespace qv::auth {

using core::translateText;

// GLib owns the returned host name, so it is only read here and not freed.
std::string loginDeviceName() { return loginDeviceNameFor(g_get_host_name()); }

// A null or empty host name gives the bare product name; "pc1" gives "Quorvel Desktop (pc1)".
std::string loginDeviceNameFor(const char* hostName) {
  if (!hostName || !*hostName) return "Quorvel Desktop";
  return std::string("Quorvel Desktop (") + hostName + ")";
}

// The order of the checks matters: 404 and 429 are also below 500 and must be picked out first.
// Any other status below 500, such as 401, reads as a wrong account or password. From 500 up the
// status goes into the text, so 503 shows "(503)".
std::string loginErrorText(int status) {
  if (status == 404) return translateText("Không tìm thấy API đăng nhập — địa chỉ máy chủ có đúng không?");
  if (status == 429) return translateText("Đăng nhập sai quá nhiều lần, vui lòng thử lại sau.");
  if (status < 500) return translateText("Đăng nhập không thành công, vui lòng kiểm tra tài khoản và mật khẩu.");
  return translateText("Máy chủ đang lỗi ({code}), vui lòng thử lại sau.", {{"code", std::to_string(status)}});
}

// Only "server_mismatch" is compared whole; the other reasons match on a part, so "token_reuse"
// counts as reuse. Reuse is tested first and wins over "revoked" when a reason holds both. An
// empty or unknown reason reads as an expired session.
std::string sessionEndReasonText(const std::string& reason) {
  auto has = [&](const char* part) { return reason.find(part) != std::string::npos; };
  if (reason == "server_mismatch") {
    return translateText(
        "Máy chủ hiện tại không nhận phiên đăng nhập này (có thể app đang trỏ sai địa chỉ máy chủ). Vui lòng kiểm "
        "tra máy chủ và đăng nhập lại.");
  }
  if (has("reuse")) {
    return translateText("Phát hiện phiên đăng nhập bất thường, đã thoát để bảo vệ tài khoản. Vui lòng đăng nhập lại.");
  }
  if (has("revoked") || has("single_device") || has("limit")) {
    return translateText(
        "Phiên đăng nhập đã bị thoát (đăng xuất từ thiết bị khác hoặc quản trị viên). Vui lòng đăng nhập lại.");
  }
  return translateText("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.");
}

// No count and a count of 0 differ: 0 is still written as a number. The spaces at the inner ends
// of both pieces keep the number apart from the words.
std::string revokedSessionsText(std::optional<int> count) {
  if (!count) return translateText("Đã đăng xuất các thiết bị khác.");
  // Built from pieces around the number.
  return translateText("Đã đăng xuất ") + std::to_string(*count) + translateText(" thiết bị khác.");
}

std::string revokeFailureText(const std::string& error) {
  return translateText("Không thực hiện được: {e}", {{"e", error}});
}

std::optional<std::string> qrPhaseText(QrPhase phase) {
  switch (phase) {
    case QrPhase::scanned:
      return translateText("Xác nhận trên điện thoại…");
    case QrPhase::rejected:
      return translateText("Đã từ chối trên điện thoại");
    case QrPhase::expired:
      return translateText("Mã QR đã hết hạn");
    default:
      return std::nullopt;
  }
}

}  // namespace qv::auth

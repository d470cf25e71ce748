/*
 * Turns a failed call-centre request into the text shown to the user. A failure with an HTTP
 * status is worded by that status, whichever form carries it; the rest keep their own text, less a
 * technical prefix.
 */
#include "app/calls/center/calls_center_errors.h"

#include "app/core/core_translate.h"

namespace qv::calls {
namespace {

std::string textForStatus(int status) {
  if (status == 401 || status == 403) return core::translateText("Phiên đăng nhập hết hạn hoặc không có quyền.");
  if (status == 404) return core::translateText("Máy chủ chưa có API tổng đài cho Quorvel — cần cập nhật backend.");
  // 503 is shown with its code, while a status outside these cases, such as 418, gets the
  // connection text.
  if (status >= 500 && status <= 599) {
    return core::translateText("Máy chủ tổng đài đang lỗi ({c}). Thử lại sau ít phút.", {{"c", std::to_string(status)}});
  }
  return core::translateText("Không kết nối được máy chủ tổng đài.");
}

}  // namespace

std::string callCenterErrorText(const std::string& text) {
  std::string cleaned = text;
  const std::string badState = "Bad state: ";
  // Repeats until no prefix is left: "Bad state: Bad state: x" becomes "x".
  for (size_t at; (at = cleaned.find(badState)) != std::string::npos;) cleaned.erase(at, badState.size());
  return cleaned;
}

std::string callCenterErrorText(const server::Failure& failure) {
  if (const auto* http = std::get_if<HttpError>(&failure)) return textForStatus(http->status());
  // An HTTP failure that crossed from the worker keeps only its status beside its text.
  if (const auto* state = std::get_if<server::StateFailure>(&failure); state && state->status) {
    return textForStatus(*state->status);
  }
  return callCenterErrorText(server::failureDisplayText(failure));
}

}  // namespace qv::calls

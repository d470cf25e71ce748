/*
 * Maps the kind of an HTTP failure to one translated sentence for the user; the three time-outs
 * share a text, and kinds without their own case get the connection text.
 */
#include "app/core/core_network_failure_text.h"

#include "app/core/core_translate.h"

namespace qv::core {

std::string networkFailureText(const HttpError& failure) {
  switch (failure.kind) {
    case HttpErrorKind::ConnectionTimeout:
    case HttpErrorKind::SendTimeout:
    case HttpErrorKind::ReceiveTimeout:
      return translateText("Máy chủ không phản hồi. Kiểm tra lại địa chỉ hoặc mạng.");
    case HttpErrorKind::BadCertificate:
      return translateText("Chứng chỉ SSL của máy chủ không hợp lệ.");
    default:
      return translateText("Không kết nối được máy chủ. Kiểm tra lại địa chỉ hoặc mạng.");
  }
}

}  // namespace qv::core

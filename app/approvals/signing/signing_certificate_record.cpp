// The certificate record, the three methods and the built-in CA providers.
#include "app/approvals/signing/signing_certificate.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

namespace {

bool flagAt(const Json& map, const char* key) {
  const auto found = map.find(key);
  return found != map.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

SigningCertificate SigningCertificate::fromMap(const Json& map) {
  SigningCertificate certificate;
  if (!map.is_object()) return certificate;
  certificate.id = jsonTextForm(map.value("id", Json()));
  certificate.name = jsonText(map, "name");
  certificate.method = jsonText(map, "method");
  certificate.isDefault = flagAt(map, "is_default");
  certificate.isExpired = flagAt(map, "is_expired");
  certificate.certSubject = jsonText(map, "cert_subject");
  certificate.provider = jsonText(map, "provider");
  certificate.tokenLabel = jsonText(map, "token_label");
  return certificate;
}

std::vector<SigningCertificate> certificatesOf(const Json& list) {
  std::vector<SigningCertificate> out;
  if (!list.is_array()) return out;
  for (const Json& item : list) {
    if (item.is_object()) out.push_back(SigningCertificate::fromMap(item));
  }
  return out;
}

std::vector<SigningMethod> signingMethods() {
  return {
      {kMethodPfx, "File PFX / P12", core::translateText("Ký ngay trên server"),
       {"Nhanh nhất, ký hàng loạt", "Không cần cắm USB"}, ui::signingColour::fast},
      {kMethodUsbToken, "USB Token", core::translateText("Ký trên máy cắm token"),
       {"Khoá nằm trong token", "Đọc chứng thư tự động"}, ui::signingColour::token},
      {kMethodRemoteCa, core::translateText("Ký số từ xa (CA)"), "SmartCA · MySign · FPT.CA",
       {"Xác nhận trên điện thoại", "Cần tích hợp API CA"}, ui::signingColour::phone},
  };
}

std::vector<Json> builtInCaProviders() {
  return {
      Json{{"value", "vnpt_smartca"}, {"label", "VNPT SmartCA"}},
      Json{{"value", "viettel_ca"}, {"label", "Viettel-CA"}},
      Json{{"value", "fpt_ca"}, {"label", "FPT.CA"}},
      Json{{"value", "other"}, {"label", "Khác"}},
  };
}

}  // namespace qv::signing

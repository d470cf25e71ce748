// Stand-ins for the bridge client and the certificate pieces until their own definitions land.
#include <gtkmm/label.h>

#include "app/approvals/signing/signing_certificate.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/ui_kit/ui_kit_text.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

SigningCertificate SigningCertificate::fromMap(const Json& map) {
  SigningCertificate c;
  if (!map.is_object()) return c;
  c.id = jsonTextForm(map.value("id", Json()));
  c.name = jsonText(map, "name");
  c.method = jsonText(map, "method");
  c.isDefault = map.value("is_default", Json()) == Json(true);
  c.isExpired = map.value("is_expired", Json()) == Json(true);
  c.certSubject = jsonText(map, "cert_subject");
  c.provider = jsonText(map, "provider");
  c.tokenLabel = jsonText(map, "token_label");
  return c;
}

std::vector<SigningCertificate> certificatesOf(const Json& list) {
  std::vector<SigningCertificate> out;
  if (!list.is_array()) return out;
  for (const Json& item : list) {
    if (item.is_object()) out.push_back(SigningCertificate::fromMap(item));
  }
  return out;
}

Gtk::Widget* buildCertificateRow(const SigningCertificate& certificate, bool, std::function<void()>) {
  return ui::makeText(certificate.name, 13);
}

Gtk::Widget* buildTokenStatusLine(const std::optional<LocalSignerStatus>&) { return ui::makeText("…", 12); }

void showCertificateForm(Gtk::Widget&, Scope&, std::optional<SigningCertificate>, std::vector<Json>,
                         std::function<void(bool)> done) {
  if (done) done(false);
}

void LocalSigner::status(std::function<void(LocalSignerStatus)> done) const { done(LocalSignerStatus{}); }

void LocalSigner::sign(const LocalSignRequest&, std::function<void(LocalSignResult)> done) const {
  LocalSignResult result;
  result.failure = server::StateFailure{"stand-in"};
  done(result);
}

void withLocalSigner(Scope&, std::function<void(std::optional<LocalSigner>)> done) { done(LocalSigner{}); }

const Holder<std::optional<LocalSignerStatus>> localSignerStatusProvider{
    "localSignerStatusProvider", [](Ref&) { return std::optional<LocalSignerStatus>(); }};

void startLocalSigner() {}

}  // namespace qv::signing

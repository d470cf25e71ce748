// "Chứng thư của tôi" on the signing home: the user's certificates with their menu (edit, make
// default, delete) when they may manage them, and the one-action road to the server behind it.
#pragma once

#include <gtkmm/box.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

class CertificatesCard : public Gtk::Box {
 public:
  // certificates are the raw maps of "sign_info" (their "id" goes back as the server gave it);
  // signInfo may be none while it loads.
  CertificatesCard(Scope& scope, std::vector<Json> certificates, std::optional<Json> signInfo);

 private:
  Gtk::Widget* buildLine(const Json& certificate, bool canManage);
  Gtk::Widget* buildEmptyState(bool canManage);
  void choose(const std::string& value, const Json& certificate);
  void openForm(const std::optional<Json>& certificate);

  Scope& scope_;
  std::optional<Json> signInfo_;
};

// Sends action ("cert_default" or "cert_delete") for certificate's "id"; on success raises the
// documents refresh counter and, while context is on screen, shows successText; a failure shows
// its text there and raises nothing.
void runCertificateAction(Gtk::Widget& context, Scope& scope, const std::string& action, const Json& certificate,
                          const std::string& successText);

}  // namespace qv::signing

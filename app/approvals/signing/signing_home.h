// "Ký số", the documents module's signing page: whether the user may sign, the counts of their
// signings, adding a certificate and signing a file of this computer, the local connector's card
// beside the certificates, and the signing history.
#pragma once

#include <optional>

#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

// At this width and wider the connector and certificates cards stand side by side.
inline constexpr int kSigningCardsSideBySideFrom = 860;

class SigningHome : public View {
 protected:
  Gtk::Widget* build() override;

 private:
  Gtk::Widget* buildRefusal();
  Gtk::Widget* buildHeader(const std::optional<Json>& info);
  Gtk::Widget* buildStatTiles(const std::optional<Json>& info);
};

// "Ký file trên máy": picks a document of this computer and opens the signing dialog for it
// (nothing when no file is picked or context has gone meanwhile).
void signFileOnComputer(Gtk::Widget& context, Scope& scope);

}  // namespace qv::signing

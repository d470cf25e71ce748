// The connector's card until its own lands: the card's first state.
#include "app/approvals/signing/signing_certificate.h"
#include "app/approvals/signing/signing_home.h"
#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_icons_signing.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::signing {

Gtk::Widget* buildSigningConnectorCard(Scope&) {
  auto* text = ui::makeText(core::translateText("Đang kiểm tra…"), 12.5, 400, "qv-fg-muted");
  text->set_xalign(0);
  return buildSigningSectionCard("Velmora Connector", ui::glyph::usbToken, text);
}

}  // namespace qv::signing

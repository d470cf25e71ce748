// The bridge status dot beside the signing entry of the documents side menu.
#pragma once

#include <gtkmm/widget.h>

#include <optional>

#include "app/approvals/signing/signing_local_signer.h"

namespace qv::signing {

// glyph with an 8 px dot at its top right corner and a tooltip for a known status: grey when the
// bridge does not answer, amber without a token, green with one (whatever reachable says). No
// status yet: the glyph alone.
Gtk::Widget* buildSignerStatusGlyph(Gtk::Widget* glyph, const std::optional<LocalSignerStatus>& status);

}  // namespace qv::signing

// What the signing home shows, without widgets: the "sign_info" answer (may the user sign and
// manage certificates, the counts of their signings, their certificates and the CA providers),
// loaded again whenever the documents refresh counter rises.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/approvals/signing/signing_certificate.h"
#include "app/ui_kit/ui_kit_palette_signing.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::signing {

// The blue of the signing home: its header, filled buttons, certificates tile and badges.
inline const ui::AppColor& signingHomeBlue() { return ui::signingColour::pfx; }

// The "sign_info" answer (an empty map when the server answers nothing); none until the first
// answer and after a failure. An answer on show stays while the next one is asked for.
extern const Holder<std::optional<Json>> signInfoProvider;

// Only a loaded answer whose "can_sign" is not true refuses: while loading the page shows.
bool signInfoRefusesSigning(const std::optional<Json>& info);
// "can_manage" is not false (also without an answer).
bool signInfoCanManage(const std::optional<Json>& info);
// The count of "stats" under key as text, "—" when the answer, "stats" or the count is absent.
std::string signInfoCount(const std::optional<Json>& info, const std::string& key);
// The object items of "certificates" and "providers", in the server's order.
std::vector<SigningCertificate> signInfoCertificates(const std::optional<Json>& info);
std::vector<Json> signInfoProviders(const std::optional<Json>& info);

// One change on the server through the documents module: on success the documents refresh counter
// rises (while the account is open) and done gets none; a failure gets its text and raises nothing.
void runSigningChange(Scope& scope, const std::string& action, Json params,
                      std::function<void(std::optional<std::string> error)> done);

}  // namespace qv::signing

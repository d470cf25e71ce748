/*
 * Loads the server's signing answer and reads single facts out of it, each with a fallback for a
 * value that is absent or of an unexpected type. The holder yields an optional JSON object, and
 * the reader functions all look into it through one helper, so they accept none as well as a
 * malformed answer. Changes close the circle: a successful one raises the documents refresh
 * counter, which the holder watches, and so causes the next load.
 */
#include "app/approvals/signing/signing_home_info.h"

#include "app/documents/common/documents_common_api.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::signing {

namespace {

// Returns a reference into info or to a shared null value, so the result must not outlive info.
// Callers test its type and need no separate check for a missing answer.
const Json& keyOf(const std::optional<Json>& info, const char* key) {
  static const Json kAbsent;
  if (!info || !info->is_object()) return kAbsent;
  const auto found = info->find(key);
  return found == info->end() ? kAbsent : *found;
}

}  // namespace

const Holder<std::optional<Json>> signInfoProvider{
    "signInfoProvider",
    [](Ref& ref) -> std::optional<Json> {
      ref.watch(documents::documentsRefreshProvider);
      auto api = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<std::optional<Json>>();
      if (!api) return std::nullopt;
      api->call(documents::kDocumentModulePath, "sign_info", [emit](server::Outcome outcome) {
        if (!outcome.ok()) return emit(std::nullopt);
        emit(outcome.value.is_object() ? std::move(outcome.value) : Json::object());
      });
      // Until emit runs, the answer of the previous run stays on show. The outer optional is empty
      // on the first run, and value_or turns that into none.
      return ref.previous<std::optional<Json>>().value_or(std::nullopt);
    }};

bool signInfoRefusesSigning(const std::optional<Json>& info) {
  if (!info) return false;
  const Json& canSign = keyOf(info, "can_sign");
  // Once loaded, anything but a boolean true refuses: a missing key, null and the text "true" all
  // count as no.
  return !(canSign.is_boolean() && canSign.get<bool>());
}

bool signInfoCanManage(const std::optional<Json>& info) {
  const Json& canManage = keyOf(info, "can_manage");
  // The default is the reverse of can_sign: only a boolean false denies, so a missing or mistyped
  // value allows managing.
  return !(canManage.is_boolean() && !canManage.get<bool>());
}

std::string signInfoCount(const std::optional<Json>& info, const std::string& key) {
  static const std::string kNone = "\u2014";
  const Json& stats = keyOf(info, "stats");
  if (!stats.is_object()) return kNone;
  const auto found = stats.find(key);
  if (found == stats.end() || found->is_null()) return kNone;
  const std::string text = jsonTextForm(*found);
  return text.empty() ? kNone : text;
}

std::vector<SigningCertificate> signInfoCertificates(const std::optional<Json>& info) {
  return certificatesOf(keyOf(info, "certificates"));
}

std::vector<Json> signInfoProviders(const std::optional<Json>& info) {
  std::vector<Json> out;
  const Json& list = keyOf(info, "providers");
  if (!list.is_array()) return out;
  for (const Json& item : list) {
    if (item.is_object()) out.push_back(item);
  }
  return out;
}

void runSigningChange(Scope& scope, const std::string& action, Json params,
                      std::function<void(std::optional<std::string> error)> done) {
  documents::callDocumentApi(scope, action, std::move(params),
                             [&scope, alive = scope.read(session::accountScopeAliveProvider),
                              done = std::move(done)](server::Outcome outcome) {
                               // The flag is held by the callback itself, so it can be tested
                               // without touching scope. After the account has closed done is not
                               // called at all, so callers must not wait for it.
                               if (alive && !*alive) return;
                               if (!outcome.ok()) return done(server::errorText(*outcome.failure));
                               documents::bumpDocumentsRefresh(scope);
                               done(std::nullopt);
                             });
}

}  // namespace qv::signing

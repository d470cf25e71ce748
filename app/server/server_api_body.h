// Request bodies of module calls: the action and its parameters, the "_slow" marker that only
// lengthens the wait, and the session fields "id" and "tokenLoginApp" added to every request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http/platform_http.h"
#include "platform/json/platform_json.h"

namespace qv::server {

// Time-outs of the API client, in ms.
inline constexpr std::int64_t kApiConnectTimeoutMs = 10'000;
inline constexpr std::int64_t kApiReceiveTimeoutMs = 30'000;
// A "_slow" call waits this long for its answer (reports and exports take minutes).
inline constexpr std::int64_t kApiSlowReceiveTimeoutMs = 150'000;

// Whether a JSON body for this module path gets the user's "id". The feature modules of
// "api/v1/app/api-<name>" (task, sales, ai, ...) do not; every other module does. The path is
// matched without its query, case-sensitively, with one trailing "/" allowed.
bool moduleBodyGetsUserId(std::string_view modulePath);

struct ModuleCallBody {
  Json body;  // {"action": action, then every parameter}, without "_slow"
  bool slow = false;
  std::int64_t receiveTimeoutMs = kApiReceiveTimeoutMs;
};

// The JSON body of a module call. params must be a map (or null); "_slow": true asks for the
// long receive time-out and is never sent.
ModuleCallBody moduleCallBody(std::string_view action, const Json& params);

// Adds the session to a JSON map body bound for modulePath: "id" = userId unless the module
// takes none or the body has one, then "tokenLoginApp" = token (replacing any). A body that is
// not a map is returned unchanged.
Json withSessionFields(Json body, std::string_view modulePath, const std::string& userId,
                       const std::string& token);

// Form fields in the caller's order (a JSON map would sort them by name); a name may repeat.
using FormFields = std::vector<std::pair<std::string, Json>>;

// The fields as the worker's port carries them: a list of [name, value] pairs, in order.
Json formFieldsToJson(const FormFields& fields);
// That list back; a map gives its fields in name order, anything else none.
FormFields formFieldsFromJson(const Json& json);
// The JSON map of the fields, for a call that goes out as JSON (a repeated name keeps its last value).
Json formFieldsToMap(const FormFields& fields);

// A field's text: a text as it is, null as "", anything else its JSON.
std::string formFieldText(const Json& value);
// One text part per field, in order.
std::vector<HttpPart> formTextParts(const FormFields& fields);

// Adds the session to a multipart body, whatever its module: every "tokenLoginApp" field is
// dropped, "id" = userId is appended when no field has that name, then "tokenLoginApp" = token.
std::vector<HttpPart> withSessionFields(std::vector<HttpPart> parts, const std::string& userId,
                                        const std::string& token);

}  // namespace qv::server

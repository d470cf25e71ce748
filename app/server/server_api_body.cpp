/*
 * Builds what module calls send and puts the session into it. moduleCallBody shapes a JSON call
 * and formTextParts a multipart one, and each result fits the withSessionFields overload for its
 * kind, which fills in user and token. The form field functions convert between pairs, a JSON list
 * that keeps order and repeats, and a JSON map that keeps neither.
 */
#include "app/server/server_api_body.h"

#include <algorithm>
#include <array>

namespace qv::server {

namespace {

// Modules of "api/v1/app/api-<name>" whose bodies carry no "id".
constexpr std::array<std::string_view, 12> kModulesWithoutId = {
    "notification", "callcenter", "channel", "task",    "sales", "document",
    "ai",           "ai-assist",  "approval", "connect", "ads",   "mktools",
};

}  // namespace

bool moduleBodyGetsUserId(std::string_view modulePath) {
  std::string_view path = modulePath.substr(0, modulePath.find('?'));
  if (path.ends_with('/')) path.remove_suffix(1);
  constexpr std::string_view kPrefix = "api/v1/app/api-";
  for (const std::string_view name : kModulesWithoutId) {
    // The name must follow the prefix directly, but anything may precede the prefix:
    // "/api/v1/app/api-task/?x=1" is cut to "/api/v1/app/api-task" and matches, while
    // "api/v1/app/api-mytask" leaves "api-my" before "task" and does not.
    if (path.size() >= kPrefix.size() + name.size() && path.ends_with(name) &&
        path.substr(0, path.size() - name.size()).ends_with(kPrefix)) {
      return false;
    }
  }
  return true;
}

ModuleCallBody moduleCallBody(std::string_view action, const Json& params) {
  ModuleCallBody out;
  out.body = Json::object();
  out.body["action"] = std::string(action);
  if (params.is_object()) {
    // Copied after the action, so a parameter named "action" replaces it.
    for (const auto& [key, value] : params.items()) out.body[key] = value;
  }
  const auto slow = out.body.find("_slow");
  if (slow != out.body.end()) {
    // Only the boolean true lengthens the wait; 1 or "true" is removed just the same but leaves 30
    // s. The value is read before erase invalidates the iterator.
    out.slow = slow->is_boolean() && slow->get<bool>();
    out.body.erase(slow);
  }
  if (out.slow) out.receiveTimeoutMs = kApiSlowReceiveTimeoutMs;
  return out;
}

Json withSessionFields(Json body, std::string_view modulePath, const std::string& userId,
                       const std::string& token) {
  if (!body.is_object()) return body;
  if (moduleBodyGetsUserId(modulePath) && !body.contains("id")) body["id"] = userId;
  body["tokenLoginApp"] = token;
  return body;
}

Json formFieldsToJson(const FormFields& fields) {
  Json out = Json::array();
  for (const auto& [name, value] : fields) out.push_back(Json::array({name, value}));
  return out;
}

FormFields formFieldsFromJson(const Json& json) {
  FormFields out;
  if (json.is_object()) {
    for (const auto& [name, value] : json.items()) out.emplace_back(name, value);
  } else if (json.is_array()) {
    for (const Json& pair : json) {
      // Malformed entries are skipped, not reported: [["a",1],["b"],[2,3]] yields only a = 1.
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string()) out.emplace_back(pair[0].get<std::string>(), pair[1]);
    }
  }
  return out;
}

Json formFieldsToMap(const FormFields& fields) {
  Json out = Json::object();
  for (const auto& [name, value] : fields) out[name] = value;
  return out;
}

std::string formFieldText(const Json& value) {
  // Returned here because dump would put quotes round it.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "";
  return value.dump();
}

std::vector<HttpPart> formTextParts(const FormFields& fields) {
  std::vector<HttpPart> parts;
  for (const auto& [name, value] : fields) parts.push_back(HttpPart::text(name, formFieldText(value)));
  return parts;
}

std::vector<HttpPart> withSessionFields(std::vector<HttpPart> parts, const std::string& userId,
                                        const std::string& token) {
  // Old tokens go first, so exactly one remains, at the end; an existing "id" is kept even if it
  // differs from userId.
  std::erase_if(parts, [](const HttpPart& part) { return part.name == "tokenLoginApp"; });
  const bool hasId = std::any_of(parts.begin(), parts.end(), [](const HttpPart& part) { return part.name == "id"; });
  if (!hasId) parts.push_back(HttpPart::text("id", userId));
  parts.push_back(HttpPart::text("tokenLoginApp", token));
  return parts;
}

}  // namespace qv::server

// What the documents tests share: a test's own HOME and desktop folders (so saves into the
// downloads folder land in a temporary folder and the machine's desktop settings do not count),
// and the bodies the scripted server recorded.
#pragma once

#include <glib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/platform_json.h"
#include "tests/support/temp/test_scoped_home.h"

namespace qv::test {

// The bodies of the recorded requests to path (of one action when given), without the fields
// every call carries; a multipart request's text fields under "__fields", its file count under
// "__files".
inline std::vector<Json> requestBodies(const std::vector<Json>& requests, const std::string& path,
                                       const std::string& action = "") {
  std::vector<Json> found;
  for (const Json& request : requests) {
    if (request.value("path", "") != path) continue;
    if (!action.empty() && request.value("body", Json::object()).value("action", "") != action) continue;
    Json body = request.value("body", Json::object());
    if (body.is_object()) {
      for (const char* key : {"action", "tokenLoginApp", "id"}) body.erase(key);
    }
    if (request.contains("fields") && request["fields"].is_array()) {
      Json fields = Json::object();
      for (const Json& f : request["fields"]) fields[f.value("name", "")] = f.value("value", "");
      if (!body.is_object()) body = Json::object();
      body["__fields"] = fields;
    }
    if (request.contains("files")) body["__files"] = request["files"].size();
    found.push_back(std::move(body));
  }
  return found;
}

}  // namespace qv::test

// Rules of the scripted server for the notification module's actions.
#pragma once

#include <utility>

#include "platform/json/platform_json.h"

namespace qv::settings::test {

inline Json successAnswer(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// The action of "api/v1/app/api-notification" answers data with success.
inline Json notificationRule(const char* action, Json data) {
  return Json{{"path", "/api/v1/app/api-notification"}, {"action", action}, {"status", 200},
              {"body", successAnswer(std::move(data))}};
}

}  // namespace qv::settings::test

// What the scripted server answers the composer's screens that only need it quiet: no quick-reply
// templates, and every other chat call taken without an answer.
#pragma once

#include "platform/json/platform_json.h"

namespace qv::chat::test {

inline Json quietChatScript() {
  return Json::array({Json{{"path", "/api/v1/app/api-chat"}, {"action", "get_quick_replies"}, {"status", 200},
                           {"body", {{"status", "success"}, {"data", {{"quick_replies", Json::array()}}}}}},
                      Json{{"path", "/api/v1/app/api-chat"}, {"silent", true}}});
}

}  // namespace qv::chat::test

#include "platform/json/platform_json_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/http/platform_http.h"
#include "platform/socketio/platform_socketio_packet.h"

namespace qv {
namespace {

std::string nested(std::size_t levels, const std::string& open, const std::string& inner, const std::string& close) {
  std::string out;
  for (std::size_t i = 0; i < levels; ++i) out += open;
  out += inner;
  for (std::size_t i = 0; i < levels; ++i) out += close;
  return out;
}

TEST(BoundedJson, RefusesOnlyWhatNestsTooDeep) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"flat object", R"({"a":1,"b":[1,2,{"c":"d"}]})", true},
      {"arrays at the limit", nested(kMaxJsonDepth, "[", "1", "]"), true},
      {"objects at the limit", nested(kMaxJsonDepth, "{\"k\":", "1", "}"), true},
      {"arrays one past the limit", nested(kMaxJsonDepth + 1, "[", "1", "]"), false},
      {"objects one past the limit", nested(kMaxJsonDepth + 1, "{\"k\":", "1", "}"), false},
      {"50000 arrays", nested(50000, "[", "", "]"), false},
      {"50000 objects, never closed", nested(50000, "{\"a\":", "", ""), false},
      // Brackets inside texts, escaped quotes included, are not nesting.
      {"brackets in a text", "[\"" + std::string(5000, '[') + "\\\"" + std::string(5000, '{') + "\"]", true},
      {"siblings do not add up", "[" + nested(200, "[", "0", "]") + "," + nested(200, "[", "0", "]") + "]", true},
      {"broken text", "[1,", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json value = parseBoundedJson(c.text, "test");
    EXPECT_EQ(!value.is_discarded(), c.accepted);
    EXPECT_EQ(!parseBoundedOrderedJson(c.text, "test").is_discarded(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(value, Json::parse(c.text));
    }
  }
}

TEST(BoundedJson, ServerBodiesAndPacketsTooDeepAreRefused) {
  const std::string deep = nested(50000, "[", "\"e\"", "]");
  HttpResponse response;
  response.body = deep;
  EXPECT_FALSE(response.json());
  EXPECT_FALSE(socketio::decodePacket("2" + deep));
  EXPECT_FALSE(socketio::decodePacket("2[\"new_message\"," + nested(50000, "{\"a\":", "1", "}") + "]"));
  // Within the bound they still arrive.
  response.body = nested(10, "[", "1", "]");
  ASSERT_TRUE(response.json());
  EXPECT_EQ(response.json()->dump(), response.body);
  ASSERT_TRUE(socketio::decodePacket("2[\"e\"," + nested(10, "{\"a\":", "1", "}") + "]"));
}

}  // namespace
}  // namespace qv

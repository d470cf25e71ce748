#include "platform/json/platform_json_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Long plain strings are parsed apart from the rest: the value must be the parser's own, whatever
// the strings hold and wherever they stand.
TEST(BoundedJson, LongStringsParseAsTheParserReadsThem) {
  const std::string base64(300 * 1024, 'A');
  const std::string justLong(64 * 1024, 'z');
  const std::string escaped = std::string(70 * 1024, 'b') + "\\/" + std::string(10, 'c');
  const std::string accented = std::string(70 * 1024, 'd') + "\xc3\xa9";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"one long member", R"({"token":"t","file_base64":")" + base64 + R"(","n":1})"},
      {"long strings in an array and as keys",
       "[\"" + justLong + "\",{\"" + base64 + "\":\"" + justLong + "\"},\"short\"]"},
      {"escapes and non-ASCII stay with the parser", "[\"" + escaped + "\",\"" + accented + "\"]"},
      {"a text of its own holding the stand-in", "[\"\\u0000qv-long:0\",\"" + base64 + "\"]"},
      {"a long string alone", "\"" + base64 + "\""},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // The scan reads eight bytes at a time: a quote, an escape, a DEL or a raw tab at each place of
  // a word must still end the string or keep it with the parser.
  for (std::size_t shift = 0; shift < 8; ++shift) {
    const std::string run(70 * 1024 + shift, 'e');
    all.push_back({"a quote at each place", "[\"" + run + "\",\"" + justLong + "\"]"});
    all.push_back({"an escape at each place", "[\"" + run + "\\\"" + justLong + "\"]"});
    all.push_back({"a DEL at each place", "[\"" + run + "\x7f" + justLong + "\"]"});
    all.push_back({"a raw tab at each place", "[\"" + run + "\t" + justLong + "\"]"});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    const Json value = parseBoundedJson(c.text, "test");
    const Json expected = Json::parse(c.text, nullptr, false);
    ASSERT_EQ(value.is_discarded(), expected.is_discarded());
    if (value.is_discarded()) continue;
    EXPECT_EQ(value, expected);
    EXPECT_EQ(parseBoundedOrderedJson(c.text, "test"), nlohmann::ordered_json::parse(c.text));
  }
  // Broken around a long string is still broken; unterminated, it is never cut out; too deep is
  // refused, long strings or not.
  EXPECT_TRUE(parseBoundedJson(R"({"a":")" + base64 + R"(",})", "test").is_discarded());
  EXPECT_TRUE(parseBoundedJson(R"({"a":")" + base64, "test").is_discarded());
  EXPECT_TRUE(parseBoundedJson(nested(kMaxJsonDepth + 1, "[", "\"" + base64 + "\"", "]"), "test").is_discarded());
}

}  // namespace
}  // namespace qv

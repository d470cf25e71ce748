#include "platform/richtext/richtext_delta.h"

#include <gtest/gtest.h>

namespace qv::richtext {
namespace {

using nlohmann::json;

Delta doc(const json& ops) { return Delta::fromJson(ops); }

TEST(RichtextDelta, ComposesInsertsDeletesAndFormats) {
  struct Case {
    const char* name;
    json base;
    json change;
    json expected;
  };
  const Case cases[] = {
      {"insert in the middle", json::parse(R"([{"insert":"ac\n"}])"), json::parse(R"([{"retain":1},{"insert":"b"}])"),
       json::parse(R"([{"insert":"abc\n"}])")},
      {"delete across two formats", json::parse(R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"cd\n"}])"),
       json::parse(R"([{"retain":1},{"delete":2}])"),
       json::parse(R"([{"insert":"a","attributes":{"bold":true}},{"insert":"d\n"}])")},
      {"format and unformat", json::parse(R"([{"insert":"abc","attributes":{"bold":true}},{"insert":"\n"}])"),
       json::parse(R"([{"retain":1,"attributes":{"bold":null,"italic":true}}])"),
       json::parse(R"([{"insert":"a","attributes":{"italic":true}},{"insert":"bc","attributes":{"bold":true}},{"insert":"\n"}])")},
      {"embeds count one and keep their data",
       json::parse(R"([{"insert":"x"},{"insert":{"rich-hr":""}},{"insert":"\n"}])"),
       json::parse(R"([{"retain":2},{"insert":"ế"}])"),
       json::parse(R"([{"insert":"x"},{"insert":{"rich-hr":""}},{"insert":"ế\n"}])")},
      {"characters, not bytes", json::parse(R"([{"insert":"Việt\n"}])"), json::parse(R"([{"retain":2},{"delete":2}])"),
       json::parse(R"([{"insert":"Vi\n"}])")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Delta base = doc(c.base);
    const Delta change = doc(c.change);
    const Delta composed = base.compose(change);
    EXPECT_EQ(composed.toJson(), c.expected);
    // The inverse brings the document back.
    EXPECT_EQ(composed.compose(change.invert(base)).toJson(), c.base);
  }
}

TEST(RichtextDelta, CarriesPositionsThroughAChange) {
  const Delta change = doc(json::parse(R"([{"retain":2},{"insert":"xyz"},{"delete":1}])"));
  EXPECT_EQ(change.transformPosition(0), 0u);
  EXPECT_EQ(change.transformPosition(2), 5u);  // an insert at the caret pushes it on
  EXPECT_EQ(change.transformPosition(3), 5u);  // inside the deleted part
  EXPECT_EQ(change.transformPosition(6), 8u);
}

TEST(RichtextDelta, SlicesAndReadsBackItsJson) {
  const Delta document = doc(json::parse(R"([{"insert":"ab"},{"insert":{"image":"a.png"},"attributes":{"style":"width:1px"}},{"insert":"cd\n"}])"));
  EXPECT_EQ(document.slice(1, 4).toJson(),
            json::parse(R"([{"insert":"b"},{"insert":{"image":"a.png"},"attributes":{"style":"width:1px"}},{"insert":"c"}])"));
  EXPECT_EQ(document.plainText(), "ab\xEF\xBF\xBC" "cd\n");
  EXPECT_EQ(document.length(), 6u);
  EXPECT_THROW(Delta::fromJson(json::parse(R"([{"insert":1}])")), std::exception);
  EXPECT_THROW(Delta::fromJson(json::object()), std::exception);
}

}  // namespace
}  // namespace qv::richtext

#include "platform/richtext/richtext_delta.h"

#include <gtest/gtest.h>

#include <random>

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
  EXPECT_TRUE(document.slice(3, 3).empty());
  EXPECT_EQ(document.slice(3, 6).toJson(), json::parse(R"([{"insert":"cd\n"}])"));
}

// A change applied in place must give exactly the document the full composition gives, merges
// of neighbouring runs included, wherever in a long document it lands.
TEST(RichtextDelta, ChangesADocumentInPlaceAsTheFullCompositionWould) {
  struct Case {
    const char* name;
    json change;
  };
  const Case cases[] = {
      {"typing into a plain run", json::parse(R"([{"retain":5},{"insert":"x"}])")},
      {"typing with the run's format merges into it", json::parse(R"([{"retain":1},{"insert":"x","attributes":{"bold":true}}])")},
      {"typing at a run's edge", json::parse(R"([{"retain":3},{"insert":"x","attributes":{"bold":true}}])")},
      {"deleting a whole run joins its neighbours", json::parse(R"([{"retain":3},{"delete":3}])")},
      {"deleting across an embed", json::parse(R"([{"retain":8},{"delete":3}])")},
      {"formatting several runs", json::parse(R"([{"retain":2},{"retain":6,"attributes":{"bold":true}}])")},
      {"a change from the start", json::parse(R"([{"insert":"new\n"},{"delete":2}])")},
      {"the whole document replaced", json::parse(R"([{"insert":"all new\n"},{"delete":16}])")},
      {"a line format at the end", json::parse(R"([{"retain":15},{"retain":1,"attributes":{"header":2}}])")},
      {"an insert at the very end", json::parse(R"([{"retain":16},{"insert":"tail\n"}])")},
      {"a format past the end", json::parse(R"([{"retain":14},{"retain":5,"attributes":{"bold":true}}])")},
  };
  const Delta base = doc(json::parse(R"([{"insert":"ab","attributes":{"bold":true}},{"insert":"c"},
    {"insert":"def","attributes":{"italic":true}},{"insert":"gh"},{"insert":{"image":"a.png"}},
    {"insert":"ij\n","attributes":{"list":"bullet"}},{"insert":"klmn"},{"insert":"\n"}])"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Delta inPlace = base;
    inPlace.composeInPlace(doc(c.change));
    EXPECT_EQ(inPlace, base.compose(doc(c.change)));
  }
  // Many random edits of a document of many runs.
  std::mt19937 random(38);
  Delta document;
  for (int i = 0; i < 200; ++i) {
    document.insert(i % 3 == 0 ? "x\n" : "run" + std::to_string(i), i % 2 ? Attributes{{"bold", true}} : Attributes{});
  }
  document.insert("\n");
  for (int step = 0; step < 300; ++step) {
    const std::size_t length = document.length();
    const std::size_t at = random() % length;
    Delta change;
    change.retain(at);
    switch (random() % 4) {
      case 0: change.insert("y", random() % 2 ? Attributes{{"bold", true}} : Attributes{}); break;
      case 1: change.remove(std::min<std::size_t>(1 + random() % 8, length - 1 - std::min(at, length - 1))); break;
      case 2: change.retain(1 + random() % 8, {{"italic", random() % 2 ? json(true) : json()}}); break;
      default: change.insert(Embed{"rich-hr", ""}); break;
    }
    Delta inPlace = document;
    inPlace.composeInPlace(change);
    const Delta composed = document.compose(change);
    ASSERT_EQ(inPlace, composed) << "step " << step << ": " << change.toJson().dump();
    document = composed;
  }
}

}  // namespace
}  // namespace qv::richtext

// How the filter sheet reads its catalogues and labels, and how the summary line names the
// chosen conditions.
#include <gtest/gtest.h>

#include "app/chat/conversations/conversations_channel_kind.h"
#include "app/chat/conversations/conversations_filter_catalog.h"
#include "app/chat/conversations/conversations_filter_holders.h"

namespace qv::chat {
namespace {

std::vector<std::string> ids(const std::vector<FilterOption>& options) {
  std::vector<std::string> out;
  for (const auto& o : options) out.push_back(o.id + "=" + o.label);
  return out;
}

TEST(FilterCatalogTest, OptionCataloguesFallBackToTheBuiltInLists) {
  struct Case {
    std::optional<std::string> text;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> builtIn = ids(defaultInboxKinds());
  const std::vector<Case> cases = {
      {std::nullopt, builtIn},
      {"", builtIn},
      {"[]", builtIn},
      {"không phải JSON", builtIn},
      {R"({"id": "x"})", builtIn},
      {R"([{"label": "no id"}, {"id": null}, 7])", builtIn},
      {R"([{"id": "vip", "label": "Khách VIP"}, {"id": 5}, {"id": "z", "label": null}])", {"vip=Khách VIP", "5=5", "z=z"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(decodeFilterOptions(c.text, defaultInboxKinds())), c.expected) << c.text.value_or("null");
  }
  EXPECT_EQ(ids(defaultInboxKinds()), (std::vector<std::string>{"personal=Cá nhân", "group=Nhóm cộng đồng",
                                                                "internal_group=Nhóm công việc nội bộ",
                                                                "employee=Nhân viên", "pinned=Ghim"}));
}

TEST(FilterCatalogTest, TheChannelCatalogueAlwaysHoldsOneInternalChannel) {
  const auto names = [](const std::vector<CatalogChannel>& channels) {
    std::vector<std::string> out;
    for (const auto& c : channels) out.push_back(c.id + "/" + c.name + "/" + c.type);
    return out;
  };
  EXPECT_EQ(names(decodeChannelCatalog(std::nullopt)), (std::vector<std::string>{"__internal__/Kênh nội bộ/internal"}));
  EXPECT_EQ(names(decodeChannelCatalog("rác")), (std::vector<std::string>{"__internal__/Kênh nội bộ/internal"}));
  EXPECT_EQ(names(decodeChannelCatalog(R"([{"id": "oa1", "name": "Shop OA", "type": "zalo_oa"}, 3])")),
            (std::vector<std::string>{"__internal__/Kênh nội bộ/internal", "oa1/Shop OA/zalo_oa"}));
  EXPECT_EQ(names(decodeChannelCatalog(
                R"([{"id": "oa1", "name": "Shop OA", "type": "zalo_oa"}, {"id": "__internal__", "name": "Nội bộ", "type": "internal"}])")),
            (std::vector<std::string>{"oa1/Shop OA/zalo_oa", "__internal__/Nội bộ/internal"}))
      << "a catalogue's own internal entry stays where it is, without a second one";
}

TEST(FilterCatalogTest, LabelColoursTakeSixHexadecimalDigitsWithOrWithoutTheHash) {
  const ui::AppColor red = ui::AppColor::fromHex("#EF4444");
  const LabelColors colours = decodeLabelColors(
      R"([{"name": "VIP", "color": "#EF4444"}, {"name": "Mới", "color": "ef4444"}, {"name": "Ba", "color": "#abc"},
          {"name": "Sai", "color": "#GG0000"}, {"name": "vip", "color": "#000000"}, 7, {"name": "Sau", "color": "#EF4444"}])");
  EXPECT_EQ(labelDotColor(colours, "Mới"), red);
  EXPECT_EQ(labelDotColor(colours, "Ba"), ui::fixed::labelGrey);
  EXPECT_EQ(labelDotColor(colours, "Sai"), ui::fixed::labelGrey);
  EXPECT_EQ(labelDotColor(colours, "VIP"), ui::AppColor::fromHex("#000000")) << "a later entry of the same key wins";
  EXPECT_EQ(colours.count("sau"), 0u) << "reading stops at an entry that is not an object";
  EXPECT_TRUE(decodeLabelColors(std::nullopt).empty());
}

TEST(FilterCatalogTest, LabelListsDecodeAndMergeOnceRegardlessOfCase) {
  EXPECT_EQ(decodeStringList(std::string(R"(["VIP", 3, null, "Đơn"])")),
            (std::vector<std::string>{"VIP", "3", "null", "Đơn"}));
  for (const char* unreadable : {"", "{", "{\"a\": 1}", "\"VIP\""}) {
    EXPECT_TRUE(decodeStringList(std::string(unreadable)).empty()) << unreadable;
  }
  EXPECT_TRUE(decodeStringList(std::nullopt).empty());

  const LabelUsage usage = countLabelUsage({std::string(R"(["vip", " Đơn hàng "])"), std::string(R"(["vip"])"),
                                            std::nullopt, std::string(R"(["Zalo"])")});
  EXPECT_EQ(usage.front(), (std::pair<std::string, int>{"vip", 2}));
  EXPECT_EQ(mergeFilterLabels(R"([{"name": "VIP"}, {"name": null}, 5, {"name": "Đơn hàng"}])", usage),
            (std::vector<std::string>{"VIP", "Zalo", "Đơn hàng"}))
      << "the catalogue's spelling wins; a trimmed label in use merges";
  EXPECT_EQ(mergeFilterLabels("không phải JSON", usage), (std::vector<std::string>{"vip", "Zalo", "Đơn hàng"}));
}

TEST(FilterCatalogTest, TogglingAValueAddsOrRemovesIt) {
  EXPECT_EQ(toggleInSet({"a"}, "b"), (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(toggleInSet({"a", "b"}, "a"), (std::set<std::string>{"b"}));
}

TEST(FilterCatalogTest, TheSummaryNamesEveryChosenConditionInCatalogueOrder) {
  const std::vector<CatalogChannel> channels = decodeChannelCatalog(
      R"([{"id": "oa1", "name": "Shop OA", "type": "zalo_oa"}, {"id": "fb1", "name": "Fanpage", "type": "facebook"}])");
  struct Case {
    FilterSet kinds, types, chosenChannels, labels;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"pinned", "personal"}, {}, {}, {}, "Cá nhân · Ghim"},
      {{}, {"group", "individual"}, {}, {}, "Zalo CN: Cá nhân, Nhóm"},
      {{}, {}, {"fb1", "oa1", "gone"}, {"VIP"}, "Shop OA · Fanpage · #VIP"},
      {{"unknown"}, {}, {"__internal__"}, {}, "Kênh nội bộ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(activeFilterSummaryText(defaultInboxKinds(), defaultThreadTypes(), channels, c.kinds, c.types,
                                      c.chosenChannels, c.labels),
              c.expected);
  }
}

}  // namespace
}  // namespace qv::chat

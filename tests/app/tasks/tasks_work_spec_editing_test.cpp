// The work kind editor's rules without its window: typed numbers, the copy it edits, the
// catalogue as it is listed and the choices of an action's filters.
#include <gtest/gtest.h>

#include "app/tasks/tasks_work_spec_editing.h"

namespace qv::tasks {
namespace {

// Each entry is here for a rule the tests below check. lead and order share a group with post
// between them, stock names no group, and only order and stock carry site. lead's three filters
// differ in their options: an empty list, a list of its own, and no options member at all.
// Reordering the entries changes the expected group order.
const std::vector<Json> kCatalogue{
    {{"key", "lead"}, {"label", "Tạo Lead"}, {"group", "Bán hàng"}, {"unit", "lead"},
     {"filters", Json::array({{{"key", "source"}, {"label", "Nguồn"}, {"options", Json::array()}},
                              {{"key", "stage"}, {"options", Json::array({{{"value", "won"}, {"label", "Chốt"}}})}},
                              {{"key", "owner"}}})}},
    {{"key", "post"}, {"label", "Đăng bài"}, {"group", "Nội dung"}},
    {{"key", "order"}, {"label", "Chốt đơn"}, {"group", "Bán hàng"}, {"site", true}},
    {{"key", "stock"}, {"label", "Nhập vật tư"}, {"site", true}},
};

// Flattens the groups into one list, each name in brackets ahead of its keys, so a single
// comparison checks group order, entry order and membership. Entries without a group come out
// under "[]".
std::vector<std::string> keysOf(const std::vector<CatalogueGroup>& groups) {
  std::vector<std::string> keys;
  for (const CatalogueGroup& group : groups) {
    keys.push_back("[" + group.name + "]");
    for (const Json& entry : group.entries) keys.push_back(entry.value("key", ""));
  }
  return keys;
}

TEST(WorkSpecEditingTest, TypedTargetsAndQuantities) {
  // Targets stay within 1 to 1'000'000. "999999999999" does not fit a 32-bit int, so it has to be
  // capped rather than wrapped, and text that is no number falls back to 1.
  const std::pair<const char*, int> targets[] = {
      {"", 1}, {"0", 1}, {"7", 7}, {"2500000", 1'000'000}, {"999999999999", 1'000'000}, {"x", 1}, {" 12 ", 12}};
  for (const auto& [text, target] : targets) EXPECT_EQ(parseTargetText(text), target) << text;
  // A comma is the decimal mark and dots before it group thousands. A lone dot depends on what
  // follows: "1.234" reads as 1234 but "12.5" as 12.5. "1.2.3" fits neither reading and gives 0.
  const std::pair<const char*, double> quantities[] = {{"1.234,5", 1234.5}, {"1.234", 1234}, {"12.5", 12.5},
                                                       {"12,5", 12.5},      {"", 0},         {" 1 234,75 ", 1234.75},
                                                       {"1.2.3", 0},        {"-1.000", -1000}};
  for (const auto& [text, value] : quantities) EXPECT_DOUBLE_EQ(parseQuantityText(text), value) << text;
  // The field text is written so that it parses back to the same number: a decimal comma, no
  // grouping dots, and an empty field for zero.
  EXPECT_EQ(quantityFieldText(12.5), "12,5");
  EXPECT_EQ(quantityFieldText(1234), "1234");
  EXPECT_EQ(quantityFieldText(0), "");
}

TEST(WorkSpecEditingTest, TheDraftBuildsWhatItsKindNeeds) {
  WorkSpec action{0, "", "action", "lead", 3, Json{{"source", "web"}}};
  WorkSpecDraft draft = WorkSpecDraft::start(action, false);
  EXPECT_FALSE(draft.siteMode);
  EXPECT_EQ(draft.targetText, "3");
  EXPECT_FALSE(draft.buildSpec({}).has_value()) << "no catalogue yet: the action is unknown";
  ASSERT_TRUE(draft.buildSpec(kCatalogue).has_value());
  EXPECT_EQ(draft.buildSpec(kCatalogue)->filters, (Json{{"source", "web"}}));

  // Another kind drops the action on saving; back to the action before saving keeps it.
  draft.working.kind = "input";
  draft.setTargetText("2500000");
  // The built spec is separate from the draft: its action and filters are cleared while
  // draft.working still holds "lead", which the switch back to "action" below relies on.
  const WorkSpec input = *draft.buildSpec(kCatalogue);
  EXPECT_EQ(input.action, "");
  EXPECT_EQ(input.filters, Json::object());
  EXPECT_EQ(input.target, 1'000'000);
  draft.working.kind = "action";
  EXPECT_EQ(draft.buildSpec(kCatalogue)->action, "lead");
  draft.selectAction("post");
  EXPECT_EQ(draft.working.filters, Json::object()) << "a new action forgets the old filters";
  // Selecting does not look the key up. An unknown key is refused only when the spec is built
  // against the catalogue.
  draft.selectAction("gone");
  EXPECT_FALSE(draft.buildSpec(kCatalogue).has_value());

  // A measured spec opens in site mode; the volume and unit come from their fields.
  WorkSpec planned;
  planned.kind = "volume";
  planned.volumeTarget = 12.5;
  planned.unit = "m³";
  WorkSpecDraft volume = WorkSpecDraft::start(planned, false);
  EXPECT_TRUE(volume.siteMode);
  EXPECT_EQ(volume.volumeText, "12,5");
  volume.volumeText = "1.234,5";
  volume.unitText = "  tấn ";
  volume.setTargetText("");
  // An empty catalogue is enough here because a volume spec names no action, unlike the action
  // draft above, which could not be built without one.
  const WorkSpec built = *volume.buildSpec({});
  EXPECT_DOUBLE_EQ(built.volumeTarget, 1234.5);
  EXPECT_EQ(built.unit, "tấn");
  EXPECT_EQ(built.target, 1);
  // The flag alone also opens site mode, just as the volume kind did above with the flag false.
  EXPECT_TRUE(WorkSpecDraft::start(WorkSpec{}, true).siteMode);
}

TEST(WorkSpecEditingTest, TheCatalogueListsByGroupSiteAndQuery) {
  // working is the key of the action already chosen. It stays listed even when the site flag would
  // hide it, as post does in the fifth case. Groups follow their first entry left after filtering:
  // with lead hidden, post comes before order, so "Nội dung" moves ahead of "Bán hàng". A query
  // ignores case and outer spaces and also matches the group name.
  struct Case {
    const char* query;
    bool site;
    const char* working;
    std::vector<std::string> keys;
  } cases[] = {
      {"", false, "", {"[Bán hàng]", "lead", "order", "[Nội dung]", "post", "[]", "stock"}},
      {"  LEAD ", false, "", {"[Bán hàng]", "lead"}},
      {"bán hàng", false, "", {"[Bán hàng]", "lead", "order"}},
      {"", true, "", {"[Bán hàng]", "order", "[]", "stock"}},
      {"", true, "post", {"[Nội dung]", "post", "[Bán hàng]", "order", "[]", "stock"}},
      {"không có", false, "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keysOf(catalogueGroups(kCatalogue, c.query, c.site, c.working)), c.keys) << c.query << " " << c.site;
  }
}

TEST(WorkSpecEditingTest, FilterChoicesAndWhatIsLeftToFetch) {
  WorkSpecDraft draft = WorkSpecDraft::start(WorkSpec{}, false);
  draft.working.kind = "action";
  draft.selectAction("lead");
  // stage brings its own options, so it is not fetched. An empty list and a missing member both
  // count as still to fetch, in catalogue order.
  EXPECT_EQ(draft.filtersToFetch(kCatalogue), (std::vector<std::string>{"source", "owner"}));
  draft.filterOptions[filterCacheKey("lead", "source")] = {{{"value", "web"}, {"label", "Website"}}};
  EXPECT_EQ(draft.filtersToFetch(kCatalogue), (std::vector<std::string>{"owner"}));
  draft.filterOptions[filterCacheKey("lead", "owner")] = {};
  EXPECT_TRUE(draft.filtersToFetch(kCatalogue).empty()) << "a failed fetch is not tried again";

  const Json& filters = kCatalogue[0]["filters"];
  FilterChoices source = filterChoices(draft, filters[0]);
  // The "all" choice with an empty value comes first, then the option stored above under the key
  // for lead and source, which makes two.
  ASSERT_EQ(source.options.size(), 2u);
  EXPECT_EQ(source.options[0], (std::pair<std::string, std::string>{"", "Tất cả"}));
  EXPECT_EQ(source.options[1].second, "Website");
  EXPECT_EQ(source.shown, "");
  draft.setFilter("source", "web");
  draft.setFilter("stage", "lost");
  EXPECT_EQ(filterChoices(draft, filters[0]).shown, "web");
  EXPECT_EQ(filterChoices(draft, filters[1]).shown, "") << "a value not offered shows as all";
  EXPECT_EQ(draft.working.filters.value("stage", ""), "lost") << "and stays in the WorkSpec";
  EXPECT_EQ(filterChoices(draft, filters[2]).options.size(), 1u);
  // An empty value removes the member instead of storing "", so the filters hold no entry for a
  // choice of "all".
  draft.setFilter("source", "");
  EXPECT_FALSE(draft.working.filters.contains("source"));
}

}  // namespace
}  // namespace qv::tasks

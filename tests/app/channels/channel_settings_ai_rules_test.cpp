// The rules of a channel's AI tabs and of the agent routing test without a server: the sections
// the tabs add, the chips' lists and tool groups, the answers' texts, the keyword fields and the
// working hours' times.
#include <gtest/gtest.h>

#include "app/channels/settings/channel_settings_adv.h"
#include "app/channels/settings/channel_settings_agent_test.h"

namespace qv::channels {
namespace {

// Feeds small JSON values to the functions behind the AI tabs and the routing test and compares
// what they store or show. There is no fixture and no shared state, so each test stands alone.
// Tables of cases cover missing keys, wrong types and blank entries as well as ordinary values,
// since the functions must give a usable result for them too. Settings are compared as whole
// objects, which also proves that nothing extra was written.
TEST(ChannelAiRules, AnEmptyAdvGetsOnlyTheTabsSectionsAndBlankEntriesGo) {
  Json adv = Json::object();
  normaliseAdvancedAi(adv);
  EXPECT_EQ(adv, (Json{{"enabled_agents", Json::array()},
                       {"rag", {{"tag_names", Json::array()}}},
                       {"mcp", {{"allowed_tools", Json::array()}}},
                       {"vision", {{"confidence_gates", Json::object()}}}}));
  // The blanks go, the number 7 becomes the text "7", and a rag of the wrong type is replaced by
  // an empty section. Keys the tabs do not know, such as agent_persona, pass through unchanged.
  Json kept{{"enabled_agents", Json::array({"", " ", 7, "a"})}, {"rag", "x"}, {"agent_persona", "p"}};
  normaliseAdvancedAi(kept);
  EXPECT_EQ(kept["enabled_agents"], Json::array({"7", "a"}));
  EXPECT_EQ(kept["rag"], (Json{{"tag_names", Json::array()}}));
  EXPECT_EQ(kept["agent_persona"], "p");

  // The guard sections start as empty objects: defaults are not written, so opening the tab adds
  // no values to the settings.
  Json guard = Json::object();
  normaliseGuard(guard);
  EXPECT_EQ(guard, (Json{{"working_hours", Json::object()},
                         {"vip", Json::object()},
                         {"sentiment", Json::object()},
                         {"rate_limit_conversation", Json::object()},
                         {"rate_limit_channel", Json::object()}}));
}

TEST(ChannelAiRules, AChipTapRemovesWhatIsThereAndAppendsWhatIsNot) {
  Json list = Json::array({"1", "2", "3"});
  toggleListValue(list, "2");
  EXPECT_EQ(list, Json::array({"1", "3"}));
  // A value taken out and chosen again does not regain its old place: "2" stood second and now
  // comes last.
  toggleListValue(list, "2");
  EXPECT_EQ(list, Json::array({"1", "3", "2"}));
  // A default Json is null; the first tap has to turn it into an array.
  Json none;
  toggleListValue(none, "x");
  EXPECT_EQ(none, Json::array({"x"}));
}

TEST(ChannelAiRules, ToolGroupsKeepTheirOrderAndAGroupTapMovesItsToolsToTheEnd) {
  // Groups appear in the order their first tool does, so "c" and "e" join catalog although orders
  // starts between them. Tool "d" names no group and lands under the empty key.
  const std::vector<Json> tools{{{"name", "a"}, {"group", "catalog"}}, {{"name", "b"}, {"group", "orders"}},
                                {{"name", "c"}, {"group", "catalog"}}, {{"name", "d"}},
                                {{"name", "e"}, {"group", "catalog"}}};
  const std::vector<ToolGroup> groups = toolGroups(tools);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].key, "catalog");
  EXPECT_EQ(toolNames(groups[0]), (std::vector<std::string>{"a", "c", "e"}));
  EXPECT_EQ(groups[1].key, "orders");
  EXPECT_EQ(groups[2].key, "");

  // In the first case "a" and "e" are taken out of a, x, e, leaving x, and then the whole group a,
  // c, e is appended. That keeps every tool single and values outside the group untouched. The
  // second case holds all three tools in another order, which still counts as complete.
  const struct {
    Json before;
    Json after;
    bool allBefore;
  } cases[] = {
      {Json::array({"a", "x", "e"}), Json::array({"x", "a", "c", "e"}), false},  // two of three: each once, last
      {Json::array({"c", "a", "x", "e"}), Json::array({"x"}), true},              // all of them: removed
      {Json::array(), Json::array({"a", "c", "e"}), false},
  };
  for (const auto& c : cases) {
    Json allowed = c.before;
    // Asked before the tap, because toggleToolGroup changes the list in place.
    EXPECT_EQ(groupAllowed(allowed, groups[0]), c.allBefore) << c.before;
    toggleToolGroup(allowed, groups[0]);
    EXPECT_EQ(allowed, c.after) << c.before;
  }
}

TEST(ChannelAiRules, AgentChipsTellTheProviderOrWarnWithoutOne) {
  // With a provider of its own the agent shows provider and model; without one the channel's note
  // is added, and an empty model drops the separator. A missing is_active counts as on. The text
  // "true" is not the boolean, so agent C gets the warning.
  const struct {
    Json agent;
    std::string label;
    std::string second;
    bool warning;
  } cases[] = {
      {{{"name", "A"}, {"has_provider", true}, {"ai_provider_name", "P"}, {"model_name", "m"}, {"has_own_provider", true}},
       "A", "P · m", false},
      {{{"name", "B"}, {"is_active", false}, {"has_provider", true}, {"ai_provider_name", "P"}, {"model_name", ""}},
       "B (đang tắt)", "P (theo kênh)", false},
      {{{"name", "C"}, {"has_provider", "true"}}, "C", "Chưa có nhà cung cấp AI", true},
  };
  for (const auto& c : cases) {
    const AgentChipText text = agentChipText(c.agent);
    EXPECT_EQ(text.label, c.label);
    EXPECT_EQ(text.second, c.second);
    EXPECT_EQ(text.warning, c.warning);
  }
  EXPECT_EQ(shownVisionMode(Json{{"mode", "ocr_only"}}), "ocr_only");
  // An unknown mode and missing settings both show as auto, so the choice is never empty.
  EXPECT_EQ(shownVisionMode(Json{{"mode", "fast"}}), "auto");
  EXPECT_EQ(shownVisionMode(Json()), "auto");
}

TEST(ChannelAiRules, TheRoutingAnswerNamesTheAgentOrTheFallback) {
  // A null agent and an absent one both take the fallback path. Missing parts leave their frame
  // standing: "()" for the role, "Dùng: " without a name.
  const struct {
    Json answer;
    bool agent;
    std::string first;
    std::string second;
  } cases[] = {
      {{{"agent", {{"name", "Linh"}, {"role", "sales"}, {"provider_name", "P"}, {"model_name", "m"}}}}, true,
       "→ Linh (sales)", "P · m"},
      {{{"agent", {{"name", "Linh"}}}}, true, "→ Linh ()", ""},
      {{{"agent", nullptr}, {"fallback_reason", "Router tắt"}, {"fallback_provider_name", "Kênh"}}, false, "Router tắt",
       "Dùng: Kênh"},
      {Json::object(), false, "Không có agent khớp", "Dùng: "},
  };
  for (const auto& c : cases) {
    const RoutingAnswerText text = routingAnswerText(c.answer);
    EXPECT_EQ(text.agent, c.agent) << c.answer;
    EXPECT_EQ(text.first, c.first) << c.answer;
    EXPECT_EQ(text.second, c.second) << c.answer;
  }
}

TEST(ChannelAiRules, OnlyTheLatestRunCounts) {
  LatestRun runs;
  // Each start() hands out a number and outdates the one before it, so an answer can tell whether
  // a newer run has begun.
  const int first = runs.start();
  const int second = runs.start();
  EXPECT_FALSE(runs.isLatest(first));
  EXPECT_TRUE(runs.isLatest(second));
}

TEST(ChannelGuardRules, KeywordFieldsShowJoinedAndStoreTrimmedNonEmptyParts) {
  // Parts are split at commas and trimmed, spaces inside a keyword stay, and duplicates are kept:
  // "a,a" stores two entries.
  const struct {
    std::string text;
    Json stored;
  } typed[] = {
      {" a , ,b, ", Json::array({"a", "b"})},
      {"gặp nhân viên,khiếu nại", Json::array({"gặp nhân viên", "khiếu nại"})},
      {"a,a", Json::array({"a", "a"})},
      {" , ", Json::array()},
  };
  for (const auto& c : typed) EXPECT_EQ(parseKeywordList(c.text), c.stored) << c.text;
  EXPECT_EQ(keywordListText(Json::array({"a", " ", "b"})), "a, b");
  // A stored text instead of an array shows as an empty field rather than being split.
  EXPECT_EQ(keywordListText(Json("a,b")), "");
}

TEST(ChannelGuardRules, AStoredTimeOpensThePickerAtWhatItReads) {
  // An unreadable hour falls back to 8:00, while a missing or unreadable minute becomes 0 and
  // keeps the hour. Numbers are not limited to a real clock's range: "25:70" reads as 25 and 70.
  const struct {
    Json stored;
    int hour;
    int minute;
  } cases[] = {{"9:5", 9, 5}, {"18:30", 18, 30}, {"abc", 8, 0}, {"10", 10, 0}, {"7:xx", 7, 0},
               {nullptr, 8, 0}, {"25:70", 25, 70}};
  for (const auto& c : cases) {
    // A null in the table stands for settings without the key, not for a stored null.
    const Json hours = c.stored.is_null() ? Json::object() : Json{{"start", c.stored}};
    const GuardTime time = guardTimeOf(hours, "start");
    EXPECT_EQ(time.hour, c.hour) << c.stored;
    EXPECT_EQ(time.minute, c.minute) << c.stored;
  }
  EXPECT_EQ(guardTimeText({18, 30}), "18:30");
  EXPECT_EQ(guardTimeText({7, 5}), "07:05");
}

TEST(AgentRoutingTestRules, TheRequestAndTheResultPanelReadTheAnswer) {
  EXPECT_EQ(agentTestParams("5", "  xin chào  "), (Json{{"channel_id", "5"}, {"message", "xin chào"}}));
  // A blank question is still a valid request; it goes out as the empty text.
  EXPECT_EQ(agentTestParams("5", "   "), (Json{{"channel_id", "5"}, {"message", ""}}));
  EXPECT_EQ(agentTestChannelOptions({{{"id", 3}, {"name", "Zalo"}, {"type", "zalo"}}}),
            (std::vector<std::pair<std::string, std::string>>{{"3", "Zalo · zalo"}}));

  const AgentTestResultText off = agentTestResultText(Json{{"router_enabled", false}});
  EXPECT_EQ(off.routerOff, "Kênh này đang TẮT bộ chọn agent — dùng cấu hình AI của kênh.");
  EXPECT_EQ(off.customerState, "Tình trạng khách: —");
  EXPECT_FALSE(off.agent);
  EXPECT_EQ(off.noAgent, "Không agent nào hợp — kênh sẽ trả lời bằng cấu hình AI chung.");
  // Only the boolean false says the router is off; the text "false" gives no such line.
  EXPECT_FALSE(agentTestResultText(Json{{"router_enabled", "false"}}).routerOff.has_value());

  const AgentTestResultText chosen = agentTestResultText(
      Json{{"agent", {{"name", "Linh"}, {"role", "sales"}, {"provider_name", "P"}, {"reason", "riêng"}}},
           {"customer_state", "mới"},
           {"candidates", Json::array({Json{{"name", "N"}, {"score", 0.42}, {"eligible", false}, {"reason", "r"}},
                                       Json{{"name", "M"}, {"total", 3}}, Json{{"name", "K"}}, "x"})}});
  EXPECT_TRUE(chosen.agent) << "\"agent\" stands in for a missing \"selected\"";
  EXPECT_EQ(chosen.chosen, "Chọn: Linh (Bán hàng — tư vấn, chốt đơn)");
  // The missing model leaves its separating space at the end of the line.
  EXPECT_EQ(chosen.model, "AI: P ");
  EXPECT_EQ(chosen.because, "Vì: riêng");
  EXPECT_EQ(chosen.customerState, "Tình trạng khách: mới");
  // The score falls back to total and then to nothing. Only an explicit eligible=false adds the
  // "không đủ điều kiện" part, and the entry "x", which is no object, is skipped.
  EXPECT_EQ(chosen.candidates, (std::vector<std::string>{"• N · điểm 0.42 · không đủ điều kiện · r", "• M · điểm 3",
                                                         "• K · điểm "}));
  // Both sources are present here: "selected" wins over "agent", and the answer's own reason wins
  // over the agent's. A role without a label, such as vip, is shown as it is.
  const AgentTestResultText reason = agentTestResultText(
      Json{{"selected", {{"name", "A"}, {"role", "vip"}, {"reason", "riêng"}}}, {"agent", {{"name", "B"}}},
           {"reason", "chung"}});
  EXPECT_EQ(reason.chosen, "Chọn: A (vip)");
  EXPECT_EQ(reason.because, "Vì: chung");
}

}  // namespace
}  // namespace qv::channels

// The agent editor's state and save map, the agent cards' texts, the grid and the templates,
// without windows.
#include <gtest/gtest.h>

#include "app/ai/platform/agents/agents_edit_state.h"
#include "app/ai/platform/agents/agents_rules.h"
#include "app/ai/platform/pieces/pieces_agent_roles.h"
#include "app/server/server_api_body.h"

namespace qv::ai {
namespace {

// Tests the agent rules as plain values, without a window. The editor tests build an
// AgentEditState from an agent record, or from null for a new agent, plus this bootstrap map; they
// change its texts and sets, then run agentSaveFields and formFieldsToMap to compare the JSON that
// would be saved. The section tests call the grid, chip, role and template functions directly on
// small maps. The bootstrap is shared but constant, and each test builds its own state, so the
// tests do not depend on their order.
const Json kBootstrap = Json::parse(R"({
  "roles": [{"value": "sales", "label": "Bán hàng"}, {"value": "general", "label": "Đa năng"}, 3],
  "tones": [{"value": "friendly", "label": "Thân thiện"}],
  "customer_states": [{"label": "Khách mới", "value": "new"}],
  "channels": [{"id": 1, "name": "Zalo Bán Hàng"}],
  "knowledge_bases": [{"id": 5, "name": "Chính sách", "is_default": false}, {"id": 6, "name": "Sản phẩm", "is_default": true}],
  "tools": [{"module": "orders", "name": "orders.search", "label": "Tra đơn", "action": "read"},
            {"module": "stock", "name": "stock.check", "label": "Tồn kho", "action": "read"},
            {"module": "orders", "name": "orders.create", "label": "Tạo đơn", "action": "write"}]
})");

// Keeps the order and any duplicates of the fields, so comparing the result checks the sequence as
// well as the names.
std::vector<std::string> keysOf(const server::FormFields& fields) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : fields) keys.push_back(key);
  return keys;
}

TEST(AgentEditState, ANewAgentStartsWithTheDefaultsAndIsSavedWithoutAnId) {
  AgentEditState state = AgentEditState::from(nullptr, kBootstrap);
  EXPECT_FALSE(state.editing());
  EXPECT_EQ(state.tab, 0);
  // "general" stands second in the bootstrap's roles, so the default is not simply the first
  // option.
  EXPECT_EQ(state.role, "general");
  EXPECT_EQ(state.tone, "friendly");
  EXPECT_TRUE(state.active);
  EXPECT_EQ(state.channelId, "");
  EXPECT_EQ(state.providerId, "");
  EXPECT_EQ(state.priority, "50");
  EXPECT_EQ(state.stickyMinutes, "60");
  EXPECT_EQ(state.temperature, "");
  EXPECT_TRUE(state.customerStates.empty() && state.allowedTools.empty() && state.knowledgeBaseIds.empty());
  // The two empty sets read differently: no allowed tool means every tool, while no knowledge base
  // is counted as 0.
  EXPECT_EQ(agentToolsBadge(state), "mọi tool · 0 KB");
  state.name = "  Lan  ";
  const server::FormFields fields = agentSaveFields(state);
  // The vectors are compared whole, so a missing, additional or moved field fails here. A new
  // agent has no agent_id; for an existing one that field comes first.
  EXPECT_EQ(keysOf(fields),
            (std::vector<std::string>{"name", "role", "tone", "description", "persona", "goals", "extra_system",
                                      "is_active", "priority", "sticky_minutes", "channel", "ai_provider",
                                      "model_name_override", "temperature_override", "customer_states", "intents",
                                      "allowed_tools", "knowledge_base_ids"}));
  // The map gives the texts their JSON types: "50" becomes the number 50, an empty temperature
  // becomes null instead of being left out, and empty intents become an empty array.
  const Json map = server::formFieldsToMap(fields);
  EXPECT_EQ(map["name"], "Lan");
  EXPECT_EQ(map["priority"], 50);
  EXPECT_EQ(map["sticky_minutes"], 60);
  EXPECT_TRUE(map["temperature_override"].is_null());
  EXPECT_EQ(map["intents"], Json::array());
  EXPECT_EQ(map["is_active"], true);
}

TEST(AgentEditState, AnExistingAgentIsReadIntoTextsAndSavedUnderItsIdWithTheSaveMapsNames) {
  // The values are mixed on purpose for the reading: channel_id is a number and provider_id a
  // text, customer_states holds a number and a duplicate, and sticky_minutes is 0, which must stay
  // 0 and not turn into the default 60.
  const Json record = Json::parse(R"({"id": 11, "name": "Lan", "intents": ["báo giá", "giao hàng"], "priority": 70,
    "sticky_minutes": 0, "temperature_override": 0.4, "is_active": false, "channel_id": 9, "provider_id": "7",
    "customer_states": ["new", 3, "new"], "allowed_tools": ["orders.search"], "knowledge_base_ids": [5],
    "role": "aftersale"})");
  const AgentEditState state = AgentEditState::from(record, kBootstrap);
  EXPECT_TRUE(state.editing());
  // The array is joined with ", " into one editable text; saving splits it again, so the same two
  // intents come back below.
  EXPECT_EQ(state.intents, "báo giá, giao hàng");
  EXPECT_EQ(state.priority, "70");
  EXPECT_EQ(state.stickyMinutes, "0");
  EXPECT_EQ(state.temperature, "0.4");
  EXPECT_FALSE(state.active);
  // Members are kept as texts and once each: 3 becomes "3" and the second "new" is dropped.
  EXPECT_EQ(state.customerStates, (std::vector<std::string>{"new", "3"}));
  EXPECT_EQ(agentToolsBadge(state), "1 tool · 1 KB");
  const server::FormFields fields = agentSaveFields(state);
  EXPECT_EQ(fields.front().first, "agent_id");
  const Json map = server::formFieldsToMap(fields);
  // The agent's own id is saved as a number, whereas the channel, provider and knowledge base ids
  // go out as texts: 9 as "9", 5 as "5". The record's channel_id and provider_id are renamed to
  // channel and ai_provider.
  EXPECT_EQ(map["agent_id"], 11);
  EXPECT_EQ(map["channel"], "9") << "a channel id not among the options is saved unchanged";
  EXPECT_EQ(map["ai_provider"], "7");
  // This role is not among the bootstrap's roles either; saving must not replace it with the
  // default.
  EXPECT_EQ(map["role"], "aftersale");
  EXPECT_EQ(map["knowledge_base_ids"], Json::array({"5"}));
  EXPECT_EQ(map["intents"], Json::array({"báo giá", "giao hàng"}));
}

TEST(AgentEditState, TypedNumbersTemperaturesAndIntentsAreReadAsTheSaveMapWantsThem) {
  // The first four members are what the user types. The wanted values are Json so that one type
  // can hold a number, an array or the null of an unusable temperature.
  struct Case {
    std::string priority, sticky, temperature, intents;
    Json wantPriority, wantSticky, wantTemperature, wantIntents;
  };
  // A number must use up the whole trimmed text. " 80 " gives 80, but "12.5" gives the default 50,
  // not 12, and "6 0" gives 60. The twenty-digit priority does not fit an integer and also falls
  // back to 50. One decimal comma is read as a point, so "0,3" is 0.3, while "0,3,1" gives null.
  // "nan", "inf" and the hexadecimal "0x1p3" give null too, although strtod would accept them.
  // Negative and signed integers are kept. Intents are split at commas, trimmed, and dropped when
  // empty.
  const std::vector<Case> cases{
      {" 80 ", "15", "0,3", " a , ,b ", 80, 15, 0.3, Json::array({"a", "b"})},
      {"12.5", "abc", "", ",,", 50, 60, nullptr, Json::array()},
      {"-4", "+7", "1.25", "giá", -4, 7, 1.25, Json::array({"giá"})},
      {"", " ", "0,3,1", " ", 50, 60, nullptr, Json::array()},
      {"99999999999999999999", "6 0", "nan", "x,", 50, 60, nullptr, Json::array({"x"})},
      {"100", "0", "inf", "a,b ,c", 100, 0, nullptr, Json::array({"a", "b", "c"})},
      {"5", "5", "0x1p3", "", 5, 5, nullptr, Json::array()},
  };
  for (const Case& c : cases) {
    // A fresh state for each row keeps one row's texts from reaching the next.
    AgentEditState state = AgentEditState::from(nullptr, kBootstrap);
    state.priority = c.priority;
    state.stickyMinutes = c.sticky;
    state.temperature = c.temperature;
    state.intents = c.intents;
    const Json map = server::formFieldsToMap(agentSaveFields(state));
    const std::string label = c.priority + "|" + c.sticky + "|" + c.temperature + "|" + c.intents;
    EXPECT_EQ(map["priority"], c.wantPriority) << label;
    EXPECT_EQ(map["sticky_minutes"], c.wantSticky) << label;
    EXPECT_EQ(map["temperature_override"], c.wantTemperature) << label;
    EXPECT_EQ(map["intents"], c.wantIntents) << label;
  }
}

TEST(AgentEditState, ToolsAreGroupedByModuleAndReadOnlyPicksTheReadingTools) {
  AgentEditState state = AgentEditState::from(nullptr, kBootstrap);
  ASSERT_EQ(state.toolGroups.size(), 2u);
  // Groups follow the first appearance of their module. The tools come as orders, stock, orders,
  // and the third joins the first group instead of opening another.
  EXPECT_EQ(state.toolGroups[0].module, "orders");
  EXPECT_EQ(state.toolGroups[0].tools.size(), 2u);
  EXPECT_EQ(state.toolGroups[1].module, "stock");
  EXPECT_EQ(state.roles.size(), 2u) << "elements that are not maps are dropped";

  // Adding a writing tool first shows that the call below replaces the set: orders.create is gone
  // afterwards, and the two tools whose action is "read" remain in bootstrap order.
  setMember(state.allowedTools, "orders.create", true);
  allowReadToolsOnly(state);
  EXPECT_EQ(state.allowedTools, (std::vector<std::string>{"orders.search", "stock.check"}));
  EXPECT_EQ(agentToolsBadge(state), "2 tool · 0 KB");
  state.allowedTools.clear();  // "Mọi công cụ"
  EXPECT_EQ(agentToolsBadge(state), "mọi tool · 0 KB");

  // Without a reading tool, "Chỉ đọc" would allow every tool: it changes nothing.
  AgentEditState writers = AgentEditState::from(
      nullptr, Json::parse(R"({"tools": [{"module": "orders", "name": "orders.create", "action": "write"}]})"));
  setMember(writers.allowedTools, "orders.create", true);
  // The sole tool here has the action "write", so the list of reading tools is empty. Copying it
  // into allowedTools would turn a limit to one tool into no limit.
  EXPECT_TRUE(readOnlyToolNames(writers).empty());
  allowReadToolsOnly(writers);
  EXPECT_EQ(writers.allowedTools, (std::vector<std::string>{"orders.create"}));
}

TEST(AgentEditState, SetsKeepTheOrderOfAdding) {
  std::vector<std::string> set;
  setMember(set, "b", true);
  setMember(set, "a", true);
  // Adding a member again neither duplicates it nor moves it to the end: the order stays b, a.
  setMember(set, "b", true);
  EXPECT_EQ(set, (std::vector<std::string>{"b", "a"}));
  setMember(set, "b", false);
  EXPECT_EQ(set, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(hasMember(set, "a"));
}

TEST(AgentsSection, TheGridHasOneToThreeColumnsByWidth) {
  // The widths sit on both sides of each step, 719 and 720, then 1079 and 1080. Width 0 still
  // gives one column, so the count can be used as a divisor.
  const std::vector<std::pair<int, int>> cases{{0, 1}, {359, 1}, {719, 1}, {720, 2}, {1079, 2}, {1080, 3}, {5000, 3}};
  for (const auto& [width, columns] : cases) EXPECT_EQ(agentColumns(width), columns) << width;
  // The cards share what the 12-pixel gaps leave: two columns have one gap, (720 - 12) / 2 = 354;
  // three have two, (1080 - 24) / 3 = 352. A single column has no gap and takes the full width.
  EXPECT_EQ(agentCardWidth(720), 354);
  EXPECT_EQ(agentCardWidth(1080), 352);
  EXPECT_EQ(agentCardWidth(500), 500);
}

TEST(AgentsSection, TheCardsChipsReadTheSummary) {
  using Kind = AgentChip::Kind;
  // Missing names fall back to general texts. A tools_count of 0 means no limit and is worded so,
  // but a kb_count of 0 is shown as a number. Without total_responses there is no answers chip.
  const Json bare = Json::parse(R"({"kb_count": 0, "tools_count": 0, "priority": 50})");
  EXPECT_EQ(agentChips(bare), (std::vector<AgentChip>{{Kind::channel, "Mọi kênh"},
                                                       {Kind::ai, "AI theo kênh"},
                                                       {Kind::knowledge, "0 kho tri thức"},
                                                       {Kind::tools, "Mọi công cụ"},
                                                       {Kind::priority, "Ưu tiên 50"}}));
  const Json full = Json::parse(R"({"channel_name": "Zalo", "provider_name": "GPT", "kb_count": 2, "tools_count": 3,
    "priority": 70, "total_responses": 128})");
  EXPECT_EQ(agentChips(full), (std::vector<AgentChip>{{Kind::channel, "Zalo"},
                                                       {Kind::ai, "GPT"},
                                                       {Kind::knowledge, "2 kho tri thức"},
                                                       {Kind::tools, "3 công cụ"},
                                                       {Kind::priority, "Ưu tiên 70"},
                                                       {Kind::answers, "128 lượt trả lời"}}));
  // Both flags count just as a JSON true. The number 1, the text "true" and a null map all read as
  // false, so a malformed answer grants no right.
  EXPECT_FALSE(agentIsActive(Json::parse(R"({"is_active": 1})")));
  EXPECT_TRUE(agentIsActive(Json::parse(R"({"is_active": true})")));
  EXPECT_FALSE(canManageAgents(Json::parse(R"({"can_manage_agents": "true"})")));
  EXPECT_TRUE(canManageAgents(Json::parse(R"({"can_manage_agents": true})")));
  EXPECT_FALSE(canManageAgents(nullptr));
}

TEST(AgentsSection, RolesTemplatesAndTheirKnowledgeBase) {
  EXPECT_EQ(AgentRoleTemplates::label("sales"), "Sales — Tư vấn & chốt đơn");
  // An unknown role is shown as its own value instead of an empty label.
  EXPECT_EQ(AgentRoleTemplates::label("care_vip"), "care_vip");
  // An empty summary counts as missing, so the description takes its place. When both have text
  // the summary wins, and with neither the role stands alone without the " · ".
  EXPECT_EQ(agentTemplateSubtitle(Json::parse(R"({"role": "support", "summary": "", "description": "Mô tả"})")),
            "Support — Hỗ trợ kỹ thuật · Mô tả");
  EXPECT_EQ(agentTemplateSubtitle(Json::parse(R"({"role": "x", "summary": "Tóm tắt", "description": "Mô tả"})")),
            "x · Tóm tắt");
  EXPECT_EQ(agentTemplateSubtitle(Json::parse(R"({"role": "x"})")), "x");
  // The base marked is_default is chosen although it stands second, and its numeric id 6 comes
  // back as a text. An empty list gives an empty id.
  EXPECT_EQ(defaultKnowledgeBaseId(std::vector<Json>(kBootstrap["knowledge_bases"].begin(), kBootstrap["knowledge_bases"].end())), "6");
  EXPECT_EQ(defaultKnowledgeBaseId({}), "");
  // An empty knowledge base id leaves kb_id out of the parameters instead of sending an empty
  // text.
  EXPECT_EQ(agentFromTemplateParams("sales_basic", ""), Json({{"template", "sales_basic"}}));
  EXPECT_EQ(agentFromTemplateParams("sales_basic", "6"), Json({{"template", "sales_basic"}, {"kb_id", "6"}}));
}

}  // namespace
}  // namespace qv::ai

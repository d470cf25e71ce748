/*
 * Keeps the form's loosely typed JSON in a shape that can be edited, and words what is shown of
 * it. The normalisers turn sections into maps and string lists in place, and the toggles change
 * such lists. List membership is compared by the items' text form, not their JSON type. The tool
 * functions build on each other: tools are grouped, a group gives its names, and the test whether
 * all of those are allowed decides which way a group toggle goes.
 */
#include "app/channels/settings/channel_settings_adv.h"

#include <algorithm>
#include <charconv>

#include "app/channels/channels_api.h"
#include "app/channels/settings/channel_settings_kit.h"
#include "app/core/core_translate.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

namespace {

bool listHas(const Json& list, const std::string& value) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [&](const Json& item) { return jsonTextForm(item) == value; });
}

std::optional<int> wholeNumber(const std::string& text) {
  const std::string number = trimmedText(text);
  int value = 0;
  const char* begin = number.data();
  const char* end = begin + number.size();
  const auto [at, error] = std::from_chars(begin, end, value);
  // from_chars stops at the first character it cannot use, so without the test against end "8h"
  // would read as 8. Empty text and numbers too big for an int give nothing; "-1" is accepted as
  // -1.
  if (begin == end || error != std::errc() || at != end) return std::nullopt;
  return value;
}

// Only 0 to 9 get a leading zero: 5 gives "05", 12 stays "12", and a negative number is left
// unpadded.
std::string twoDigits(int value) { return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

const HolderFamily<ChannelDetailLoad> channelAiOptionsProvider{
    "channelAiOptionsProvider", [](Ref& ref, const std::string& id) {
      auto api = ref.watch(session::apiClientProvider);
      auto emit = ref.emitter<ChannelDetailLoad>();
      api->call(kChannelModulePath, "ai_options", Json{{"id", id}}, [emit](server::Outcome outcome) {
        ChannelDetailLoad load;
        if (outcome.ok()) {
          // A successful answer of another type becomes an empty map, so a set value means that
          // loading has finished and that it can be read as a map.
          load.value = outcome.value.is_object() ? outcome.value : Json::object();
        } else {
          load.error = server::errorText(*outcome.failure);
        }
        emit(std::move(load));
      });
      // This load has neither value nor error, which is how a watcher recognises a request still
      // running; emit replaces it later.
      return ChannelDetailLoad{};
    }};

std::vector<Json> optionMaps(const Json& options, const char* key) {
  std::vector<Json> maps;
  const Json list = memberOf(options, key);
  if (!list.is_array()) return maps;
  // Other elements are skipped, so a position in the result need not match the one in the source
  // list.
  for (const Json& item : list) {
    if (item.is_object()) maps.push_back(item);
  }
  return maps;
}

void normaliseAdvancedAi(Json& adv) {
  // Anything but a map is replaced outright, and its old content is lost.
  if (!adv.is_object()) adv = Json::object();
  adv["enabled_agents"] = toNonBlankStringList(memberOf(adv, "enabled_agents"));
  // This refers into adv, so the assignment below changes the form itself. It is used up before
  // the next section is created, so no reference is held while adv gains a key.
  Json& rag = ensureChildMap(adv, "rag");
  rag["tag_names"] = toNonBlankStringList(memberOf(rag, "tag_names"));
  Json& mcp = ensureChildMap(adv, "mcp");
  mcp["allowed_tools"] = toNonBlankStringList(memberOf(mcp, "allowed_tools"));
  // The inner call returns the vision map, so the gates are made inside it even when vision was
  // missing.
  ensureChildMap(ensureChildMap(adv, "vision"), "confidence_gates");
}

void normaliseGuard(Json& adv) {
  for (const char* section : {"working_hours", "vip", "sentiment", "rate_limit_conversation", "rate_limit_channel"}) {
    ensureChildMap(adv, section);
  }
}

void toggleListValue(Json& list, const std::string& value) {
  if (!list.is_array()) list = Json::array();
  if (!listHas(list, value)) {
    list.push_back(value);
    return;
  }
  // Every matching item is dropped, so duplicates go in one toggle: "a" on ["a","b","a"] leaves
  // ["b"], and a second toggle gives ["b","a"].
  Json kept = Json::array();
  for (const Json& item : list) {
    if (jsonTextForm(item) != value) kept.push_back(item);
  }
  list = std::move(kept);
}

std::vector<ToolGroup> toolGroups(const std::vector<Json>& tools) {
  std::vector<ToolGroup> groups;
  for (const Json& tool : tools) {
    const std::string key = memberText(tool, "group");
    auto group = std::find_if(groups.begin(), groups.end(), [&](const ToolGroup& g) { return g.key == key; });
    // Adding a group can move the vector's storage, so the iterator is taken again from insert.
    // Tools of groups x, y, x end up as x with the first and third, and y with the second.
    if (group == groups.end()) group = groups.insert(groups.end(), ToolGroup{key, {}});
    group->tools.push_back(tool);
  }
  return groups;
}

std::vector<std::string> toolNames(const ToolGroup& group) {
  std::vector<std::string> names;
  for (const Json& tool : group.tools) names.push_back(memberText(tool, "name"));
  return names;
}

bool groupAllowed(const Json& allowed, const ToolGroup& group) {
  const std::vector<std::string> names = toolNames(group);
  // A group without tools counts as allowed, since all_of is true for an empty range; toolGroups
  // itself never makes such a group.
  return std::all_of(names.begin(), names.end(), [&](const std::string& name) { return listHas(allowed, name); });
}

void toggleToolGroup(Json& allowed, const ToolGroup& group) {
  // This must be read before the list is rebuilt. With allowed ["a","z"] and a group of a and b,
  // not all are allowed, so the result is ["z","a","b"]; toggling again leaves ["z"]. Taking the
  // group's names out first prevents duplicates when they are appended.
  const bool all = groupAllowed(allowed, group);
  const std::vector<std::string> names = toolNames(group);
  Json kept = Json::array();
  if (allowed.is_array()) {
    for (const Json& item : allowed) {
      if (std::find(names.begin(), names.end(), jsonTextForm(item)) == names.end()) kept.push_back(item);
    }
  }
  if (!all) {
    for (const std::string& name : names) kept.push_back(name);
  }
  allowed = std::move(kept);
}

AgentChipText agentChipText(const Json& agent) {
  AgentChipText text;
  text.label = memberText(agent, "name");
  const Json active = memberOf(agent, "is_active");
  // Only an explicit false marks the agent as off; a missing or non-boolean "is_active" adds
  // nothing.
  if (active.is_boolean() && !active.get<bool>()) text.label += core::translateText(" (đang tắt)");
  if (switchOn(agent, "has_provider")) {
    text.second = memberText(agent, "ai_provider_name");
    const std::string model = memberText(agent, "model_name");
    if (!model.empty()) text.second += " · " + model;
    if (!switchOn(agent, "has_own_provider")) text.second += core::translateText(" (theo kênh)");
  } else {
    text.second = core::translateText("Chưa có nhà cung cấp AI");
    text.warning = true;
  }
  return text;
}

std::string shownVisionMode(const Json& vision) {
  const std::string mode = memberText(vision, "mode");
  return mode == "ocr_only" || mode == "vision_llm" ? mode : "auto";
}

RoutingAnswerText routingAnswerText(const Json& answer) {
  RoutingAnswerText text;
  const Json agent = memberOf(answer, "agent");
  if (agent.is_object()) {
    text.agent = true;
    text.first = "→ " + memberText(agent, "name") + " (" + memberText(agent, "role") + ")";
    text.second = memberText(agent, "provider_name");
    const std::string model = memberText(agent, "model_name");
    if (!model.empty()) text.second += " · " + model;
    return text;
  }
  const Json reason = memberOf(answer, "fallback_reason");
  // A given reason is shown as it came, without translation; the fixed phrase stands in only for
  // null.
  text.first = reason.is_null() ? core::translateText("Không có agent khớp") : jsonTextForm(reason);
  text.second = core::translateText("Dùng: {p}", {{"p", memberText(answer, "fallback_provider_name")}});
  return text;
}

std::string keywordListText(const Json& value) { return keywordsText(toNonBlankStringList(value)); }

Json parseKeywordList(const std::string& text) { return keywordsFromText(text); }

GuardTime guardTimeOf(const Json& workingHours, const std::string& key) {
  const std::string text = memberText(workingHours, key.c_str());
  const auto colon = text.find(':');
  GuardTime time;
  // Without a colon the whole text is the hour, so "9" gives 9:00. Hour and minute fall back
  // separately: "x:45" gives 8:45.
  time.hour = wholeNumber(text.substr(0, colon)).value_or(8);
  // The minute ends at a second colon if there is one, so "08:30:15" gives 30. Without one the
  // length is huge, and substr cuts it to the end of the text.
  time.minute = colon == std::string::npos ? 0 : wholeNumber(text.substr(colon + 1, text.find(':', colon + 1) - colon - 1)).value_or(0);
  return time;
}

std::string guardTimeText(core::TimeOfDay time) { return twoDigits(time.hour) + ":" + twoDigits(time.minute); }

}  // namespace qv::channels

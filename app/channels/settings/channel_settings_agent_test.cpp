/*
 * Prepares a test question for a channel and turns the answer into lines of text. The result is
 * filled section by section: a notice when the router is off, the customer's state, either the
 * chosen agent's lines or a phrase for none, then the candidates. Parts that do not apply are left
 * unset. The candidates do not depend on the choice, so they are listed even when no agent was
 * chosen.
 */
#include "app/channels/settings/channel_settings_agent_test.h"

#include "app/channels/settings/channel_settings_kit.h"
#include "app/core/core_translate.h"
#include "platform/json/platform_json_fields.h"

namespace qv::channels {

namespace {

// The role's label among the agents' roles, else the role as it is.
std::string roleLabel(const std::string& role) {
  for (const auto& [key, label] : agentRoleOptions()) {
    if (key == role) return label;
  }
  return role;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> agentTestChannelOptions(const std::vector<Json>& channels) {
  std::vector<std::pair<std::string, std::string>> options;
  for (const Json& channel : channels) {
    // The first text is the id and the second the label. No channel is filtered out, so the
    // options match the channels in number and order.
    options.emplace_back(memberText(channel, "id"), memberText(channel, "name") + " · " + memberText(channel, "type"));
  }
  return options;
}

std::string agentTestPresetQuestion() {
  return core::translateText("Cho em hỏi giá sản phẩm này và có bảo hành không?");
}

Json agentTestParams(const std::string& channelId, const std::string& message) {
  // Only the message is trimmed. A blank one becomes empty text and is not refused here.
  return Json{{"channel_id", channelId}, {"message", trimmedText(message)}};
}

AgentTestResultText agentTestResultText(const Json& answer) {
  AgentTestResultText text;
  const Json router = memberOf(answer, "router_enabled");
  // Only an explicit false sets the notice; an answer without the field says nothing about the
  // router.
  if (router.is_boolean() && !router.get<bool>()) {
    text.routerOff = core::translateText("Kênh này đang TẮT bộ chọn agent — dùng cấu hình AI của kênh.");
  }
  const Json state = memberOf(answer, "customer_state");
  text.customerState = core::translateText("Tình trạng khách: {p}", {{"p", state.is_null() ? "—" : jsonTextForm(state)}});
  Json agent = memberOf(answer, "selected");
  // "selected" wins when it is a map; "agent" is looked at only when it is not.
  if (!agent.is_object()) agent = memberOf(answer, "agent");
  text.agent = agent.is_object();
  if (!text.agent) {
    text.noAgent = core::translateText("Không agent nào hợp — kênh sẽ trả lời bằng cấu hình AI chung.");
  } else {
    text.chosen = core::translateText("Chọn: {p} ({p2})", {{"p", memberText(agent, "name")}, {"p2", roleLabel(memberText(agent, "role"))}});
    text.model = "AI: " + memberText(agent, "provider_name") + " " + memberText(agent, "model_name");
    std::string reason = memberText(answer, "reason");
    // The answer's own reason comes first, and the agent's is used only when that is empty. With
    // neither, the line stays unset.
    if (reason.empty()) reason = memberText(agent, "reason");
    if (!reason.empty()) text.because = core::translateText("Vì: {p}", {{"p", reason}});
  }
  const Json candidates = memberOf(answer, "candidates");
  if (candidates.is_array()) {
    for (const Json& candidate : candidates) {
      // Entries that are not maps are skipped, so there can be fewer lines than entries.
      if (!candidate.is_object()) continue;
      Json score = memberOf(candidate, "score");
      // Only null falls back to "total"; a score of 0 is a real score and is kept.
      if (score.is_null()) score = memberOf(candidate, "total");
      const Json eligible = memberOf(candidate, "eligible");
      const std::string reason = memberText(candidate, "reason");
      // The last two parts bring their own separator, so leaving one out leaves no stray dot. Name
      // "A", score 7 and reason "x" give "• A · điểm 7 · x" before translation; with "eligible"
      // false, its note comes before the reason.
      text.candidates.push_back(core::translateText(
          "• {p} · điểm {p2}{p3}{p4}",
          {{"p", memberText(candidate, "name")},
           {"p2", jsonTextForm(score)},
           {"p3", eligible.is_boolean() && !eligible.get<bool>() ? core::translateText(" · không đủ điều kiện") : ""},
           {"p4", reason.empty() ? "" : " · " + reason}}));
    }
  }
  return text;
}

}  // namespace qv::channels

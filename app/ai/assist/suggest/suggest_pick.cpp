/*
 * Finds the newest ordinary message and gives its server id only if the customer wrote it, so a
 * later staff reply leaves nothing to answer.
 */
#include "app/ai/assist/suggest/suggest_pick.h"

#include <algorithm>

namespace qv::ai {

std::optional<std::string> pickSuggestionMessage(const std::vector<store::MessageRow>& newestFirst,
                                                 const chat::MemberList& members, const std::string& selfId) {
  const auto newest = std::find_if(newestFirst.begin(), newestFirst.end(), [](const store::MessageRow& m) {
    return !m.deleted && m.kind != store::MessageKind::system && m.kind != store::MessageKind::call;
  });
  if (newest == newestFirst.end() || newest->senderId == selfId) return std::nullopt;
  // A sender missing from members passes as the customer: only a listed member with another role
  // counts as staff.
  const bool fromStaff = std::any_of(members.begin(), members.end(), [&](const auto& member) {
    return member.second != 1 && member.first.id == newest->senderId;
  });
  if (fromStaff) return std::nullopt;
  return newest->serverId;
}

}  // namespace qv::ai

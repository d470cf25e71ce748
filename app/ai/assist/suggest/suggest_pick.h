// Which customer message a suggestion would answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_state_rows.h"
#include "app/store/store_records.h"

namespace qv::ai {

// The newest message that is not deleted and neither a system nor a call message, when it is the
// customer's: not the signed-in user's and not from a member whose role is other than 1 (role 1 is
// the customer). Its server id; none when there is nothing to answer or it has no server id yet.
std::optional<std::string> pickSuggestionMessage(const std::vector<store::MessageRow>& newestFirst,
                                                 const chat::MemberList& members, const std::string& selfId);

}  // namespace qv::ai

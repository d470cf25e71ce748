// Watched rows of single things the chat screens show: a conversation, a user, the members of a
// conversation and a conversation's detail as the server last gave it. Each holder of a family
// follows its query from its first use on; none (null for the detail) while nothing is stored.
// The rows and members are shown per tile of long lists, so a holder nothing listens to any more
// stops its query (WhenUnheard::stop) and keeps its last value for when its tile comes back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/store/store_records.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "platform/db/platform_db_worker.h"
#include "platform/json/platform_json.h"

namespace qv::server {
class ApiClient;
}

namespace qv::chat {

using MemberList = std::vector<std::pair<store::UserRow, std::int64_t>>;  // (user row, role)

extern const HolderFamily<std::optional<store::ConversationRow>> conversationByIdProvider;
extern const HolderFamily<std::optional<store::UserRow>> userByIdProvider;

// The members of a conversation that have a user row, role descending, then name.
db::DbWatch watchConversationMembers(const server::ApiClient& api, const std::string& conversationId,
                                     std::function<void(db::DbOutcome<MemberList>)> onMembers);
// Empty until the first result.
extern const HolderFamily<MemberList> conversationMembersProvider;

// The kept detail map of a conversation, or null. Its first use asks the worker to fetch the
// detail again (a failure only leaves the kept one).
extern const HolderFamily<Json> conversationDetailProvider;

}  // namespace qv::chat

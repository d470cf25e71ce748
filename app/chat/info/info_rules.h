// The info panel's rules without widgets: what its header says by conversation type, who may
// rename, how members are ordered and labelled and which actions they offer, how long ago a
// person was seen, and the web addresses of a message text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_state_rows.h"
#include "app/store/store_records.h"
#include "platform/json/platform_json.h"

namespace qv::chat {

// The panel's view; it starts at main.
enum class InfoPanelView { main, members, media, files, links };

// "Thông tin nhóm", "Thông tin khách hàng" or "Thông tin hội thoại" (also while the row is missing).
std::string infoPanelTitle(const std::optional<store::ConversationRow>& row);
// Renaming needs a group whose detail gives "permissions" -> "can_edit" exactly true.
bool mayRename(const std::optional<store::ConversationRow>& row, const Json& detail);
// The stored members, or the row's member count while none is stored.
std::int64_t shownMemberCount(const std::optional<store::ConversationRow>& row, const MemberList& members);
// "{length} thành viên".
std::string memberCountText(std::int64_t count);
// The channel of a customer conversation ("Zalo OA", "Facebook" ...; "Khách hàng" otherwise),
// then " · " and the detail's channel name when it has one.
std::string customerChannelLabel(const Json& detail);

// Role values of stored members.
inline constexpr std::int64_t kRoleLeader = 2;
inline constexpr std::int64_t kRoleCustomer = 1;

// Role descending, then online first, then the folded names ascending.
MemberList sortMembers(MemberList members, const std::function<bool(const std::string& userId)>& online);
// "Trưởng nhóm" or "Khách hàng" (followed by " · Bạn" for the signed-in user), "Bạn" for the
// signed-in user with another role, else none.
std::optional<std::string> memberRoleLabel(std::int64_t role, bool self);

enum class MemberAction { message, remove };
// None for the signed-in user and customers; else a message, and a removal in a group whose
// owner is the signed-in user.
std::vector<MemberAction> memberActions(std::int64_t role, bool self, bool group, bool ownerIsSelf);

// When a person was last seen, as the member list says it; none when nothing is known or it is
// 30 days or more ago.
struct UserPresence {
  bool online = false;
  std::optional<std::int64_t> lastSeen;  // epoch ms
  bool operator==(const UserPresence&) const = default;
};
std::optional<std::string> presenceText(const UserPresence& presence, std::int64_t nowMs);

// The web addresses of a text, in order, found as message bubbles find them; those that do not
// parse or have no host are left out.
std::vector<std::string> findLinks(const std::string& text);

}  // namespace qv::chat

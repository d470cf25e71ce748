// Conversations from the server with their users and members, and the list cursor.
#include <algorithm>
#include <map>
#include <set>

#include "app/chat/sync/chat_sync_store.h"
#include "app/store/store_daos.h"

namespace qv::chat {
namespace {

using store::ConversationsDao;
using Roles = ConversationsDao::MemberRoles;

constexpr char kConversationsCursor[] = "conversations";

// Over the distinct participants: 2 for the creator, 1 for a customer, 0 for everyone else.
Roles rolesOf(const store::IncomingConversation& c) {
  Roles roles;
  for (const auto& participant : c.participants) {
    if (roles.count(participant.id)) continue;
    const bool external = std::find(c.externalIds.begin(), c.externalIds.end(), participant.id) != c.externalIds.end();
    roles[participant.id] = c.creatorId && participant.id == *c.creatorId ? 2 : external ? 1 : 0;
  }
  return roles;
}

// A missing cursor, or one that is not a whole number, counts as 0.
std::int64_t storedCursor(db::DbConnection& db) {
  auto row = store::SettingsDao::readCursorOn(db, kConversationsCursor);
  if (!row || !row->cursor || row->cursor->empty()) return 0;
  const std::string& text = *row->cursor;
  std::size_t used = 0;
  try {
    std::int64_t value = std::stoll(text, &used);
    return used == text.size() ? value : 0;
  } catch (const std::logic_error&) {
    return 0;
  }
}

}  // namespace

void storeConversations(WriteContext& context, const std::vector<store::IncomingConversation>& conversations) {
  if (conversations.empty()) return;
  std::vector<store::ConversationsCompanion> rows;
  std::vector<std::string> ids;
  std::map<std::string, store::IncomingUser> users;  // a later entry for the same id wins
  for (const auto& c : conversations) {
    rows.push_back(store::toConversationCompanion(c));
    ids.push_back(c.id);
    for (const auto& participant : c.participants) users[participant.id] = participant;
  }
  ConversationsDao::upsertAllOn(context.db, rows);
  std::vector<store::UsersCompanion> userRows;
  for (const auto& [id, user] : users) {
    userRows.push_back(store::toUserCompanion(user));
    context.effects.avatarUserIds.insert(id);
  }
  ConversationsDao::upsertUsersOn(context.db, userRows);
  context.effects.avatarConversationIds.insert(ids.begin(), ids.end());

  const auto storedMembers = ConversationsDao::membersByConversationOn(context.db, ids);
  for (const auto& c : conversations) {
    if (c.pinned) ConversationsDao::setPinnedKeepTimeOn(context.db, c.id, *c.pinned);
    if (c.clearedAt) store::MessagesDao::pruneBeforeOn(context.db, c.id, *c.clearedAt);
    if (c.participants.empty()) continue;
    Roles roles = rolesOf(c);
    auto stored = storedMembers.find(c.id);
    if (stored != storedMembers.end() && store::mapsEqualOn(stored->second, roles)) continue;
    ConversationsDao::replaceMembersOn(context.db, c.id, roles);
  }
  overlayPendingIntents(context, ids);
}

void storeConversationPage(WriteContext& context, const std::vector<store::IncomingConversation>& conversations) {
  storeConversations(context, conversations);
  std::int64_t newest = 0;
  for (const auto& c : conversations) newest = std::max(newest, c.updatedAt.value_or(0));
  if (newest == 0 || storedCursor(context.db) >= newest) return;
  store::SettingsDao::setCursorOn(context.db, kConversationsCursor, std::to_string(newest));
}

}  // namespace qv::chat

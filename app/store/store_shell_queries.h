// The main shell's own watched queries over the conversations table: the unread total of the rail
// and the pinned conversations of the Ctrl+1 .. Ctrl+9 shortcuts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/store/store_daos.h"

namespace qv::store {

// Unread messages of the conversations that are neither muted at nowMs nor hidden (a hidden
// conversation counts again once a message newer than its hiding arrived). nowMs is fixed when
// the watch starts.
db::DbWatch watchUnreadTotal(db::DbClient& client, std::int64_t nowMs, Done<std::int64_t> onTotal);

// Ids of the pinned conversations, most recently pinned first, at most limit.
db::DbWatch watchPinnedConversationIds(db::DbClient& client, int limit, Done<std::vector<std::string>> onIds);

}  // namespace qv::store

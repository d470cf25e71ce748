// Creation and upgrades of the account database schema, run by the database worker when it
// opens "chat.db" (after the key and the pragmas), before any client's statement is served.
#pragma once

#include <functional>
#include <string>

#include "platform/db/platform_db_connection.h"

namespace qv::store {

// Called inside each upgrade step's transaction after the step's work, before its commit, with
// the step's number. Tests use it to cut an upgrade short.
using UpgradeStepHook = std::function<void(int step)>;

// The upgrade steps in the order they run: 2, 3, 4, 5, 6, 9, 10, 11, 7, 8, 12.
const std::vector<int>& upgradeStepOrder();

// Brings the schema to version 12: a new file (version 0) gets every table, index, the
// full-text table and its triggers; an older one runs the upgrade steps that apply, each in its
// own transaction and safe to run again, then gets the full-text table (rebuilt from the stored
// messages) where it lacks it. The version is written last, so an open cut off part-way runs
// the remaining steps again. A version above 12 is refused: this program does not know it.
void migrateChatSchema(db::DbConnection& db, const UpgradeStepHook& hook = {});

// The steps one by one (upgrades start at from, which is neither 0 nor 12).
void createChatSchema(db::DbConnection& db);
void upgradeChatSchema(db::DbConnection& db, int from, const UpgradeStepHook& hook = {});
// Makes messages_fts and its triggers where missing; when anything was missing the index is
// rebuilt from the stored messages.
void ensureMessagesFts(db::DbConnection& db);

// The stored call body of a raw call word ("1|1|0|" for a video call that was not missed) and
// the conversation preview ("📹 Cuộc gọi video"), translated at the time of the call.
std::string callBodyForWord(const std::string& word);
std::string callPreviewForWord(const std::string& word);

}  // namespace qv::store

// The watched counts of the conversation filter sheet.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/store/store_daos.h"

namespace qv::store {

class ChatDatabase;

// Conversations per channel key: a business conversation under its channel id (empty text when it
// has none), every other one under kInternalChannel. Hidden conversations count too.
using ChannelCounts = std::map<std::string, std::int64_t>;

// Watched: a new result after every change of the conversations table.
db::DbWatch watchChannelCounts(ChatDatabase& database, Done<ChannelCounts> onCounts);

}  // namespace qv::store

// The filter sheet's catalogues (tags, channels, inbox kinds, thread types), fetched from the
// server and kept as JSON texts in the settings table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/chat/sync/chat_sync_result.h"
#include "platform/json/platform_json.h"
#include "app/store/store_daos.h"

namespace qv::chat {

inline constexpr char kTagsCatalogKey[] = "tags.catalog";
inline constexpr char kChannelsCatalogKey[] = "channels.catalog";
inline constexpr char kInboxKindsCatalogKey[] = "inbox_kinds.catalog";
inline constexpr char kThreadTypesCatalogKey[] = "thread_types.catalog";

// The catalogues of a "get_conversation_filters_meta" answer's data map: {"tags", "channels",
// "inbox_kinds", "thread_types"}, each read by its list parser (absent or null: empty).
// PayloadError when one of them is not a list.
Json filterCatalogsOf(const Json& data);

// The settings a refresh writes, in their order, from filterCatalogsOf: tags and
// channels always (an empty list too), inbox kinds and thread types only when not empty. Each
// value is the list as JSON with its entries' keys in their fixed order.
std::vector<std::pair<std::string, std::string>> catalogSettings(const Json& catalogs);

// Writes catalogSettings one after another; a failed write leaves the ones after it as they were.
void writeCatalogs(store::SettingsDao& settings, const Json& catalogs, SyncCallback<bool> done);

}  // namespace qv::chat

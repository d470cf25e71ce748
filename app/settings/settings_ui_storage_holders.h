// The watched values of the storage page, each following a query of the account database: one
// settings value by key, the media use by kind, the pending intents, the use by conversation and
// the largest files. Each keeps its last value while a later run fails or loads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/store/store_daos.h"
#include "app/store/store_storage_queries.h"
#include "engine/toolkit/toolkit_holder_family.h"

namespace qv::settings {

// None while loading, after a failure and while the row is missing.
extern const HolderFamily<std::optional<std::string>> storageSettingProvider;
extern const Holder<std::vector<store::AttachmentKindUsage>> mediaUsageByKindProvider;
extern const Holder<store::Count> pendingIntentCountProvider;
extern const Holder<std::vector<store::ConversationUsage>> conversationStorageProvider;
extern const Holder<std::vector<store::StoredFile>> largestFilesProvider;

}  // namespace qv::settings

/*
 * Defines the watched values behind the storage page. Each one watches the account database
 * holder, so a change of database starts it over, and then hands followWatch a starting value and
 * a function that subscribes to a query. Until the first result arrives, views see that starting
 * value: no setting, an empty list or a count of zero.
 */
#include "app/settings/settings_ui_storage_holders.h"

#include "app/chat/sync/chat_state_watch.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"

namespace qv::settings {

using chat::followWatch;

// A family: each key has its own holder and its own subscription, so a view depends just on the
// settings it asks for.
const HolderFamily<std::optional<std::string>> storageSettingProvider{
    "storageSettingProvider", [](Ref& ref, const std::string& key) {
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch(ref, std::optional<std::string>(), [database, key](auto onValue) {
        return database->settingsDao().watchValue(key, std::move(onValue));
      });
    }};

const Holder<std::vector<store::AttachmentKindUsage>> mediaUsageByKindProvider{
    "mediaUsageByKindProvider", [](Ref& ref) {
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch(ref, std::vector<store::AttachmentKindUsage>(), [database](auto onUsage) {
        return database->attachmentsDao().usageByKind(std::nullopt, std::move(onUsage));
      });
    }};

const Holder<store::Count> pendingIntentCountProvider{"pendingIntentCountProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  return followWatch(ref, store::Count{0}, [database](auto onCount) {
    return database->intentsDao().watchCount(std::move(onCount));
  });
}};

// ConversationStorageSection takes the first row as the largest and scales the bars by it, so the
// order of this query matters there.
const Holder<std::vector<store::ConversationUsage>> conversationStorageProvider{
    "conversationStorageProvider", [](Ref& ref) {
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      return followWatch(ref, std::vector<store::ConversationUsage>(), [database](auto onRows) {
        return store::watchConversationUsage(*database, store::kConversationUsageLimit, std::move(onRows));
      });
    }};

// The limit applies to rows, not files: rows sharing a local path are merged later by
// filesByLocalPath, so fewer files than the limit may be listed.
const Holder<std::vector<store::StoredFile>> largestFilesProvider{"largestFilesProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  return followWatch(ref, std::vector<store::StoredFile>(), [database](auto onRows) {
    return store::watchLargestFiles(*database, store::kLargestFilesLimit, std::move(onRows));
  });
}};

}  // namespace qv::settings

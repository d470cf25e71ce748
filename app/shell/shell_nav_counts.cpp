// The rail's unread total and the shortcuts' pinned conversations: watched queries of the account
// database whose every new result replaces the holder's value.
#include "app/session/session_holders.h"
#include "app/shell/shell_holders.h"
#include "app/shell/shell_support.h"
#include "app/store/store_database.h"
#include "app/store/store_shell_queries.h"
#include "platform/clock/platform_clock.h"

namespace qv::shell {
namespace {

// The Ctrl+1 .. Ctrl+9 shortcuts reach no further.
constexpr int kPinnedShortcutCount = 9;

}  // namespace

const Holder<int> unreadTotalProvider{"unreadTotalProvider", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<int>();
  keepWatch(ref, store::watchUnreadTotal(database->client(), clock().nowMillis(),
                                         [emit](db::DbOutcome<std::int64_t> total) {
                                           // A failed run keeps the last total.
                                           if (total.ok()) emit(static_cast<int>(total.value()));
                                         }));
  return ref.previous<int>().value_or(0);
}};

const Holder<std::vector<std::string>> pinnedConversationsProvider{
    "pinnedConversationsProvider", [](Ref& ref) {
      store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
      auto emit = ref.emitter<std::vector<std::string>>();
      keepWatch(ref, store::watchPinnedConversationIds(database->client(), kPinnedShortcutCount,
                                                       [emit](db::DbOutcome<std::vector<std::string>> ids) {
                                                         if (ids.ok()) emit(ids.take());
                                                       }));
      return ref.previous<std::vector<std::string>>().value_or(std::vector<std::string>{});
    }};

}  // namespace qv::shell

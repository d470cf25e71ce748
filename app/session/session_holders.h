// The holders that only the root can fill, and the ones every feature derives from the open
// account. The root gives each open account its own scope (a child of the root scope) that
// overrides the root-only holders; reading one anywhere else fails with
// "<name> phải được override".
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_app_state.h"
#include "app/core/core_enums.h"
#include "app/core/core_stored_session.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_notifier.h"

namespace qv::server {
class ApiClient;
class WorkerHandle;
}  // namespace qv::server
namespace qv::store {
class ChatDatabase;
struct LocalDbStats;
}  // namespace qv::store

namespace qv::session {

class AccountSession;
class ChatActions;

// What screens may do with the signed-in accounts of this machine.
struct AccountActions {
  std::function<void()> lockNow;                                 // only with a PIN
  std::function<std::vector<core::StoredSession>()> listAccounts;  // the saved list, in order
  std::function<void(const core::StoredSession&)> switchTo;
  std::function<void()> addAccount;  // closes the session and shows an empty login screen
  std::function<void(bool wipe)> logout;
};

using AccountActionsPtr = std::shared_ptr<const AccountActions>;
using LogoutAction = std::shared_ptr<const std::function<void()>>;
using ThemeModeNotifier = ValueNotifier<core::ThemeMode>;
using WallpaperNotifier = ValueNotifier<core::ChatBackground>;

// ---- Root-only (the root overrides them)
// The open session; only while one is open.
inline const Holder<AccountSession*> sessionProvider{"sessionProvider"};
// Logs out without deleting this machine's data; only while a session is open.
inline const Holder<LogoutAction> logoutProvider{"logoutProvider"};
inline const Holder<AccountActionsPtr> accountActionsProvider{"accountActionsProvider"};
// Always supplied by the root; the root stores every change in the state file.
inline const Holder<std::shared_ptr<ThemeModeNotifier>> themeModeProvider{"themeModeProvider"};
inline const Holder<std::shared_ptr<WallpaperNotifier>> chatWallpaperProvider{"chatWallpaperProvider"};

// ---- Derived from the open session (one per account scope)
// The facade of the account's server API, made anew with each session.
extern const Holder<std::shared_ptr<const server::ApiClient>> apiClientProvider;
// The interface thread's view of the account database.
extern const Holder<store::ChatDatabase*> chatDatabaseProvider;
// The sync worker of the open session.
extern const Holder<server::WorkerHandle*> workerProvider;
// The sync worker's connection flag: none until the first answer (ask once, wait at most 2 s),
// then every pushed change. Screens take none as connected.
extern const Holder<std::optional<bool>> serverConnectedProvider;
// A flag of the open account's scope that turns false when that scope is disposed, so an answer
// arriving later knows not to touch it. Read it from the account scope.
extern const Holder<std::shared_ptr<const bool>> accountScopeAliveProvider;
// The chat operations of the open account (session_chat_actions.h).
extern const Holder<std::shared_ptr<const ChatActions>> chatActionsProvider;

// The figures of the open account's local database for the local data page: loading until the
// database worker has gathered them, then the figures or the failure's text. Computed when first
// watched; each account scope has its own.
struct LocalDbStatsLoad {
  std::shared_ptr<const store::LocalDbStats> stats;  // none while loading and after a failure
  std::optional<std::string> error;
  bool loading() const { return !stats && !error; }
  bool operator==(const LocalDbStatsLoad&) const = default;
};
extern const Holder<LocalDbStatsLoad> localDbStatsProvider;

}  // namespace qv::session

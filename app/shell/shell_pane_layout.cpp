#include "app/shell/shell_pane_layout.h"

#include <memory>
#include <optional>

#include "app/session/session_holders.h"
#include "app/store/store_database.h"

namespace qv::shell {

namespace {

store::ChatDatabase* databaseOf(Scope& scope) {
  if (scope.disposed()) return nullptr;
  try {
    return scope.read(session::chatDatabaseProvider);
  } catch (const std::exception&) {
    return nullptr;  // no open account in this scope: nothing to read or write
  }
}

// Both answers of the load; the flags are applied once the second one arrives.
struct FlagLoad {
  std::shared_ptr<bool> alive;
  std::optional<std::optional<std::string>> sidebar;
  std::optional<std::optional<std::string>> list;
  bool failed = false;
};

}  // namespace

const Holder<int> chatPaneFlagsLoader{"chatPaneFlagsLoader", [](Ref& ref) {
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  if (!database) return 0;
  auto alive = std::make_shared<bool>(true);
  ref.onDispose([alive] { *alive = false; });
  auto load = std::make_shared<FlagLoad>();
  load->alive = alive;
  Scope* scope = &ref.scope();
  auto finishWhenBoth = [load, scope] {
    if (!load->sidebar || !load->list || !*load->alive) return;
    if (load->failed || scope->disposed()) return;
    scope->set(chatPaneLayoutProvider,
               ChatPaneLayout{load->sidebar->value_or("") == "1", load->list->value_or("") == "1"});
  };
  auto answer = [load, finishWhenBoth](std::optional<std::optional<std::string>>& slot) {
    return [load, finishWhenBoth, &slot](db::DbOutcome<store::OptText> outcome) {
      if (outcome.ok()) {
        slot = outcome.value();
      } else {
        load->failed = true;
        slot = std::optional<std::string>();
      }
      finishWhenBoth();
    };
  };
  database->settingsDao().read(kSidebarCollapsedKey, answer(load->sidebar));
  database->settingsDao().read(kListCollapsedKey, answer(load->list));
  return 1;
}};

void ensureChatPaneFlagsLoaded(Scope& scope) {
  if (scope.disposed()) return;
  try {
    scope.read(chatPaneFlagsLoader);
  } catch (const std::exception&) {
    // Without an open account the flags stay as they are.
  }
}

void persistChatPaneFlag(Scope& scope, const std::string& key, bool collapsed) {
  store::ChatDatabase* database = databaseOf(scope);
  if (!database) return;
  database->settingsDao().write(key, collapsed ? "1" : "0", [](db::DbOutcome<store::Count>) {});
}

namespace {

// Flips one flag on screen at once, then stores it; the stored write may fail unseen.
void toggleFlag(Scope& scope, bool ChatPaneLayout::*flag, const char* key) {
  if (scope.disposed()) return;
  ChatPaneLayout next = scope.read(chatPaneLayoutProvider);
  next.*flag = !(next.*flag);
  scope.set(chatPaneLayoutProvider, next);
  persistChatPaneFlag(scope, key, next.*flag);
}

}  // namespace

void toggleConversationList(Scope& scope) { toggleFlag(scope, &ChatPaneLayout::listCollapsed, kListCollapsedKey); }

void toggleInboxSidebar(Scope& scope) { toggleFlag(scope, &ChatPaneLayout::sidebarCollapsed, kSidebarCollapsedKey); }

}  // namespace qv::shell

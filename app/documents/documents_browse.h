// The documents module's state of the open account (its choices survive leaving the section):
// which screen shows, the folder browser's position and filters, and the three loaders of the
// folder browser and the side menu (the folder's contents or a search, the folder tree, the
// uploaders).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/core_enums.h"
#include "app/documents/common/documents_common_api.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/server/server_cached_read.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// ---- Screens of the module
inline const StateHolder<core::DocView> documentsSectionProvider{"documentsSectionProvider", core::DocView::folders};
inline const StateHolder<std::optional<std::string>> openDocumentIdProvider{"openDocumentIdProvider", std::nullopt};
// The connected account on show: (kind "drive" or "gmail", id).
using Connection = std::pair<std::string, std::string>;
inline const StateHolder<std::optional<Connection>> selectedConnectionProvider{"selectedConnectionProvider",
                                                                               std::nullopt};
// Shows a connected account on the connections screen.
void selectConnection(Scope& scope, const std::string& kind, const std::string& id);

// ---- What the folder browser shows: one record, replaced, never changed in place.
struct FolderBrowseState {
  std::string folder;  // empty: the root
  std::string q;       // trimmed
  std::string sort = "newest";
  std::string type;
  std::string uploader;
  std::string time;
  std::string signed_;
  bool operator==(const FolderBrowseState&) const = default;
  // A search text or a filter is set.
  bool hasFilters() const;
};
// The folder with the state's sort; the search and every other filter cleared.
FolderBrowseState openFolder(const FolderBrowseState& state, const std::string& folderId);
// The "folder_browse" parameters in their order: folder, q, sort, type, uploader, time, signed,
// then scope "folder" when a folder is open and a filter is set.
Json folderBrowseParams(const FolderBrowseState& state);

inline const StateHolder<FolderBrowseState> folderBrowseStateProvider{"folderBrowseStateProvider",
                                                                      FolderBrowseState{}};
// Grid (true) or list.
inline const StateHolder<bool> libraryGridModeProvider{"libraryGridModeProvider", true};

// A loader's value: the last answer (kept while a new one loads and beside a failure), the newest
// failure's text, and whether a load runs.
using BrowseLoad = server::AnswerLoad;
// "folder_browse" of the browse state (the "docs.browse" key; a search is never cached), scoped
// by the refresh counter.
extern const Holder<BrowseLoad> folderBrowseProvider;
// "folder_tree": the answer holds "folders" ("docs.tree", scoped by the refresh counter).
extern const Holder<BrowseLoad> folderTreeProvider;
// "folder_staff": the answer holds "items" ("docs.staff"; not reloaded by the counter).
extern const Holder<BrowseLoad> folderStaffProvider;

// One cached read of a module's action into a BrowseLoad for the holder self (the answer kept
// while a new one loads and beside a failure); listKey names the list the answer must hold (a
// list of another kind is a broken answer, not an empty one).
BrowseLoad loadCachedAnswer(Ref& ref, const HolderBase& self, const char* modulePath, const char* action, Json params,
                            std::string cacheKey, const char* listKey, server::CachedReadOptions options);

// The maps under key of a loader's answer (none while there is no answer).
std::vector<Json> answerMaps(const BrowseLoad& load, const char* key);

// The holders above that belong to the account.
std::vector<HolderOverride> documentsAccountLocals();

}  // namespace qv::documents

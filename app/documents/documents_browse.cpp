/*
 * Loads the folder browser's contents, folder tree and uploaders, and builds the state and
 * parameters behind them. A change of the browse state or of the refresh counter reruns the
 * holders that watch it, and all three loaders go through loadCachedAnswer. That returns a loading
 * value at once and emits the finished one later, so the last answer stays on show in between.
 * answerMaps then takes the rows out of whatever answer is held.
 */
#include "app/documents/documents_browse.h"

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_cached_read.h"
#include "app/session/session_holders.h"

namespace qv::documents {

void selectConnection(Scope& scope, const std::string& kind, const std::string& id) {
  // The Drive browser and the mail reader are their own screens' state; this one only chooses.
  scope.set(documentsSectionProvider, core::DocView::connect);
  scope.set(selectedConnectionProvider, std::optional<Connection>(Connection{kind, id}));
}

// Folder and sort don't count as filters, so opening or sorting a folder never adds the "scope"
// parameter.
bool FolderBrowseState::hasFilters() const {
  return !q.empty() || !type.empty() || !uploader.empty() || !time.empty() || !signed_.empty();
}

FolderBrowseState openFolder(const FolderBrowseState& state, const std::string& folderId) {
  // Built from a fresh record rather than a copy, so a field added to the struct later is cleared
  // too unless it is carried over here.
  FolderBrowseState next;
  next.folder = folderId;
  next.sort = state.sort;
  return next;
}

// Empty fields are left out, while sort is sent every time. Folder "7" with q "tax" gives folder,
// q, sort and scope "folder"; folder "7" alone gives folder and sort; q "tax" at the root gives q
// and sort.
Json folderBrowseParams(const FolderBrowseState& state) {
  Json params = Json::object();
  if (!state.folder.empty()) params["folder"] = state.folder;
  if (!state.q.empty()) params["q"] = state.q;
  params["sort"] = state.sort;
  if (!state.type.empty()) params["type"] = state.type;
  if (!state.uploader.empty()) params["uploader"] = state.uploader;
  if (!state.time.empty()) params["time"] = state.time;
  if (!state.signed_.empty()) params["signed"] = state.signed_;
  // A search inside a folder stays in it; at the root it covers the whole library.
  if (!state.folder.empty() && state.hasFilters()) params["scope"] = "folder";
  return params;
}

BrowseLoad loadCachedAnswer(Ref& ref, const HolderBase& self, const char* modulePath, const char* action, Json params,
                            std::string cacheKey, const char* listKey, server::CachedReadOptions options) {
  auto api = ref.watch(session::apiClientProvider);
  store::ChatDatabase* database = ref.watch(session::chatDatabaseProvider);
  auto emit = ref.emitter<BrowseLoad>();
  // Starts from the holder's previous value, so a rerun shows the old answer marked as loading
  // instead of an empty screen.
  BrowseLoad loading = ref.previous<BrowseLoad>().value_or(BrowseLoad{});
  loading.loading = true;
  loading.error.reset();
  server::cachedApiFetch<Json>(
      *database, server::holderReader(ref, self), std::move(cacheKey),
      [api, modulePath, action, params](server::OutcomeCallback done) {
        api->call(modulePath, action, params, std::move(done));
      },
      [listKey](const Json& map) {
        (void)core::jsonMapList(map.is_object() ? map.value(listKey, Json()) : Json());
        // The list is parsed only to reject a malformed answer; the result is dropped and the
        // whole map is kept, because callers also read other keys through answerMaps.
        return map;
      },
      [emit, last = loading.answer](server::CachedValue<Json> loaded) {
        // The answer held when this load began is passed along, so a failure can be shown beside
        // it.
        emit(server::finishedAnswerLoad(std::move(loaded), last));
      },
      std::move(options));
  return loading;
}

namespace {

// One cached read of the documents module.
BrowseLoad loadInto(Ref& ref, const HolderBase& self, const char* action, Json params, std::string cacheKey,
                    const char* listKey, server::CachedReadOptions options) {
  return loadCachedAnswer(ref, self, kDocumentModulePath, action, std::move(params), std::move(cacheKey), listKey,
                          std::move(options));
}

}  // namespace

const Holder<BrowseLoad> folderBrowseProvider{"folderBrowseProvider", [](Ref& ref) {
                                                // The counter serves twice: watching it reruns the
                                                // load after a change, and as the cache scope it
                                                // keeps an answer from before the change from being
                                                // taken as current.
                                                const int counter = ref.watch(documentsRefreshProvider);
                                                const FolderBrowseState state = ref.watch(folderBrowseStateProvider);
                                                const Json params = folderBrowseParams(state);
                                                server::CachedReadOptions options;
                                                options.scope = counter;
                                                // Search answers are always asked for and never kept.
                                                options.useCache = state.q.empty();
                                                // The key is made from the same params that are
                                                // sent, so each mix of folder, sort and filters has
                                                // its own cached answer.
                                                return loadInto(ref, folderBrowseProvider, "folder_browse", params,
                                                                server::apiCacheKey("docs.browse", params), "files",
                                                                options);
                                              }};

const Holder<BrowseLoad> folderTreeProvider{"folderTreeProvider", [](Ref& ref) {
                                              server::CachedReadOptions options;
                                              options.scope = ref.watch(documentsRefreshProvider);
                                              return loadInto(ref, folderTreeProvider, "folder_tree", Json::object(),
                                                              "docs.tree", "folders", options);
                                            }};

const Holder<BrowseLoad> folderStaffProvider{"folderStaffProvider", [](Ref& ref) {
                                               return loadInto(ref, folderStaffProvider, "folder_staff", Json::object(),
                                                               "docs.staff", "items", {});
                                             }};

// A missing answer, a missing list and a malformed one all come back empty, so a screen can loop
// over the result without checking first.
std::vector<Json> answerMaps(const BrowseLoad& load, const char* key) {
  if (!load.answer || !load.answer->is_object()) return {};
  try {
    return core::jsonMapList(load.answer->value(key, Json()));
  } catch (const std::exception&) {
    return {};
  }
}

std::vector<HolderOverride> documentsAccountLocals() {
  std::vector<HolderOverride> locals;
  // Pointers to the common base, because the holders carry different value types.
  for (const HolderBase* holder : std::initializer_list<const HolderBase*>{
           &documentsSectionProvider, &openDocumentIdProvider, &selectedConnectionProvider,
           &folderBrowseStateProvider, &libraryGridModeProvider}) {
    locals.push_back(keepLocal(*holder));
  }
  return locals;
}

}  // namespace qv::documents

/*
 * Turns the list's filter holders into a "doc_list" request and works out what the count cards
 * show and choose. documentListProvider watches the refresh counter and the five filters, so a
 * change to one of them computes the load again. A listing without search text loads directly,
 * while a search waits on a timer first. A tap on a card only writes the scope and status holders;
 * the new list follows from the provider watching them.
 */
#include "app/documents/documents_list.h"

#include <glib.h>

#include <utility>

#include "app/core/core_desktop_json.h"
#include "app/documents/documents_values.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "platform/clock/platform_clock.h"
#include "platform/json/platform_json_fields.h"

namespace qv::documents {


// Empty filters are left out rather than sent empty. A query of spaces alone trims to nothing, so
// no "q" is set and the provider treats the list as not searched.
Json documentListParams(const std::string& scope, const std::string& query, const std::string& type,
                        const std::string& status, const std::string& category) {
  Json params = Json::object();
  params["show"] = scope;
  if (const std::string q = trimmedText(query); !q.empty()) params["q"] = q;
  if (!type.empty()) params["type"] = type;
  if (!status.empty()) params["status"] = status;
  if (!category.empty()) params["category"] = category;
  params["per_page"] = kDocumentListPageSize;
  return params;
}

const Holder<BrowseLoad> documentListProvider{
    "documentListProvider", [](Ref& ref) {
      const int counter = ref.watch(documentsRefreshProvider);
      const Json params =
          documentListParams(ref.watch(documentListScopeProvider), ref.watch(documentListQueryProvider),
                             ref.watch(documentListTypeProvider), ref.watch(documentListStatusProvider),
                             ref.watch(documentListCategoryProvider));
      server::CachedReadOptions options;
      options.scope = counter;
      const bool search = params.contains("q");
      // Search answers are always asked for and never kept.
      options.useCache = !search;
      // The cache key comes from the same params as the request, so a parameter added there also
      // separates the cached answers.
      DocumentAnswerRead read{"doc_list", params, server::apiCacheKey("docs.list", params), "documents", options};
      if (!search) return loadDocumentAnswer(ref, documentListProvider, std::move(read));
      // Every keystroke computes the loader again, which cancels the wait: only a text that stood
      // still reaches the server.
      BrowseLoad shown = ref.previous<BrowseLoad>().value_or(BrowseLoad{});
      // The previous list stays up, marked as loading and without its old error, during the pause;
      // with no previous load an empty one is shown.
      shown.loading = true;
      shown.error.reset();
      auto start = deferDocumentAnswer(ref, documentListProvider, std::move(read));
      const TimerId timer = clock().startTimer(kDocumentSearchPauseMs, std::move(start));
      // Cancels the wait when the provider is computed again: "a" typed at 0 ms and "ab" at 100 ms
      // send one request, for "ab", at about 380 ms.
      ref.onDispose([timer] { clock().cancelTimer(timer); });
      return shown;
    }};

// A status card looks at the status alone, whatever the scope. The total needs both an empty
// status and a scope other than "public", so it is not lit beside the public card.
bool documentCountCardSelected(const std::string& key, const std::string& scope, const std::string& status) {
  if (key == "public") return scope == "public";
  if (!key.empty()) return key == status;
  return status.empty() && scope != "public";
}

std::string documentCountValue(const std::optional<Json>& summary, const std::string& stat) {
  static const std::string kNone = "\u2013";
  // The type is tested first because value() throws on JSON that is not an object; a missing
  // "stats" then comes back as null and ends in the dash too.
  if (!summary || !summary->is_object()) return kNone;
  const Json stats = summary->value("stats", Json());
  if (!stats.is_object() || !stats.contains(stat) || stats[stat].is_null()) return kNone;
  const std::string text = jsonTextForm(stats[stat]);
  return text.empty() ? kNone : text;
}

void chooseDocumentCountCard(Scope& scope, const std::string& key) {
  if (key == "public") {
    scope.set(documentListStatusProvider, std::string());
    scope.set(documentListScopeProvider, std::string("public"));
    return;
  }
  // The total's empty key clears the status. "public" must be left here, or the total card would
  // not show as chosen; "shared" and "my_documents" stay as they are.
  scope.set(documentListStatusProvider, key);
  if (scope.read(documentListScopeProvider) == "public") scope.set(documentListScopeProvider, std::string("all"));
}

std::vector<Json> listedDocuments(const BrowseLoad& load) { return answerMaps(load, "documents"); }

bool isGoogleDocument(const Json& document) { return textOf(document, "content_source") == "google_doc"; }

// documentListProvider is not among them, as its load is computed from these. The grid choice is
// listed though it plays no part in the request.
std::vector<const HolderBase*> documentListHolders() {
  return {&documentListScopeProvider,  &documentListQueryProvider,    &documentListTypeProvider,
          &documentListStatusProvider, &documentListCategoryProvider, &documentListGridProvider};
}

}  // namespace qv::documents

// The document list's state without widgets: the scope, search and filters of the open account
// (kept across section switches), the "doc_list" loader, and the count cards' choice rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/documents/documents_browse.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::documents {

// A search stands still this long before the list is asked again.
inline constexpr std::int64_t kDocumentSearchPauseMs = 280;
// The one page the list asks for.
inline constexpr int kDocumentListPageSize = 100;

// "my_documents", "shared", "public" or "all".
inline const StateHolder<std::string> documentListScopeProvider{"documentListScopeProvider", "my_documents"};
// As typed; trimmed only when sent.
inline const StateHolder<std::string> documentListQueryProvider{"documentListQueryProvider", ""};
inline const StateHolder<std::string> documentListTypeProvider{"documentListTypeProvider", ""};
inline const StateHolder<std::string> documentListStatusProvider{"documentListStatusProvider", ""};
inline const StateHolder<std::string> documentListCategoryProvider{"documentListCategoryProvider", ""};
inline const StateHolder<bool> documentListGridProvider{"documentListGridProvider", false};

// The "doc_list" parameters in their order: show, q (trimmed, when not empty), type, status,
// category (each when chosen), per_page.
Json documentListParams(const std::string& scope, const std::string& query, const std::string& type,
                        const std::string& status, const std::string& category);
// "doc_list" for the holders above: a search waits kDocumentSearchPauseMs and is never cached;
// without one the "docs.list" answer of the same parameters shows at once.
extern const Holder<BrowseLoad> documentListProvider;

// The count card of key ("" for the total) is the chosen one: "public" with the scope "public";
// a status card with that status; the total with no status and another scope.
bool documentCountCardSelected(const std::string& key, const std::string& scope, const std::string& status);
// The summary's stat as text, "–" when the summary or the stat is absent.
std::string documentCountValue(const std::optional<Json>& summary, const std::string& stat);
// A tap on the card of key: "public" chooses the scope and clears the status; another card
// chooses its status and leaves the scope "public" for "all".
void chooseDocumentCountCard(Scope& scope, const std::string& key);

// The documents of a "doc_list" answer that are maps, in order.
std::vector<Json> listedDocuments(const BrowseLoad& load);
// Whether the document's content lives in a Google Doc.
bool isGoogleDocument(const Json& document);

// The holders above, kept by the account (documentsAccountLocals).
std::vector<const HolderBase*> documentListHolders();

}  // namespace qv::documents

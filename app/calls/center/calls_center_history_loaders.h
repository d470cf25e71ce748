// The call-centre section's lists read from the server: the history with its filters, the
// call-backs, a number's customer lookup and the dial pad's contact search, and the selections
// the section's views share (the pad's text, the looked-up number, the chosen tabs). Each loader
// keeps its last answer while it reads again and after a failed read. No widgets.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::calls {

template <class T>
struct CallCenterLoad {
  std::optional<T> value;  // the last answer read
  std::optional<std::string> error;  // the last read failed with this text
  bool loading = true;
  // Nothing to show yet: the first read runs.
  bool firstLoad() const { return loading && !value && !error; }
  bool operator==(const CallCenterLoad&) const = default;
};
using CallListLoad = CallCenterLoad<std::vector<Json>>;
using CallMapLoad = CallCenterLoad<Json>;

// The text of the dial pad, which other views may fill.
inline const StateHolder<std::string> dialPadNumberProvider{"dialPadNumberProvider", ""};
// The digits of the number whose customer panel is shown, or none.
inline const StateHolder<std::optional<std::string>> selectedCallPhoneProvider{"selectedCallPhoneProvider",
                                                                                std::nullopt};
// The narrow layout's tab: 0 the dial pad, 1 the history.
inline const StateHolder<int> callCenterTabProvider{"callCenterTabProvider", 0};
// The history panel's tab: 0 history, 1 call-backs, 2 appointments.
inline const StateHolder<int> callHistoryTabProvider{"callHistoryTabProvider", 0};

// "all", "inbound", "outbound" or "missed".
inline const StateHolder<std::string> callHistoryDirectionProvider{"callHistoryDirectionProvider", "all"};
// "mine" or "all".
inline const StateHolder<std::string> callHistoryScopeProvider{"callHistoryScopeProvider", "mine"};
// A free-text filter of the history.
inline const StateHolder<std::string> callHistoryQueryProvider{"callHistoryQueryProvider", ""};

// What "history" goes out with: "per_page" 80 and "scope"; "direction" for inbound or outbound,
// "status" "missed" for missed; "q" the trimmed query when it is not blank.
Json callHistoryParams(const std::string& direction, const std::string& scope, const std::string& query);

// "history" through the response cache (none while a query is typed), following the history
// revision and the three filters; the answer's "calls" (maps only).
extern const Holder<CallListLoad> callHistoryProvider;
// "callbacks" under "calls.callbacks", following the history revision; the answer's "callbacks".
extern const Holder<CallListLoad> callBacksProvider;

// By the number's digits: "crm_lookup" {"phone"}, not cached; a blank phone reads nothing and
// gives the value null.
extern const HolderFamily<CallMapLoad> crmLookupProvider;

// Whether a query goes to the server: 3 digits or more, or 2 characters or more once trimmed.
bool contactQuerySearches(const std::string& query);
// By query: after 250 ms, "search_contacts" {"q"} and the answer's "contacts" (maps only); a query
// that does not search is an empty list at once.
extern const HolderFamily<CallListLoad> contactSearchProvider;

// The selections and filters above, kept per open account.
std::vector<HolderOverride> callHistoryAccountLocals();

// "callback_done" {"id"}; on success the call-backs read again. done gets the failure's text or none.
void markCallbackDone(Scope& scope, const Json& callback, std::function<void(std::optional<std::string>)> done);

}  // namespace qv::calls

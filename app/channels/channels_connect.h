// What the connect dialog does without widgets: the platforms it offers and the pane each one
// opens, the connection forms' fields and answers, the pending list's search and selection, and
// the channel-module actions of the connect flows. Every action hands its result to done on the
// interface thread; a flow that succeeded reloads both channel loaders whether or not its view
// is still there.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/json/platform_json.h"

namespace qv::channels {

// The channel module's summary (its "bootstrap" answer), none when the module is not available.
// Each account scope computes it; by itself it stays none.
extern const Holder<std::optional<Json>> channelsSummaryProvider;

// The pane an entry of the dialog opens, chosen by the entry's id alone.
enum class ConnectPane { pending, zaloQr, form, browser };
ConnectPane connectPaneFor(const std::string& id);

// The platforms offered when the server names none, in order; made on first use, so the
// translated name is in the language of that moment.
const std::vector<Json>& channelConnectCatalogue();
// The summary's "platforms" (its map elements) when the summary has that list, else the catalogue.
std::vector<Json> connectPlatforms(const std::optional<Json>& summary);
// The first platform whose "id" is id, else an empty map.
Json connectPlatformById(const std::vector<Json>& platforms, const std::string& id);
// "beta" is the boolean true.
bool isBetaPlatform(const Json& platform);
// The platform's "name" ("" when absent).
std::string platformName(const Json& platform);

// ---- Connection forms
enum class ChannelFormKind { telegram, whatsapp, website };
std::optional<ChannelFormKind> channelFormKindOf(const std::string& id);

struct ChannelFormField {
  std::string key;
  std::string label;  // translated where the label is Vietnamese
  bool required = false;
  bool secret = false;  // typed text hidden, never logged or kept
};
std::vector<ChannelFormField> channelFormFields(ChannelFormKind kind);
const char* channelFormAction(ChannelFormKind kind);

// "Nhập {toLowerCase}" for the first required field whose trimmed text is empty, else none.
std::optional<std::string> channelFormMissingText(ChannelFormKind kind, const std::map<std::string, std::string>& texts);
// Every field's trimmed text under its key (optional empty ones as "").
Json channelFormParams(ChannelFormKind kind, const std::map<std::string, std::string>& texts);

struct ChannelFormAnswer {
  std::string doneText;                  // the answer's "message", else "Đã kết nối"
  std::optional<std::string> embedCode;  // "embed_code" at the top, else in "data"; none when empty
};
ChannelFormAnswer readChannelFormAnswer(const Json& answer);

// ---- Pending activation
// The places in items of those whose name, a space and subtitle hold every word of query (folded),
// in order; all of them for an empty query.
std::vector<std::size_t> visiblePendingIndices(const std::vector<Json>& items, const std::string& query);
// A pending item's "id" as text.
std::string pendingIdOf(const Json& item);
// The platform's name, " · ", the subtitle and " · chưa kết nối" unless "is_connected" is true.
std::string pendingItemSubtitle(const Json& item);
// "Kích hoạt", or "Kích hoạt {n} kênh" for n selected ids.
std::string activateButtonLabel(std::size_t selected);

// The selected ids in the order they were ticked.
class PendingSelection {
 public:
  const std::vector<std::string>& ids() const { return ids_; }
  bool holds(const std::string& id) const;
  void set(const std::string& id, bool selected);
  // True when visible is not empty and every visible id is selected.
  bool allOf(const std::vector<std::string>& visible) const;
  // Ticks (or unticks) every visible id; hidden ones keep their state.
  void setAll(const std::vector<std::string>& visible, bool selected);
  void clear() {
    ids_.clear();
    held_.clear();
  }

 private:
  std::vector<std::string> ids_;
  std::unordered_set<std::string> held_;  // the same ids, so a row asks in constant time
};

// ---- The channel-module actions of the connect flows
// Reloads the channel list and the pending list.
void invalidateChannelLoaders(Scope& scope);

// The number of channels of "list" (0 when it has none); none when the read failed.
void countChannels(Scope& scope, std::function<void(std::optional<int> count)> done);

// Asks "web_link" for a browser link (with "platform" and/or "channel_id" when given) and opens
// it through the desktop opener: none once it opened, else the text to show. Only http and https
// links are opened; the link itself is never logged.
void openChannelWebLink(Scope& scope, const std::optional<std::string>& platform,
                        const std::optional<std::string>& channelId,
                        std::function<void(std::optional<std::string> failure)> done);

// Sends the form's action with every field's trimmed text; done gets the answer or the failure's
// text. Validate first with channelFormMissingText.
void submitChannelForm(Scope& scope, ChannelFormKind kind, const std::map<std::string, std::string>& texts,
                       std::function<void(std::optional<ChannelFormAnswer> answer, std::string error)> done);

// "bulk" {"op": "activate", "ids"}: done gets ok and the text to show (the answer's "message" or
// "Đã kích hoạt", else the failure's text).
void activatePendingChannels(Scope& scope, const std::vector<std::string>& ids,
                             std::function<void(bool ok, std::string text)> done);

}  // namespace qv::channels

// The channels section's holders: what each account keeps (the section side, the open channel,
// grid or list) and the list's filters, which start afresh whenever no list view watches them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::channels {

// "channels" (the channel list) or "ai" (the AI & apps hub).
extern const StateHolder<std::string> channelsSectionProvider;
// The channel whose settings page is open (its id as text), none for the list.
extern const StateHolder<std::optional<std::string>> selectedChannelIdProvider;
// True: cards in a grid; false: rows in a list.
extern const StateHolder<bool> channelGridModeProvider;

// The list's filters; back to these defaults once no list view holds a ChannelFiltersWatch.
extern const StateHolder<std::string> channelSearchProvider;                       // as typed
extern const StateHolder<std::optional<std::string>> channelPlatformFilterProvider;  // a platform key
extern const StateHolder<std::string> channelStatusFilterProvider;  // "all", "active", "ai", "attention"

// Raised by the actions that must see the server's next list: the list read then asks the server
// before it shows anything new, and its load carries the value it was made for.
extern const StateHolder<int> channelListRevisionProvider;
// The switches waiting for their channel's reloaded state: channel id -> the list revision that
// ends the wait (-1 while the server has not answered the toggle yet).
extern const StateHolder<std::map<std::string, int>> channelTogglesProvider;

// Held by each view that shows the filters. When the last one goes, the filters return to their
// defaults once the main loop is idle (a view built again in the same turn keeps them).
struct ChannelFilterWatchers;
class ChannelFiltersWatch {
 public:
  explicit ChannelFiltersWatch(Scope& scope);
  ~ChannelFiltersWatch();
  ChannelFiltersWatch(const ChannelFiltersWatch&) = delete;
  ChannelFiltersWatch& operator=(const ChannelFiltersWatch&) = delete;

 private:
  Scope* scope_;
  std::shared_ptr<ChannelFilterWatchers> watchers_;
};

// Every holder above, kept separately by each account scope.
std::vector<HolderOverride> channelsAccountLocals();

}  // namespace qv::channels

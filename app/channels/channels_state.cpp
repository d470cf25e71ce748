/*
 * Defines the state holders of the channels section and resets the list's filters when nobody
 * shows them any more. Each ChannelFiltersWatch counts itself in a record shared by all watches of
 * one account scope. The watch that brings the count to zero queues an idle call, which checks the
 * record again and then invalidates the three filter holders. channelsAccountLocals lists the
 * holders an account scope must keep for itself, including the anchor on which the shared record
 * depends.
 */
#include "app/channels/channels_state.h"

#include <glib.h>

#include "app/channels/channels_zns_wallet.h"

namespace qv::channels {

const StateHolder<std::string> channelsSectionProvider{"channelsSectionProvider", "channels"};
const StateHolder<std::optional<std::string>> selectedChannelIdProvider{"selectedChannelIdProvider", std::nullopt};
const StateHolder<bool> channelGridModeProvider{"channelGridModeProvider", true};
const StateHolder<std::string> channelSearchProvider{"channelSearchProvider", ""};
const StateHolder<std::optional<std::string>> channelPlatformFilterProvider{"channelPlatformFilterProvider",
                                                                           std::nullopt};
const StateHolder<std::string> channelStatusFilterProvider{"channelStatusFilterProvider", "all"};
const StateHolder<int> channelListRevisionProvider{"channelListRevisionProvider", 0};
const StateHolder<std::map<std::string, int>> channelTogglesProvider{"channelTogglesProvider", {}};

// How many views of one account hold the filters, and whether that account is still open.
struct ChannelFilterWatchers {
  int count = 0;
  // Turns false when the record's holder is disposed; from then on the scope pointer of a watch or
  // a queued drop must not be used.
  bool scopeAlive = true;
};

namespace {

// Never set: it only places the watcher record in the account's scope.
const StateHolder<int> filterWatchersAnchor{"channelFilterWatchersAnchor", 0};

const Holder<std::shared_ptr<ChannelFilterWatchers>> filterWatchersProvider{
    "channelFilterWatchersProvider", [](Ref& ref) {
      // The dependency on the anchor, which is kept local to the account, is what gives each
      // account its own record.
      ref.watch(filterWatchersAnchor);
      auto watchers = std::make_shared<ChannelFilterWatchers>();
      // The callback shares ownership of the record, so a watch or a queued drop that outlives the
      // scope can still read the flag.
      ref.onDispose([watchers] { watchers->scopeAlive = false; });
      return watchers;
    }};

struct PendingDrop {
  Scope* scope;
  std::shared_ptr<ChannelFilterWatchers> watchers;
};

}  // namespace

ChannelFiltersWatch::ChannelFiltersWatch(Scope& scope)
    : scope_(&scope), watchers_(scope.read(filterWatchersProvider)) {
  ++watchers_->count;
}

ChannelFiltersWatch::~ChannelFiltersWatch() {
  // The count goes down even when the scope is gone, since other watches may still share the
  // record. Only the last watch of a living scope goes on to queue a drop.
  if (--watchers_->count > 0 || !watchers_->scopeAlive) return;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        const PendingDrop& drop = *static_cast<PendingDrop*>(data);
        // Watched again meanwhile, or the account closed: nothing to drop.
        if (drop.watchers->count > 0 || !drop.watchers->scopeAlive) return G_SOURCE_REMOVE;
        drop.scope->invalidate(channelSearchProvider);
        drop.scope->invalidate(channelPlatformFilterProvider);
        drop.scope->invalidate(channelStatusFilterProvider);
        return G_SOURCE_REMOVE;
      },
      new PendingDrop{scope_, watchers_}, [](gpointer data) { delete static_cast<PendingDrop*>(data); });
}

std::vector<HolderOverride> channelsAccountLocals() {
  std::vector<HolderOverride> locals;
  // The holders have different value types, so they are gathered through pointers to their common
  // base. A holder that each account must keep separately has to be added here.
  for (const HolderBase* holder : std::initializer_list<const HolderBase*>{
           &channelsSectionProvider, &selectedChannelIdProvider, &channelGridModeProvider, &channelSearchProvider,
           &channelPlatformFilterProvider, &channelStatusFilterProvider, &channelListRevisionProvider,
           &channelTogglesProvider, &filterWatchersAnchor}) {
    locals.push_back(keepLocal(*holder));
  }
  for (HolderOverride& wallet : znsWalletAccountLocals()) locals.push_back(std::move(wallet));
  return locals;
}

}  // namespace qv::channels

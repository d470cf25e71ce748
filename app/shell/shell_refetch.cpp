/*
 * Reloads the module summaries when the server connection comes back. The holder listens to the
 * connection flag and hands its previous and new value, with the time since the service started,
 * to a decision function without side effects. A yes invalidates six summary holders and then
 * reloads the call-centre bootstrap.
 */
#include "app/shell/shell_refetch.h"

#include <memory>

#include "app/session/session_holders.h"
#include "app/shell/shell_call_center.h"
#include "engine/toolkit/toolkit_scope.h"
#include "platform/clock/platform_clock.h"

namespace qv::shell {

bool shouldRefetchModules(std::optional<bool> previous, std::optional<bool> next, std::int64_t sinceStartMs) {
  if (next != true) return false;
  // With no earlier value, time decides: a first "up" after 2,000 ms does not reload, one at
  // exactly 6,000 ms does.
  if (!previous) return sinceStartMs >= kRefetchStartQuietMs;
  return *previous == false;
}

void refetchModules(Scope& scope) {
  for (const HolderBase* summary : {static_cast<const HolderBase*>(&channelsSummaryProvider),
                                    static_cast<const HolderBase*>(&documentsSummaryProvider),
                                    static_cast<const HolderBase*>(&approvalsSummaryProvider),
                                    static_cast<const HolderBase*>(&careSummaryProvider),
                                    static_cast<const HolderBase*>(&salesSummaryProvider),
                                    static_cast<const HolderBase*>(&taskBootstrapProvider)}) {
    scope.invalidate(*summary);
  }
  reloadCallCenterBootstrap(scope);
}

namespace {

struct ConnectionWatch {
  std::int64_t startedAt = 0;
  std::optional<bool> last;
  Subscription subscription;
};

}  // namespace

const Holder<int> refetchModulesWhenOnline{
    "refetchModulesWhenOnline", [](Ref& ref) {
      // One service per account scope, made once: its start time is the shell's first build.
      ref.watch(session::workerProvider);
      Scope* scope = &ref.scope();
      auto watch = std::make_shared<ConnectionWatch>();
      watch->startedAt = clock().nowMillis();
      // Seeds the comparison: a connection already up here is not taken for a return when true is
      // reported again.
      watch->last = scope->read(session::serverConnectedProvider);
      watch->subscription = scope->listen(
          session::serverConnectedProvider, [scope, weak = std::weak_ptr(watch)](const std::optional<bool>& next) {
            // The record owns the subscription, so a strong capture would make a cycle that keeps
            // both alive.
            auto watch = weak.lock();
            if (!watch || scope->disposed()) return;
            const std::optional<bool> previous = watch->last;
            // Stored before the decision and also when nothing reloads, so a drop to false is
            // remembered for the next change to true.
            watch->last = next;
            if (shouldRefetchModules(previous, next, clock().nowMillis() - watch->startedAt)) refetchModules(*scope);
          });
      ref.onDispose([watch] { watch->subscription.cancel(); });
      return 0;
    }};

}  // namespace qv::shell

#include "app/shell/shell_summaries.h"

#include <glib.h>

#include <functional>
#include <memory>
#include <utility>

#include "app/documents/mail/mail_connect.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/shell/shell_module_access.h"
#include "app/sales/state/sales_local_store.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_timer.h"
#include "platform/errors/platform_errors.h"

namespace qv::shell {

Summary onlyWhenFlag(const Summary& answer, std::string_view flag) {
  if (!answer || !answer->is_object()) return std::nullopt;
  auto found = answer->find(flag);
  if (found == answer->end() || !found->is_boolean() || !found->get<bool>()) return std::nullopt;
  return answer;
}

namespace {

// Sends a summary's call once the current main-loop turn is over: several reasons to reload in
// one turn (a counter change and a reconnection) recompute the holder several times, but only
// the last computation's call is sent, because each recomputation cancels the one before.
void startWhenSettled(Ref& ref, std::function<void()> start) {
  struct Pending {
    guint source = 0;
    std::function<void()> start;
  };
  auto pending = std::make_shared<Pending>();
  pending->start = std::move(start);
  pending->source = g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto& pending = *static_cast<std::shared_ptr<Pending>*>(data);
        pending->source = 0;
        auto start = std::move(pending->start);
        if (start) runGuarded(start);
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<Pending>(pending), [](gpointer data) { delete static_cast<std::shared_ptr<Pending>*>(data); });
  ref.onDispose([pending] {
    if (pending->source) g_source_remove(pending->source);
    pending->source = 0;
    pending->start = nullptr;
  });
}

struct AccessSummary {
  const char* moduleKey;
  const char* modulePath;
  const char* action;
  std::function<Summary(Summary)> shape = [](Summary answer) { return answer; };
  Summary beforeFirst = std::nullopt;  // what observers see until the first answer
};

// Starts one load through the kept access check; the holder keeps its previous value until the
// answer replaces it. Anything that goes wrong before the call gives beforeFirst, never an error.
Summary loadAccessSummary(Ref& ref, const AccessSummary& summary) {
  Summary shown = ref.previous<Summary>().value_or(summary.beforeFirst);
  try {
    auto client = ref.watch(session::apiClientProvider);
    auto emit = ref.emitter<Summary>();
    startWhenSettled(ref, [client, emit, summary] {
      loadModuleAccess(client, summary.moduleKey, moduleActionFetch(client, summary.modulePath, summary.action),
                       [emit, shape = summary.shape, fallback = summary.beforeFirst](Summary answer) {
                         Summary shaped = shape(std::move(answer));
                         emit(shaped ? shaped : fallback);
                       });
    });
  } catch (...) {
    return summary.beforeFirst;
  }
  return shown;
}

// One 120 s timer per load: when it fires the holder loads again (and starts another). Any
// other reload, and the scope's disposal, cancel it, so the wait always counts from the last load.
void recheckLater(Ref& ref, const HolderBase& self) {
  auto timer = std::make_shared<Timer>();
  Scope* scope = &ref.scope();
  timer->start(kSummaryRecheckMs, [scope, &self] {
    if (!scope->disposed()) scope->invalidate(self);
  });
  ref.onDispose([timer] { timer->cancel(); });
}

// True while the load that made it is current (the holder has not computed again and its scope
// is not disposed), so a late answer may still touch the scope.
std::shared_ptr<bool> currentLoad(Ref& ref) {
  auto current = std::make_shared<bool>(true);
  ref.onDispose([current] { *current = false; });
  return current;
}

}  // namespace

Summary loadSalesSummary(Ref& ref) {
  ref.watch(salesRefreshProvider);
  Summary shown = ref.previous<Summary>().value_or(std::nullopt);
  try {
    auto client = ref.watch(session::apiClientProvider);
    auto sales = ref.watch(sales::salesLocalStoreProvider);
    auto pos = ref.watch(sales::posSessionProvider);
    auto emit = ref.emitter<Summary>();
    auto current = currentLoad(ref);
    auto chooseFrom = [current, pos](const Summary& answer) {
      if (answer && *current) pos->setDefaultStore(sales::defaultStoreIdOf(*answer));
    };
    auto answered = [emit, sales, chooseFrom](server::Outcome outcome) {
      if (outcome.ok()) {
        Summary answer = summaryOfAnswer(outcome.value);
        if (answer) {
          sales->put("bootstrap", *answer);
          chooseFrom(answer);
        }
        emit(answer);
        return;
      }
      const auto* refused = std::get_if<server::ApiFailure>(&*outcome.failure);
      if (refused && refused->status == 404) {
        emit(std::nullopt);  // the item hides; the stored copy stays for later
      } else if (refused) {
        sales->get("bootstrap", [emit](std::optional<Json> copy) { emit(std::move(copy)); });
      } else {
        // Offline: the stored copy, and its default store when none is chosen yet.
        sales->get("bootstrap", [emit, chooseFrom](std::optional<Json> copy) {
          chooseFrom(copy);
          emit(std::move(copy));
        });
      }
    };
    startWhenSettled(ref, [client, answered] { client->call(kSalesModulePath, "bootstrap", answered); });
  } catch (...) {
    return std::nullopt;
  }
  return shown;
}


Summary loadChannelsSummary(Ref& ref) {
  return loadAccessSummary(ref, {"channels", kChannelModulePath, "bootstrap"});
}

Summary loadTaskBootstrap(Ref& ref) {
  ref.watch(taskRefreshProvider);
  return loadAccessSummary(ref, {"tasks", kSummaryTaskModulePath, "bootstrap", [](Summary answer) { return answer; },
                                 Json::object()});
}


Summary loadCareSummary(Ref& ref) {
  ref.watch(careRefreshProvider);
  recheckLater(ref, careSummaryProvider);
  return loadAccessSummary(
      ref, {"care", kCareModulePath, "overview", [](Summary answer) { return onlyWhenFlag(answer, "can_view"); }});
}

const Holder<Summary> approvalsSummaryProvider{"approvalsSummaryProvider", [](Ref& ref) {
                                                 ref.watch(approvalsRefreshProvider);
                                                 recheckLater(ref, approvalsSummaryProvider);
                                                 return loadAccessSummary(
                                                     ref, {"approvals", kApprovalModulePath, "count"});
                                               }};

Summary loadDocumentsSummary(Ref& ref) {
  ref.watch(documentsRefreshProvider);
  return loadAccessSummary(ref, {"documents", kDocumentModulePath, "doc_bootstrap"});
}

Summary loadConnectBootstrap(Ref& ref) {
  ref.watch(documentsRefreshProvider);
  Scope* scope = &ref.scope();
  std::shared_ptr<const bool> alive;
  try {
    alive = ref.read(session::accountScopeAliveProvider);
  } catch (...) {
  }
  return loadAccessSummary(ref, {"connect", server::kConnectModulePath, "bootstrap", [scope, alive](Summary answer) {
                                   // Until then the connections page tells a first load from a refusal.
                                   if (alive && *alive) scope->set(documents::connectBootstrapAnsweredProvider, true);
                                   return answer;
                                 }});
}


const Holder<Summary> marketingAccessProvider{
    "marketingAccessProvider", [](Ref& ref) {
      return loadAccessSummary(ref, {"marketing", kAdsModulePath, "access",
                                     [](Summary answer) { return onlyWhenFlag(answer, "can_use"); }});
    }};

const Holder<Summary> mktoolsAccessProvider{
    "mktoolsAccessProvider",
    [](Ref& ref) { return loadAccessSummary(ref, {"mktools", kMktoolsModulePath, "access"}); }};

}  // namespace qv::shell

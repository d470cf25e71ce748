#include "app/sales/state/sales_slip_list.h"

#include <memory>
#include <utility>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_slip_rules.h"
#include "app/server/server_api_client.h"
#include "app/server/server_api_errors.h"
#include "app/session/session_holders.h"

namespace qv::sales {

const Holder<ExportSlipsLoad> exportSlipsProvider{
    "exportSlipsProvider",
    [](Ref& ref) {
      ref.watch(salesRefreshProvider);
      const std::string query = ref.watch(exportSlipQueryProvider);
      const std::string state = ref.watch(exportSlipStateProvider);
      auto api = ref.watch(session::apiClientProvider);
      if (!api) return ExportSlipsLoad{std::nullopt, std::nullopt, false};
      ExportSlipsLoad shown = ref.previous<ExportSlipsLoad>().value_or(ExportSlipsLoad{});
      shown.loading = true;
      // A failure is not kept: this load is a new try.
      if (!shown.answer) shown.error.reset();
      auto emit = ref.emitter<ExportSlipsLoad>();
      // The emitter is quiet once a newer load started, so only the newest answer is shown.
      api->call(kSalesModulePath, "export_slips", exportSlipsParams(state, query), [emit](server::Outcome outcome) {
        if (!outcome.ok()) return emit(ExportSlipsLoad{std::nullopt, server::errorText(*outcome.failure), false});
        emit(ExportSlipsLoad{outcome.value.is_null() ? Json::object() : std::move(outcome.value), std::nullopt, false});
      });
      return shown;
    },
    WhenUnheard::stop};

}  // namespace qv::sales

#include "app/ai/platform/agents/agents_loader.h"

#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"

namespace qv::ai {

const Holder<AiMapListLoad> aiAgentsProvider{
    "aiAgentsProvider",
    [](Ref& ref) {
      ref.watch(aiAssistRefreshProvider);
      auto api = ref.watch(session::apiClientProvider);
      AiMapListLoad shown;
      if (std::optional<AiMapListLoad> previous = ref.previous<AiMapListLoad>()) shown.value = previous->value;
      auto emit = ref.emitter<AiMapListLoad>();
      api->call(server::kAiAssistModulePath, "agents", [emit, shown](server::Outcome outcome) mutable {
        shown.loading = false;
        if (outcome.failure) {
          shown.error = server::errorText(*outcome.failure);
        } else {
          shown.value = memberMaps(outcome.value, "agents");
          shown.error.reset();
        }
        emit(shown);
      });
      return shown;
    },
    WhenUnheard::stop};

}  // namespace qv::ai

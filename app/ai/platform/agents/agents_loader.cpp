/*
 * Fetches the agent list and reduces the answer to its "agents" maps, starting over when the
 * refresh counter changes.
 */
#include "app/ai/platform/agents/agents_loader.h"

#include "app/ai/platform/pieces/pieces_json_read.h"
#include "app/ai/platform/shared/ai_shared_loader_reads.h"
#include "app/ai/platform/shared/ai_shared_refresh.h"

namespace qv::ai {

const Holder<AiMapListLoad> aiAgentsProvider{
    "aiAgentsProvider",
    [](Ref& ref) {
      // The counter's value is not used; watching it is what reruns the read.
      ref.watch(aiAssistRefreshProvider);
      return plainAssistRead<std::vector<Json>>(ref, "agents", Json::object(),
                                                [](const Json& answer) { return memberMaps(answer, "agents"); });
    },
    WhenUnheard::stop};

}  // namespace qv::ai

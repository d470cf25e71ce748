// The agent list of the agents section: api-ai-assist "agents", read again whenever the AI-assist
// counter rises and never kept in the response cache.
#pragma once

#include "app/ai/platform/shared/ai_shared_loaders.h"

namespace qv::ai {

// The answer's "agents" (maps only; a missing list is empty). The last list stays while a reload
// runs and after a failed one.
extern const Holder<AiMapListLoad> aiAgentsProvider;

}  // namespace qv::ai

#include "app/ai/platform/shared/ai_shared_choices.h"

namespace qv::ai {

const Holder<LocalAiContext> localAiContextProvider{"localAiContextProvider", [](Ref&) { return LocalAiContext{}; }};

std::vector<AiChoice> localAiProviderEntries(const LocalAiContext&, const Json&) { return {}; }

}  // namespace qv::ai

// The assistant's tool mode: one value for every session of the account.
#pragma once

#include <string>

#include "engine/toolkit/toolkit_holder.h"

namespace qv::ai {

// "read" (look up data), "all" (may write) or "none" (no tools); read when a message is sent.
inline const StateHolder<std::string> assistantToolModeProvider{"assistantToolModeProvider", "read"};

}  // namespace qv::ai

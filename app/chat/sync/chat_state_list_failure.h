// The failure of the conversation list's query, beside the rows it keeps: the text of the last
// run's failure, none while its last run read the rows. Kept per account with the list's choices.
#pragma once

#include <optional>
#include <string>

#include "engine/toolkit/toolkit_holder.h"

namespace qv::chat {

inline const StateHolder<std::optional<std::string>> conversationListFailureProvider{"conversationListFailureProvider",
                                                                                    std::nullopt};

}  // namespace qv::chat

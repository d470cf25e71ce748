// What the chat screens share about where the user is: the shown section, the open conversation,
// the info panel flag, the signed-in user's id, and the minute clock the time labels age on. The
// settable holders are kept per account scope (the shell's account locals list them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/core_enums.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_holder_family.h"
#include "engine/toolkit/toolkit_scope.h"

namespace qv::chat {

inline const StateHolder<core::NavSection> currentSectionProvider{"currentSectionProvider", core::NavSection::chats};
inline const StateHolder<std::optional<std::string>> openConversationIdProvider{"openConversationIdProvider",
                                                                                std::nullopt};
inline const StateHolder<bool> infoPanelOpenProvider{"infoPanelOpenProvider", false};

// Whether this conversation is the open one; a change of the open conversation reaches only the
// two rows whose answer changed.
extern const HolderFamily<bool> conversationSelectedProvider;

// The signed-in user's id of the open account session.
extern const Holder<std::string> currentUserIdProvider;

// Epoch milliseconds now, then again every 60 s while the scope lives.
extern const Holder<std::int64_t> minuteClockProvider;
inline constexpr std::int64_t kMinuteClockStepMs = 60'000;

// Opens a conversation from a list: it becomes the open one and the chats section is shown.
void openConversation(Scope& scope, const std::string& conversationId);
// Closes the conversation when it is the open one.
void closeConversationIfOpen(Scope& scope, const std::string& conversationId);

}  // namespace qv::chat

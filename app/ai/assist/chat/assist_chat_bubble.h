// One message of the assistant chat as a bubble: the user's on the right, the assistant's on the
// left with its answer rendered, its streaming line, its error, and its tool and source chips.
#pragma once

#include <optional>
#include <string>

#include "app/ai/assist/chat/chat_messages.h"

namespace Gtk {
class Widget;
}

namespace qv::ai {

inline constexpr int kBubbleMaxWidth = 760;

// status: the streamed status text; toolsOff: the tool mode is "none".
Gtk::Widget* buildAssistantBubble(const AssistantMessage& message, const std::optional<std::string>& status,
                                  bool toolsOff);

}  // namespace qv::ai

// The bubble of a call message: a round call icon, the caption ("Cuộc gọi video nhỡ" ...), who
// called whom, the meta line and, under a divider, the button to call back (CallBackButton).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/chat/sync/chat_call_event.h"
#include "app/store/store_records.h"

namespace Gtk {
class Widget;
}

namespace qv::chat {

// The second line: who called whom, the server's note (a duration) when it adds something, and
// "Zalo" for a Zalo call.
std::string callLogSecondLine(const CallEventInfo& info, bool own);

// Starts an in-app call through the account's call room of the context's scope; done gets none
// once it started, else the text to show.
void startAppCall(Gtk::Widget& context, const std::string& conversationId, bool group, const std::string& title,
                  bool video, std::function<void(std::optional<std::string> error)> done);

// What goes inside the call message's bubble (the bubble's frame is the one of every message).
Gtk::Widget* buildCallLogContent(const store::MessageRow& message, bool own, bool showMeta);

}  // namespace qv::chat

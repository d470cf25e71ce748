// What a message's bubble holds: the recalled note, the call, a bare sticker, bare pictures with
// their meta badge, or a painted bubble with the quote, pictures, files, text and meta line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/chat/messages/messages_rules.h"
#include "app/store/store_records.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Widget;
}

namespace qv::chat {

struct MessageItemInput {
  SharedMessageRow message;
  std::vector<store::AttachmentRow> attachments;
  GroupFlags flags;
  bool own = false;
  bool groupConversation = false;
  bool latestOwn = false;
  std::string userId;
  bool operator==(const MessageItemInput&) const = default;
};

inline constexpr double kMessageMetaPx = 10.5;
inline constexpr int kStickerPx = 120;
// Wrapped message texts stop at about the 580 px column at the body size.
inline constexpr int kMessageColumnMaxChars = 62;
// A body longer than this is shown as a cut preview with its whole text a tap away: laying out
// hundreds of thousands of letters in a label would hold the window for seconds.
inline constexpr std::size_t kLongBodyBytes = 4000;

// The content of a message that is not a system note or a card.
Gtk::Widget* buildMessageBubble(const MessageItemInput& input, bool showMeta);
// Whether input's bubble is plain text: no attachments, quote, link, call or long body.
bool isPlainTextBubble(const MessageItemInput& input);
// Fills a plain text bubble that buildMessageBubble made with input, when input's bubble is one
// of the same side and meta; false (and nothing changed) otherwise.
bool rebindTextBubble(Gtk::Widget& bubble, const MessageItemInput& input, bool showMeta);

// The meta line in white on a 45 % black pill, for the bottom right corner of pictures.
Gtk::Widget* buildMediaMetaBadge(const store::MessageRow& message, bool own);

// Whether the bubble shows the body: any body of a message without attachments, else one that
// does not only stand for its pictures (or, for a sticker, for the sticker).
bool bubbleShowsText(const store::MessageRow& message, bool hasAttachments);

}  // namespace qv::chat

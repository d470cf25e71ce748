// The one-line preview of a message that a conversation shows as its last message.
#include <glib.h>

#include "app/chat/sync/chat_call_event.h"
#include "app/chat/sync/chat_sync_store.h"
#include "app/core/core_translate.h"

namespace qv::chat {
namespace {

constexpr long kPreviewChars = 120;

// Every run of white space as one blank, trimmed; longer than 120 characters: the first 120 and
// "…". Bytes that are not UTF-8 are kept as they are and counted one each.
std::string oneLine(const std::string& text) {
  std::string out;
  long chars = 0;
  bool pendingBlank = false;
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    const bool valid = c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2);
    const char* next = valid ? g_utf8_next_char(p) : p + 1;
    if (valid && g_unichar_isspace(c)) {
      pendingBlank = !out.empty();
    } else {
      if (pendingBlank) {
        if (chars == kPreviewChars) return out + "…";
        out += ' ';
        ++chars;
        pendingBlank = false;
      }
      if (chars == kPreviewChars) return out + "…";
      out.append(p, next);
      ++chars;
    }
    p = next;
  }
  return out;
}

}  // namespace

std::string messagePreviewText(store::MessageKind kind, const store::OptText& body, bool deleted,
                               const store::OptText& firstAttachmentName) {
  using store::MessageKind;
  if (deleted) return core::translateText("Tin nhắn đã được thu hồi");
  switch (kind) {
    case MessageKind::image:
      return core::translateText("[Hình ảnh]");
    case MessageKind::file:
      return firstAttachmentName ? "[File] " + *firstAttachmentName : "[File]";
    case MessageKind::video:
      return "[Video]";
    case MessageKind::sticker:
      return "[Sticker]";
    case MessageKind::call: {
      const CallEventInfo call = parseCallBody(body);
      return call.fromZalo ? call.label() + " (Zalo)" : call.label();
    }
    case MessageKind::text:
    case MessageKind::system:
      break;
  }
  return oneLine(body.value_or(""));
}

}  // namespace qv::chat

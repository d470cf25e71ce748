// What a call message means, and how it travels as a message body: the flags video, from Zalo and
// missed, each "1" or "0", then the text, joined by "|" (the text may itself hold "|").
#pragma once

#include <optional>
#include <string>

#include "app/store/store_records.h"

namespace qv::chat {

struct CallEventInfo {
  bool isVideo = false;
  bool fromZalo = false;
  bool isMissed = false;
  std::string text;

  std::string toBody() const;
  // "Cuộc gọi video nhỡ", "Cuộc gọi nhỡ", "Cuộc gọi video" or "Cuộc gọi thoại", translated.
  std::string label() const;
};

// The call words of the Zalo channel (any case, blanks around them); none for any other text.
std::optional<CallEventInfo> parseCallEventWord(const store::OptText& text);
// A recognised call word becomes an icon, a blank and its label; any other text is kept.
std::string callPreviewText(const std::string& text);
// Reads a stored call body back; with fewer than four parts every flag is false and the whole
// body is the text.
CallEventInfo parseCallBody(const store::OptText& body);

}  // namespace qv::chat

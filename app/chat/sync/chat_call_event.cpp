/*
 * Turns the call words a message may carry into a call description, and moves that description to
 * and from a flat body string. The two readers take absent text as empty but differ on input they
 * don't know: an unknown word gives no result, while a body that can't be split is kept whole as
 * text.
 */
#include "app/chat/sync/chat_call_event.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "app/core/core_translate.h"

namespace qv::chat {
namespace {

using core::translateText;

std::string trimmedLower(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  std::string out = text.substr(first, last - first + 1);
  // Taking each byte as unsigned char keeps std::tolower defined for bytes above 127, which are
  // negative where char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

constexpr std::array<std::string_view, 10> kCallWords = {
    "sendbubblemessage", "voipmessage", "voicecall",    "videocall",    "callmissed",
    "missedcall",        "rejectcall",  "cancelcall",   "incomingcall", "outgoingcall"};

}  // namespace

std::string CallEventInfo::toBody() const {
  return std::string(isVideo ? "1" : "0") + "|" + (fromZalo ? "1" : "0") + "|" + (isMissed ? "1" : "0") + "|" + text;
}

std::string CallEventInfo::label() const {
  if (isMissed) return isVideo ? translateText("Cuộc gọi video nhỡ") : translateText("Cuộc gọi nhỡ");
  return isVideo ? translateText("Cuộc gọi video") : translateText("Cuộc gọi thoại");
}

// The whole trimmed word must equal a table entry: " VideoCall " gives a video call, "videocall 2"
// gives none.
std::optional<CallEventInfo> parseCallEventWord(const store::OptText& text) {
  const std::string word = trimmedLower(text.value_or(""));
  if (std::find(kCallWords.begin(), kCallWords.end(), word) == kCallWords.end()) return std::nullopt;
  CallEventInfo info;
  info.isVideo = word == "videocall";
  info.fromZalo = true;
  // The search for "miss" covers "callmissed" and "missedcall"; it can't hit ordinary text,
  // because only table words get this far.
  info.isMissed = word.find("miss") != std::string::npos || word == "rejectcall" || word == "cancelcall";
  return info;
}

std::string callPreviewText(const std::string& text) {
  const auto info = parseCallEventWord(text);
  if (!info) return text;
  return std::string(info->isVideo ? "📹" : "📞") + " " + info->label();
}

CallEventInfo parseCallBody(const store::OptText& body) {
  const std::string whole = body.value_or("");
  std::array<std::string::size_type, 3> bars{};
  std::string::size_type from = 0;
  // Each search starts just past the bar before it. In "1|1|0|a|b" the bars are at 1, 3 and 5, so
  // the text is "a|b".
  for (auto& bar : bars) {
    bar = whole.find('|', from);
    if (bar == std::string::npos) return CallEventInfo{false, false, false, whole};
    from = bar + 1;
  }
  CallEventInfo info;
  info.isVideo = whole.substr(0, bars[0]) == "1";
  info.fromZalo = whole.substr(bars[0] + 1, bars[1] - bars[0] - 1) == "1";
  info.isMissed = whole.substr(bars[1] + 1, bars[2] - bars[1] - 1) == "1";
  info.text = whole.substr(bars[2] + 1);
  return info;
}

}  // namespace qv::chat

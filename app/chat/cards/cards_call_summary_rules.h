// What the card of a recorded call's minutes shows, read from its card map and message: the start
// and length of the call, the speakers, a preview (or why no minutes came), the status badge and
// the recording a tap opens. Pure rules, no widgets; "now" is given so the day words are testable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/chat/cards/cards_model.h"

namespace qv::cards {

// A call's start: a server time text ("T" or a space before the time; without a zone it is the
// server's +07:00) as epoch milliseconds; none when absent or unreadable.
std::optional<std::int64_t> callServerTime(const Json* value);

// "HH:mm hôm nay", "HH:mm hôm qua", else "HH:mm · dd/MM" (this year) or "HH:mm · dd/MM/yy"; the
// time is raw read as a server time, else fallback; "" with neither.
std::string callTimeText(const Json* raw, std::optional<std::int64_t> fallback, std::int64_t now);

// Whole minutes, rounded, as "{m} phút" (never 0), from an hour on "{h} giờ {m} phút".
std::string callMinutesText(double seconds);

// Why a recording has no minutes, chosen from its failure text.
std::string failedMinutesExplanation(const std::string& text);

enum class CallSummaryBadge { failed, restricted, todos, plain };

struct CallSummary {
  bool failed = false;
  std::string start;    // the start text, "" when unknown
  std::string meta;     // length and speakers joined by " · ", "" when neither
  std::string preview;  // "" for none
  CallSummaryBadge badge = CallSummaryBadge::plain;
  std::string badgeText;
  std::string recordingId;  // "" when a tap does nothing
};

// The card of message text posted at messageAt (epoch milliseconds) with card map card.
CallSummary readCallSummary(const CardMap& card, const std::string& text, std::int64_t messageAt, std::int64_t now);

}  // namespace qv::cards

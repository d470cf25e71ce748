/*
 * Turns a call's card map and message text into the strings and badge of a CallSummary.
 * readCallSummary does the whole reading and calls the other public functions for the start, the
 * length and the failure text. Fields go through small helpers that turn an absent or unusable
 * value into a null, a 0 or an empty text, so a sparse card still gives a summary. There is no
 * shared state; the caller passes "now" in, while day boundaries follow the local time zone.
 */
#include "app/chat/cards/cards_call_summary_rules.h"

#include <glib.h>

#include <cmath>
#include <cstdio>
#include <regex>

#include "app/core/core_calendar.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_translate.h"

namespace qv::cards {
namespace {

// The server writes the times of its own zone without one.
constexpr const char* kServerZone = "+07:00";

// Wraps the text in a Json value so that message lines are cleaned by the same cardFieldText as
// the card's fields.
std::string trimmed(const std::string& text) {
  const Json value(text);
  return cardFieldText(&value);
}

// Folds case by UTF-8 rules, so accented Vietnamese capitals match too. GLib allocates the result,
// so it is copied and then freed with g_free.
std::string lowerCase(const std::string& text) {
  gchar* folded = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
  std::string out(folded);
  g_free(folded);
  return out;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A count or a length as the server may send it: a number or its text; anything else is 0.
double numberOf(const CardMap& card, const char* key) {
  auto found = card.find(key);
  if (found == card.end()) return 0;
  const std::optional<double> number = cardNumber(&found->second);
  return number && std::isfinite(*number) ? *number : 0;
}

// Drops any fraction (12.9 gives 12). The 1e15 bound keeps the cast defined and leaves room for
// readCallSummary to multiply seconds by 1000 without overflow.
long long wholeNumberOf(const CardMap& card, const char* key) {
  const double number = numberOf(card, key);
  return std::fabs(number) < 1e15 ? static_cast<long long>(number) : 0;
}

const Json* fieldOf(const CardMap& card, const char* key) {
  auto found = card.find(key);
  return found == card.end() ? nullptr : &found->second;
}

// Keeps the last two digits, so it serves days and months (5 gives "05") as well as years (2025
// gives "25").
std::string twoDigits(int n) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", n % 100);
  return buffer;
}

// The first line after the first one that is not blank, trimmed.
std::string firstLineAfterTitle(const std::string& text) {
  // Starting at the first line break skips the title. For "A\n\n B" the first pass sees a blank
  // line and the second gives "B"; a text without a line break gives "".
  std::size_t start = text.find('\n');
  while (start != std::string::npos) {
    const std::size_t end = text.find('\n', start + 1);
    const std::string line = trimmed(text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
    if (!line.empty()) return line;
    start = end;
  }
  return "";
}

}  // namespace

std::optional<std::int64_t> callServerTime(const Json* value) {
  std::string text = cardFieldText(value);
  // A JSON number counts as no time, which makes callTimeText use its fallback.
  if (text.empty() || (value && value->is_number())) return std::nullopt;
  if (const std::size_t space = text.find(' '); space != std::string::npos) text[space] = 'T';
  static const std::regex zoneAtEnd(R"((Z|z|[+-]\d{2}:?\d{2})$)");
  // "2025-05-01 09:30" becomes "2025-05-01T09:30+07:00" here. A text that already ends in Z or an
  // offset keeps it, and a date alone, having no T, gets no zone.
  if (text.find('T') != std::string::npos && !std::regex_search(text, zoneAtEnd)) text += kServerZone;
  return core::isoTimeMillis(text);
}

std::string callTimeText(const Json* raw, std::optional<std::int64_t> fallback, std::int64_t now) {
  std::optional<std::int64_t> time = callServerTime(raw);
  if (!time) time = fallback;
  if (!time) return "";
  const core::TimeZone zone = core::TimeZone::local();
  const core::CalendarDate day = zone.dateOf(*time);
  const core::CalendarDate today = zone.dateOf(now);
  const std::string clock = core::clockText(*time);
  // Counts calendar days, not spans of 24 hours: a call at 23:50 read at 00:10 is already "hôm
  // qua". A start on a later day gives a negative count and falls through to the date form.
  const int daysAgo = core::daysBetween(day, today);
  if (daysAgo == 0) return core::translateText("{clock} hôm nay", {{"clock", clock}});
  if (daysAgo == 1) return core::translateText("{clock} hôm qua", {{"clock", clock}});
  std::string date = twoDigits(day.day) + "/" + twoDigits(day.month);
  if (day.year != today.year) date += "/" + twoDigits(day.year);
  return clock + " · " + date;
}

std::string callMinutesText(double seconds) {
  // Lengths past any real call are not rounded into an overflow.
  const long long minutes = std::isfinite(seconds) && std::fabs(seconds) < 1e15 ? std::llround(seconds / 60) : 0;
  // 20 s rounds to 0 and is raised to 1; 90 s rounds to 2. A length that is not finite or too
  // large also ends as 1.
  return core::minutesLengthText(std::max(1LL, minutes));
}

std::string failedMinutesExplanation(const std::string& text) {
  const std::string lower = lowerCase(text);
  // The needles are lower case, hence the folded copy. This test comes before the summary one, so
  // a text that names both an engine and a summary gets the transcription message.
  if (contains(lower, "engine") || contains(lower, "whisper") || contains(lower, "openai_api_key") ||
      contains(lower, "dịch vụ chuyển lời")) {
    return core::translateText(
        "Chưa bật dịch vụ chuyển lời nói thành chữ. Video vẫn được lưu — quản trị viên cấu hình xong thì bấm «Tạo lại».");
  }
  if (contains(lower, "tóm tắt") || contains(lower, "summar")) {
    return core::translateText("Đã có lời thoại nhưng AI chưa tóm tắt được. Mở biên bản và bấm «Tạo lại».");
  }
  return core::translateText("Xử lý bản ghi gặp lỗi. Mở biên bản để xem chi tiết và thử lại.");
}

CallSummary readCallSummary(const CardMap& card, const std::string& text, std::int64_t messageAt, std::int64_t now) {
  CallSummary s;
  s.failed = cardFieldText(fieldOf(card, "status")) == "failed";
  const Json* restricted = fieldOf(card, "restricted");
  // Only the JSON value true limits the card; the text "true" or the number 1 does not.
  const bool limited = restricted && restricted->is_boolean() && restricted->get<bool>();
  const long long todos = wholeNumberOf(card, "todo_count");
  const long long speakers = wholeNumberOf(card, "speakers");
  const double duration = numberOf(card, "duration");

  // A length of 125 s with 3 speakers gives "2 phút · 3 người nói"; with no length the separator
  // is left out.
  if (duration > 0) s.meta = callMinutesText(duration);
  if (speakers > 0) {
    s.meta += (s.meta.empty() ? "" : " · ") + core::translateText("{n} người nói", {{"n", std::to_string(speakers)}});
  }

  // The order matters: the preview field, then the message's second non-title source, and only
  // then the failure wording, which needs the raw text to choose its message and replaces it.
  s.preview = cardFieldText(fieldOf(card, "preview"));
  if (s.preview.empty()) s.preview = firstLineAfterTitle(text);
  if (s.failed) s.preview = failedMinutesExplanation(s.preview);

  const long long wholeSeconds = wholeNumberOf(card, "duration");
  // Without a readable started_at the start is estimated as the posting time less the length:
  // posted at 10:30 with 600 s gives 10:20.
  s.start = callTimeText(fieldOf(card, "started_at"), messageAt - wholeSeconds * 1000, now);

  if (s.failed) {
    s.badge = CallSummaryBadge::failed, s.badgeText = core::translateText("Chưa tạo được — mở để thử lại");
  } else if (limited) {
    s.badge = CallSummaryBadge::restricted, s.badgeText = core::translateText("Giới hạn người xem");
  } else if (todos >= 1) {
    s.badge = CallSummaryBadge::todos,
    s.badgeText = core::translateText("{n} việc cần làm", {{"n", std::to_string(todos)}});
  } else {
    s.badge = CallSummaryBadge::plain, s.badgeText = core::translateText("Lời thoại + video");
  }
  s.recordingId = cardFieldText(fieldOf(card, "recording_id"));
  return s;
}

}  // namespace qv::cards

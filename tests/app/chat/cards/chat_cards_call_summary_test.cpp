// The call minutes card's rules: the start text by day, the length in minutes and hours, the
// explanation of a failure, the preview taken from the message, the badge order and the tap.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "app/chat/cards/cards_call_summary_rules.h"

namespace qv::cards {
namespace {

// Reads the date and time in the machine's own zone, so the expected texts hold on a host in any
// zone. The arguments must form a real date, since the result of the GLib call is used unchecked.
// GLib gives whole seconds; the factor 1000 turns them into the milliseconds the rules take.
std::int64_t callLocalMoment(int year, int month, int day, int hour, int minute) {
  GDateTime* t = g_date_time_new_local(year, month, day, hour, minute, 0);
  const std::int64_t millis = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return millis;
}

// A moment written as the server writes it: its wall time at +07:00, without a zone.
std::string serverText(std::int64_t millis) {
  // The offset is in seconds: 7 * 3600 = 25200. On a host running in UTC, the moment shown locally
  // as 14:05 is written here as 21:05, so a test that expects 14:05 proves that the text is read
  // at +07:00 and then shown in local time.
  GTimeZone* zone = g_time_zone_new_offset(7 * 3600);
  GDateTime* utc = g_date_time_new_from_unix_utc(millis / 1000);
  GDateTime* there = g_date_time_to_timezone(utc, zone);
  gchar* text = g_date_time_format(there, "%Y-%m-%d %H:%M:%S");
  std::string out(text);
  g_free(text);
  g_date_time_unref(there);
  g_date_time_unref(utc);
  g_time_zone_unref(zone);
  return out;
}

// Serves both as the clock and as the default message time in summaryOf, so a card with no start
// of its own counts back from 10:45.
const std::int64_t kCallNow = callLocalMoment(2026, 3, 15, 10, 45);

// Text that does not decode to an object becomes an empty map, so the reader then runs on its
// defaults instead of failing here.
CallSummary summaryOf(const std::string& json, const std::string& text = "", std::int64_t at = kCallNow) {
  return readCallSummary(decodeCardJson(json).value_or(CardMap{}), text, at, kCallNow);
}

// Days are counted by the calendar, not in blocks of 24 hours: 14:05 on the 14th is under 21 hours
// before now yet reads as yesterday, and 23:59 on the 13th is under 35 hours before now yet
// already shows its date. The year appears only when it differs from the current one.
TEST(CallTime, TodayYesterdayThisYearAndEarlier) {
  struct Case {
    std::int64_t at;
    const char* shown;
  } cases[] = {
      {callLocalMoment(2026, 3, 15, 0, 5), "00:05 hôm nay"},
      {callLocalMoment(2026, 3, 14, 14, 5), "14:05 hôm qua"},
      {callLocalMoment(2026, 3, 13, 23, 59), "23:59 · 13/03"},
      {callLocalMoment(2025, 3, 3, 14, 5), "14:05 · 03/03/25"},
  };
  for (const Case& c : cases) {
    const Json raw(serverText(c.at));
    EXPECT_EQ(callTimeText(&raw, std::nullopt, kCallNow), c.shown) << raw.dump();
    // The same moment with its zone spelled out, and as the fallback.
    const Json zoned(serverText(c.at) + "+07:00");
    EXPECT_EQ(callTimeText(&zoned, std::nullopt, kCallNow), c.shown) << zoned.dump();
    // A null value means the card names no start, which leaves only the fallback moment.
    EXPECT_EQ(callTimeText(nullptr, c.at, kCallNow), c.shown);
  }
  const Json unreadable("sáng nay");
  EXPECT_EQ(callTimeText(&unreadable, std::nullopt, kCallNow), "");
  EXPECT_EQ(callTimeText(&unreadable, callLocalMoment(2026, 3, 15, 9, 0), kCallNow), "09:00 hôm nay");
}

TEST(CallMinutes, RoundedMinutesNeverZeroAndHoursFromSixty) {
  // Rounding comes before the choice between minutes and hours. 89 s is 1.48 minutes and gives 1,
  // 90 s is 1.5 and gives 2, and 3599 s rounds to 60 minutes and so already takes the hour form.
  // Zero is lifted to one minute.
  const std::pair<double, const char*> cases[] = {
      {0, "1 phút"}, {20, "1 phút"}, {89, "1 phút"}, {90, "2 phút"}, {3599, "1 giờ 0 phút"},
      {3600, "1 giờ 0 phút"}, {5400, "1 giờ 30 phút"},
  };
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(callMinutesText(seconds), shown) << seconds;
}

TEST(CallMinutes, FailureExplanationsByTheWordsOfTheFailure) {
  const std::string speech =
      "Chưa bật dịch vụ chuyển lời nói thành chữ. Video vẫn được lưu — quản trị viên cấu hình xong thì bấm «Tạo lại».";
  const std::string summary = "Đã có lời thoại nhưng AI chưa tóm tắt được. Mở biên bản và bấm «Tạo lại».";
  const std::string other = "Xử lý bản ghi gặp lỗi. Mở biên bản để xem chi tiết và thử lại.";
  // The capitals in "Lỗi TÓM TẮT" require the match to ignore case for Vietnamese letters too, not
  // just for ASCII. A text with none of the known words, the empty one included, gets the general
  // explanation.
  const std::pair<const char*, const std::string*> cases[] = {
      {"Missing OPENAI_API_KEY", &speech}, {"Whisper crashed", &speech}, {"STT engine off", &speech},
      {"Dịch vụ chuyển lời chưa bật", &speech}, {"Could not summarize the transcript", &summary},
      {"Lỗi TÓM TẮT", &summary}, {"disk full", &other}, {"", &other},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(failedMinutesExplanation(text), *shown) << text;
}

TEST(CallSummaryRead, MetaPreviewAndStartFromTheMessage) {
  // No start: the message time less the call's length.
  const CallSummary s = summaryOf(R"({"card": "call_summary", "duration": 600, "speakers": 3})",
                                  "Biên bản cuộc gọi\n\n  Chốt giá giao tháng 4  \nDòng sau",
                                  callLocalMoment(2026, 3, 15, 10, 20));
  // 600 seconds before the message's 10:20 is 10:10.
  EXPECT_EQ(s.start, "10:10 hôm nay");
  EXPECT_EQ(s.meta, "10 phút · 3 người nói");
  // The first line is the message's title and is passed over, as are blank lines; the next line is
  // trimmed and used, and what follows it is dropped.
  EXPECT_EQ(s.preview, "Chốt giá giao tháng 4");
  EXPECT_FALSE(s.failed);
  EXPECT_EQ(s.recordingId, "");

  // The card's own preview wins over the message text, and a numeric recording id becomes text. A
  // length of 0 is left out of the meta line, although callMinutesText(0) would give one minute.
  const CallSummary given = summaryOf(R"({"card": "call_summary", "preview": "  Tóm tắt  ", "duration": "0",
                                          "speakers": 0, "recording_id": 12})",
                                      "Tiêu đề\nKhông dùng");
  EXPECT_EQ(given.preview, "Tóm tắt");
  EXPECT_EQ(given.meta, "") << "no length and no speakers";
  EXPECT_EQ(given.recordingId, "12");
  EXPECT_EQ(summaryOf(R"({"card": "call_summary"})", "Chỉ một dòng").preview, "");
}

TEST(CallSummaryRead, TheFirstBadgeThatHolds) {
  struct Case {
    const char* json;
    CallSummaryBadge badge;
    const char* text;
  } cases[] = {
      {R"({"status": "failed", "restricted": true, "todo_count": 2})", CallSummaryBadge::failed,
       "Chưa tạo được — mở để thử lại"},
      {R"({"restricted": true, "todo_count": 2})", CallSummaryBadge::restricted, "Giới hạn người xem"},
      {R"({"restricted": "true", "todo_count": "2"})", CallSummaryBadge::todos, "2 việc cần làm"},
      {R"({"restricted": false, "todo_count": 0})", CallSummaryBadge::plain, "Lời thoại + video"},
      {R"({"todo_count": "nhiều"})", CallSummaryBadge::plain, "Lời thoại + video"},
  };
  for (const Case& c : cases) {
    const CallSummary s = summaryOf(c.json);
    EXPECT_EQ(s.badge, c.badge) << c.json;
    EXPECT_EQ(s.badgeText, c.text) << c.json;
  }
}

TEST(CallSummaryRead, AFailedCardExplainsItsFailureInsteadOfThePreview) {
  const CallSummary s = summaryOf(R"({"status": "failed", "preview": "openai_api_key is not set"})");
  EXPECT_TRUE(s.failed);
  // rfind with position 0 can match only at the very start, so a result of 0 means the preview
  // begins with this sentence.
  EXPECT_EQ(s.preview.rfind("Chưa bật dịch vụ chuyển lời nói thành chữ.", 0), 0u) << s.preview;
  const CallSummary english = summaryOf(R"({"status": "failed", "preview": "The summarizer timed out"})");
  EXPECT_EQ(english.preview, "Đã có lời thoại nhưng AI chưa tóm tắt được. Mở biên bản và bấm «Tạo lại».");
}

}  // namespace
}  // namespace qv::cards

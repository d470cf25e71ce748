// The minutes' rules without a server: the transcript clock, search and speaker colours, the copied
// minutes, the video box and info line, and the saved video's free name in a real folder.
#include <gtest/gtest.h>

#include <fstream>

#include "app/calls/recordings/recordings_rules.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::calls {
namespace {

// The table pairs a raw JSON value with the clock it must give. Whatever is not a number, such as
// null or the text "12", reads as 00:00, and so does a negative number. At the other end the clock
// stops at 99:59:59, which is 359999 seconds.
TEST(RecordingRulesTest, TheClockDropsFractionsAndKeepsWithinItsRange) {
  // The hour part appears from 3600 seconds on and has no leading zero: 3599 gives 59:59, while
  // 3725 is 3600 + 2 * 60 + 5 and gives 1:02:05. The 1e12 case does not fit a 32-bit int, so the
  // upper limit has to be applied before any narrowing to one.
  const std::vector<std::pair<Json, std::string>> cases = {
      {Json(65), "01:05"},       {Json(65.9), "01:05"},   {Json(0), "00:00"},          {Json(), "00:00"},
      {Json("12"), "00:00"},     {Json(-4), "00:00"},     {Json(3725), "1:02:05"},     {Json(359999), "99:59:59"},
      {Json(1e12), "99:59:59"},  {Json(3599), "59:59"}};
  for (const auto& [seconds, shown] : cases) EXPECT_EQ(recordingClockText(seconds), shown) << seconds.dump();
}

// The search returns positions in the segment list, not copies, and the colour function takes the
// same list with those positions. Both depend on transcriptSegments keeping the order of the
// transcript.
TEST(RecordingRulesTest, SearchIgnoresLetterCaseAndSpeakersKeepTheirColour) {
  // The array has six elements, one of them a bare string. That one is dropped and the later ones
  // move up, so the segment named "Khách" is at position 2 and the one with blank fields at
  // position 4.
  const Json recording = Json::parse(R"({"transcript": [
    {"user_id": 7, "name": "An", "start": 1, "text": "Em CHỐT giá nhé"},
    {"user_id": 8, "name": "Bình", "start": 5, "text": "Được"},
    "not a segment",
    {"name": "Khách", "start": 9, "text": "chốt lịch giao"},
    {"user_id": 7, "name": "Nguyễn An", "start": 12, "text": "Cảm ơn"},
    {"user_id": "", "name": "", "start": 15, "text": "…"}]})");
  const std::vector<TranscriptSegment> segments = transcriptSegments(recording);
  // The checks below index up to position 4, so a wrong count has to end the test here.
  ASSERT_EQ(segments.size(), 5u);
  EXPECT_EQ(segments[4].shownName, "Người tham gia");
  EXPECT_EQ(segments[2].speakerKey, "Khách") << "coloured by name without a user id";
  // The query matches "CHỐT" in segment 0 and "chốt" in segment 2. The letter Ố is outside ASCII,
  // so lowering the case byte by byte would miss the first one.
  EXPECT_EQ(matchingSegments(segments, "chốt"), (std::vector<std::size_t>{0, 2}));
  // Spaces around the query are ignored, besides its case.
  EXPECT_EQ(matchingSegments(segments, "  CHỐT "), matchingSegments(segments, "chốt"));
  // The speaker's name is searched as well as the text: "Bình" stands only in the name of segment
  // 1.
  EXPECT_EQ(matchingSegments(segments, "bình"), (std::vector<std::size_t>{1}));
  EXPECT_TRUE(matchingSegments(segments, "zzz").empty());
  // An empty query matches every segment, which is why five colours come back below.
  const std::vector<std::size_t> all = matchingSegments(segments, "");
  const std::vector<int> colours = speakerColourIndices(segments, all);
  // Colours are numbered by first appearance of the speaker key. User 7 keeps colour 0 in the
  // fourth segment although the name changed from "An" to "Nguyễn An", and the blank speaker comes
  // last with 3.
  EXPECT_EQ(colours, (std::vector<int>{0, 1, 2, 0, 3}));
}

TEST(RecordingRulesTest, TheCopiedMinutesFollowTheScreen) {
  // The input mixes good and malformed parts. "van_de_mo" is a string where a list belongs, so its
  // section is missing from the result, and the bare 5 among the tasks is skipped without losing
  // its neighbours.
  const Json recording = Json::parse(R"({
    "summary": {"tom_tat": "Chốt lịch giao.", "quyet_dinh": ["Giao ngày 10"], "van_de_mo": "not a list",
                "viec_can_lam": [{"nguoi": "An", "viec": "Gửi báo giá", "han": "16/03"}, {"nguoi": "", "viec": "Gọi kho"}, 5]},
    "transcript": [{"user_id": 7, "name": "An", "start": 65, "text": "Chào anh"}, {"name": "", "start": 70}]})");
  // A task without a person loses the "name: " prefix, and one without a deadline loses the
  // bracket. The second segment has no text but still gets its line, ending in a space after the
  // colon; its start of 70 shows as 01:10.
  EXPECT_EQ(callMinutesCopyText(recording),
            "BIÊN BẢN CUỘC GỌI\n"
            "\nTóm tắt:\nChốt lịch giao.\n"
            "\nQuyết định:\n- Giao ngày 10\n"
            "\nViệc cần làm:\n- An: Gửi báo giá (hạn 16/03)\n- Gọi kho\n"
            "\nLời thoại:\n[01:05] An: Chào anh\n[01:10] Người tham gia: \n");
  // With nothing to show the heading still stands, and no empty section titles follow it.
  EXPECT_EQ(callMinutesCopyText(Json::object()), "BIÊN BẢN CUỘC GỌI\n");
}

TEST(RecordingRulesTest, TheVideoBoxAndInfoLineSayWhatThereIs) {
  struct Case {
    const char* recording;
    std::optional<std::string> box;
  };
  // The rows fix which condition wins. A ban on viewing beats an existing video, and purged files
  // beat a status of "transcribing". In the first row can_view_media is missing, which counts as
  // allowed, so no box text is given.
  const std::vector<Case> cases = {
      {R"({"has_video": true})", std::nullopt},
      {R"({"has_video": true, "can_view_media": false})", "Không có video"},
      {R"({"has_video": false, "files_purged": true, "status": "transcribing"})", "Video đã hết hạn lưu trữ"},
      {R"({"status": "transcribing"})", "Video sẽ có khi xử lý xong"},
      {R"({"status": "done"})", "Không có video"}};
  for (const Case& c : cases) EXPECT_EQ(videoBoxText(Json::parse(c.recording)), c.box) << c.recording;
  // Known providers get a readable name, while the summary's model name is shown as it came. The
  // expiry is cut to its date and turned day first.
  EXPECT_EQ(recordingInfoLine(Json::parse(R"({"stt_provider": "gpu", "summary_provider": "gpt-4o-mini",
                                               "expires_at": "2026-04-13 14:05:00"})")),
            "Chuyển chữ: Whisper GPU · Tóm tắt: gpt-4o-mini · File lưu tới 13/04/2026");
  // Purged files drop the expiry part even though the date is there, and a missing summary
  // provider leaves no empty part or stray separator.
  EXPECT_EQ(recordingInfoLine(Json::parse(R"({"stt_provider": "openai", "expires_at": "2026-04-13 14:05:00",
                                               "files_purged": true})")),
            "Chuyển chữ: OpenAI Whisper");
  // An unknown provider is shown as written, but an expiry that cannot be read as a date is left
  // out.
  EXPECT_EQ(recordingInfoLine(Json::parse(R"({"stt_provider": "local", "expires_at": "sớm"})")), "Chuyển chữ: local");
}

TEST(RecordingRulesTest, ASavedVideoTakesTheFirstFreeNameOfItsIdsTail) {
  // The name ends in the last six characters of the id, or the whole id when it is shorter.
  // "x/../a.b:c" keeps "/a.b:c", where slash, dots and colon become underscores, so no path can be
  // built from an id. "ghi-âm" is six characters but seven bytes, so the tail is counted in
  // characters, and "â" becomes a single underscore.
  const std::vector<std::tuple<std::string, int, std::string>> names = {
      {"rec-abcdef", 0, "Bien-ban-cuoc-goi-abcdef.mp4"},
      {"rec-abcdef", 2, "Bien-ban-cuoc-goi-abcdef (2).mp4"},
      {"r1", 0, "Bien-ban-cuoc-goi-r1.mp4"},
      {"x/../a.b:c", 0, "Bien-ban-cuoc-goi-_a_b_c.mp4"},
      {"ghi-âm", 0, "Bien-ban-cuoc-goi-ghi-_m.mp4"}};
  for (const auto& [id, n, name] : names) EXPECT_EQ(savedVideoName(id, n), name) << id;
  qv::test::TempFolder folder("qv-saved-video");
  EXPECT_EQ(freeVideoPath(folder.path(), "rec-abcdef").filename(), "Bien-ban-cuoc-goi-abcdef.mp4");
  // The unnamed stream is destroyed at the end of the statement, which closes the file, so it
  // exists on disk before freeVideoPath looks for it.
  std::ofstream(folder.path() / "Bien-ban-cuoc-goi-abcdef.mp4") << "x";
  std::ofstream(folder.path() / "Bien-ban-cuoc-goi-abcdef (1).mp4") << "x";
  // The plain name and "(1)" are taken, so numbers 0 and 1 are passed over and 2 is the first free
  // one.
  EXPECT_EQ(freeVideoPath(folder.path(), "rec-abcdef").filename(), "Bien-ban-cuoc-goi-abcdef (2).mp4");
}

}  // namespace
}  // namespace qv::calls

// Call messages: the words of the Zalo channel, the stored body and its labels.
#include <gtest/gtest.h>

#include "app/chat/sync/chat_call_event.h"

namespace qv::chat {
namespace {

// Matching ignores case and surrounding blanks: "  MissedCall " still counts as a missed call.
// Rejected and cancelled calls are reported as missed too, while "incomingcall" is a call with
// neither flag set.
TEST(CallEvent, CallWordsGiveTheirFlagsAndOtherTextsNone) {
  struct Case {
    const char* word;
    bool video, missed;
  };
  for (const Case& c : {Case{"  MissedCall ", false, true}, Case{"videocall", true, false},
                        Case{"rejectcall", false, true}, Case{"cancelcall", false, true},
                        Case{"incomingcall", false, false}, Case{"callmissed", false, true}}) {
    const auto info = parseCallEventWord(std::string(c.word));
    // The assertion ends the test on an unrecognised word, because the lines below dereference the
    // optional.
    ASSERT_TRUE(info) << c.word;
    EXPECT_EQ(info->isVideo, c.video) << c.word;
    EXPECT_EQ(info->isMissed, c.missed) << c.word;
    EXPECT_TRUE(info->fromZalo);
    EXPECT_EQ(info->text, "");
  }
  EXPECT_FALSE(parseCallEventWord(std::string("gọi lại nhé")));
  EXPECT_FALSE(parseCallEventWord(std::nullopt));
}

// The stored order is video, Zalo, missed, text. Only the first three bars separate fields, so
// "1|0|1|a|b" gives back the text "a|b".
TEST(CallEvent, TheBodyRoundTripsAndKeepsBarsInsideItsText) {
  const CallEventInfo info{true, false, true, "a|b"};
  EXPECT_EQ(info.toBody(), "1|0|1|a|b");
  const CallEventInfo back = parseCallBody(info.toBody());
  EXPECT_TRUE(back.isVideo);
  EXPECT_FALSE(back.fromZalo);
  EXPECT_TRUE(back.isMissed);
  EXPECT_EQ(back.text, "a|b");
  // Two bars make three parts, one short of a stored body, so the leading ones are not read as
  // flags and the whole string becomes the text.
  const CallEventInfo plain = parseCallBody(std::string("1|1|chỉ ba phần"));
  EXPECT_FALSE(plain.isVideo || plain.fromZalo || plain.isMissed);
  EXPECT_EQ(plain.text, "1|1|chỉ ba phần");
  EXPECT_EQ(parseCallBody(std::nullopt).text, "");
}

TEST(CallEvent, LabelsAndPreviews) {
  EXPECT_EQ((CallEventInfo{true, false, true, ""}).label(), "Cuộc gọi video nhỡ");
  EXPECT_EQ((CallEventInfo{false, false, true, ""}).label(), "Cuộc gọi nhỡ");
  EXPECT_EQ((CallEventInfo{true, false, false, ""}).label(), "Cuộc gọi video");
  EXPECT_EQ((CallEventInfo{false, false, false, ""}).label(), "Cuộc gọi thoại");
  EXPECT_EQ(callPreviewText("videocall"), "📹 Cuộc gọi video");
  EXPECT_EQ(callPreviewText("missedcall"), "📞 Cuộc gọi nhỡ");
  // Text that is no call word comes back unchanged, so any message's text can be passed in.
  EXPECT_EQ(callPreviewText("Xin chào"), "Xin chào");
}

}  // namespace
}  // namespace qv::chat

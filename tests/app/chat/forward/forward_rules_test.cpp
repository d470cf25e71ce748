// How a forwarded message is previewed, how the server's answer reads for each target and what
// the outcome notices say.
#include <gtest/gtest.h>

#include "app/chat/forward/forward_rules.h"

namespace qv::chat {
namespace {

// Sets only the kind and the body; the other fields keep their defaults, so a preview checked here
// can depend on these two alone. A body of nullopt stands for a message stored without text.
store::MessageRow message(store::MessageKind kind, store::OptText body) {
  store::MessageRow m;
  m.kind = kind;
  m.body = std::move(body);
  return m;
}

// A caption or file name is trimmed before it follows the mark, and a blank one counts as missing:
// "  " on an image gives "🖼 Hình ảnh", while " Hoá đơn " gives "🖼 Hoá đơn". The stored bodies of
// the call and the sticker never reach the preview as they are.
TEST(ForwardRulesTest, ThePreviewMarksEachKindOfMessage) {
  using K = store::MessageKind;
  const struct {
    K kind;
    store::OptText body;
    std::string expected;
  } cases[] = {
      {K::call, std::string("1|0|1|"), "📞 Cuộc gọi video nhỡ"},
      {K::image, std::string("  "), "🖼 Hình ảnh"},
      {K::image, std::string(" Hoá đơn "), "🖼 Hoá đơn"},
      {K::video, std::nullopt, "🎬 Video"},
      {K::file, std::nullopt, "📎 Tệp đính kèm"},
      {K::file, std::string("bao-gia.pdf"), "📎 bao-gia.pdf"},
      {K::sticker, std::string("[sticker]"), "😊 Sticker"},
      {K::text, std::string("  Chào anh  "), "Chào anh"},
      {K::system, std::nullopt, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(forwardPreviewText(message(c.kind, c.body)), c.expected) << c.expected;
}

TEST(ForwardRulesTest, OnlyAResultForTheTargetThatIsNotOkRefusesIt) {
  // The refused entries each differ in one way: c2 carries its own error text, c3 has none and
  // takes the stock word, and c4 holds a string where a boolean is needed.
  const Json answer = Json::parse(R"({"results": [
      {"conversation_id": 7, "ok": true},
      {"conversation_id": "c2", "ok": false, "error": "Bị chặn"},
      {"conversation_id": "c3", "ok": false},
      {"conversation_id": "c4", "ok": "yes"}]})");
  EXPECT_EQ(forwardRefusalOf(answer, "7"), std::nullopt) << "an id written as a number matches its text";
  EXPECT_EQ(forwardRefusalOf(answer, "c2"), std::optional<std::string>("Bị chặn"));
  EXPECT_EQ(forwardRefusalOf(answer, "c3"), std::optional<std::string>("lỗi"));
  EXPECT_EQ(forwardRefusalOf(answer, "c4"), std::optional<std::string>("lỗi")) << "ok must be true itself";
  EXPECT_EQ(forwardRefusalOf(answer, "c9"), std::nullopt) << "no result for the target counts as sent";
  EXPECT_EQ(forwardRefusalOf(Json::object(), "c2"), std::nullopt) << "no results at all counts as sent";
  EXPECT_EQ(forwardRefusalOf(Json{{"status", "success"}, {"data", answer}}, "c2"), std::optional<std::string>("Bị chặn"))
      << "results inside the envelope's data";
  // Both leading labels are stripped, one after the other, so the user reads only the reason
  // behind them.
  EXPECT_EQ(forwardFailureText(server::StateFailure{"ApiException: Bad state: hết hạn"}), "hết hạn");
}

TEST(ForwardRulesTest, TheNoticesNameTheTargetsAndCutTheFailuresAfterThree) {
  const ForwardNames names{{"c1", "Lan Anh"}, {"c2", "Kho"}, {"c3", "Bán lẻ"}, {"c4", "Nhóm 4"}};
  // One target is named and several are only counted, so the unknown "zz" adds to the five without
  // needing a name.
  EXPECT_EQ(forwardSuccessText({"c1"}, names), "Đã chuyển tiếp tới Lan Anh");
  EXPECT_EQ(forwardSuccessText({"zz"}, names), "Đã chuyển tiếp tới hội thoại");
  EXPECT_EQ(forwardSuccessText({"c1", "c2", "c3", "c4", "zz"}, names), "Đã chuyển tiếp tới 5 hội thoại");
  // The first argument counts what was sent; the second number is the length of the failure list.
  EXPECT_EQ(forwardFailureNotice(3, {{"c2", "Bị chặn"}, {"c4", "lỗi"}}, names),
            "Đã gửi 3, chưa gửi được 2:\nKho: Bị chặn\nNhóm 4: lỗi");
  // Six failures print three lines and an ellipsis, yet the heading still says 6. With nothing
  // sent the "Đã gửi" half is left out, so the notice starts in lower case.
  const ForwardFailures six{{"c1", "a"}, {"c2", "b"}, {"c3", "c"}, {"c4", "d"}, {"x5", "e"}, {"x6", "f"}};
  EXPECT_EQ(forwardFailureNotice(0, six, names), "chưa gửi được 6:\nLan Anh: a\nKho: b\nBán lẻ: c\n…");
  EXPECT_EQ(forwardFailureNotice(1, {{"zz", "x"}}, names), "Đã gửi 1, chưa gửi được 1:\nHội thoại: x");
}

TEST(ForwardRulesTest, UntitledConversationsAreNamedHoiThoai) {
  store::ConversationRow titled;
  titled.id = "c1";
  titled.title = "Lan Anh";
  store::ConversationRow untitled;
  untitled.id = "c2";
  // The row without a title still gets an entry, so looking up its id finds a name to show.
  EXPECT_EQ(forwardNamesOf({titled, untitled}), (ForwardNames{{"c1", "Lan Anh"}, {"c2", "Hội thoại"}}));
}

}  // namespace
}  // namespace qv::chat

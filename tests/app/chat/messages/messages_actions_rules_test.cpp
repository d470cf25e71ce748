// What a message's menu offers, how links are found in text, how a server preview is read, and
// the second line of a call log.
#include <gtest/gtest.h>

#include "app/chat/messages/messages_call_log.h"
#include "app/chat/messages/messages_link_preview.h"
#include "app/chat/messages/messages_links.h"
#include "app/chat/messages/messages_menu.h"

namespace qv::chat {
namespace {

using store::AttachmentKind;
using store::AttachmentRow;
using store::MessageKind;
using store::MessageRow;
using store::MessageStatus;

// A message of our conversation with status sent. Passing no serverId stands for one the server
// has not taken yet, which decides whether it can be forwarded.
MessageRow messageWithId(std::optional<std::string> serverId, std::string body, MessageKind kind = MessageKind::text) {
  MessageRow m;
  m.clientId = "m1";
  m.conversationId = "c1";
  m.serverId = std::move(serverId);
  m.body = std::move(body);
  m.kind = kind;
  m.status = MessageStatus::sent;
  return m;
}

AttachmentRow picture(const std::string& id) {
  AttachmentRow a;
  a.id = id;
  a.messageId = "m1";
  a.kind = AttachmentKind::image;
  return a;
}

// Every action given, recording what ran.
struct Recorder {
  // Kept in the order the actions ran, so comparing the whole list also shows that nothing else
  // ran.
  std::vector<std::string> ran;
  // The handlers hold a pointer to this recorder, so it must outlive the menu entries built from
  // them.
  MessageActionHandlers handlers() {
    MessageActionHandlers h;
    h.reply = [this](const MessageRow&) { ran.push_back("reply"); };
    h.forward = [this](const MessageRow&) { ran.push_back("forward"); };
    h.attachment = [this](AttachmentAction action, const AttachmentRow& a) {
      // The action is recorded as its number, followed by the id of the attachment it was given,
      // as in "attachment 3 a1".
      ran.push_back("attachment " + std::to_string(static_cast<int>(action)) + " " + a.id);
    };
    h.copy = [this](const std::string& text) { ran.push_back("copy " + text); };
    h.resend = [this](const std::string& id) { ran.push_back("resend " + id); };
    return h;
  }
};

// Puts a divider into the text as a leading "| ", so order, wording and dividers are compared in
// one step.
std::vector<std::string> labels(const std::vector<MessageMenuEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back((e.dividerBefore ? "| " : "") + e.label);
  return out;
}

TEST(MessageMenuTest, EntriesFollowTheMessage) {
  MessageRow failedRecalled = messageWithId(std::nullopt, "");
  // Recalled and failed at once: even with three pictures attached, the menu must shrink to
  // sending again.
  failedRecalled.deleted = true;
  failedRecalled.status = MessageStatus::failed;
  MessageRow failedText = messageWithId(std::nullopt, "Chào");
  failedText.status = MessageStatus::failed;
  const std::vector<AttachmentRow> pictures{picture("a1"), picture("a2"), picture("a3")};
  struct Case {
    const char* what;
    MessageMenuItem item;
    std::vector<std::string> expected;
  };
  // The rules these rows hold: forwarding needs a server id; a text can be copied unless it is
  // blank; a body that is only a placeholder, such as "[Hình ảnh]", is not offered as text, while
  // a real caption is, after a divider; a call's coded body is never offered for copying. "Gửi
  // lại" follows a divider, except when it is the only entry.
  const std::vector<Case> cases{
      {"not on the server yet", {messageWithId(std::nullopt, "Chào"), {}, {}}, {"Trả lời", "Sao chép"}},
      {"on the server", {messageWithId("s1", "Chào"), {}, {}}, {"Trả lời", "Chuyển tiếp", "Sao chép"}},
      {"a picture placeholder",
       {messageWithId("s1", "[Hình ảnh]", MessageKind::image), {picture("a1")}, {}},
       {"Trả lời", "Chuyển tiếp", "| Xem ảnh", "Sao chép ảnh", "Hiện trong thư mục", "Lưu thành…"}},
      {"a picture with a caption",
       {messageWithId("s1", "Mẫu mới", MessageKind::image), {picture("a1")}, {}},
       {"Trả lời", "Chuyển tiếp", "| Xem ảnh", "Sao chép ảnh", "Hiện trong thư mục", "Lưu thành…", "| Sao chép chữ"}},
      {"a call", {messageWithId("s1", "1|1|1|", MessageKind::call), {}, {}}, {"Trả lời", "Chuyển tiếp"}},
      {"a blank text", {messageWithId("s1", "   "), {}, {}}, {"Trả lời", "Chuyển tiếp"}},
      {"a failed text", {failedText, {}, {}}, {"Trả lời", "Sao chép", "| Gửi lại"}},
      {"a failed recalled message", {failedRecalled, pictures, {}}, {"Gửi lại"}},
  };
  for (const Case& c : cases) {
    Recorder recorder;
    // Only the labels are compared here; what an entry does when run is the matter of the next
    // test.
    EXPECT_EQ(labels(buildMessageMenuEntries(c.item, recorder.handlers())), c.expected) << c.what;
  }
}

TEST(MessageMenuTest, AttachmentActionsActOnTheRightClickedAttachmentElseTheFirst) {
  const std::vector<AttachmentRow> pictures{picture("a1"), picture("a2"), picture("a3")};
  // The three cases: a clicked picture of this message is used, no click falls back to the first,
  // and so does a clicked picture that is not among the message's own.
  for (const auto& [clicked, expected] : std::vector<std::pair<std::optional<AttachmentRow>, std::string>>{
           {picture("a3"), "a3"}, {std::nullopt, "a1"}, {picture("elsewhere"), "a1"}}) {
    Recorder recorder;
    const auto entries = buildMessageMenuEntries({messageWithId("s1", "[3 ảnh]", MessageKind::image), pictures, clicked},
                                                 recorder.handlers());
    for (const auto& e : entries) {
      // Entries are found by label, so the test does not depend on their position in the menu.
      if (e.label == "Lưu thành…") e.run();
    }
    // Exactly one action must have run, on the expected attachment.
    EXPECT_EQ(recorder.ran, std::vector<std::string>{"attachment 3 " + expected});
  }
}

TEST(MessageMenuTest, AnActionNotGivenLeavesItsEntryDisabled) {
  // Only reply is given; forward, copy and the others stay empty functions.
  MessageActionHandlers handlers;
  handlers.reply = [](const MessageRow&) {};
  const auto entries = buildMessageMenuEntries({messageWithId("s1", "Chào"), {}, {}}, handlers);
  // The labels are the same as with all handlers, so the menu keeps its shape; asserted first
  // because the entries are indexed below.
  ASSERT_EQ(labels(entries), (std::vector<std::string>{"Trả lời", "Chuyển tiếp", "Sao chép"}));
  EXPECT_TRUE(entries[0].run);
  // An entry without a handler has an empty run, which tests as false. A caller must check it,
  // since calling an empty std::function throws.
  EXPECT_FALSE(entries[1].run);
  EXPECT_FALSE(entries[2].run);
}

TEST(LinkSpansTest, LinksEndBeforeTrailingPunctuation) {
  using Spans = std::vector<TextSpan>;
  const std::vector<std::pair<std::string, Spans>> cases{
      {"xem https://a.vn/x).", {{"xem ", false}, {"https://a.vn/x", true}, {").", false}}},
      {"HTTPS://A.VN/Y ok", {{"HTTPS://A.VN/Y", true}, {" ok", false}}},
      {"<http://b.vn/p?q=1>, \"https://c.vn\"", {{"<", false}, {"http://b.vn/p?q=1", true}, {">, \"", false},
                                                  {"https://c.vn", true}, {"\"", false}}},
      {"ftp://d.vn and https://", {{"ftp://d.vn and https://", false}}},
      {"không có liên kết", {{"không có liên kết", false}}},
      {"xhttp://e.vn http:/f hTtP://g.vn", {{"x", false}, {"http://e.vn", true}, {" http:/f ", false}, {"hTtP://g.vn", true}}},
      {"s://x httpss://j.vn ://k https://l.vn", {{"s://x httpss://j.vn ://k ", false}, {"https://l.vn", true}}},
      {"https://m.vnhttp://n.vn", {{"https://m.vnhttp://n.vn", true}}},
      // An address as long as a whole long message is still one link.
      {"a https://h.vn/" + std::string(400000, 'x') + ".", {{"a ", false}, {"https://h.vn/" + std::string(400000, 'x'), true}, {".", false}}},
  };
  for (const auto& [text, spans] : cases) {
    EXPECT_EQ(linkSpans(text), spans) << text;
    // The spans joined together must give the text back unchanged, so nothing is lost or doubled
    // at the cuts.
    std::string joined;
    for (const auto& s : linkSpans(text)) joined += s.text;
    EXPECT_EQ(joined, text);
  }
  EXPECT_EQ(firstLinkOf("xem https://a.vn/x)."), "https://a.vn/x");
  EXPECT_EQ(firstLinkOf("không có"), std::nullopt);
  EXPECT_EQ(firstLinkOf("http:// rồi https://o.vn, https://p.vn"), "https://o.vn");
  // The first link of a long message may come after hundreds of kilobytes of text.
  EXPECT_EQ(firstLinkOf(std::string(400000, 'h') + " Https://q.vn/r!"), "Https://q.vn/r");
  // Long text without a link must end in no result; the case above fills the text with h, the
  // letter a scheme starts with.
  EXPECT_EQ(firstLinkOf(std::string(400000, 'a')), std::nullopt);
}

TEST(LinkPreviewParseTest, ReadsTheServersPreview) {
  // The address the preview was asked for; it is used when the answer gives none.
  const std::string asked = "https://a.vn/x";
  EXPECT_EQ(parseLinkPreview(Json(nullptr), asked), std::nullopt);
  EXPECT_EQ(parseLinkPreview(Json{{"description", "chỉ mô tả"}}, asked), std::nullopt) << "neither title nor image";
  // Values are trimmed, an empty site_name gives way to domain, and the description that is not
  // there becomes an empty string.
  const auto full = parseLinkPreview(
      Json{{"url", " https://a.vn/y "}, {"title", " Trang A "}, {"image", "https://a.vn/i.png"}, {"site_name", ""},
           {"domain", "a.vn"}},
      asked);
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (LinkPreview{"https://a.vn/y", "Trang A", "", "https://a.vn/i.png", "a.vn"}));
  // An image that is not a full web address is dropped, but the title alone is enough to keep the
  // preview.
  for (const char* image : {"data:image/png;base64,AAAA", "//a.vn/i.png"}) {
    const auto titled = parseLinkPreview(Json{{"title", "T"}, {"image", image}}, asked);
    ASSERT_TRUE(titled) << image;
    EXPECT_EQ(titled->image, "") << image;
    EXPECT_EQ(titled->url, asked);
  }
}

TEST(CallLogTest, TheSecondLineSaysWhoCalledWhom) {
  struct Case {
    std::string body;
    bool own;
    std::string expected;
  };
  // The same body reads differently by side: own says whether we made the call. A duration in the
  // last field is shown, the plain call wording there is not repeated, and a body without the bars
  // is taken whole as a note after the direction.
  const std::vector<Case> cases{
      {"1|1|1|", false, "Bạn bị nhỡ · Zalo"},
      {"0|0|1|", true, "Không trả lời"},
      {"0|0|0|02:15", true, "Cuộc gọi đi · 02:15"},
      {"0|0|0|Cuộc gọi thoại", false, "Cuộc gọi đến"},
      {"gọi lại sau nhé", false, "Cuộc gọi đến · gọi lại sau nhé"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callLogSecondLine(parseCallBody(c.body), c.own), c.expected) << c.body;
  }
  EXPECT_EQ(parseCallBody(std::string("1|1|1|")).label(), "Cuộc gọi video nhỡ");
  // A body that is not in the coded form still gets a title, that of a voice call.
  EXPECT_EQ(parseCallBody(std::string("gọi lại sau nhé")).label(), "Cuộc gọi thoại");
}

}  // namespace
}  // namespace qv::chat

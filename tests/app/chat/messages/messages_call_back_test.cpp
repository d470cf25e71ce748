// "Gọi lại" under call messages over a real account and the scripted server: the customer's phone
// read from a conversation detail, a customer called back through the call centre (from the kept
// detail, else from one fetch that is waited for 6 s at most), and an internal call placed again.
#include <gtkmm/label.h>

#include "app/chat/messages/messages_call_back.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByText;

// The phone is looked for in several places of the detail: customer_info, metadata, and
// customer_info nested inside metadata, under the keys phone, mobile or customer_phone. An
// unusable value does not end the search, so "12345" under phone gives way to the mobile beside
// it.
TEST(CustomerPhoneTest, TheFirstNumberWithSixDigitsInARowIsReturnedAsWritten) {
  // Spaces, dots and dashes do not break the count of digits: "090 123 4567" has no unbroken run
  // longer than four digits yet is accepted, while "12 34 5" holds five digits in total and is
  // refused. The text "null" counts as no phone, a JSON number is returned as text, and a detail
  // of the wrong shape gives nullopt instead of throwing.
  const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
      {R"({"customer_info": {"phone": " 090 123 4567 "}})", "090 123 4567"},
      {R"({"customer_info": {"phone": "12345", "mobile": "0912.345.678"}})", "0912.345.678"},
      {R"({"customer_info": {"phone": "null"}, "metadata": {"phone": "+84-90-1234-567"}})", "+84-90-1234-567"},
      {R"({"metadata": {"customer_info": {"mobile": 901234567}}})", "901234567"},
      {R"({"customer_info": {"phone": null}, "metadata": {"customer_phone": "0281234567"}})", "0281234567"},
      {R"({"customer_info": {"phone": "12 34 5"}, "metadata": {"phone": "  "}})", std::nullopt},
      {R"({"metadata": "not a map"})", std::nullopt},
      {R"([1, 2])", std::nullopt}};
  for (const auto& [detail, phone] : cases) EXPECT_EQ(customerPhoneOf(Json::parse(detail)), phone) << detail;
}

// A call message's button inside a message bar host inside a view.
class CallBackHost : public View {
 public:
  // The call is kept until build() runs, because the button that needs it is made there and not in
  // the constructor.
  CallBackHost(std::string conversationId, CallEventInfo call) : conversationId_(std::move(conversationId)), call_(call) {}
  // Both pointers stay null until build() has run, and the widgets belong to their GTK parents, so
  // they must not be used once the view is gone.
  CallBackButton* button = nullptr;
  ui::MessageBarHost* host = nullptr;

 protected:
  Gtk::Widget* build() override {
    host = Gtk::make_managed<ui::MessageBarHost>();
    store::MessageRow message;
    message.clientId = "m1";
    message.conversationId = conversationId_;
    button = Gtk::make_managed<CallBackButton>(message, call_, ui::fixed::cardBlue);
    host->add(*button);
    return host;
  }

 private:
  std::string conversationId_;
  CallEventInfo call_;
};

class CallBackTest : public shell::test::ShellWindowTest {
 protected:
  CallBackTest() : shell::test::ShellWindowTest(480, 320) {}

  // Type 2 rows stand for the customer conversations and c1, of type 0, for the internal one. The
  // id c-none is left out on purpose, as the last test needs a conversation that is not stored.
  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES "
        "('c1', 0, 'Lan Anh', 1, 2), ('c-zalo', 2, 'Chị Hoa', 1, 2), ('c-nophone', 2, 'Anh Tùng', 1, 2), "
        "('c-slow', 2, 'Cô Mai', 1, 2)");
  }
  // Shows a fresh host and clicks its button. The click is checked with EXPECT because ASSERT
  // cannot be used in a function that returns a value. The reference holds while the view stays in
  // the window.
  CallBackHost& press(const std::string& conversationId, CallEventInfo call) {
    auto& view = showView(Gtk::make_managed<CallBackHost>(conversationId, call));
    EXPECT_TRUE(qv::test::click(*view.button));
    return view;
  }
  // Picks the recorded requests that have both this path and this action in their body. The
  // server's record grows over the whole test, so the sizes compared below are running totals.
  std::vector<Json> posts(const std::string& path, const std::string& action) {
    std::vector<Json> out;
    for (const Json& r : fixture().server.requests()) {
      if (r.value("path", "") == path && r.contains("body") && r["body"].value("action", "") == action) out.push_back(r);
    }
    return out;
  }
};

TEST_F(CallBackTest, ACustomerIsDialledThroughTheCallCentreWithTheKeptPhone) {
  sql("INSERT INTO settings (setting_key, setting_value) VALUES ('conv.detail.c-zalo', ?)",
      {std::string(R"({"metadata": {"customer_info": {"phone": "090 123 4567"}}})")});
  CallEventInfo call;
  call.fromZalo = true;
  CallBackHost& view = press("c-zalo", call);
  ASSERT_TRUE(waitFor([&] { return !posts("/api/v1/app/api-callcenter", "dial").empty(); }));
  // The phone goes out as it was kept, with its spaces: the separators matter neither to the
  // search nor to the request.
  EXPECT_EQ(posts("/api/v1/app/api-callcenter", "dial")[0]["body"]["phone"], "090 123 4567");
  EXPECT_TRUE(posts("/api/v1/app/api-chat", "get_conversation_detail").empty()) << "the kept detail was enough";
  // Waiting for the button to be idle keeps the test from ending with the dial still under way.
  ASSERT_TRUE(waitFor([&] { return !view.button->busy(); }));
}

TEST_F(CallBackTest, WithoutAKeptPhoneTheDetailIsFetchedOnce) {
  CallEventInfo call;
  call.fromZalo = true;
  CallBackHost& found = press("c-zalo", call);
  ASSERT_TRUE(waitFor([&] { return !posts("/api/v1/app/api-callcenter", "dial").empty(); }));
  EXPECT_EQ(posts("/api/v1/app/api-chat", "get_conversation_detail").size(), 1u);
  ASSERT_TRUE(waitFor([&] { return !found.button->busy(); }));
  // The first view leaves the window here, so found must not be read after this line.
  window().remove();

  CallBackHost& missing = press("c-nophone", call);
  ASSERT_TRUE(waitFor([&] {
    return findByText(missing.host, "Chưa có số điện thoại của khách — thêm số ở khung thông tin khách hàng để gọi "
                                    "qua tổng đài.") != nullptr;
  }));
  EXPECT_FALSE(missing.button->busy());
  // Totals for both presses: one fetch for c-zalo and one for c-nophone make two, while the dial
  // count stays at the one made for c-zalo.
  EXPECT_EQ(posts("/api/v1/app/api-chat", "get_conversation_detail").size(), 2u);
  EXPECT_EQ(posts("/api/v1/app/api-callcenter", "dial").size(), 1u);
}

TEST_F(CallBackTest, ADetailThatDoesNotComeIsWaitedForSixSeconds) {
  // The held answer stays back until the release at the end of the test, so what ends the wait is
  // the clock and not a reply.
  fixture().server.script(Json::array({Json{{"path", "/api/v1/app/api-chat"}, {"action", "get_conversation_detail"},
                                            {"hold", "detail"}}}));
  CallEventInfo call;
  call.fromZalo = true;
  CallBackHost& view = press("c-slow", call);
  ASSERT_TRUE(waitFor([&] { return posts("/api/v1/app/api-chat", "get_conversation_detail").size() == 1; }));
  // The press has to be handled up to its wait before the clock moves; time advanced earlier would
  // not count towards it.
  settle();
  // Both sides of the limit are checked: with a wait of 6000 ms the button is still busy at 5999
  // ms, and the one further millisecond frees it.
  clock_->advance(kCustomerDetailWaitMs - 1);
  settle();
  EXPECT_TRUE(view.button->busy());
  clock_->advance(1);
  ASSERT_TRUE(waitFor([&] { return !view.button->busy(); }));
  EXPECT_NE(findByText(view.host, "Chưa có số điện thoại của khách — thêm số ở khung thông tin khách hàng để gọi qua "
                                  "tổng đài."),
            nullptr);
  // The late answer finds nobody waiting, and lets the session close.
  fixture().server.control("POST", "/__control/release", Json{{"hold", "detail"}});
}

TEST_F(CallBackTest, AnInternalVideoCallIsPlacedAgainAsVideo) {
  // fromZalo is left unset, which sends the call to the call-create path instead of the call
  // centre; isVideo alone decides the call_type that is expected.
  CallEventInfo call;
  call.isVideo = true;
  press("c1", call);
  ASSERT_TRUE(waitFor([&] { return !posts("/api/v1/call/create", "create").empty(); }));
  const Json body = posts("/api/v1/call/create", "create")[0]["body"];
  EXPECT_EQ(body["call_type"], "video");
  EXPECT_EQ(body["conversation_id"], "c1");
  EXPECT_TRUE(posts("/api/v1/app/api-callcenter", "dial").empty());
}

TEST_F(CallBackTest, AnUnknownConversationSaysSo) {
  CallBackHost& view = press("c-none", CallEventInfo{});
  ASSERT_TRUE(waitFor([&] { return findByText(view.host, "Không tìm thấy hội thoại") != nullptr; }));
}

}  // namespace
}  // namespace qv::chat

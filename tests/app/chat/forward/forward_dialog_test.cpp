// The forward dialog over a real account in a real window against the scripted server: choosing
// conversations (folded search, the limit of 30), Send closing the dialog, the job's calls three
// at a time, its notices in the screen underneath and "Thử lại" for the refused targets only.
#include <gtkmm/label.h>

#include <set>

#include "app/chat/forward/forward_dialog.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByName;
using qv::test::findByText;

// Each case opens the account, writes conversations straight into its store and opens the dialog
// over BarScreen. Choices and Send go mostly through the dialog's body, and the outcome is read
// from three places: the close callback's value, the scripted server's request log and the bar in
// the screen underneath. The request log grows through a whole case, so later checks count from
// where earlier ones ended.
constexpr const char* kChatPath = "/api/v1/app/api-chat";

// The screen the dialog opens from: its bars show here.
class BarScreen : public View {
 public:
  // Filled in by build(). The bars outlive the dialog because they belong to this screen, so
  // results are looked up here after Send.
  ui::MessageBarHost* host = nullptr;

 protected:
  Gtk::Widget* build() override {
    host = &keyed<ui::MessageBarHost>("host", [] {
      auto* made = Gtk::make_managed<ui::MessageBarHost>();
      made->add(*Gtk::make_managed<Gtk::Label>("Hội thoại đang mở"));
      return made;
    });
    return host;
  }
};

class ForwardDialogTest : public shell::test::ShellWindowTest {
 protected:
  ForwardDialogTest() : shell::test::ShellWindowTest(720, 760) {}

  // Conversation i gets id "c<i>" and title "Khách <i>". Odd ones have type 2 and a channel, even
  // ones type 0 and an empty channel, so both kinds are mixed. The last message time falls as i
  // grows: c1 has 999, c2 has 998.
  void storeConversations(int n) {
    for (int i = 1; i <= n; ++i) {
      const std::string id = "c" + std::to_string(i);
      sql("INSERT INTO conversations (id, type, title, channel_type, last_msg_at, member_count) VALUES (?, ?, ?, ?, ?, 2)",
          {id, std::int64_t{i % 2 ? 2 : 0}, "Khách " + std::to_string(i), std::string(i % 2 ? "zalo_oa" : ""),
           std::int64_t{1000 - i}});
    }
  }
  // Passing nullopt makes a message that has no server id yet. Its conversation "c0" is not among
  // those storeConversations() writes, so the number listed can equal the number stored.
  store::MessageRow message(store::OptText serverId = std::string("s1")) {
    store::MessageRow m;
    m.clientId = "m1";
    m.serverId = std::move(serverId);
    m.conversationId = "c0";
    m.kind = store::MessageKind::text;
    m.body = "Giá mới từ tháng 4";
    return m;
  }
  ForwardDialog* openDialog(const store::MessageRow& m, int listed) {
    // A second dialog in the same case reuses the screen. closed_ is not reset here, so such a
    // case must reset it itself.
    if (!screen_) screen_ = &showView(Gtk::make_managed<BarScreen>());
    ForwardDialog* dialog = showForwardDialog(*screen_->host, m, [this](bool sent) { closed_ = sent; });
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
      // The list fills after the dialog appears, so toggling or searching has to wait until the
      // expected number of rows is there.
      EXPECT_TRUE(waitFor([&] { return dialog->body().shown().size() == static_cast<std::size_t>(listed); }));
    }
    return dialog;
  }
  // The forward calls so far: their targets in arrival order, each call's body.
  std::vector<Json> forwardCalls() {
    std::vector<Json> found;
    for (const Json& r : fixture().server.requests()) {
      // The log holds the account's other requests too, so calls are picked by action.
      if (r.value("action", "") == "forward_message") found.push_back(r["body"]);
    }
    return found;
  }
  std::multiset<std::string> targetsOf(const std::vector<Json>& calls, std::size_t from = 0) {
    // Calls run side by side and may arrive in any order, so the targets are compared without
    // order; a multiset still shows one sent twice. Each call must carry exactly one target. With
    // from = 5 the first five calls are skipped.
    std::multiset<std::string> targets;
    for (std::size_t i = from; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i]["conversation_ids"].size(), 1u);
      targets.insert(calls[i]["conversation_ids"][0].get<std::string>());
    }
    return targets;
  }
  // The text of the bar shown in the screen now, or "".
  std::string barText() {
    if (!screen_ || !screen_->host) return "";
    for (Gtk::Widget* child : screen_->host->get_children()) {
      // A bar that is still a child but no longer mapped is passed over, so an old notice is not
      // taken for the current one.
      if (child->get_style_context()->has_class("qv-snack") && child->get_mapped()) return qv::test::accessibleName(*child);
    }
    return "";
  }

  BarScreen* screen_ = nullptr;
  // Empty while no answer has come, false after a cancel, true after Send.
  std::optional<bool> closed_;
};

TEST_F(ForwardDialogTest, TwoRefusedOfFiveAreToldAndTryAgainSendsOnlyThoseTwo) {
  open();
  // Five targets are more than the three allowed at a time, so sending them all at once would
  // break the maxInFlight check below.
  storeConversations(5);
  // The reply is a success as a whole, with the refusals inside it. Each of the five calls gets
  // this same body naming both c2 and c4, so the count of 3 sent and 2 refused holds only if a
  // call looks at its own target's entry. c4 has no error text and is shown as "lỗi".
  const Json refusals = {{"status", "success"},
                         {"results",
                          {{{"conversation_id", "c2"}, {"ok", false}, {"error", "Khách đã chặn"}},
                           {{"conversation_id", "c4"}, {"ok", false}}}}};
  fixture().server.script(Json::array({{{"path", kChatPath}, {"action", "forward_message"}, {"status", 200}, {"body", refusals}}}));
  ForwardDialog* dialog = openDialog(message(), 5);
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(findByText(dialog, "Giá mới từ tháng 4"), nullptr) << "the preview";
  Gtk::Widget* first = nullptr;
  // A real click needs a row that is on screen, so the case waits for it to be mapped and for a
  // frame. The other four are toggled by id.
  ASSERT_TRUE(waitFor([&] { return (first = findByName(dialog, "Khách 1")) != nullptr && first->get_mapped(); }));
  qv::test::waitForFrame(*first);
  ASSERT_TRUE(qv::test::click(*first)) << "a click on a row chooses it";
  for (const char* id : {"c2", "c3", "c4", "c5"}) dialog->body().toggle(id);
  settle();
  EXPECT_NE(findByText(dialog, "Đã chọn 5"), nullptr);
  EXPECT_NE(findByText(dialog, "Gửi (5)"), nullptr);
  qv::test::waitForFrame(*dialog);
  ASSERT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("forward-dialog-light")));

  dialog->body().send();
  EXPECT_TRUE(waitFor([&] { return closed_ == std::optional<bool>(true); })) << "Send closes the dialog at once";
  EXPECT_TRUE(waitFor([&] { return barText().starts_with("Đã gửi 3, chưa gửi được 2:"); })) << barText();
  EXPECT_EQ(barText(), "Đã gửi 3, chưa gửi được 2:\nKhách 2: Khách đã chặn\nKhách 4: lỗi");
  const std::vector<Json> calls = forwardCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(targetsOf(calls), (std::multiset<std::string>{"c1", "c2", "c3", "c4", "c5"}));
  for (const Json& body : calls) {
    EXPECT_EQ(body.value("message_id", ""), "s1");
    EXPECT_FALSE(body.contains("additional_text")) << "an empty note is not sent";
  }
  EXPECT_LE(fixture().server.stats().value("maxInFlight", 0), 3);

  // Every forward goes through now.
  fixture().server.script(Json::array({{{"path", kChatPath}, {"action", "forward_message"}, {"status", 200},
                                        {"body", {{"status", "success"}, {"data", Json::object()}}}}}));
  // Searched for in the screen's host, since the dialog has closed by now.
  Gtk::Widget* retry = findByName(screen_->host, "Thử lại");
  ASSERT_NE(retry, nullptr);
  qv::test::waitForFrame(*retry);
  screenshot("forward-notice-light");
  ASSERT_TRUE(qv::test::click(*retry));
  EXPECT_TRUE(waitFor([&] { return barText() == "Đã chuyển tiếp tới 2 hội thoại"; })) << barText();
  const std::vector<Json> again = forwardCalls();
  // Five calls from the first send plus two retried make seven; the targets are then checked from
  // index 5 on.
  ASSERT_EQ(again.size(), 7u);
  EXPECT_EQ(targetsOf(again, 5), (std::multiset<std::string>{"c2", "c4"}));
}

TEST_F(ForwardDialogTest, AThirtyFirstPickIsRefusedUntilOneIsTakenOut) {
  open();
  storeConversations(31);
  ForwardDialog* dialog = openDialog(message(), 31);
  ASSERT_NE(dialog, nullptr);
  // The first 30 toggles are taken and the one for c31 is refused, leaving 30 chosen and the limit
  // text shown.
  for (int i = 1; i <= 31; ++i) dialog->body().toggle("c" + std::to_string(i));
  settle();
  EXPECT_EQ(dialog->body().selected().size(), 30u);
  EXPECT_NE(findByText(dialog, "Chọn tối đa 30 hội thoại mỗi lần"), nullptr);
  dialog->body().toggle("c3");
  settle();
  EXPECT_EQ(findByText(dialog, "Chọn tối đa 30 hội thoại mỗi lần"), nullptr) << "taking one out clears the text";
  EXPECT_EQ(dialog->body().selected().size(), 29u);
  // With 29 chosen there is room again, so the same id that was refused is accepted and goes to
  // the end.
  dialog->body().toggle("c31");
  EXPECT_EQ(dialog->body().selected().back(), "c31") << "kept in choice order";
}

TEST_F(ForwardDialogTest, ASearchWithoutDiacriticsFindsTitlesWithThem) {
  open();
  // The third row has a NULL title, which the dialog shows as "Không rõ".
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('a', 0, 'Trần Thị Ánh', 3, 2), "
      "('b', 1, 'Kho Đà Nẵng', 2, 5), ('c', 2, NULL, 1, 2)");
  ForwardDialog* dialog = openDialog(message(), 3);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(waitFor([&] { return findByName(dialog, "Không rõ") != nullptr; }));
  // The spaces around the query are ignored. Đ does not decompose into D and a mark in Unicode, so
  // stripping marks alone would not let "da nang" match "Đà Nẵng".
  dialog->body().setQuery("  da nang ");
  EXPECT_TRUE(waitFor([&] { return dialog->body().shown().size() == 1 && dialog->body().shown()[0].id == "b"; }));
  dialog->body().setQuery("zalo");
  EXPECT_TRUE(waitFor([&] { return findByText(dialog, "Không có hội thoại phù hợp") != nullptr; }))
      << "the channel chips are not searched";
}

TEST_F(ForwardDialogTest, AMessageTheServerLacksIsNotSentAndTheNoteGoesWithTheOthers) {
  open();
  storeConversations(1);
  ForwardDialog* local = openDialog(message(std::nullopt), 1);
  ASSERT_NE(local, nullptr);
  local->body().toggle("c1");
  local->body().send();
  // Nothing is expected to happen, so there is no condition to wait for; settling gives a wrong
  // close or call the chance to show.
  settle();
  EXPECT_FALSE(closed_.has_value()) << "the dialog stays open";
  EXPECT_TRUE(forwardCalls().empty());
  Gtk::Widget* cancel = findByText(local, "Huỷ");
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(qv::test::click(*cancel));
  EXPECT_TRUE(waitFor([&] { return closed_ == std::optional<bool>(false); }));

  // Forgets the cancel of the first dialog before a second one is opened in the same case.
  closed_.reset();
  fixture().server.script(Json::array({{{"path", kChatPath}, {"action", "forward_message"}, {"status", 200},
                                        {"body", {{"status", "success"}, {"data", Json::object()}}}}}));
  ForwardDialog* dialog = openDialog(message(), 1);
  ASSERT_NE(dialog, nullptr);
  dialog->body().toggle("c1");
  dialog->body().noteField()->setText("  Anh xem giúp  ");
  dialog->body().send();
  // A single target is named by its title, while several are given as a count.
  EXPECT_TRUE(waitFor([&] { return barText() == "Đã chuyển tiếp tới Khách 1"; })) << barText();
  // Exactly one call also confirms that the refused first attempt sent nothing later. The note
  // arrives without its outer spaces.
  ASSERT_EQ(forwardCalls().size(), 1u);
  EXPECT_EQ(forwardCalls()[0].value("additional_text", ""), "Anh xem giúp");
}

}  // namespace
}  // namespace qv::chat

// The operations' dialogs in real windows over a real account and the scripted server: the
// session menu's rename and delete with a refusal shown over the list, and the report's
// recipient picker, which leaves the chosen out.
#include <gtkmm/label.h>

#include "app/ai/platform/shared/ai_shared_holders.h"
#include "app/ai/platform/shared/ai_shared_recipient_picker.h"
#include "app/ai/platform/shared/ai_shared_session_menu.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "app/tasks/tasks_ui_scope.h"
#include "engine/toolkit/toolkit_opened_windows.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::ai {
namespace {

using qv::test::findByText;

constexpr const char* kAssistPath = "/api/v1/app/api-ai-assist";

class OperationsTest : public shell::test::ShellWindowTest {
 protected:
  OperationsTest() : shell::test::ShellWindowTest(720, 600) {}
  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
    // The list sits where every screen does: under a message bar host.
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    list_ = Gtk::make_managed<Gtk::Label>("Phiên");
    host->add(*list_);
    show(*host);
    tasks::rememberTaskScope(window(), *fixture().scope);
  }
  template <class W>
  W* openedOf() {
    W* found = nullptr;
    EXPECT_TRUE(qv::test::waitUntil([&] {
      for (Gtk::Window* opened : openedWindowsOver(window())) {
        if (auto* typed = dynamic_cast<W*>(opened); typed && typed->get_mapped()) found = typed;
      }
      return found != nullptr;
    }));
    qv::test::waitForIdle();
    return found;
  }
  std::vector<Json> sent(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& request : fixture().server.requests()) {
      if (request.value("path", "") != kAssistPath || request.value("action", "") != action) continue;
      Json body = request.value("body", Json::object());
      body.erase("action");
      body.erase("tokenLoginApp");
      bodies.push_back(std::move(body));
    }
    return bodies;
  }
  Json answer(const char* action, Json body) {
    return Json{{"path", kAssistPath}, {"action", action}, {"status", 200}, {"body", std::move(body)}, {"times", 1}};
  }

  Gtk::Label* list_ = nullptr;
};

TEST_F(OperationsTest, RenamingSendsTheTrimmedTitleAndABlankOneNothing) {
  fixture().server.script(Json::array({answer("session_rename", {{"status", "success"}, {"data", Json::object()}})}));
  const Json session{{"id", "s1"}, {"title", "Kế hoạch tuần này"}};
  const std::vector<SessionMenuEntry> entries = sessionMenuEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].label, "Đổi tên");
  EXPECT_EQ(entries[1].label, "Xoá phiên");
  EXPECT_TRUE(entries[1].destructive && !entries[0].destructive);

  onSessionMenu(*list_, "rename", session);
  SessionRenameDialog* dialog = openedOf<SessionRenameDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(findByText(dialog, "Đổi tên phiên"), nullptr);
  EXPECT_EQ(std::string(dialog->field().get_text()), "Kế hoạch tuần này");
  dialog->field().set_text("   ");
  ASSERT_TRUE(qv::test::click(*findByText(dialog, "Lưu")));
  qv::test::waitForIdle();
  EXPECT_TRUE(sent("session_rename").empty()) << "a blank title sends nothing";

  onSessionMenu(*list_, "rename", session);
  dialog = openedOf<SessionRenameDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->field().set_text("  Kế hoạch tháng 1 ");
  ASSERT_TRUE(qv::test::pressKey(dialog->field(), GDK_KEY_Return));
  ASSERT_TRUE(qv::test::waitUntil([&] { return !sent("session_rename").empty(); }));
  EXPECT_EQ(sent("session_rename").front(), (Json{{"session_id", "s1"}, {"title", "Kế hoạch tháng 1"}}));
}

TEST_F(OperationsTest, ARefusedDeleteShowsItsTextOverTheList) {
  fixture().server.script(
      Json::array({answer("session_delete", {{"status", "error"}, {"message", "Phiên đã bị xoá trước đó"}})}));
  fixture().scope->set(selectedAssistantSessionProvider, std::string("s1"));
  onSessionMenu(*list_, "delete", Json{{"id", "s1"}, {"title", "Kế hoạch"}});
  EXPECT_TRUE(qv::test::waitUntil([&] { return findByText(nullptr, "Phiên đã bị xoá trước đó") != nullptr; }));
  EXPECT_EQ(sent("session_delete").size(), 1u) << "deleting asks nothing first";
  EXPECT_EQ(fixture().scope->read(selectedAssistantSessionProvider), std::optional<std::string>("s1"));
  qv::test::waitForFrame(window());
  screenshot("ai-session-delete-refused-light");
}

TEST_F(OperationsTest, TheRecipientPickerLeavesTheChosenOutAndAddsTheTappedPerson) {
  std::vector<ReportRecipient> recipients{{Json(1), "Lan Anh"}, {Json("2"), "Minh Quân"}};
  int redraws = 0;
  addReportRecipient(*list_, recipients, [&] { ++redraws; });
  auto* picker = openedOf<tasks::PeoplePickerDialog>();
  ASSERT_NE(picker, nullptr);
  EXPECT_NE(findByText(picker, "Thêm người nhận"), nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { return picker->list() != nullptr; }));
  qv::test::waitForIdle();
  EXPECT_EQ(findByText(picker, "Lan Anh"), nullptr) << "already chosen";
  EXPECT_EQ(findByText(picker, "Minh Quân"), nullptr) << "ids match as text";
  Gtk::Widget* person = findByText(picker, "Lê Anh Tuấn");
  ASSERT_NE(person, nullptr);
  qv::test::waitForFrame(*picker);
  qv::test::saveScreenshot(*picker, qv::test::screenshotPath("ai-recipient-picker-light"));
  ASSERT_TRUE(qv::test::click(*person));
  ASSERT_TRUE(qv::test::waitUntil([&] { return redraws == 1; }));
  ASSERT_EQ(recipients.size(), 3u);
  EXPECT_EQ(recipients.back(), (ReportRecipient{Json("4"), "Lê Anh Tuấn"}));

  std::optional<std::optional<ReportRecipient>> answered;
  showRecipientPicker(*list_, {"1", "2", "3", "4", "5"}, [&](std::optional<ReportRecipient> r) { answered = r; });
  picker = openedOf<tasks::PeoplePickerDialog>();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(qv::test::waitUntil([&] { return findByText(picker, "Không có ai phù hợp") != nullptr; }))
      << "everybody is chosen already";
  picker->finish(std::nullopt);
  ASSERT_TRUE(qv::test::waitUntil([&] { return answered.has_value(); }));
  EXPECT_EQ(*answered, std::nullopt);
}

}  // namespace
}  // namespace qv::ai

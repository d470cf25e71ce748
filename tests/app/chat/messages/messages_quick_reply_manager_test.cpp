// The quick-reply manager over a real account in real windows, its calls answered by the
// scripted server: the shortcut clash, a template of someone else shown read-only, a create, an
// edit and a delete round trip through the store's reload, and the ten starter templates.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/label.h>

#include "app/chat/messages/messages_quick_reply_editor.h"
#include "app/chat/messages/messages_quick_reply_manager.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using qv::test::findByName;
using qv::test::findByText;

// Opens the quick-reply manager dialog from a plain view and works it through clicks and typed
// keys, while a scripted server answers its calls. A test first calls serve with the templates the
// server holds, then openManager, and afterwards finds widgets by name or text. What the dialog
// sent is read back from the server's recorded requests. The dialog reloads its list after a
// change, so a test calls serve again with the new list before the click that causes the change.
constexpr const char* kChatPath = "/api/v1/app/api-chat";

// The content is made from the title, and an item counts as public when uses is above 2: 5 uses
// give a public template, 2 a private one. With a null owner, created_by is left out altogether,
// which is how a template without an owner looks.
Json templateItem(const std::string& id, const std::string& title, const std::string& shortcut,
                  const std::string& category, const Json& owner = nullptr, int uses = 0) {
  Json item = {{"id", id}, {"title", title}, {"content", "Nội dung của " + title}, {"shortcut", shortcut},
               {"category", category}, {"usage_count", uses}, {"is_public", uses > 2}};
  if (!owner.is_null()) item["created_by"] = {{"id", owner}, {"name", "Người tạo"}};
  return item;
}

// Only three categories are named. The "general" that a new template gets by default is not among
// them.
Json templatesAnswer(const Json& items) {
  const Json categories = Json::array({{{"id", "greeting"}, {"name", "Chào hỏi"}},
                                       {{"id", "sales"}, {"name", "Bán hàng"}},
                                       {{"id", "support"}, {"name", "Hỗ trợ"}}});
  return {{"status", "success"}, {"data", {{"quick_replies", items}, {"categories", categories}}}};
}

// Without times the rule carries no limit. With it, the rule answers that many calls and then
// leaves the action to the next rule that matches. The HTTP status is 200 even for a refusal, so
// the dialog has to read the refusal from the body.
Json answerRule(const std::string& action, const Json& body, std::optional<int> times = std::nullopt) {
  Json rule = {{"path", kChatPath}, {"action", action}, {"status", 200}, {"body", body}};
  if (times) rule["times"] = *times;
  return rule;
}

// Carries the same id for each call, so a new template's real id and texts reach the list only
// through the reload.
const Json kDone = {{"status", "success"}, {"data", {{"id", "new"}}}};
const Json kRefused = {{"status", "error"}, {"message", "Máy chủ từ chối mẫu"}};

// A bare view: the context the manager is opened from.
class Host : public View {
 protected:
  Gtk::Widget* build() override { return Gtk::make_managed<Gtk::Label>("host"); }
};

// In the tests' data, owner "1" is the signed-in account and "u9" is somebody else.
class QuickReplyManagerTest : public shell::test::ShellWindowTest {
 protected:
  QuickReplyManagerTest() : shell::test::ShellWindowTest(1200, 800) {}

  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
  }
  void TearDown() override {
    // dialog_ is null when a test stopped before the dialog was found, and a finished dialog must
    // not be closed again. The idle wait lets the closing run its course before the base class
    // takes the account and the window down.
    if (dialog_ && !dialog_->finished()) dialog_->close();
    qv::test::waitForIdle();
    shell::test::ShellWindowTest::TearDown();
  }

  // The server's templates; earlier rules win over the plain answers that follow them.
  void serve(const Json& items, Json firstRules = Json::array()) {
    // Adds the plain success answers behind the caller's rules, so a test scripts only the calls
    // that should go differently.
    for (const char* action : {"create_quick_reply", "update_quick_reply", "delete_quick_reply"}) {
      firstRules.push_back(answerRule(action, kDone));
    }
    firstRules.push_back(answerRule("get_quick_replies", templatesAnswer(items)));
    fixture().server.script(firstRules);
  }

  QuickReplyManagerBody& openManager() {
    Host& host = showView(Gtk::make_managed<Host>());
    showQuickRepliesManager(host);
    // The dialog is a toplevel window of its own and is not handed back by the call above, so it
    // is searched for among the open windows.
    EXPECT_TRUE(waitFor([&] {
      for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
        // The assignment is meant: each window that is not the manager sets dialog_ back to null,
        // so the pointer is set only when the search succeeds.
        if ((dialog_ = dynamic_cast<QuickReplyManagerDialog*>(w)) && w->get_visible()) return true;
      }
      return false;
    }));
    // The cache setting is written once the first load has answered. Waiting for it keeps that
    // load from mixing with the reloads a test causes later.
    EXPECT_TRUE(waitFor([&] { return settingValue(kQuickRepliesCacheKey).has_value(); }));
    settle();
    return dialog_->body();
  }
  // Waits only until there is some editor; it cannot tell a new one from the one shown before.
  // Call it after the click that opens the template, and do not use the reference once the body
  // has dropped its editor, as it does after a create or a delete.
  QuickReplyEditor& editor() {
    EXPECT_TRUE(waitFor([&] { return dialog_->body().editor() != nullptr; }));
    return *dialog_->body().editor();
  }
  void clickNamed(Gtk::Widget* root, const std::string& name) {
    Gtk::Widget* target = nullptr;
    // Looks the widget up again on each poll, since the list may be rebuilt meanwhile, and also
    // waits until it is mapped, because a click needs a widget on screen. A failed ASSERT leaves
    // only this helper, not the test that called it.
    ASSERT_TRUE(waitFor([&] { return (target = findByName(root, name)) != nullptr && target->get_mapped(); })) << name;
    ASSERT_TRUE(qv::test::click(*target)) << name;
    settle();
  }
  void retype(Gtk::Entry& field, const std::string& text) {
    field.set_text("");
    // The text goes in as key presses, so the field needs the focus first.
    field.grab_focus();
    ASSERT_TRUE(qv::test::typeText(field, text));
    settle();
  }
  std::vector<Json> bodiesOf(const std::string& action) {
    std::vector<Json> bodies;
    for (const auto& request : fixture().server.requests()) {
      // A request without a body counts as an empty object, and the object check comes before the
      // lookup because value() throws on other JSON types. The bodies keep the order in which the
      // server recorded the requests.
      const Json body = request.value("body", Json::object());
      if (body.is_object() && body.value("action", "") == action) bodies.push_back(body);
    }
    return bodies;
  }
  // Waits for the text to appear, so it fits only positive checks; used for an absence it would
  // run into its full timeout.
  bool shows(Gtk::Widget* root, const std::string& text) {
    return waitFor([&] { return findByText(root, text) != nullptr; });
  }

  QuickReplyManagerDialog* dialog_ = nullptr;
};

TEST_F(QuickReplyManagerTest, AShortcutTakenInAnyCaseIsRefusedAndItsOwnShortcutIsNoClash) {
  serve(Json::array({templateItem("t1", "Chào khách", "chao", "greeting", "1", 5),
                     templateItem("t2", "Gửi báo giá", "baogia", "sales")}));
  QuickReplyManagerBody& body = openManager();
  EXPECT_TRUE(shows(dialog_, "2 mẫu · gõ / trong ô chat để dùng"));
  EXPECT_TRUE(shows(dialog_, "Chọn một mẫu để xem, sửa"));

  clickNamed(dialog_, "Chào khách");
  EXPECT_TRUE(shows(&editor(), "Sửa mẫu"));
  EXPECT_EQ(findByText(&editor(), "Đã có mẫu dùng phím tắt này"), nullptr) << "its own shortcut";

  clickNamed(dialog_, "Thêm mẫu");
  ASSERT_TRUE(body.creating());
  QuickReplyEditor& fresh = editor();
  EXPECT_TRUE(shows(&fresh, "Mẫu mới"));
  retype(fresh.titleField(), "Chao lai");
  // The slash and the capital go before the comparison, so "/Chao" becomes "chao" and meets the
  // shortcut of t1.
  retype(fresh.shortcutField(), "/Chao");
  fresh.content()->set_text("  Dạ em chào anh/chị ạ  ");
  settle();
  EXPECT_TRUE(shows(&fresh, "Đã có mẫu dùng phím tắt này"));
  // The dialog's add button and the editor's save button share this name; the editor as the root
  // picks the save button.
  clickNamed(&fresh, "Thêm mẫu");
  EXPECT_EQ(fresh.error(), std::optional<std::string>("Phím tắt /chao đã được dùng cho mẫu khác."));
  EXPECT_TRUE(shows(&fresh, "Phím tắt /chao đã được dùng cho mẫu khác."));
  EXPECT_TRUE(bodiesOf("create_quick_reply").empty()) << "a clash never reaches the server";

  // Saved once the shortcut is free: trimmed texts, lower case, the default category.
  retype(fresh.shortcutField(), "ChaoLai ");
  // The new list is in place before the save, because the reload that follows the create must
  // already find t3.
  serve(Json::array({templateItem("t1", "Chào khách", "chao", "greeting", "1", 5),
                     templateItem("t2", "Gửi báo giá", "baogia", "sales"),
                     templateItem("t3", "Chao lai", "chaolai", "general", "1")}));
  clickNamed(&fresh, "Thêm mẫu");
  ASSERT_TRUE(waitFor([&] { return bodiesOf("create_quick_reply").size() == 1; }));
  const Json sent = bodiesOf("create_quick_reply")[0];
  EXPECT_EQ(sent.value("title", ""), "Chao lai");
  EXPECT_EQ(sent.value("content", ""), "Dạ em chào anh/chị ạ");
  EXPECT_EQ(sent.value("shortcut", ""), "chaolai");
  EXPECT_EQ(sent.value("category", ""), "general");
  // The fallback is the opposite of the expected value, so a request that leaves is_public out
  // fails as well.
  EXPECT_EQ(sent.value("is_public", true), false);
  EXPECT_TRUE(shows(dialog_, "Đã thêm mẫu"));
  EXPECT_TRUE(waitFor([&] { return !body.creating() && body.editor() == nullptr; })) << "back to the placeholder";
  EXPECT_TRUE(waitFor([&] { return findByName(dialog_, "Chao lai") != nullptr; })) << "listed after the reload";
}

TEST_F(QuickReplyManagerTest, SomeoneElsesTemplateOpensReadOnlyAndOneWithoutOwnerIsEditable) {
  serve(Json::array({templateItem("t1", "Mẫu của Lan", "lan", "support", "u9"),
                     templateItem("t2", "Mẫu chung", "chung", "support")}));
  openManager();
  clickNamed(dialog_, "Mẫu của Lan");
  QuickReplyEditor& shown = editor();
  EXPECT_TRUE(shows(&shown, "Xem mẫu"));
  EXPECT_NE(findByText(&shown, "Mẫu của người khác — chỉ xem"), nullptr);
  EXPECT_FALSE(shown.titleField().get_editable());
  EXPECT_FALSE(shown.shortcutField().get_editable());
  ui::CompactSwitch* toggle = nullptr;
  // Several widgets can carry this name, so all of them are searched and only the switch is kept.
  for (Gtk::Widget* named : qv::test::findAllByName(&shown, "Công khai cho cả công ty")) {
    if (auto* found = dynamic_cast<ui::CompactSwitch*>(named)) toggle = found;
  }
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->get_sensitive());
  // No wait is needed for the absences: the editor's own heading was already found, so its buttons
  // would be there too.
  for (const char* button : {"Lưu", "Huỷ", "Xoá mẫu"}) EXPECT_EQ(findByName(&shown, button), nullptr) << button;

  clickNamed(dialog_, "Mẫu chung");
  QuickReplyEditor& open = editor();
  EXPECT_TRUE(shows(&open, "Sửa mẫu"));
  EXPECT_TRUE(open.titleField().get_editable());
  EXPECT_NE(findByName(&open, "Lưu"), nullptr);
  EXPECT_NE(findByName(&open, "Xoá mẫu"), nullptr);
}

TEST_F(QuickReplyManagerTest, AnEditIsSavedAfterARefusalAndADeleteIsAskedFirst) {
  // The refusal stands first and is good for one call. The first save is refused, and the second
  // one finds a success rule.
  serve(Json::array({templateItem("t1", "Chào khách", "chao", "greeting", "1", 5),
                     templateItem("t2", "Gửi báo giá", "baogia", "sales", "1")}),
        Json::array({answerRule("update_quick_reply", kRefused, 1)}));
  QuickReplyManagerBody& body = openManager();
  clickNamed(dialog_, "Gửi báo giá");
  QuickReplyEditor& edit = editor();
  retype(edit.titleField(), "Báo giá mới");
  // Searched under the editor, as the category names also serve as filters beside the list.
  clickNamed(&edit, "Chào hỏi");
  EXPECT_EQ(edit.category(), "greeting");
  clickNamed(&edit, "Lưu");
  EXPECT_TRUE(shows(&edit, "Máy chủ từ chối mẫu"));
  EXPECT_FALSE(edit.saving());
  EXPECT_EQ(edit.titleField().get_text(), "Báo giá mới") << "the typed values remain";

  serve(Json::array({templateItem("t1", "Chào khách", "chao", "greeting", "1", 5),
                     templateItem("t2", "Báo giá mới", "baogia", "greeting", "1")}));
  clickNamed(&edit, "Lưu");
  // The refused save was recorded too, so the accepted one is the second request, at index 1.
  ASSERT_TRUE(waitFor([&] { return bodiesOf("update_quick_reply").size() == 2; }));
  const Json sent = bodiesOf("update_quick_reply")[1];
  EXPECT_EQ(sent.value("reply_id", ""), "t2");
  EXPECT_EQ(sent.value("title", ""), "Báo giá mới");
  EXPECT_EQ(sent.value("shortcut", ""), "baogia");
  EXPECT_EQ(sent.value("category", ""), "greeting");
  EXPECT_TRUE(shows(dialog_, "Đã lưu thay đổi"));
  EXPECT_TRUE(waitFor([&] { return findByName(dialog_, "Báo giá mới") != nullptr; }));
  // Compares addresses: the reload must not replace the editor, and the reference is used again
  // for the delete below.
  EXPECT_EQ(body.editor(), &edit) << "the editor stays on the template";
  EXPECT_EQ(edit.error(), std::nullopt);

  clickNamed(&edit, "Xoá mẫu");
  Gtk::Widget* ask = nullptr;
  // The question is searched without the dialog as its root. Once found, it is the root for the
  // click on its own delete button.
  ASSERT_TRUE(waitFor([&] { return (ask = findByName(nullptr, "Xoá mẫu tin nhắn?")) != nullptr; }));
  EXPECT_NE(findByText(ask, "\"Báo giá mới\" sẽ bị xoá trên mọi thiết bị."), nullptr);
  // Set before the confirmation, so that the reload after the delete no longer lists t2.
  serve(Json::array({templateItem("t1", "Chào khách", "chao", "greeting", "1", 5)}));
  clickNamed(ask, "Xoá");
  ASSERT_TRUE(waitFor([&] { return bodiesOf("delete_quick_reply").size() == 1; }));
  EXPECT_EQ(bodiesOf("delete_quick_reply")[0].value("reply_id", ""), "t2");
  EXPECT_TRUE(waitFor([&] { return findByName(dialog_, "Báo giá mới") == nullptr; }));
  EXPECT_EQ(body.selectedId(), std::nullopt);
  EXPECT_TRUE(shows(dialog_, "Chọn một mẫu để xem, sửa"));
}

TEST_F(QuickReplyManagerTest, TheStarterButtonSendsTenCreatesAndCountsOnlyTheMadeOnes) {
  // The third and the seventh are refused.
  serve(Json::array(), Json::array({answerRule("create_quick_reply", kDone, 2),
                                    answerRule("create_quick_reply", kRefused, 1),
                                    answerRule("create_quick_reply", kDone, 3),
                                    answerRule("create_quick_reply", kRefused, 1)}));
  openManager();
  EXPECT_TRUE(shows(dialog_, "Chưa có mẫu tin nhắn nhanh"));
  clickNamed(dialog_, "Tạo 10 mẫu gợi ý");
  // Calls 1 and 2 succeed, 3 is refused, 4 to 6 succeed, 7 is refused, and 8 to 10 fall through to
  // the plain success rule: 2 + 3 + 3 = 8. A refusal does not stop the calls after it.
  EXPECT_TRUE(shows(dialog_, "Đã thêm 8 mẫu gợi ý"));
  const std::vector<Json> sent = bodiesOf("create_quick_reply");
  ASSERT_EQ(sent.size(), 10u);
  std::vector<std::string> shortcuts;
  for (const Json& one : sent) shortcuts.push_back(one.value("shortcut", ""));
  // Comparing the whole vector also fixes the order in which the templates are sent.
  EXPECT_EQ(shortcuts, (std::vector<std::string>{"chao", "camon", "cho", "hotro", "baogia", "thanhtoan", "giaohang",
                                                 "lienhe", "xinloi", "ketthuc"}));
  EXPECT_EQ(sent[0].value("title", ""), "Chào khách");
  EXPECT_EQ(sent[0].value("category", ""), "greeting");
  EXPECT_EQ(sent[0].value("is_public", true), false);
  // A reload after each made template would give 1 + 8 = 9 requests instead of 2.
  EXPECT_EQ(bodiesOf("get_quick_replies").size(), 2u) << "one reload after all ten, beside the first load";
}

TEST_F(QuickReplyManagerTest, CategoriesAndTheSearchFilterTheListAndTheScreenshot) {
  serve(Json::array({templateItem("t1", "Chào khách", "chao", "greeting", "1", 9),
                     templateItem("t2", "Gửi báo giá", "baogia", "sales", "1", 4),
                     templateItem("t3", "Xin chờ kiểm tra", "cho", "support", "u9", 2),
                     templateItem("t4", "Thông tin thanh toán", "thanhtoan", "sales")}));
  QuickReplyManagerBody& body = openManager();
  EXPECT_EQ(dialog_->get_allocated_width(), 980);
  clickNamed(dialog_, "Bán hàng");
  EXPECT_TRUE(waitFor([&] { return findByName(dialog_, "Chào khách") == nullptr; }));
  EXPECT_NE(findByName(dialog_, "Gửi báo giá"), nullptr);
  // The category filter is still on, so both conditions apply: sales leaves t2 and t4, and "thanh"
  // then keeps t4 alone.
  body.search().entry().set_text("thanh");
  settle();
  EXPECT_TRUE(waitFor([&] { return findByName(dialog_, "Gửi báo giá") == nullptr; }));
  EXPECT_NE(findByName(dialog_, "Thông tin thanh toán"), nullptr);
  EXPECT_TRUE(shows(dialog_, "4 mẫu · gõ / trong ô chat để dùng")) << "the count ignores the filters";
  body.search().entry().set_text("");
  settle();
  // Clearing the search alone is not enough, since t1 is a greeting and stays hidden while the
  // sales filter is on.
  clickNamed(dialog_, "Tất cả");
  clickNamed(dialog_, "Chào khách");
  // Called only for its wait, so that the screenshot shows the opened template.
  editor();
  settle();
  EXPECT_TRUE(qv::test::saveScreenshot(*dialog_, qv::test::screenshotPath("quick-replies-manager-light")));
}

// A long title keeps to one line and a long content to two, so the list stays dense.
TEST_F(QuickReplyManagerTest, ARowShowsOneLineOfTitleAndTwoOfContent) {
  Json item = templateItem("t1", "", "dai", "sales");
  const std::string title = "Báo giá chi tiết cho đơn hàng số lượng lớn của khách quen trong tháng này và tháng sau";
  std::string content;
  // Twelve copies of 39 characters make 468, far more than two lines of a row can hold.
  for (int i = 0; i < 12; ++i) content += "Dạ em gửi anh chị bảng giá mới nhất ạ. ";
  item["title"] = title;
  item["content"] = content;
  serve(Json::array({item}));
  openManager();
  Gtk::Widget* shownTitle = nullptr;
  Gtk::Widget* shownContent = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // The label is found by its full text although the row shows less, so the shortening must come
    // from the layout and not from a cut string.
    shownTitle = findByText(dialog_, title);
    shownContent = findByText(dialog_, content);
    return shownTitle && shownContent && shownTitle->get_mapped();
  }));
  // Line counts depend on the width the labels were given, so the layout must have come to rest
  // before they are read.
  settle();
  // Counts the lines after wrapping. The cast is unchecked, so it may be used only on widgets
  // known to be labels.
  auto lines = [](Gtk::Widget* label) { return static_cast<Gtk::Label*>(label)->get_layout()->get_line_count(); };
  EXPECT_EQ(lines(shownTitle), 1);
  EXPECT_EQ(lines(shownContent), 2);
}

}  // namespace
}  // namespace qv::chat

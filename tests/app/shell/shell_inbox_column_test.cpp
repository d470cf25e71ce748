// The inbox column and the stale-data banner in real windows over a real account: the entries
// of both forms, the labels from the stored conversations, selection and taps, the switch
// button and its stored flag, the storage gauge, and the banner's text and lifetime.
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/shell/shell_inbox_column.h"
#include "app/shell/shell_main_shell.h"
#include "app/shell/shell_inbox_labels.h"
#include "app/shell/shell_media_usage.h"
#include "app/shell/shell_stale_banner.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::shell {
namespace {

using core::ConversationFilter;
using core::NavSection;
using qv::test::findAllByName;
using qv::test::findByName;
using qv::test::findByText;
using test::localMillis;

// The names by which the tests find the five view entries, top to bottom. Labels and the storage
// entry are not among them, so an empty filledEntries(kViews) says nothing about those; they need
// their own filled() check.
const std::vector<std::string> kViews = {"Tin nhắn", "Chưa đọc", "Nhóm", "Khách hàng", "Đã ghim"};

// Tests that need stored rows call open(), then sql(), then column(). Tests that need none may
// call column() at once, since it opens the account itself.
class InboxColumnTest : public test::ShellWindowTest {
 protected:
  InboxColumnTest() : test::ShellWindowTest(420, 720) {}

  // Opens an account only when none is open yet, so rows put in beforehand are kept. The widget is
  // managed and belongs to the container it sits in, so the returned reference must not be used
  // after window().remove().
  InboxColumn& column(bool collapsed, bool canExpand = true) {
    if (!fixture_) open();
    auto* view = Gtk::make_managed<InboxColumn>(collapsed, canExpand);
    return showView(view);
  }
  // Gives "VIP" to three conversations and "Đơn hàng" to one, which is where the counts 3 and 1 in
  // the tests come from. The catalogue writes "vip" in lower case on purpose, unlike the stored
  // label, and has no entry for "Đơn hàng". Call it before column() and after open().
  void labelConversations() {
    sql("INSERT INTO conversations (id, type, labels) VALUES ('c1', 0, '[\"VIP\", \"Đơn hàng\"]'), "
        "('c2', 0, '[\"VIP\"]'), ('c3', 0, '[\"VIP\"]')");
    sql("INSERT OR REPLACE INTO settings (setting_key, setting_value) VALUES ('tags.catalog', "
        "'[{\"name\": \"vip\", \"color\": \"#EF4444\"}]')");
  }
  Scope& scope() { return *fixture().scope; }

  // Selected entries are filled; the others are clear (the pointer is kept off them).
  bool filled(const std::string& name) {
    // The name may belong to a row or to a button, so both classes are tried. What counts as
    // filled is the opacity of the fill being drawn, not a state flag.
    auto* widget = findByName(&window(), name);
    if (auto* row = dynamic_cast<ui::InboxFolderRow*>(widget)) return row->fill().shownFill().a > 0;
    if (auto* button = dynamic_cast<ui::InboxFolderButton*>(widget)) return button->fill().shownFill().a > 0;
    // A name that is not found is a test failure and not merely "not filled"; otherwise
    // EXPECT_FALSE(filled(...)) would pass on a misspelt or absent entry.
    ADD_FAILURE() << "no folder entry " << name;
    return false;
  }
  // Keeps the order of names, so comparing with a one-element vector proves both that this entry
  // is filled and that no other one in the list is.
  std::vector<std::string> filledEntries(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const auto& name : names) {
      if (filled(name)) found.push_back(name);
    }
    return found;
  }
  // Finds the entry, clicks it and lets the window settle, so providers and fills can be checked
  // right after it returns. The null check is an EXPECT with a return, because ASSERT macros
  // cannot be used in a function that returns a value.
  bool click(const std::string& name) {
    auto* widget = findByName(&window(), name);
    EXPECT_NE(widget, nullptr) << name;
    if (!widget) return false;
    // Qualified, since the plain name would find this member function and not the helper.
    bool done = qv::test::click(*widget);
    settle();
    return done;
  }
};

TEST_F(InboxColumnTest, TheWideFormListsViewsLabelsAndStorageInOrder) {
  open();
  labelConversations();
  // 3565158 / 1048576 is just under 3.4, so the usage line reads 3.4 MB; the thumbnail adds 0
  // bytes.
  sql("INSERT INTO attachments (id, message_id, conversation_id, kind, local_bytes, thumb_bytes) VALUES "
      "('a1', 'm1', 'c1', 0, 3565158, 0)");
  InboxColumn& view = column(false);
  // The label rows appear only once the counts have arrived from the database. This is an ASSERT
  // because the rows are dereferenced further down.
  ASSERT_TRUE(waitFor([&] { return findByName(&view, "VIP") != nullptr; }));
  // The shown line keeps each size with its unit (non-breaking spaces); its accessible name reads plainly.
  EXPECT_TRUE(waitFor([&] { return findByText(&view, "Đã dùng 3.4\u00A0MB trên 5.0\u00A0GB") != nullptr; }));

  for (const char* heading : {"Hộp thư", "Nhãn", "Lưu trữ"}) EXPECT_NE(findByText(&view, heading), nullptr) << heading;
  for (const auto& name : kViews) EXPECT_NE(findByName(&view, name), nullptr) << name;
  EXPECT_NE(findByName(&view, "Đơn hàng"), nullptr);
  EXPECT_NE(findByName(&view, "Dữ liệu trên máy"), nullptr);
  // The label rows end in their counts; the most frequent label comes first.
  auto* vip = findByName(&view, "VIP");
  auto* order = findByName(&view, "Đơn hàng");
  // Searching inside the row, not the whole column, ties each count to its own label.
  EXPECT_NE(findByText(vip, "3"), nullptr);
  EXPECT_NE(findByText(order, "1"), nullptr);
  // Both row origins are translated into the column's coordinates; the smaller y is higher up. x
  // is required by the call but not compared.
  int vipY = 0, orderY = 0, x = 0;
  vip->translate_coordinates(view, 0, 0, x, vipY);
  order->translate_coordinates(view, 0, 0, x, orderY);
  EXPECT_LT(vipY, orderY);

  // The lookup goes by the accessible name, hence ordinary spaces here and non-breaking ones in
  // the shown line above.
  auto* gauge = dynamic_cast<StorageGauge*>(findByName(&view, "Đã dùng 3.4 MB trên 5.0 GB"));
  ASSERT_NE(gauge, nullptr);
  // 3565158 of 5368709120 bytes is about 0.00066, so the tolerance has to be far smaller than that
  // to tell the value from an empty bar.
  EXPECT_NEAR(gauge->fraction(), 3565158.0 / kDefaultMediaCapBytes, 1e-9);
  // Nothing has been tapped yet: the section is chats, the filter is all and no label is chosen,
  // which selects the first view.
  EXPECT_EQ(filledEntries(kViews), std::vector<std::string>{"Tin nhắn"});
  screenshot("shell_inbox_column_wide");
}

TEST_F(InboxColumnTest, WithoutLabelsThereIsNoLabelHeadingButStorageStays) {
  InboxColumn& wide = column(false);
  EXPECT_EQ(findByText(&wide, "Nhãn"), nullptr);
  EXPECT_NE(findByText(&wide, "Lưu trữ"), nullptr);
  EXPECT_NE(findByName(&wide, "Dữ liệu trên máy"), nullptr);
  EXPECT_NE(findByText(&wide, "Đã dùng 0\u00A0B trên 5.0\u00A0GB"), nullptr);

  // The wide column has to leave the window before the narrow one can take its place; wide is not
  // used after this.
  window().remove();
  InboxColumn& narrow = column(true);
  // One divider: before the storage entry only.
  int dividers = 0;
  // A std::function, because the lambda calls itself to walk down the widget tree. It looks at the
  // given widget first and then at the children of every container.
  std::function<void(Gtk::Widget&)> count = [&](Gtk::Widget& w) {
    if (w.get_style_context()->has_class("qv-divider")) ++dividers;
    if (auto* c = dynamic_cast<Gtk::Container*>(&w)) {
      for (auto* child : c->get_children()) count(*child);
    }
  };
  count(narrow);
  EXPECT_EQ(dividers, 1);
}

TEST_F(InboxColumnTest, TapsMoveFilterLabelAndSection) {
  open();
  labelConversations();
  InboxColumn& view = column(false);
  ASSERT_TRUE(waitFor([&] { return findByName(&view, "VIP") != nullptr; }));

  ASSERT_TRUE(click("Chưa đọc"));
  EXPECT_EQ(scope().read(conversationFilterProvider), ConversationFilter::unread);
  ASSERT_TRUE(click("VIP"));
  EXPECT_EQ(scope().read(conversationFilterProvider), ConversationFilter::all) << "a label resets the view";
  EXPECT_EQ(scope().read(selectedLabelProvider), std::optional<std::string>("VIP"));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);
  EXPECT_TRUE(filledEntries(kViews).empty()) << "no view is highlighted while a label is";
  EXPECT_TRUE(filled("VIP"));

  // The reverse of the step before: choosing a view drops the label, so a view and a label are not
  // highlighted together.
  ASSERT_TRUE(click("Chưa đọc"));
  EXPECT_EQ(scope().read(selectedLabelProvider), std::nullopt);
  EXPECT_EQ(scope().read(conversationFilterProvider), ConversationFilter::unread);

  ASSERT_TRUE(click("Dữ liệu trên máy"));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::storage);
  EXPECT_TRUE(filled("Dữ liệu trên máy"));
  EXPECT_TRUE(filledEntries(kViews).empty());
  EXPECT_FALSE(filled("VIP"));

  // The tasks section has no entry in this column, so it is set on the provider directly, and
  // neither a view nor the storage entry may stay filled.
  scope().set(currentSectionProvider, NavSection::tasks);
  settle();
  EXPECT_TRUE(filledEntries(kViews).empty());
  EXPECT_FALSE(filled("Dữ liệu trên máy"));

  scope().set(selectedLabelProvider, std::nullopt);
  // A view tapped from another section must also lead back to chats, not just change the filter.
  ASSERT_TRUE(click("Nhóm"));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::chats);
  EXPECT_EQ(filledEntries(kViews), std::vector<std::string>{"Nhóm"});
}

TEST_F(InboxColumnTest, TheNarrowFormHasGlyphsWithTooltips) {
  open();
  labelConversations();
  sql("INSERT INTO attachments (id, message_id, conversation_id, kind, local_bytes, thumb_bytes) VALUES "
      "('a1', 'm1', 'c1', 0, 512, 0)");
  InboxColumn& view = column(true);
  ASSERT_TRUE(waitFor([&] { return findByName(&view, "VIP") != nullptr; }));
  // The entry can be there before its usage figure is, so the wait is for the complete tooltip.
  // 512 is below 1024 and is therefore given in bytes.
  ASSERT_TRUE(waitFor([&] {
    auto* storage = findByName(&view, "Dữ liệu trên máy");
    return storage && storage->get_tooltip_text() == "Dữ liệu trên máy · đã dùng 512 B trên 5.0 GB";
  }));
  // The narrow form moves the count into the tooltip, in brackets after the name.
  EXPECT_EQ(findByName(&view, "VIP")->get_tooltip_text(), "VIP (3)");
  EXPECT_EQ(findByName(&view, "Đơn hàng")->get_tooltip_text(), "Đơn hàng (1)");
  EXPECT_EQ(findByName(&view, "Chưa đọc")->get_tooltip_text(), "Chưa đọc") << "no count, plain tooltip";
  EXPECT_EQ(findByText(&view, "Hộp thư"), nullptr) << "no headings";
  EXPECT_EQ(findByText(&view, "Nhãn"), nullptr);
  auto* toggle = findByName(&view, "Mở rộng cột Hộp thư");
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->get_tooltip_text(), "Mở rộng cột Hộp thư");
  screenshot("shell_inbox_column_narrow");

  // A click on the dot itself chooses the label; on the glyph, the view.
  ASSERT_TRUE(click("VIP"));
  EXPECT_EQ(scope().read(selectedLabelProvider), std::optional<std::string>("VIP"));
  EXPECT_TRUE(filled("VIP"));
  ASSERT_TRUE(click("Chưa đọc"));
  EXPECT_EQ(scope().read(conversationFilterProvider), ConversationFilter::unread);
  EXPECT_EQ(scope().read(selectedLabelProvider), std::nullopt);
}

TEST_F(InboxColumnTest, TheUnreadCountShowsOnlyAboveZero) {
  open();
  sql("INSERT INTO conversations (id, type, unread_count) VALUES ('c1', 0, 4), ('c2', 0, 3)");
  InboxColumn& view = column(true);
  // The sum over conversations, 4 + 3 = 7. The entry itself does not depend on a count, so it can
  // be looked up and dereferenced from the start.
  ASSERT_TRUE(waitFor([&] { return findByName(&view, "Chưa đọc")->get_tooltip_text() == "Chưa đọc (7)"; }));
  // Changed while the column is showing, to check that the tooltip follows the table and drops the
  // brackets at zero.
  sql("UPDATE conversations SET unread_count = 0");
  EXPECT_TRUE(waitFor([&] { return findByName(&view, "Chưa đọc")->get_tooltip_text() == "Chưa đọc"; }));
}

TEST_F(InboxColumnTest, TheSwitchButtonFlipsAndStoresTheSidebarFlag) {
  InboxColumn& view = column(false);
  auto* toggle = dynamic_cast<Gtk::Button*>(findByName(&view, "Thu gọn cột Hộp thư"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->get_tooltip_text(), "Thu gọn cột Hộp thư");
  // Uses the helper directly, without settle(): the flag in the provider must already have changed
  // when the click returns. The settings row is written in the background, so that check waits.
  ASSERT_TRUE(qv::test::click(*toggle));
  EXPECT_TRUE(scope().read(chatPaneLayoutProvider).sidebarCollapsed);
  EXPECT_TRUE(waitFor([&] { return settingValue(kSidebarCollapsedKey) == std::optional<std::string>("1"); }));

  // The test swaps the forms by hand, as the form is an argument of the column.
  window().remove();
  InboxColumn& narrow = column(true);
  auto* expand = dynamic_cast<Gtk::Button*>(findByName(&narrow, "Mở rộng cột Hộp thư"));
  ASSERT_NE(expand, nullptr);
  ASSERT_TRUE(qv::test::click(*expand));
  EXPECT_FALSE(scope().read(chatPaneLayoutProvider).sidebarCollapsed);
  // Expanding again stores "0"; the row is overwritten and not deleted.
  EXPECT_TRUE(waitFor([&] { return settingValue(kSidebarCollapsedKey) == std::optional<std::string>("0"); }));
}

TEST_F(InboxColumnTest, WithoutRoomToExpandNeitherFormHasTheSwitch) {
  for (bool collapsed : {false, true}) {
    SCOPED_TRACE(collapsed ? "narrow" : "wide");
    // The window is empty in the first round and holds the wide column in the second.
    if (window().get_child()) window().remove();
    InboxColumn& view = column(collapsed, false);
    EXPECT_EQ(findByName(&view, "Thu gọn cột Hộp thư"), nullptr);
    EXPECT_EQ(findByName(&view, "Mở rộng cột Hộp thư"), nullptr);
    // Shows that the column was really built, so the two absent switches above mean something.
    EXPECT_NE(findByName(&view, "Tin nhắn"), nullptr);
  }
}

TEST_F(InboxColumnTest, UsageAboveTheCapFillsTheBar) {
  open();
  sql("INSERT OR REPLACE INTO settings (setting_key, setting_value) VALUES ('media.cap_bytes', '1024')");
  // 4096 + 1024 = 5120 bytes, shown as 5.0 KB against a cap of 1.0 KB. The plain ratio would be 5;
  // the gauge has to stop at 1.
  sql("INSERT INTO attachments (id, message_id, conversation_id, kind, local_bytes, thumb_bytes) VALUES "
      "('a1', 'm1', 'c1', 1, 4096, 1024)");
  InboxColumn& view = column(false);
  StorageGauge* gauge = nullptr;
  ASSERT_TRUE(waitFor([&] {
    gauge = dynamic_cast<StorageGauge*>(findByName(&view, "Đã dùng 5.0 KB trên 1.0 KB"));
    return gauge != nullptr;
  }));
  EXPECT_DOUBLE_EQ(gauge->fraction(), 1);
  // The gauge's name contains the cap, so after this change it must be looked up again under the
  // new text.
  sql("UPDATE settings SET setting_value = '0' WHERE setting_key = 'media.cap_bytes'");
  ASSERT_TRUE(waitFor([&] {
    gauge = dynamic_cast<StorageGauge*>(findByName(&view, "Đã dùng 5.0 KB trên 0 B"));
    return gauge != nullptr;
  }));
  EXPECT_DOUBLE_EQ(gauge->fraction(), 0) << "a cap of 0 leaves the bar empty";
}

// ---- The banner

// The connection flag as the test sets it.
const StateHolder<std::optional<bool>> testConnectedProvider{"testConnectedProvider", false};

// Unlike column(), banner() does not open an account: each test first calls open() with a fixed
// clock and its own answer for the connection.
class StaleBannerTest : public test::ShellWindowTest {
 protected:
  StaleBannerTest() : test::ShellWindowTest(700, 200) {}
  StaleDataBanner& banner(NavSection section) {
    auto* view = Gtk::make_managed<StaleDataBanner>(section);
    return showView(view);
  }
};

TEST_F(StaleBannerTest, OfflineWithACopyFromYesterdayShowsTheDate) {
  // The clock stands at 15 March, 10:00, so the text can be compared exactly. The connection is
  // read from a holder the test can change while the banner is showing.
  open(localMillis(2026, 3, 15, 10, 0),
       {overrideWith(session::serverConnectedProvider, [](Ref& ref) { return ref.watch(testConnectedProvider); })});
  StaleDataBanner& tasks = banner(NavSection::tasks);
  EXPECT_EQ(tasks.shownText(), std::nullopt);
  // The banner keeps its container when nothing is stale; only the content goes.
  auto* empty = dynamic_cast<Gtk::Container*>(tasks.get_child());
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->get_children().empty()) << "nothing shown while nothing is stale";

  // The key begins with "tasks.", one of the prefixes of the banner's section. The copy is from
  // the day before, so the text carries the date.
  server::staleReadRegistry().mark("tasks.list", localMillis(2026, 3, 14, 8, 7));
  settle();
  EXPECT_EQ(tasks.shownText(), std::optional<std::string>("Đang offline · bản lưu lúc 08:07 14/3"));
  EXPECT_NE(findByText(&tasks, "Đang offline · bản lưu lúc 08:07 14/3"), nullptr);
  screenshot("shell_stale_banner_offline");
  // Off the corner it floats in: whole, with room for its shadow.
  Gtk::Widget* pill = qv::test::findByName(&tasks, "Đang offline · bản lưu lúc 08:07 14/3");
  ASSERT_NE(pill, nullptr);
  int x = 0, y = 0;
  // Returns false when the two widgets share no window, in which case x and y would mean nothing.
  ASSERT_TRUE(pill->translate_coordinates(window(), 0, 0, x, y));
  EXPECT_GE(x, 0);
  // The gaps to the right and bottom edges must both be exactly the inset; together with x >= 0
  // the pill is neither cut off nor out of place.
  EXPECT_EQ(window().get_allocated_width() - (x + pill->get_allocated_width()), main_shell::kBannerInset);
  EXPECT_EQ(window().get_allocated_height() - (y + pill->get_allocated_height()), main_shell::kBannerInset);

  // Marking the same key again replaces its time. With a copy from today the date disappears, and
  // with the connection back the reason changes; one settle() covers both.
  server::staleReadRegistry().mark("tasks.list", localMillis(2026, 3, 15, 8, 7));
  fixture().scope->set(testConnectedProvider, true);
  settle();
  EXPECT_EQ(tasks.shownText(), std::optional<std::string>("Máy chủ chưa phản hồi · bản lưu lúc 08:07"));

  server::staleReadRegistry().clear("tasks.list");
  settle();
  EXPECT_EQ(tasks.shownText(), std::nullopt) << "a successful refetch removes the banner";
  EXPECT_EQ(findByText(&tasks, "Máy chủ chưa phản hồi · bản lưu lúc 08:07"), nullptr);
}

TEST_F(StaleBannerTest, TheOldestCopyOfTheSectionCountsAndChatsNeverShowIt) {
  open(localMillis(2026, 3, 15, 10, 0), {overrideWith(session::serverConnectedProvider, [](Ref&) {
         return std::optional<bool>();
       })});
  // From before this account's registry was made: cleared when it is.
  server::staleReadRegistry().mark("docs.old", localMillis(2026, 3, 15, 6, 0));
  StaleDataBanner& documents = banner(NavSection::documents);
  EXPECT_EQ(documents.shownText(), std::nullopt);

  // Documents covers "docs." and "mail.", so the older of 09:00 and 08:30 is shown. The 07:00
  // entry is older still but belongs to tasks.
  server::staleReadRegistry().mark("docs.tree", localMillis(2026, 3, 15, 9, 0));
  server::staleReadRegistry().mark("mail.messages", localMillis(2026, 3, 15, 8, 30));
  server::staleReadRegistry().mark("tasks.list", localMillis(2026, 3, 15, 7, 0));
  settle();
  EXPECT_EQ(documents.shownText(), std::optional<std::string>("Máy chủ chưa phản hồi · bản lưu lúc 08:30"))
      << "no connection answer yet counts as connected";
  window().remove();
  // Three entries are still marked, but chats has no key prefixes, so none of them concerns it.
  StaleDataBanner& chats = banner(NavSection::chats);
  EXPECT_EQ(chats.shownText(), std::nullopt);
}

}  // namespace
}  // namespace qv::shell

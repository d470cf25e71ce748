// The chats section in a real window at fixed widths: which panes show and how wide, where the
// info panel goes, the collapsed list's strip, and the one-pane flow of narrow windows.
#include <gtkmm/button.h>

#include "app/shell/shell_chat_area.h"
#include "app/shell/shell_conversation_strip.h"
#include "app/shell/shell_inbox_column.h"
#include "app/shell/shell_pane_layout.h"
#include "app/shell/shell_sections.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "tests/app/shell/shell_main_ui_support.h"

namespace qv::shell {
namespace {

using qv::test::findByName;
using test::mappedOfType;

// Tests put the area in the window, set its width with sizeTo, then ask which widgets are mapped
// and where. A pane that is built but hidden therefore counts as absent here.
class ChatAreaTest : public test::ShellUiTest {
 protected:
  ChatAreaLayout& showArea() { return showView(Gtk::make_managed<ChatAreaLayout>()); }

  // Width of the mapped inbox column, with 0 standing for no column. A second mapped column fails
  // the test without stopping it, and the first one's width is still returned.
  int columnWidth() {
    auto columns = mappedOfType<InboxColumn>(window());
    EXPECT_LE(columns.size(), 1u);
    return columns.empty() ? 0 : columns.front()->get_allocated_width();
  }
  // The one mapped widget of type W. Null means there are none or several, so a non-null result
  // also proves there is no duplicate, as there could be if an outgoing pane were still mapped
  // beside its replacement.
  template <class W>
  W* only() {
    auto found = mappedOfType<W>(window());
    return found.size() == 1 ? found.front() : nullptr;
  }
};

TEST_F(ChatAreaTest, EachWidthShowsItsPanesAtTheirWidths) {
  // Both are set before the area is built, so every width below has a conversation and an info
  // panel to place.
  scope().set(openConversationIdProvider, std::string("c1"));
  scope().set(infoPanelOpenProvider, true);
  ChatAreaLayout& area = showArea();

  enum class List { none, strip, panel };
  struct Case {
    int width;
    int column;
    List list;
    bool docked;  // the info panel beside the conversation, else over it
  } cases[] = {
      {559, 0, List::strip, false},     // no column below 560
      {700, 0, List::strip, false},     // the column hides before the list shrinks
      {1207, 228, List::panel, false},  // R = 978: the panel slides over the conversation
      {1320, 228, List::panel, true},   // R = 1091: docked
      {880, 60, List::panel, false},    // the narrow column keeps the list beside a conversation
  };
  // One area is resized through all the cases, so each case also checks the change from the width
  // before it, including the drop from 1320 to 880.
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    sizeTo(c.width);
    EXPECT_EQ(span(area).second, c.width);
    EXPECT_EQ(columnWidth(), c.column);
    // A shown pane uses one pixel more than its own width: a column of 228 puts the list at 229. A
    // hidden column uses nothing, so the list then starts at 0.
    const int columnUses = c.column ? c.column + 1 : 0;

    auto* panel = only<ConversationListPanel>();
    auto* strip = only<CollapsedConversationStrip>();
    int listUses = 0;
    if (c.list == List::panel) {
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(strip, nullptr);
      EXPECT_EQ(span(*panel), std::make_pair(columnUses, 310));
      EXPECT_TRUE(panel->hasCollapseAction());
      listUses = 311;
    } else {
      ASSERT_NE(strip, nullptr);
      EXPECT_EQ(panel, nullptr);
      EXPECT_EQ(span(*strip), std::make_pair(columnUses, 64));
      EXPECT_FALSE(strip->hasExpandAction());
      listUses = 65;
    }

    auto* conversation = only<ConversationView>();
    ASSERT_NE(conversation, nullptr);
    EXPECT_EQ(conversation->conversationId(), "c1");
    auto* info = only<ConversationInfoPanel>();
    ASSERT_NE(info, nullptr);
    // The panel has the same place docked or sliding over: at 1207 it starts at 867, at 1320 at
    // 980. What tells the two apart is the side panel around it and the width left to the
    // conversation.
    EXPECT_EQ(span(*info), std::make_pair(c.width - 340, 340)) << "the info panel ends at the right edge";
    EXPECT_EQ(only<ui::CollapsibleSidePanel>() != nullptr, c.docked);
    // A docked panel takes its width from the conversation and a sliding one does not. At 1320
    // that leaves 1320 - 229 - 311 - 341 = 439, starting at 540; at 1207 it leaves 1207 - 229 -
    // 311 = 667 from the same start, partly covered.
    const int conversationWidth = c.width - columnUses - listUses - (c.docked ? 341 : 0);
    EXPECT_EQ(span(*conversation), std::make_pair(columnUses + listUses, conversationWidth));
  }
}

TEST_F(ChatAreaTest, BelowFourHundredTwentyOnePaneAtATime) {
  showArea();
  sizeTo(419);
  EXPECT_EQ(columnWidth(), 0);
  // This pointer is used to the end of the test, so the steps below rely on one pane changing its
  // key, not on a new pane for each step.
  NarrowChatPane* pane = only<NarrowChatPane>();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->shownKey(), "list");
  auto* list = only<ConversationListPanel>();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->hasCollapseAction());

  // A tile opens its conversation, with a back action.
  // The stored rows have no titles; the second tile is c2's.
  std::vector<Gtk::Widget*> tiles;
  // Other widgets can carry the same accessible name as a tile, so the hover regions are picked
  // out. Taking index 1 relies on the search returning the tiles in list order.
  for (Gtk::Widget* named : qv::test::findAllByName(&window(), "Không rõ")) {
    if (dynamic_cast<ui::HoverRegion*>(named)) tiles.push_back(named);
  }
  ASSERT_EQ(tiles.size(), 3u);
  Gtk::Widget* tile = tiles[1];
  ASSERT_TRUE(qv::test::click(*tile));
  settle();
  EXPECT_EQ(scope().read(openConversationIdProvider), "c2");
  EXPECT_EQ(pane->shownKey(), "chat-c2");
  // The key has already changed by now, but the list may stay mapped for a while, so its absence
  // is waited for.
  ASSERT_TRUE(qv::test::waitUntil([&] { return only<ConversationListPanel>() == nullptr; }));

  // The info panel takes the whole pane, and closing it goes back to the conversation.
  Gtk::Widget* infoButton = findByName(&window(), "Thông tin hội thoại");
  ASSERT_NE(infoButton, nullptr);
  ASSERT_TRUE(qv::test::click(*infoButton));
  settle();
  EXPECT_EQ(pane->shownKey(), "panel");
  Gtk::Widget* closeInfo = nullptr;
  ASSERT_TRUE(qv::test::waitUntil([&] { return (closeInfo = findByName(&window(), "Đóng (Esc)")) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*closeInfo));
  settle();
  // Closing the panel clears its flag and leaves the open conversation alone, which is why the
  // pane returns to c2 and not to the list.
  EXPECT_FALSE(scope().read(infoPanelOpenProvider));
  EXPECT_EQ(pane->shownKey(), "chat-c2");

  // Back clears the selection and shows the list again.
  Gtk::Widget* back = nullptr;
  ASSERT_TRUE(qv::test::waitUntil([&] { return (back = findByName(&window(), "Quay lại")) != nullptr; }));
  ASSERT_TRUE(qv::test::click(*back));
  settle();
  EXPECT_EQ(scope().read(openConversationIdProvider), std::nullopt);
  EXPECT_EQ(pane->shownKey(), "list");
}

TEST_F(ChatAreaTest, ACollapsedListKeepsItsStripAndExpandsOnlyWhereTheListFits) {
  // Stored before the area is shown, because the flags are loaded once per account scope and a
  // later write to the database would not be picked up.
  storeSetting(kListCollapsedKey, "1");
  showArea();
  // Database answers come back in the order of the requests, so once this read returns, the flag
  // reads asked for earlier have been answered too. The key's value does not matter.
  storedSetting("test.barrier");  // the load has answered
  settle();
  ASSERT_TRUE(scope().read(chatPaneLayoutProvider).listCollapsed);

  // R = 639: the strip beside an open conversation, and nothing to expand it with; the flag stays.
  scope().set(openConversationIdProvider, std::string("c1"));
  sizeTo(700);
  auto* strip = only<CollapsedConversationStrip>();
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->hasExpandAction());
  EXPECT_EQ(findByName(&window(), "Mở rộng danh sách hội thoại"), nullptr);
  EXPECT_TRUE(scope().read(chatPaneLayoutProvider).listCollapsed);

  // R = 1091: the strip offers to expand, with nothing open too; doing so shows the list and
  // stores the flag.
  scope().set(openConversationIdProvider, std::nullopt);
  sizeTo(1320);
  // Looked up again because the resize may have replaced the strip found at 700.
  strip = only<CollapsedConversationStrip>();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->hasExpandAction());
  Gtk::Widget* expand = findByName(&window(), "Mở rộng danh sách hội thoại");
  ASSERT_NE(expand, nullptr);
  ASSERT_TRUE(qv::test::click(*expand));
  settle();
  EXPECT_FALSE(scope().read(chatPaneLayoutProvider).listCollapsed);
  ASSERT_NE(only<ConversationListPanel>(), nullptr);
  // The flag in the scope changes first and is then written, so this read, queued behind the
  // write, sees the new value.
  EXPECT_EQ(storedSetting(kListCollapsedKey), "0");

  // And the list collapses again from its own button.
  Gtk::Widget* collapse = findByName(&window(), "Thu gọn danh sách hội thoại");
  ASSERT_NE(collapse, nullptr);
  ASSERT_TRUE(qv::test::click(*collapse));
  settle();
  EXPECT_NE(only<CollapsedConversationStrip>(), nullptr);
  EXPECT_EQ(storedSetting(kListCollapsedKey), "1");
}

TEST_F(ChatAreaTest, WhereOnlyAStripFitsTheListTakesThePaneUntilAConversationOpens) {
  ChatAreaLayout& area = showArea();
  sizeTo(528);
  EXPECT_EQ(only<CollapsedConversationStrip>(), nullptr);
  auto* list = only<ConversationListPanel>();
  ASSERT_NE(list, nullptr);
  // With nothing open the list takes the full width instead of its usual 310.
  EXPECT_EQ(span(*list), span(area)) << "the list spans the pane, with no empty card beside it";
  EXPECT_FALSE(list->hasCollapseAction());
  EXPECT_EQ(only<EmptyConversationPane>(), nullptr);

  // A row opens its conversation beside the strip.
  std::vector<Gtk::Widget*> tiles;
  for (Gtk::Widget* named : qv::test::findAllByName(&window(), "Không rõ")) {
    if (dynamic_cast<ui::HoverRegion*>(named)) tiles.push_back(named);
  }
  ASSERT_EQ(tiles.size(), 3u);
  ASSERT_TRUE(qv::test::click(*tiles[1]));
  settle();
  EXPECT_EQ(scope().read(openConversationIdProvider), "c2");
  ASSERT_TRUE(qv::test::waitUntil([&] { return only<CollapsedConversationStrip>() != nullptr; }));
  // There is no column at this width, so the strip starts at 0.
  EXPECT_EQ(span(*only<CollapsedConversationStrip>()), std::make_pair(0, 64));
  auto* conversation = only<ConversationView>();
  ASSERT_NE(conversation, nullptr);
  EXPECT_EQ(conversation->conversationId(), "c2");

  // Closing it gives the pane back to the list.
  scope().set(openConversationIdProvider, std::nullopt);
  // The list can be missing or still narrow while the panes change, so presence and full span are
  // checked together, with the null test first.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    auto* whole = only<ConversationListPanel>();
    return whole && span(*whole) == span(area);
  }));
  EXPECT_EQ(only<CollapsedConversationStrip>(), nullptr);
}

TEST_F(ChatAreaTest, TheStoredSidebarFlagNarrowsTheColumnOnlyWhereItCouldBeWide) {
  storeSetting(kSidebarCollapsedKey, "1");
  showArea();
  storedSetting("test.barrier");
  settle();
  // Without the flag the column is 228 wide at 1320, so the 60 below comes from the stored value
  // and not from lack of room.
  sizeTo(1320);
  EXPECT_EQ(columnWidth(), 60);
  ASSERT_NE(only<ConversationListPanel>(), nullptr);
  toggleInboxSidebar(scope());
  settle();
  advance(400);
  EXPECT_EQ(columnWidth(), 228);
  EXPECT_EQ(storedSetting(kSidebarCollapsedKey), "0");
}

TEST_F(ChatAreaTest, TheSheetSlidesInFromTheRightAndStaysBuiltWhileShut) {
  scope().set(openConversationIdProvider, std::string("c1"));
  showArea();
  sizeTo(1207);
  EXPECT_EQ(only<ConversationInfoPanel>(), nullptr) << "shut and at rest, the sheet is not on screen";

  Gtk::Widget* infoButton = findByName(&window(), "Thông tin hội thoại");
  ASSERT_NE(infoButton, nullptr);
  ASSERT_TRUE(qv::test::click(*infoButton));
  settle();
  EXPECT_TRUE(scope().read(infoPanelOpenProvider));
  // Stops the slide partway: the left edge must have passed 1215 on its way to 867 without
  // reaching it. The further 200 brings it to rest.
  advance(90);
  ConversationInfoPanel* info = only<ConversationInfoPanel>();
  ASSERT_NE(info, nullptr);
  const int halfway = span(*info).first;
  EXPECT_GT(halfway, 1207 - 340) << "still on its way in";
  EXPECT_LT(halfway, 1207 + 8);
  advance(200);
  EXPECT_EQ(span(*info), std::make_pair(1207 - 340, 340));
  // The pointer comparison further down would mean little if the panel had been destroyed and a
  // new one built at the same address; the guard rules that out.
  WidgetGuard kept(*info);

  scope().set(infoPanelOpenProvider, false);
  settle();
  advance(300);
  EXPECT_EQ(only<ConversationInfoPanel>(), nullptr);
  EXPECT_TRUE(kept.alive()) << "the panel stays built while shut";

  scope().set(infoPanelOpenProvider, true);
  settle();
  advance(300);
  EXPECT_EQ(only<ConversationInfoPanel>(), info) << "opening again only moves it";
  EXPECT_EQ(span(*info).first, 1207 - 340);
}

TEST_F(ChatAreaTest, StorageKeepsTheColumnAndReplacesOnlyTheContent) {
  showArea();
  sizeTo(1207);
  auto columns = mappedOfType<InboxColumn>(window());
  ASSERT_EQ(columns.size(), 1u);
  InboxColumn* column = columns.front();
  ASSERT_NE(only<ConversationListPanel>(), nullptr);

  scope().set(currentSectionProvider, core::NavSection::storage);
  settle();
  ASSERT_NE(only<LocalDataPage>(), nullptr);
  EXPECT_EQ(only<ConversationListPanel>(), nullptr);
  // Comparing the whole list with the one saved pointer checks both that the column was not
  // rebuilt and that no second one is shown.
  EXPECT_EQ(mappedOfType<InboxColumn>(window()), std::vector<InboxColumn*>{column}) << "the same column";
  // The page takes all that the column leaves: it starts at 228 + 1 = 229 and is 978 wide.
  EXPECT_EQ(span(*only<LocalDataPage>()), std::make_pair(229, 1207 - 229));

  scope().set(currentSectionProvider, core::NavSection::chats);
  settle();
  EXPECT_EQ(only<LocalDataPage>(), nullptr);
  EXPECT_NE(only<ConversationListPanel>(), nullptr);
  EXPECT_EQ(mappedOfType<InboxColumn>(window()), std::vector<InboxColumn*>{column});
}

TEST_F(ChatAreaTest, WithNothingOpenThePaneNamesTheShortcutsThatOpenAConversation) {
  showArea();
  sizeTo(1320);
  auto* empty = only<EmptyConversationPane>();
  ASSERT_NE(empty, nullptr);
  // The search starts at the empty pane, so the same text elsewhere in the window would not
  // satisfy it.
  for (const char* hint : {"Ctrl K Tìm kiếm", "Alt ↑↓ Chuyển hội thoại", "Ctrl 1–9 Hội thoại đã ghim"}) {
    EXPECT_NE(findByName(empty, hint), nullptr) << hint;
  }
}

}  // namespace
}  // namespace qv::shell

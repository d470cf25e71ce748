// The conversation list panel over a real account in a real window: the rows a tab lists and
// their order, the preview line, rows that keep their widgets when another row changes, and the
// entries of a group's menu.
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#include "app/chat/conversations/conversations_avatars.h"
#include "app/chat/conversations/conversations_header_row.h"
#include "app/chat/conversations/conversations_holders.h"
#include "app/chat/conversations/conversations_list_panel.h"
#include "app/chat/conversations/conversations_menu.h"
#include "app/chat/conversations/conversations_sync_dialog.h"
#include "app/chat/conversations/conversations_sync_progress.h"
#include "app/chat/conversations/conversations_tile.h"
#include "app/ui_kit/ui_kit_assets.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_brand_logo.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_errors.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/chat/conversations/conversations_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::chat {
namespace {

using core::ConversationFilter;
using qv::test::findByText;

// The UI kit's assets folder for one test, given back after it.
class AssetsFolderFor {
 public:
  // before_ is initialised before the constructor's body runs, so it holds the folder in use until
  // now; reading it after setAssetsFolder would save the test's own folder and the destructor
  // would give nothing back.
  explicit AssetsFolderFor(std::string folder) : before_(ui::assetsFolder()) { ui::setAssetsFolder(std::move(folder)); }
  // Runs however the test leaves its scope, also when a failed ASSERT_ returns early, so the
  // folder does not leak into the next test.
  ~AssetsFolderFor() { ui::setAssetsFolder(before_); }

 private:
  std::string before_;
};

// The logo below root, shown or not.
ui::BrandLogo* logoIn(Gtk::Widget& root) {
  // The root may be the logo itself, so it is checked before its children; a widget that is
  // neither a logo nor a container ends the search with nullptr.
  if (auto* logo = dynamic_cast<ui::BrandLogo*>(&root)) return logo;
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (!container) return nullptr;
  ui::BrandLogo* found = nullptr;
  // forall also visits a container's internal children and does not ask whether a child is
  // visible, so a hidden logo is found as well. It cannot be stopped halfway; the check on found
  // keeps the first logo in depth-first order.
  container->forall([&](Gtk::Widget& child) {
    if (!found) found = logoIn(child);
  });
  return found;
}

// The window, the stored rows and the waiting helpers the panel tests share. A test that writes to
// the account calls open() before its first sql(). Rows may be stored before or after the panel is
// shown, since the panel follows the database; the tests that depend on an order wait for it with
// shows().
class ConversationListPanelTest : public shell::test::ShellWindowTest {
 protected:
  ConversationListPanelTest() : shell::test::ShellWindowTest(360, 640) {}

  // The host is a managed widget, so the container it is put into owns it. The reference is good
  // only while that view stays in the window.
  ConversationListPanel& showPanel() {
    auto& frame = showView(Gtk::make_managed<test::PanelHost>(true));
    return *frame.panel;
  }
  // The ids the list's tiles show, top to bottom.
  std::vector<std::string> shownIds(ConversationListPanel& panel) {
    // Only rows that have a widget now are read, so a row far outside the viewport is missing from
    // the result. The comparisons with a whole list work because five rows fit in the window.
    // Without a list, as while the panel shows something else in its place, the result is empty
    // and a waiting caller just asks again.
    std::vector<std::string> ids;
    VirtualList* list = panel.body().list();
    if (!list) return ids;
    for (std::size_t i : list->rowsWithWidgets()) {
      // The cast is unchecked: it relies on each row widget of this list being a ConversationTile.
      ids.push_back(static_cast<ConversationTile*>(list->widgetFor(i))->row().id);
    }
    return ids;
  }
  // Last messages 2, 30, 90 minutes, 5 hours and 3 days before the clock's 10:45.
  void storeRows() {
    // The fixed time makes the ages exact. ago(30) is now minus 1,800,000 ms, so b1's last message
    // is from 10:15, and 3 * 24 * 60 = 4320 minutes puts b3 on 12 March. The five values are bound
    // by position, in the order the rows are written: d1, b1, b2, g1, b3. By time b2 would come
    // third; its pinned_at of 100 is what lifts it to the top.
    const std::int64_t now = shell::test::localMillis(2026, 3, 15, 10, 45);
    const auto ago = [now](std::int64_t minutes) { return db::DbValue(std::int64_t{now - minutes * 60000}); };
    sql("INSERT INTO conversations (id, type, title, last_msg_at, pinned_at, last_msg_preview, last_msg_sender, draft, "
        "member_count) VALUES ('d1', 0, 'Lan Anh', ?, NULL, 'Chào bạn', 'u2', NULL, 2), "
        "('b1', 2, 'Khách Minh', ?, NULL, 'Giá bao nhiêu?', 'ext:9', NULL, 2), "
        "('b2', 2, 'Khách Hoa', ?, 100, 'Cảm ơn', 'ext:8', 'Để em kiểm tra', 2), "
        "('g1', 1, 'Nhóm bán hàng', ?, NULL, 'Họp lúc 3 giờ', 'u3', NULL, 5), "
        "('b3', 2, 'Khách Tùng', ?, NULL, 'Ok', 'ext:7', NULL, 2)",
        {ago(2), ago(30), ago(90), ago(300), ago(3 * 24 * 60)});
    sql("UPDATE conversations SET unread_count = 3 WHERE id = 'b1'");
    // The sender of g1's last message needs a name here, because the group's preview line is
    // prefixed with it.
    sql("INSERT INTO users (id, name) VALUES ('u3', 'Trần Văn Bình')");
  }
  // Opens the filter sheet of the panel's header and waits until it is drawn.
  void openFilterSheet(ConversationListPanel& panel) {
    // The helper returns void because ASSERT_ needs that. A failed ASSERT_ leaves only this
    // helper, and the calling test runs on with its next line.
    ConversationFilterButton* filter = test::filterButtonOf(panel);
    ASSERT_NE(filter, nullptr);
    filter->toggle();
    // The menu exists only after the toggle has been handled, so each try checks it for null
    // before searching it for text.
    ASSERT_TRUE(waitFor([&] { return filter->menu() && findByText(filter->menu(), "Đang xem tất cả") != nullptr; }));
    qv::test::waitForFrame(*filter->menu());
    settle();
  }
  bool shows(ConversationListPanel& panel, const std::vector<std::string>& ids) {
    // Compares ids and order together, and polls because a commit reaches the list through a
    // watched query some time later. The result is returned so that a test can stop with
    // ASSERT_TRUE where later steps need the rows, or go on with EXPECT_TRUE; the failure message
    // prints the order that was there instead.
    const bool shown = waitFor([&] { return shownIds(panel) == ids; });
    if (!shown) ADD_FAILURE() << "shown: " << ::testing::PrintToString(shownIds(panel));
    return shown;
  }
};

TEST_F(ConversationListPanelTest, TheCustomersTabListsOnlyCustomerRowsPinnedFirst) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  // b2 leads because it is pinned; the others follow from the newest message to the oldest: 2
  // minutes, 30 minutes, 5 hours, 3 days.
  EXPECT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
  // The filter is set through its provider and not by clicking the sheet, so this checks how the
  // list and the header follow the filter. Only the rows of type 2 remain, in the same relative
  // order.
  fixture().scope->set(conversationFilterProvider, ConversationFilter::customers);
  EXPECT_TRUE(shows(panel, {"b2", "b1", "b3"}));
  // The checks below look once and do not wait. Settling first makes a missing title mean that the
  // row is gone, and not that a redraw is still pending.
  settle();
  for (const char* title : {"Khách Hoa", "Khách Minh", "Khách Tùng"}) EXPECT_NE(findByText(&panel, title), nullptr) << title;
  for (const char* title : {"Lan Anh", "Nhóm bán hàng"}) EXPECT_EQ(findByText(&panel, title), nullptr) << title;
  EXPECT_NE(findByText(&panel, "Khách hàng"), nullptr);
  // This narrow a list keeps the title whole by offering show all from the header's menu.
  std::vector<std::string> moved;
  // The line is looked up again on each try because the header may be built anew when the filter
  // changes. moved lives outside the lambda so that a failure can print the last texts seen.
  EXPECT_TRUE(waitFor([&] {
    auto* line = test::findWidget<OverflowLine>(&panel);
    moved = line ? line->movedTexts() : std::vector<std::string>{};
    return std::find(moved.begin(), moved.end(), "Xem tất cả") != moved.end();
  })) << ::testing::PrintToString(moved);
  // Opened only so that the screenshot shows the list and the filter sheet together.
  openFilterSheet(panel);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-list-light"));
}

TEST_F(ConversationListPanelTest, PreviewsShowDraftsAndSenderPrefixes) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
  // A draft wins over the last message; a group names the sender by the last word of the name;
  // a direct conversation has no prefix.
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Bản nháp: ") != nullptr; }));
  EXPECT_NE(findByText(&panel, "Để em kiểm tra"), nullptr);
  // The sender is u3, stored as "Trần Văn Bình", so the prefix is "Bình: ". The name comes from
  // the users table and not from the row itself, which is why this waits.
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Bình: Họp lúc 3 giờ") != nullptr; }));
  EXPECT_NE(findByText(&panel, "Chào bạn"), nullptr);
}

TEST_F(ConversationListPanelTest, TimeLabelsAgeWhenTheMinuteTurns) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
  ASSERT_TRUE(waitFor([&] { return findByText(&panel, "2 phút") != nullptr; }));
  // Nothing is written to the database here: only the test's clock moves. d1's message was 2
  // minutes old, so one step must turn its label to 3 minutes by the clock alone.
  clock_->advance(kMinuteClockStepMs);
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "3 phút") != nullptr; }));
  // No other stored row is 2 minutes old, so any such label left would be d1's old one.
  EXPECT_EQ(findByText(&panel, "2 phút"), nullptr);
}

TEST_F(ConversationListPanelTest, AGroupMosaicShowsOtherMembersWithPicturesFirst) {
  open();
  storeRows();
  sql("INSERT INTO users (id, name, avatar_path) VALUES ('1', 'Người dùng thử', '/tmp/self.png'), "
      "('u4', 'An', NULL), ('u5', 'Bảo', '/tmp/u5.png'), ('u6', 'Chi', NULL), ('u7', 'Dũng', '/tmp/u7.png')");
  // Six members: the signed-in user '1' and five others. Of those five, u5 and u7 have a picture;
  // u3, stored by storeRows, u4 and u6 have none.
  sql("INSERT INTO members (conversation_id, user_id, role) VALUES ('g1', '1', 0), ('g1', 'u3', 0), "
      "('g1', 'u4', 0), ('g1', 'u5', 0), ('g1', 'u6', 0), ('g1', 'u7', 0)");
  Scope& scope = *fixture().scope;
  // Reads the provider afresh on each call and marks a member that has a picture with a trailing
  // star, so that one string carries both facts the test compares.
  const auto members = [&] {
    std::vector<std::string> names;
    for (const AvatarMember& member : scope.read(groupAvatarMembersProvider("g1"))) {
      names.push_back(member.name.value_or("") + (member.avatarPath ? "*" : ""));
    }
    return names;
  };
  // Four of the five others: the two with pictures, then two without; never the signed-in user.
  ASSERT_TRUE(waitFor([&] { return members().size() == 4; })) << ::testing::PrintToString(members());
  const std::vector<std::string> shown = members();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Checked as an equivalence, so it fails both when a member without a picture is among the
    // first two and when one with a picture comes later.
    EXPECT_EQ(shown[i].ends_with("*"), i < 2) << shown[i];
    // The signed-in user was stored with a picture, so an entry for that user would carry the
    // star.
    EXPECT_NE(shown[i], "Người dùng thử*");
  }
}

TEST_F(ConversationListPanelTest, TwoPeopleWithTheSameInitialsHaveFacesOfDifferentColours) {
  open();
  const std::int64_t now = shell::test::localMillis(2026, 3, 15, 10, 45);
  // The second row is one minute older, which fixes the order of the two tiles and so which face
  // is faces[0].
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES "
      "('h1', 0, 'Thu Hà', ?, 2), ('h2', 0, 'Thanh Hải', ?, 2)",
      {db::DbValue(now), db::DbValue(now - 60000)});
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"h1", "h2"}));
  VirtualList* list = panel.body().list();
  ASSERT_NE(list, nullptr);
  std::vector<ui::UserAvatar*> faces;
  for (std::size_t i : list->rowsWithWidgets()) faces.push_back(test::findWidget<ui::UserAvatar>(list->widgetFor(i)));
  ASSERT_EQ(faces.size(), 2u);
  ASSERT_TRUE(faces[0] && faces[1]);
  // A precondition of the test: both names give the same initials. With different letters the
  // faces could be told apart without their colours.
  EXPECT_EQ(ui::avatarInitials(std::string("Thu Hà")), ui::avatarInitials(std::string("Thanh Hải")));
  // A pixel can be read only from a face that has been drawn, so the test waits for the frame of
  // the lower one and then for the rest to settle.
  qv::test::waitForFrame(*faces[1]);
  settle();
  // Left of the initials, inside the disc: the face's own colour.
  const auto colourOf = [](ui::UserAvatar& face) {
    return qv::test::pixelAt(face, face.get_allocated_width() / 6, face.get_allocated_height() / 2);
  };
  const std::array<int, 3> first = colourOf(*faces[0]), second = colourOf(*faces[1]);
  // A channel is never negative, so -1 stands for a pixel that could not be read. Without this
  // check a failed read could count as a colour difference.
  ASSERT_NE(first[0], -1);
  int apart = 0;
  // The distance is the largest difference in one channel. For (200, 80, 40) and (190, 130, 40)
  // the differences are 10, 50 and 0, so apart is 50 and passes the limit of 40.
  for (int k = 0; k < 3; ++k) apart = std::max(apart, std::abs(first[k] - second[k]));
  EXPECT_GT(apart, 40) << "two \"TH\" faces read as two people";
}

TEST_F(ConversationListPanelTest, AGroupMosaicColoursTwoNamesakesByTheirIds) {
  open();
  // Two members called alike: by the name their faces would share a colour, by the id they differ.
  const std::string first = "u-ha-1", second = "u-ha-2";
  // The test needs two ids whose palette colours differ. If the palette or the choice from it
  // changes and these two fall together, the test stops here, and other ids have to be picked.
  ASSERT_NE(ui::avatarPaletteColor(first).colour, ui::avatarPaletteColor(second).colour);
  // As the only row it needs no realistic time; 1 is enough for a last message that is not null.
  sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('g9', 1, 'Nhóm Hà', 1, 3)");
  sql("INSERT INTO users (id, name) VALUES ('1', 'Người dùng thử'), (?, 'Hà'), (?, 'Hà')", {first, second});
  sql("INSERT INTO members (conversation_id, user_id, role) VALUES ('g9', '1', 0), ('g9', ?, 0), ('g9', ?, 0)",
      {first, second});
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"g9"}));
  ui::GroupAvatar* mosaic = nullptr;
  ASSERT_TRUE(waitFor([&] {
    VirtualList* list = panel.body().list();
    // front() on an empty vector is undefined, so a list that has not built its row yet gives
    // nullptr and another try.
    mosaic = list && !list->rowsWithWidgets().empty()
                 ? test::findWidget<ui::GroupAvatar>(list->widgetFor(list->rowsWithWidgets().front()))
                 : nullptr;
    // The mosaic can be on screen before its members have been read. Waiting until the provider
    // holds both others keeps the pixels below from being taken from an unfinished mosaic.
    return mosaic && mosaic->get_visible() && fixture().scope->read(groupAvatarMembersProvider("g9")).size() == 2;
  }));
  qv::test::waitForFrame(*mosaic);
  settle();
  // Two faces, top left and bottom right, each 66 % of the side: a point left of each one's initials.
  const double side = mosaic->get_allocated_width(), face = 0.66 * side, offset = side - face;
  const std::array<int, 3> top = qv::test::pixelAt(*mosaic, int(face / 6), int(face / 2));
  const std::array<int, 3> bottom = qv::test::pixelAt(*mosaic, int(offset + face / 6), int(offset + face / 2));
  ASSERT_NE(top[0], -1);
  int apart = 0;
  for (int k = 0; k < 3; ++k) apart = std::max(apart, std::abs(top[k] - bottom[k]));
  EXPECT_GT(apart, 40) << "the two \"H\" faces of the mosaic read as two people";
}

TEST_F(ConversationListPanelTest, AChangedRowUpdatesWhileTheOthersKeepTheirWidgets) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
  // Taken before the update so that the pointer can be compared afterwards. The same text alone
  // would not tell a kept label from a new one.
  Gtk::Widget* otherTitle = findByText(&panel, "Khách Tùng");
  ASSERT_NE(otherTitle, nullptr);
  sql("UPDATE conversations SET title = 'Lan Anh (mới)' WHERE id = 'd1'");
  ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Lan Anh (mới)") != nullptr; }));
  EXPECT_EQ(findByText(&panel, "Khách Tùng"), otherTitle) << "an unchanged row is not built again";
}

// A recycled tile is selected exactly while it shows the open conversation: after a rebind to or
// from it, and after the open conversation changes under it.
TEST_F(ConversationListPanelTest, ATileIsSelectedWhileItShowsTheOpenConversationAcrossRebinds) {
  open();
  const auto row = [](const std::string& id) {
    store::ConversationRow made;
    made.id = id;
    made.title = "Hội thoại " + id;
    return made;
  };
  // The tile stands alone here, without a list, so setRow below plays the part of the list handing
  // a recycled tile another row.
  auto& tile = showView(Gtk::make_managed<ConversationTile>(row("a")));
  ui::FillBox* fill = nullptr;
  // A named std::function, because the lambda has to call itself for the children.
  std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& at) {
    if (auto* box = dynamic_cast<ui::FillBox*>(&at)) fill = box;
    if (auto* container = dynamic_cast<Gtk::Container*>(&at); container && !fill) container->forall(find);
  };
  find(tile);
  ASSERT_NE(fill, nullptr);
  // Read from the palette at the tile, so the comparison follows the theme in force and not a
  // colour written into the test.
  const ui::AppColor selected = ui::AppPalette::of(tile).selectedFill;
  struct Case {
    std::optional<std::string> open;
    std::string bound;
    bool selected;
  };
  // The steps build on each other, each starting from the state the one before left. With b open,
  // the tile is bound to a, to b and back to a. Then a opens under a tile already bound to it,
  // then nothing is open, and last the open conversation and the row both change to c in one step.
  const std::vector<Case> cases = {
      {"b", "a", false}, {"b", "b", true}, {"b", "a", false}, {"a", "a", true}, {std::nullopt, "a", false},
      {"c", "c", true},
  };
  for (const Case& step : cases) {
    fixture().scope->set(openConversationIdProvider, step.open);
    // Rebuilds the views the new open id has marked before the row changes, so the tile first
    // meets that id while it still shows the previous row. Without this both changes would reach
    // it together, and the case of a change under a bound tile would not be tested.
    View::rebuildDirtyViews();
    tile.setRow(row(step.bound));
    clock_->advance(1000);  // past the fill's run
    const std::string when = "open " + step.open.value_or("(none)") + ", bound " + step.bound;
    // A fill still running shows a colour in between, so the colour counts only once it has
    // stopped. Comparing the two booleans covers both directions: the selected colour where it is
    // expected, and any other where it is not.
    EXPECT_TRUE(waitFor([&] { return !fill->running() && (fill->shownFill() == selected) == step.selected; })) << when;
    EXPECT_EQ(tile.row().id, step.bound) << when;
  }
}

// A new message moves its conversation to the top: every row keeps its tile and what the tile
// shows, and the rows that did not change are not built again.
TEST_F(ConversationListPanelTest, ANewMessageMovesItsRowUpWhileEveryTileKeepsItsPieces) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
  VirtualList* list = panel.body().list();
  std::map<std::string, Gtk::Widget*> tiles;
  // Keyed by id and not by position, since the positions are what the new message changes.
  for (std::size_t i : list->rowsWithWidgets()) tiles[static_cast<ConversationTile*>(list->widgetFor(i))->row().id] = list->widgetFor(i);
  Gtk::Widget* unchangedTitle = findByText(&panel, "Lan Anh");
  ASSERT_NE(unchangedTitle, nullptr);

  const std::int64_t now = shell::test::localMillis(2026, 3, 15, 10, 45);
  // b3 goes from the oldest row to the newest, so it passes d1, b1 and g1 but stays under b2,
  // which is pinned.
  sql("UPDATE conversations SET last_msg_at = ?, last_msg_preview = 'Mới nhất' WHERE id = 'b3'", {now});
  ASSERT_TRUE(shows(panel, {"b2", "b3", "d1", "b1", "g1"}));
  for (std::size_t i : list->rowsWithWidgets()) {
    const std::string& id = static_cast<ConversationTile*>(list->widgetFor(i))->row().id;
    // A tile must travel with its conversation. Had the tiles stayed in place and been given other
    // rows, the order shown would be the same but the pointers would differ here.
    EXPECT_EQ(list->widgetFor(i), tiles[id]) << id << " kept its tile";
  }
  EXPECT_EQ(findByText(&panel, "Lan Anh"), unchangedTitle) << "an unchanged row is not built again";
  EXPECT_NE(findByText(&panel, "Mới nhất"), nullptr);
}

// Group rows follow their members through the list's mosaic; once scrolled away they follow
// nothing, so a commit costs no more after a long scroll than before it.
TEST_F(ConversationListPanelTest, RowsScrolledAwayRunNoQueryAtACommit) {
  open();
  constexpr int kGroups = 60;
  for (int i = 0; i < kGroups; ++i) {
    const std::string id = "g" + std::to_string(i);
    // The times step back one minute per group, so g0 is at the top and g59 at the end.
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES (?, 1, ?, ?, 3)",
        {id, "Nhóm " + std::to_string(i), std::int64_t{1'700'000'000'000} - i * 60'000});
    sql("INSERT INTO members (conversation_id, user_id, role) VALUES (?, 'u3', 0)", {id});
  }
  sql("INSERT INTO users (id, name) VALUES ('u3', 'Trần Văn Bình')");
  ConversationListPanel& panel = showPanel();
  VirtualList* list = panel.body().list();
  ASSERT_TRUE(waitFor([&] { return list && !list->rowsWithWidgets().empty(); }));
  // The watched queries a commit to the members runs, counted once the worker ran them all.
  const auto queriesOfACommit = [&] {
    // Finishes what earlier steps left pending, so that the difference returned holds the runs
    // this commit caused and not those of the scrolling or of the first build.
    settle();
    qv::test::drainContext();
    const std::uint64_t before = fixture().database().client().watchRuns();
    // The role flips between 0 and 1, so each call writes a changed value for all 60 rows and can
    // be repeated.
    sql("UPDATE members SET role = (role + 1) % 2 WHERE user_id = 'u3'");
    // A read queued after the commit is answered once the watches it woke have run.
    rows("SELECT 1");
    return fixture().database().client().watchRuns() - before;
  };
  const std::uint64_t atTheTop = queriesOfACommit();
  // The later count is only worth comparing if rows on screen do run queries; at zero the test
  // would say nothing about rows that were scrolled away.
  ASSERT_GT(atTheTop, 0u) << "the rows on screen follow their members";
  // Goes down in steps of 300 pixels, settling after each, so that the rows on the way are built
  // and start to follow their members. One jump to the end would skip them. Twelve steps bound the
  // loop, and the assertion after it tells whether the end was reached.
  for (int step = 0; step < 12 && !list->isAtEnd(); ++step) {
    list->verticalAdjustment()->set_value(list->verticalAdjustment()->get_value() + 300);
    settle();
  }
  ASSERT_TRUE(list->isAtEnd());
  // Back to the top, so that the second count is taken with the same groups on screen as the
  // first.
  list->verticalAdjustment()->set_value(0);
  // Only the rows near the viewport follow anything: about a screen of them, not all 60 shown once.
  EXPECT_LT(queriesOfACommit(), atTheTop + kGroups / 4);
}

TEST_F(ConversationListPanelTest, AGroupMenuListsItsEntriesInOrder) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
  struct Case {
    std::string id;
    std::vector<std::string> entries;
  };
  // The two rows differ in both things that shape the menu here: g1 is a group and not pinned, so
  // it offers pinning and leaving; b2 is pinned and no group, so its first entry unpins and the
  // one for leaving is absent.
  const std::vector<Case> cases = {
      {"g1", {"Ghim hội thoại", "Phân loại", "Đánh dấu chưa đọc", "Tắt thông báo", "Ẩn trò chuyện", "Xoá hội thoại",
              "Rời nhóm"}},
      {"b2", {"Bỏ ghim", "Phân loại", "Đánh dấu chưa đọc", "Tắt thông báo", "Ẩn trò chuyện", "Xoá hội thoại"}},
  };
  VirtualList* list = panel.body().list();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ConversationTile* tile = nullptr;
    for (std::size_t i : list->rowsWithWidgets()) {
      auto* candidate = static_cast<ConversationTile*>(list->widgetFor(i));
      if (candidate->row().id == c.id) tile = candidate;
    }
    ASSERT_NE(tile, nullptr);
    // Built directly from the tile and not popped up, so no click or pointer grab is involved.
    Gtk::Menu* menu = buildConversationMenu(*tile, tile->row());
    std::vector<std::string> names;
    for (Gtk::Widget* item : menu->get_children()) {
      const std::string name = qv::test::accessibleName(*item);
      // Children without an accessible name are skipped, so only named entries count for the
      // order.
      if (!name.empty()) names.push_back(name);
    }
    EXPECT_EQ(names, c.entries);
    // The menu was never popped up and the test is done with it, so it is destroyed here before
    // the next case builds its own.
    gtk_widget_destroy(GTK_WIDGET(menu->gobj()));
  }
}

// The entry of the menu of a shown row with this accessible name.
Gtk::MenuItem* menuEntry(ConversationListPanel& panel, const std::string& id, const std::string& name) {
  VirtualList* list = panel.body().list();
  for (std::size_t i : list->rowsWithWidgets()) {
    auto* tile = static_cast<ConversationTile*>(list->widgetFor(i));
    if (tile->row().id != id) continue;
    // The menu is not destroyed here: the entry returned belongs to it, and the caller activates
    // that entry afterwards.
    Gtk::Menu* menu = buildConversationMenu(*tile, tile->row());
    for (Gtk::Widget* item : menu->get_children()) {
      if (qv::test::accessibleName(*item) == name) return dynamic_cast<Gtk::MenuItem*>(item);
    }
  }
  return nullptr;
}

TEST_F(ConversationListPanelTest, PinningAndHidingFromTheMenuChangeTheListAndHidingCanBeUndone) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));

  Gtk::MenuItem* pin = menuEntry(panel, "b3", "Ghim hội thoại");
  ASSERT_NE(pin, nullptr);
  pin->activate();
  // b3 goes above b2 although both are pinned: b2's pinned_at is only 100, so the newer pin comes
  // first.
  EXPECT_TRUE(shows(panel, {"b3", "b2", "d1", "b1", "g1"}));

  // Opened first, so that hiding it also has to close it; with another conversation open that
  // would not be tested.
  fixture().scope->set(openConversationIdProvider, std::optional<std::string>("d1"));
  Gtk::MenuItem* hide = menuEntry(panel, "d1", "Ẩn trò chuyện");
  ASSERT_NE(hide, nullptr);
  hide->activate();
  EXPECT_TRUE(shows(panel, {"b3", "b2", "b1", "g1"}));
  EXPECT_EQ(fixture().scope->read(openConversationIdProvider), std::nullopt) << "the hidden conversation closes";
  const std::string note = "Đã ẩn \"Lan Anh\" — hiện lại khi có tin mới, tìm kiếm vẫn thấy.";
  Gtk::Widget* bar = nullptr;
  ASSERT_TRUE(waitFor([&] { return (bar = qv::test::findByName(&panel, note)) != nullptr; }));
  // Searched inside the note's bar and not in the whole panel, so that the click lands on this
  // note's own action.
  Gtk::Widget* undo = findByText(bar, "Hoàn tác");
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(qv::test::click(*undo));
  // d1 returns to the place its time gives it, under the two pinned rows and above b1, and not to
  // the top.
  EXPECT_TRUE(shows(panel, {"b3", "b2", "d1", "b1", "g1"}));
}

// The widget of type W under root whose label reads text, or none.
Gtk::Label* labelReading(Gtk::Widget* root, const std::string& text) {
  // Gives nullptr both when nothing reads text and when the widget found is no label; a
  // dynamic_cast of nullptr is nullptr.
  return dynamic_cast<Gtk::Label*>(findByText(root, text));
}

// Pango reports a cut only for the layout at its present width, so the label must have been laid
// out; the tests wait for a frame before they ask.
bool cutShort(Gtk::Label& label) { return pango_layout_is_ellipsized(label.get_layout()->gobj()); }

TEST_F(ConversationListPanelTest, AFailedReadOfTheListShowsItsErrorInPlaceOfTheRows) {
  open();
  // Renamed before the panel is shown, so already its first read finds no such table and fails.
  sql("ALTER TABLE conversations RENAME TO conversations_away");
  ConversationListPanel& panel = showPanel();
  Gtk::Widget* shown = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Widget* label : qv::test::findAllByRole(&panel, ATK_ROLE_LABEL)) {
      const std::string text = qv::test::accessibleName(*label);
      // The text must start with the prefix and go on after it, so an error line without any
      // detail does not pass.
      if (text.rfind("Lỗi đọc dữ liệu: ", 0) == 0 && text.size() > std::string("Lỗi đọc dữ liệu: ").size()) {
        shown = label;
      }
    }
    return shown != nullptr;
  }));
  EXPECT_TRUE(shown->get_mapped());
  EXPECT_NE(test::filterButtonOf(panel), nullptr) << "the header stays usable";
  // The same panel has to recover by itself: it is not shown again, only the table returns and
  // rows are stored.
  sql("ALTER TABLE conversations_away RENAME TO conversations");
  storeRows();
  EXPECT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
}

TEST_F(ConversationListPanelTest, ARowWithoutNameOrTimeShowsUnknownAndNoDate) {
  open();
  // One row has the time 0 and the other NULL. Both must count as no time; formatted as a date, 0
  // would give the first day of 1970, which the texts below would catch.
  sql("INSERT INTO conversations (id, type, title, last_msg_at, last_msg_preview) VALUES ('n1', 0, NULL, 0, 'Xin chào'), "
      "('n2', 0, NULL, NULL, 'Alo')");
  ConversationListPanel& panel = showPanel();
  // Waits for the number of rows and not for an order, since neither row has a time to sort by.
  ASSERT_TRUE(waitFor([&] { return shownIds(panel).size() == 2; }));
  settle();
  EXPECT_EQ(qv::test::findAllByText(&panel, "Không rõ").size(), 2u);
  for (const char* never : {"(Không tên)", "01/01/70", "01/01"}) EXPECT_EQ(findByText(&panel, never), nullptr) << never;
}

// Where a widget sits in root, and its size.
Gdk::Rectangle placeIn(Gtk::Widget& root, Gtk::Widget& widget) {
  // The place is relative to root and not to the window, so two readings agree even if the whole
  // row has moved in the list.
  int x = 0, y = 0;
  widget.translate_coordinates(root, 0, 0, x, y);
  return Gdk::Rectangle(x, y, widget.get_allocated_width(), widget.get_allocated_height());
}

// Written as text, such as "12,8 40x16", so that places can be compared as strings and a failed
// comparison shows both.
std::string describe(const Gdk::Rectangle& r) {
  return std::to_string(r.get_x()) + "," + std::to_string(r.get_y()) + " " + std::to_string(r.get_width()) + "x" +
         std::to_string(r.get_height());
}

// Each shown widget at or under root by its path of child positions (the same after a rebuild
// that makes the same tree), with where it sits.
void collectPlaces(Gtk::Widget& root, Gtk::Widget& widget, const std::string& path,
                   std::map<std::string, std::string>& places) {
  // A hidden widget is left out together with everything below it.
  if (!widget.get_mapped()) return;
  places[path] = describe(placeIn(root, widget));
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    // Each child takes a number, hidden ones too, so hiding one does not shift the paths of its
    // siblings. The second child of root's first child is "/0/1".
    int i = 0;
    for (Gtk::Widget* child : container->get_children()) collectPlaces(root, *child, path + "/" + std::to_string(i++), places);
  }
}

std::map<std::string, std::string> placesIn(Gtk::Widget& root) {
  std::map<std::string, std::string> places;
  collectPlaces(root, root, "", places);
  return places;
}

// The path collectPlaces gives widget under root.
std::string pathOf(Gtk::Widget& root, Gtk::Widget& widget) {
  // Walks up from the widget and puts each position in front, so the path reads from root down. It
  // numbers the same get_children() that collectPlaces does, and the two must stay alike for the
  // keys to match. The root itself has the empty path; a widget that is not under root gives "?".
  std::string path;
  for (Gtk::Widget* w = &widget; w && w != &root; w = w->get_parent()) {
    auto* parent = dynamic_cast<Gtk::Container*>(w->get_parent());
    if (!parent) return "?";
    const std::vector<Gtk::Widget*> siblings = parent->get_children();
    path = "/" + std::to_string(std::find(siblings.begin(), siblings.end(), w) - siblings.begin()) + path;
  }
  return path;
}

// Shared edges count as inside: 10,0 20x20 lies in 0,0 30x20, since 10 + 20 reaches exactly 30.
bool inside(const Gdk::Rectangle& inner, const Gdk::Rectangle& outer) {
  return inner.get_x() >= outer.get_x() && inner.get_y() >= outer.get_y() &&
         inner.get_x() + inner.get_width() <= outer.get_x() + outer.get_width() &&
         inner.get_y() + inner.get_height() <= outer.get_y() + outer.get_height();
}

TEST_F(ConversationListPanelTest, TheMoreButtonTakesTheTimesPlaceOnlyWhileHoveredAndNothingElseInTheRowMoves) {
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
  settle();
  ConversationTile* tile = nullptr;
  VirtualList* list = panel.body().list();
  for (std::size_t i : list->rowsWithWidgets()) {
    auto* candidate = static_cast<ConversationTile*>(list->widgetFor(i));
    if (candidate->row().id == "b1") tile = candidate;
  }
  ASSERT_NE(tile, nullptr);
  Gtk::Widget* time = findByText(tile, "30 phút");
  ASSERT_TRUE(time && time->get_mapped());
  // The time's slot: the nearest box around the time that holds the more button too.
  const auto holdsMore = [](Gtk::Widget* w) {
    // Looks at direct children only, through their accessible names and without asking whether
    // they are shown, so the slot is found while the button is still hidden.
    auto* container = dynamic_cast<Gtk::Container*>(w);
    if (!container) return false;
    for (Gtk::Widget* child : container->get_children()) {
      if (qv::test::accessibleName(*child) == "Thêm") return true;
    }
    return false;
  };
  Gtk::Widget* slot = time;
  while (slot && slot != tile && !holdsMore(slot)) slot = slot->get_parent();
  // Reaching the tile itself would mean that the two share no box smaller than the whole row.
  ASSERT_TRUE(slot && slot != tile) << "the time and the more button share one place";
  EXPECT_EQ(qv::test::findByName(tile, "Thêm"), nullptr) << "no more button while the pointer is elsewhere";
  // Paths are kept besides the pointers because the row is built again further down, and its
  // labels may then be other widgets.
  const std::string slotPath = pathOf(*tile, *slot), timePath = pathOf(*tile, *time);
  const std::map<std::string, std::string> before = placesIn(*tile);
  // Everything outside the slot stays where it was, the slot included.
  const auto expectStill = [&](const char* when) {
    const std::map<std::string, std::string> now = placesIn(*tile);
    for (const auto& [path, place] : before) {
      // The slash matters: with a slot at "/0/1" this skips "/0/1/0" but still compares "/0/1"
      // itself and "/0/10". Paths that are new since the first reading are not looked at.
      if (path.rfind(slotPath + "/", 0) == 0) continue;
      const auto found = now.find(path);
      ASSERT_NE(found, now.end()) << when << ": " << path << " went away";
      EXPECT_EQ(found->second, place) << when << ": " << path;
    }
  };

  Gtk::Widget* title = findByText(tile, "Khách Minh");
  ASSERT_NE(title, nullptr);
  // The pointer goes to the title, away from the slot, so it is hovering the row that brings the
  // button and not hovering its place.
  ASSERT_TRUE(qv::test::movePointer(*title));
  ASSERT_TRUE(waitFor([&] { return tile->hovered(); }));
  settle();
  expectStill("hovered");
  Gtk::Widget* more = qv::test::findByName(tile, "Thêm");
  ASSERT_TRUE(more && more->get_mapped()) << "the more button shows while hovered";
  EXPECT_EQ(findByText(tile, "30 phút"), nullptr) << "the button stands in the time's place";
  const Gdk::Rectangle morePlace = placeIn(*tile, *more);
  // The button's parent must have the very place and size the slot had with the time in it, so the
  // button has not widened it.
  EXPECT_EQ(describe(placeIn(*tile, *more->get_parent())), before.at(slotPath));
  EXPECT_TRUE(inside(morePlace, placeIn(*tile, *more->get_parent()))) << describe(morePlace);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-list-hover"));

  // Selected under the pointer, the list and the row built again, and only then the pointer's
  // leave: the selected row reads its time again where it was.
  fixture().scope->set(openConversationIdProvider, std::optional<std::string>("b1"));
  View::rebuildDirtyViews();
  // This sits in the panel's header and outside the rows, so moving there leaves the tile.
  Gtk::Widget* away = qv::test::findByName(&panel, "Tìm kiếm");
  ASSERT_NE(away, nullptr);
  ASSERT_TRUE(qv::test::movePointer(*away));
  // Waits for both, because the selection comes through the provider and the leave through a
  // pointer event, and they need not arrive together.
  ASSERT_TRUE(waitFor([&] { return fixture().scope->read(conversationSelectedProvider("b1")) && !tile->hovered(); }));
  settle();
  expectStill("selected");
  // Looked up again, since the rebuild may have replaced the label found at the start.
  time = findByText(tile, "30 phút");
  ASSERT_TRUE(time && time->get_mapped()) << "a selected row shows its time";
  EXPECT_EQ(describe(placeIn(*tile, *time)), before.at(timePath));
  EXPECT_EQ(qv::test::findByName(tile, "Thêm"), nullptr);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-list-selected"));

  // Built again under a pointer that stays: still hovered, the button still in the time's place.
  ASSERT_TRUE(qv::test::movePointer(*findByText(tile, "Khách Minh")));
  ASSERT_TRUE(waitFor([&] { return tile->hovered(); }));
  // Opening d1 takes the selection off b1, which makes its row build again. The pointer does not
  // move meanwhile, so the row must keep its hovered state without a new enter event.
  fixture().scope->set(openConversationIdProvider, std::optional<std::string>("d1"));
  ASSERT_TRUE(waitFor([&] { return !fixture().scope->read(conversationSelectedProvider("b1")); }));
  settle();
  EXPECT_TRUE(tile->hovered());
  more = qv::test::findByName(tile, "Thêm");
  EXPECT_TRUE(more && more->get_mapped());
  expectStill("built again while hovered");
}

TEST_F(ConversationListPanelTest, TheEmptyPaneCardKeepsOffTheEdgesAndWrapsItsHintsWhole) {
  open();
  auto& pane = showView(Gtk::make_managed<EmptyConversationPane>());
  qv::test::waitForFrame(pane);
  settle();
  Gtk::Widget* title = findByText(&pane, "Chưa chọn hội thoại");
  ASSERT_NE(title, nullptr);
  // Climbs from the title to the nearest painted box, which is the card. The loop also ends at a
  // widget without a parent, so the check after it tells the two apart.
  Gtk::Widget* card = title;
  while (card->get_parent() && !dynamic_cast<ui::PaintedBox*>(card)) card = card->get_parent();
  ASSERT_NE(dynamic_cast<ui::PaintedBox*>(card), nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(card->translate_coordinates(pane, 0, 0, x, y));
  EXPECT_GE(x, 16) << "not edge to edge";
  // With the margin on both sides, a pane 360 wide lets the card reach from 16 to 344 at most.
  EXPECT_LE(x + card->get_allocated_width(), pane.get_allocated_width() - 16);
  // The last hint is a whole sentence and longer than a line of so narrow a card; it has to wrap,
  // since a cut text fails here.
  for (const char* hint : {"Tìm kiếm", "Chuyển hội thoại", "Hội thoại đã ghim", "Chọn một hội thoại bên trái để bắt đầu nhắn tin."}) {
    auto* label = labelReading(&pane, hint);
    ASSERT_NE(label, nullptr) << hint;
    EXPECT_TRUE(label->get_mapped()) << hint;
    EXPECT_FALSE(cutShort(*label)) << hint;
  }
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-empty-pane-narrow"));
}

TEST_F(ConversationListPanelTest, TheEmptyPaneShowsTheLogoAboveItsTitle) {
  open();
  // Set before the pane is made, so that the logo looks for its file in this folder, and kept in a
  // named object so that it lasts to the end of the test.
  AssetsFolderFor assets(QV_TEST_ASSETS_DIR);
  auto& pane = showView(Gtk::make_managed<EmptyConversationPane>());
  Gtk::Widget* logo = nullptr;
  ASSERT_TRUE(waitFor([&] {
    logo = qv::test::findByName(&pane, "Quorvel");
    // The picture may come after the widget, so the test waits for it. The widget with the
    // accessible name may be the logo or a box around it; logoIn handles both.
    return logo && logoIn(*logo) && logoIn(*logo)->hasPicture() && logo->get_mapped();
  }));
  EXPECT_EQ(qv::test::accessibleRole(*logo), ATK_ROLE_IMAGE);
  qv::test::waitForFrame(pane);
  settle();
  Gtk::Widget* title = findByText(&pane, "Chưa chọn hội thoại");
  ASSERT_NE(title, nullptr);
  int logoX = 0, logoY = 0, titleX = 0, titleY = 0;
  ASSERT_TRUE(logo->translate_coordinates(pane, 0, 0, logoX, logoY));
  ASSERT_TRUE(title->translate_coordinates(pane, 0, 0, titleX, titleY));
  EXPECT_LE(logoY + logo->get_allocated_height(), titleY) << "above the title";
  // Halving whole pixels can lose half a pixel on each side, hence the tolerance of 1.
  EXPECT_NEAR(logoX + logo->get_allocated_width() / 2, titleX + title->get_allocated_width() / 2, 1) << "centred";
  // The icon's blue field, left of its letter, is on screen.
  const std::array<int, 3> blue = qv::test::pixelAt(*logo, logo->get_allocated_width() / 8, logo->get_allocated_height() / 2);
  // Blue has to lead red by more than 80 and green by more than 40. A pixel of (40, 100, 220)
  // passes with 180 and 120; a grey or white one, with equal channels, fails.
  EXPECT_GT(blue[2], blue[0] + 80) << blue[0] << "," << blue[1] << "," << blue[2];
  EXPECT_GT(blue[2], blue[1] + 40) << blue[0] << "," << blue[1] << "," << blue[2];
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-empty-pane-logo"));
}

TEST_F(ConversationListPanelTest, WithoutTheLogoFileTheEmptyPaneShowsItsTextAndSaysSoOnce) {
  open();
  // The folder exists but holds nothing, so the logo's file is missing while the folder setting
  // itself is valid.
  qv::test::TempFolder empty("qv-assets");
  AssetsFolderFor assets(empty.path().string());
  const std::string logoPath = ui::assetPath(ui::kBrandIconAsset);
  std::vector<std::string> reports;
  ToolkitErrorHook previous = setToolkitErrorHook([&](const ToolkitError& error) {
    // Counts only errors that name the logo's path, so that an unrelated report does not change
    // the number.
    if (error.exception.find(logoPath) != std::string::npos) reports.push_back(error.exception);
  });
  for (const char* round : {"first pane", "a later pane"}) {
    SCOPED_TRACE(round);
    // A Gtk window holds a single child, so the first round's pane has to leave before the second
    // is shown.
    if (window().get_child()) window().remove();
    auto& pane = showView(Gtk::make_managed<EmptyConversationPane>());
    ui::BrandLogo* logo = logoIn(pane);
    ASSERT_NE(logo, nullptr);
    // A hidden widget gets no space in its box, so the text moves up and no gap is left.
    ASSERT_TRUE(waitFor([&] { return !logo->get_visible(); })) << "no room kept for a broken picture";
    qv::test::waitForFrame(pane);
    settle();
    EXPECT_FALSE(logo->hasPicture());
    EXPECT_EQ(qv::test::findByName(&pane, "Quorvel"), nullptr);
    for (const char* text : {"Chưa chọn hội thoại", "Chọn một hội thoại bên trái để bắt đầu nhắn tin."}) {
      auto* label = labelReading(&pane, text);
      ASSERT_NE(label, nullptr) << text;
      EXPECT_TRUE(label->get_mapped()) << text;
      EXPECT_FALSE(cutShort(*label)) << text;
    }
    // Checked in both rounds: the first pane must bring the count to 1, and the later one must
    // leave it there.
    EXPECT_EQ(reports.size(), 1u) << "the missing file is reported once: " << ::testing::PrintToString(reports);
  }
  setToolkitErrorHook(previous);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-empty-pane-no-logo"));
}

TEST_F(ConversationListPanelTest, TheEmptyListTextIsCentredUnderItsGlyph) {
  open();
  ConversationListPanel& panel = showPanel();
  Gtk::Label* text = nullptr;
  ASSERT_TRUE(waitFor([&] { return (text = labelReading(&panel, "Chưa có hội thoại")) != nullptr && text->get_mapped(); }));
  settle();
  int x = 0, y = 0;
  ASSERT_TRUE(text->translate_coordinates(panel, 0, 0, x, y));
  PangoRectangle ink{}, logical{};
  // A label's layout can be wider than its text. The logical extents give where the text starts
  // inside the layout and how wide it is, which is what the eye takes for its middle.
  pango_layout_get_pixel_extents(text->get_layout()->gobj(), &ink, &logical);
  int offsetX = 0, offsetY = 0;
  text->get_layout_offsets(offsetX, offsetY);
  int labelX = 0, labelY = 0;
  text->translate_coordinates(*text->get_toplevel(), 0, 0, labelX, labelY);
  int panelX = 0, panelY = 0;
  panel.translate_coordinates(*panel.get_toplevel(), 0, 0, panelX, panelY);
  // offsetX is in the window's coordinates; the drawn text's middle against the panel's middle.
  const int middle = offsetX - panelX + logical.x + logical.width / 2;
  // With the panel at 0, a text offset of 100 and a text width of 160, the middle is 180, half of
  // a panel 360 wide. The 3 pixels leave room for rounding.
  EXPECT_NEAR(middle, panel.get_allocated_width() / 2, 3);
}

TEST_F(ConversationListPanelTest, AManualSyncShowsItsBannerUntilTheWorkerReportsTheEnd) {
  open();
  ConversationListPanel& panel = showPanel();
  // The same notifier the panel follows, so starting it here has to bring up the banner without a
  // click.
  std::shared_ptr<SyncProgressNotifier> sync = fixture().scope->read(syncProgressProvider);
  sync->start(false);
  // A default progress gives the text shown before the worker has reported anything; taking it
  // from there keeps the test independent of the wording.
  const std::string starting = SyncProgress{}.statusText();
  EXPECT_TRUE(waitFor([&] { return qv::test::findByName(&panel, starting) != nullptr; }));
  // The scripted server has no conversations: the worker's run ends at once.
  ASSERT_TRUE(waitFor([&] { return sync->state().value() && sync->state().value()->stage == SyncStage::done; }));
  EXPECT_TRUE(waitFor([&] { return qv::test::findByName(&panel, starting) == nullptr; }));
  // The finished state stays after the banner has gone; this call is what empties it.
  sync->clearIfIdle();
  EXPECT_EQ(sync->state().value(), std::nullopt);
}

TEST_F(ConversationListPanelTest, TheSyncDialogRunsTheChosenSyncAndEndsWithDone) {
  open();
  ConversationListPanel& panel = showPanel();
  // The local name hides the fixture's open() for the rest of the test, so the account has to be
  // opened before this line.
  Gtk::Widget* open = qv::test::findByName(&panel, "Đồng bộ tin nhắn");
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(qv::test::click(*open));
  Gtk::Window* dialog = nullptr;
  const auto findDialog = [&] {
    // Reset on each call, so the same lambda serves to wait for the dialog and, negated, for its
    // closing. Hidden windows stay among the toplevels, hence the visibility check.
    dialog = nullptr;
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (window != &this->window() && window->get_visible() && qv::test::accessibleName(*window) == "Đồng bộ tin nhắn") {
        dialog = window;
      }
    }
    return dialog != nullptr;
  };
  ASSERT_TRUE(waitFor(findDialog));
  ASSERT_TRUE(waitFor([&] { return findByText(dialog, "Chưa đồng bộ thủ công lần nào") != nullptr; }));
  // The count comes from the account, which has no conversations in this test.
  EXPECT_TRUE(waitFor([&] { return findByText(dialog, "0 hội thoại · lâu hơn, dùng khi thấy thiếu dữ liệu") != nullptr; }));
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("sync-dialog-light"));
  Gtk::Widget* start = qv::test::findByName(dialog, "Đồng bộ");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(qv::test::click(*start));
  // The scripted server has no conversations: the run ends at once.
  ASSERT_TRUE(waitFor([&] { return findByText(dialog, "Đồng bộ xong") != nullptr; }));
  EXPECT_EQ(qv::test::findByName(dialog, "Đồng bộ lại"), nullptr) << "a finished run offers only Xong";
  Gtk::Widget* finish = qv::test::findByName(dialog, "Xong");
  ASSERT_NE(finish, nullptr);
  ASSERT_TRUE(qv::test::click(*finish));
  EXPECT_TRUE(waitFor([&] { return !findDialog(); }));
  // The test does not clear the progress itself, so closing with the button must have done it.
  EXPECT_EQ(fixture().scope->read(syncProgressProvider)->state().value(), std::nullopt);
}

TEST_F(ConversationListPanelTest, ALeaveTheServerDoesNotKnowShowsTheOutdatedServerNote) {
  // The server's raw text for an action it does not know is replaced by a note the user can act
  // on. The second case shows that another message of the server goes through unchanged.
  const server::Failure failure = server::StateFailure{"Unknown action: leave_conversation"};
  EXPECT_EQ(toastFailureText(failure), "Máy chủ chưa hỗ trợ thao tác này — cần cập nhật backend.");
  EXPECT_EQ(toastFailureText(server::Failure(server::StateFailure{"Không có quyền"})), "Không có quyền");
}

TEST_F(ConversationListPanelTest, TheDarkListScreenshot) {
  // Installed before the window's content is made, so that the panel is dark from its first frame.
  ui::installAppTheme(ui::Brightness::dark);
  open();
  storeRows();
  ConversationListPanel& panel = showPanel();
  ASSERT_TRUE(shows(panel, {"b2", "d1", "b1", "g1", "b3"}));
  settle();
  openFilterSheet(panel);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("conversation-list-dark"));
  // The theme outlives this test's widgets, so the light one goes back for the tests that run
  // after it.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::chat

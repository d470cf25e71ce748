// A bottom-anchored list, as the chat uses it: opening at the end, following appends, and
// keeping what the user reads still when older rows arrive above or heights are corrected.
#include <gtkmm/cssprovider.h>

#include <array>

#include "tests/engine/toolkit_virtual_list/toolkit_virtual_list_fixture.h"

namespace qv::test {
namespace {

class BottomAnchoredListTest : public VirtualListTest {
 protected:
  VirtualList& makeChat(std::size_t count) { return makeList(count, VirtualListAnchor::Bottom); }

  void append(std::size_t n) {
    const std::size_t at = model_.size();
    model_.add(at, n);
    list_->notifyInserted(at, n);
    settle();
  }
  void prepend(std::size_t n) {
    model_.add(0, n);
    list_->notifyInserted(0, n);
    settle();
  }
  void expectAtEnd() {
    EXPECT_TRUE(list_->isAtEnd());
    EXPECT_EQ(rowBottom(model_.size() - 1), viewportHeight());
    const auto adjustment = list_->verticalAdjustment();
    EXPECT_EQ(adjustment->get_value(), adjustment->get_upper() - adjustment->get_page_size());
  }
};

TEST_F(BottomAnchoredListTest, OpensAtTheEndAndFollowsAppends) {
  makeChat(1000);
  expectAtEnd();
  append(3);
  expectAtEnd();
  model_.add(model_.size(), 2, 4);  // taller rows arrive: still at the end once measured
  list_->notifyInserted(model_.size() - 2, 2);
  settle();
  expectAtEnd();
  expectOnlyNearRowsHaveWidgets();
}

TEST_F(BottomAnchoredListTest, ScrolledUpItStaysPutOnAppendAndPrepend) {
  VirtualList& list = makeChat(1000);
  scrollTo(list.viewportTop() - 500);
  ASSERT_FALSE(list.isAtEnd());
  const std::size_t viewed = list.firstVisibleIndex() + 2;
  const int y = rowY(viewed);

  append(5);
  EXPECT_FALSE(list.isAtEnd());
  EXPECT_EQ(rowY(viewed), y);

  prepend(50);  // older messages loaded above
  EXPECT_EQ(MessageModel::shownText(*list.widgetFor(viewed + 50)), "row " + std::to_string(viewed));
  EXPECT_EQ(rowY(viewed + 50), y);
  expectOnlyNearRowsHaveWidgets();
}

// Page Up held while older rows arrive, or rows above are taken away: the next page counts from
// the rows on screen, even when it comes before the list lays out again.
TEST_F(BottomAnchoredListTest, AScrollRightAfterRowsChangeAboveCountsFromTheRowsOnScreen) {
  VirtualList& list = makeChat(1000);
  scrollTo(list.viewportTop() - 2000);
  for (const bool insert : {true, false}) {
    SCOPED_TRACE(insert ? "older rows arrive" : "rows above are taken");
    const std::size_t viewed = list.firstVisibleIndex();
    ASSERT_GT(viewed, 100u);
    const std::size_t shifted = insert ? viewed + 50 : viewed - 50;
    if (insert) {
      model_.add(0, 50);
      list.notifyInserted(0, 50);
    } else {
      model_.remove(0, 50);
      list.notifyRemoved(0, 50);
    }
    const auto adjustment = list.verticalAdjustment();
    EXPECT_LE(list.rowTop(shifted), adjustment->get_value());
    EXPECT_LT(adjustment->get_value(), list.rowTop(shifted) + list.rowHeight(shifted));
    adjustment->set_value(adjustment->get_value() - adjustment->get_page_size());
    settle();
    // A page of one-line rows above the row that was first.
    const std::size_t first = list.firstVisibleIndex();
    EXPECT_LT(first, shifted);
    EXPECT_GT(first + 25, shifted);
  }
}

TEST_F(BottomAnchoredListTest, PrependAtTheEndKeepsTheEnd) {
  makeChat(5);  // shorter than the viewport
  prepend(40);
  expectAtEnd();
}

TEST_F(BottomAnchoredListTest, CorrectedHeightsAboveDoNotMoveTheViewport) {
  model_.estimate = 90;  // far taller than the rows: measuring rows above shrinks the content above
  VirtualList& list = makeChat(2000);
  expectAtEnd();
  const std::size_t viewed = list.firstVisibleIndex() + 1;
  const int y = rowY(viewed);
  const double upperBefore = list.verticalAdjustment()->get_upper();

  // Scrolling up brings unmeasured rows into view above the viewed row; after they are
  // measured the viewed row must have moved down by exactly the scrolled distance.
  for (int step = 1; step <= 4; ++step) {
    scrollTo(list.verticalAdjustment()->get_value() - 50);
    EXPECT_EQ(rowY(viewed), y + 50 * step) << step;
  }
  EXPECT_LT(list.verticalAdjustment()->get_upper(), upperBefore);  // the total was corrected
  expectOnlyNearRowsHaveWidgets();
}

// The list paints its rows in its viewport and in the room of its top margin, which they scroll
// through, but never below it: a strip its parent keeps free there (as for a chat's jump pill)
// shows none of them, whichever rows the list keeps placed out of sight.
TEST_F(BottomAnchoredListTest, RowsArePaintedInTheViewportAndTheRoomAboveButNeverInTheStripBelow) {
  auto css = Gtk::CssProvider::create();
  css->load_from_data(".virtual-list > box, .virtual-list > button { background: rgb(255, 0, 0); }");
  auto screen = Gdk::Screen::get_default();
  Gtk::StyleContext::add_provider_for_screen(screen, css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  model_.add(0, 1000);
  list_ = std::make_unique<VirtualList>(model_.size(), model_.rows(), VirtualListAnchor::Bottom);
  list_->setPreparesAhead(true);
  list_->set_margin_top(20);
  scrolled_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scrolled_.add(*list_);
  show(scrolled_);
  waitForIdle();
  settle();
  // Red, or a row's edge darkened by its theme.
  const auto red = [&](int y) {
    const std::array<int, 3> rgb = pixelAt(scrolled_, 5, y);
    return rgb[0] > 150 && rgb[1] < 60 && rgb[2] < 60;
  };
  const int height = scrolled_.get_allocated_height();
  // Up a page; the list gives up a strip below; then a short scroll moves every row placed,
  // those kept below the viewport too.
  scrollTo(list_->verticalAdjustment()->get_value() - viewportHeight());
  waitForIdle();
  list_->set_margin_bottom(60);
  settle();
  scrollTo(list_->verticalAdjustment()->get_value() - 10);
  waitForIdle();
  settle();
  ASSERT_EQ(viewportHeight(), height - 80);
  EXPECT_TRUE(red(30)) << "the viewport";
  EXPECT_TRUE(red(10)) << "the room above, which rows scroll through";
  for (int y : {height - 58, height - 30, height - 2}) {
    EXPECT_FALSE(red(y)) << "the strip below, " << height - y << " px from its bottom";
  }
  Gtk::StyleContext::remove_provider_for_screen(screen, css);
}

TEST_F(BottomAnchoredListTest, AShortListSitsAtTheBottom) {
  VirtualList& list = makeChat(3);
  EXPECT_EQ(rowBottom(2), viewportHeight());
  EXPECT_GT(rowY(0), 0);
  EXPECT_EQ(list.rowsWithWidgets().size(), 3u);
  append(1);
  EXPECT_EQ(rowBottom(3), viewportHeight());
  EXPECT_EQ(rowY(0) + list.rowHeight(0), rowY(1));
  screenshot("virtual_list_short_chat");
}

}  // namespace
}  // namespace qv::test

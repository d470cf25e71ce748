// A bottom-anchored list, as the chat uses it: opening at the end, following appends, and
// keeping what the user reads still when older rows arrive above or heights are corrected.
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

// The virtual list in a real window: which rows get widgets, recycling, measuring, scrolling to
// a row, data changes and accessibility.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "tests/engine/toolkit_virtual_list/toolkit_virtual_list_fixture.h"

namespace qv::test {
namespace {

// Each widget shows the row it is bound to and is of that row's kind.
void expectWidgetsShowTheirRows(VirtualList& list, const MessageModel& model) {
  for (std::size_t index : list.rowsWithWidgets()) {
    Gtk::Widget& widget = *list.widgetFor(index);
    const bool isButton = dynamic_cast<Gtk::Button*>(&widget) != nullptr;
    EXPECT_EQ(isButton, MessageModel::kindOfId(model.ids[index]) == 1) << index;
    EXPECT_EQ(MessageModel::shownText(widget), model.text(index)) << index;
    EXPECT_EQ(widget.get_allocated_height(), list.rowHeight(index)) << index;
  }
}

TEST_F(VirtualListTest, OnlyRowsNearTheViewportHaveWidgets) {
  VirtualList& list = makeList(100'000);
  EXPECT_EQ(list.verticalAdjustment(), scrolled_.get_vadjustment());  // it is the scrolled window's child
  EXPECT_EQ(list.rowsWithWidgets().front(), 0u);
  expectOnlyNearRowsHaveWidgets();
  EXPECT_EQ(list.createdWidgetCount(), list.rowsWithWidgets().size());
  EXPECT_LT(list.createdWidgetCount(), 60u);
  EXPECT_EQ(list.verticalAdjustment()->get_upper(), static_cast<double>(list.contentHeight()));
  EXPECT_EQ(list.verticalAdjustment()->get_page_size(), viewportHeight());

  std::pair<std::size_t, std::size_t> announced{0, 0};
  list.signalRangeChanged().connect([&](std::size_t first, std::size_t last) { announced = {first, last}; });
  scrollTo(2'000'000);
  EXPECT_EQ(announced.first, list.rowsWithWidgets().front());
  EXPECT_EQ(announced.second, list.rowsWithWidgets().back());
  const std::size_t first = list.firstVisibleIndex();
  EXPECT_GT(first, 50'000u);
  EXPECT_LE(rowY(first), 0);
  expectOnlyNearRowsHaveWidgets();
  expectWidgetsShowTheirRows(list, model_);
  screenshot("virtual_list_far_scroll");
}

TEST_F(VirtualListTest, TheMouseWheelScrollsTheRows) {
  VirtualList& list = makeList(100'000);
  ASSERT_TRUE(scrollWheel(list, 6));
  settle();
  const std::int64_t down = list.viewportTop();
  EXPECT_GT(down, 0);
  EXPECT_EQ(list.verticalAdjustment()->get_value(), static_cast<double>(down));
  EXPECT_LE(rowY(list.firstVisibleIndex()), 0);
  expectOnlyNearRowsHaveWidgets();
  ASSERT_TRUE(scrollWheel(list, -2));
  settle();
  EXPECT_LT(list.viewportTop(), down);
  expectWidgetsShowTheirRows(list, model_);
}

TEST_F(VirtualListTest, RecyclesWidgetsPerKindWhileScrolling) {
  VirtualList& list = makeList(100'000);
  std::size_t mostLive = 0;
  // A steady scroll, a step at a time: rows that leave hand their widgets to rows that come.
  for (int step = 0; step < 120; ++step) {
    scrollTo(list.viewportTop() + 37);
    mostLive = std::max(mostLive, list.rowsWithWidgets().size());
  }
  EXPECT_GT(list.firstVisibleIndex(), 100u);
  const std::size_t afterSteadyScroll = list.createdWidgetCount();
  EXPECT_LE(afterSteadyScroll, mostLive + 2);  // at most one spare per kind
  expectWidgetsShowTheirRows(list, model_);

  // Jumps across the whole list reuse the same widgets.
  std::mt19937 random(7);
  for (int jump = 0; jump < 40; ++jump) {
    scrollTo(static_cast<double>(random() % static_cast<unsigned>(list.contentHeight())));
    expectOnlyNearRowsHaveWidgets();
    mostLive = std::max(mostLive, list.rowsWithWidgets().size());
  }
  EXPECT_LE(list.createdWidgetCount(), mostLive + 2);
  expectWidgetsShowTheirRows(list, model_);
}

// A row that comes into view takes a free widget that last showed a row of its own look (a bold
// title, a badge) while there is one, so binding it changes only its texts.
TEST_F(VirtualListTest, ARecycledWidgetShowedARowOfTheSameLookWhileOneIsFree) {
  model_.add(0, 3000);
  const auto lookOfId = [](int id) { return id % 5 == 0 || id % 11 == 0 ? 1 : 0; };
  std::map<Gtk::Widget*, int> shownLook;
  int switched = 0;
  VirtualListRows rows = model_.rows();
  // One kind of one height, so the looks alone tell the widgets apart.
  rows.kindOf = [](std::size_t) { return 0; };
  rows.create = [create = rows.create](int) { return create(0); };
  rows.lookOf = [&](std::size_t i) { return lookOfId(model_.ids[i]); };
  rows.bind = [&, bind = rows.bind](Gtk::Widget& widget, std::size_t i) {
    const int look = lookOfId(model_.ids[i]);
    const auto before = shownLook.find(&widget);
    if (before != shownLook.end() && before->second != look) ++switched;
    shownLook[&widget] = look;
    bind(widget, i);
  };
  // Estimates that are the rows' real heights: a jump binds its rows in one pass, none of them
  // bound and let go again as heights are corrected.
  makeList(0);
  settle();  // row 0 is a box
  ASSERT_TRUE(list_->isMeasured(0));
  model_.estimate = list_->rowHeight(0);
  scrolled_.remove();
  list_ = std::make_unique<VirtualList>(model_.size(), std::move(rows));
  scrolled_.add(*list_);
  list_->show();
  settle();
  ASSERT_FALSE(list_->rowsWithWidgets().empty());
  // Jumps of a page or more: every row in view is new. Only a surplus of one look among the rows
  // that came over the rows that left may take a widget of the other look.
  std::mt19937 random(11);
  for (int jump = 0; jump < 30; ++jump) {
    std::map<int, int> left;  // id -> look
    for (std::size_t index : list_->rowsWithWidgets()) left[model_.ids[index]] = lookOfId(model_.ids[index]);
    switched = 0;
    scrollTo(static_cast<double>(random() % static_cast<unsigned>(list_->contentHeight())));
    int cameOfLook[2] = {0, 0}, leftOfLook[2] = {0, 0};
    std::set<int> now;
    for (std::size_t index : list_->rowsWithWidgets()) {
      now.insert(model_.ids[index]);
      if (!left.count(model_.ids[index])) ++cameOfLook[lookOfId(model_.ids[index])];
    }
    for (const auto& [id, look] : left) {
      if (!now.count(id)) ++leftOfLook[look];
    }
    const int surplus = std::max(0, cameOfLook[0] - leftOfLook[0]) + std::max(0, cameOfLook[1] - leftOfLook[1]);
    EXPECT_LE(switched, surplus) << "jump " << jump;
  }
  for (std::size_t index : list_->rowsWithWidgets()) {
    EXPECT_EQ(MessageModel::shownText(*list_->widgetFor(index)), model_.text(index)) << index;
  }
}

TEST_F(VirtualListTest, MeasuresRowsOfVaryingHeightAndCorrectsTheTotal) {
  model_.estimate = 5;  // far too small: every row must be measured
  model_.add(0, 60);
  for (std::size_t i = 0; i < model_.size(); ++i) model_.lines[i] = static_cast<int>(1 + i % 4);
  VirtualList& list = makeList(model_.size());

  std::map<std::size_t, int> seenHeights;
  for (int guard = 0; guard < 100; ++guard) {
    for (std::size_t index : list.rowsWithWidgets()) seenHeights[index] = list.widgetFor(index)->get_allocated_height();
    expectWidgetsShowTheirRows(list, model_);
    if (list.isAtEnd()) break;
    scrollTo(list.viewportTop() + viewportHeight() / 2);
  }
  ASSERT_EQ(seenHeights.size(), model_.size());
  std::int64_t sum = 0;
  for (const auto& [index, height] : seenHeights) {
    EXPECT_TRUE(list.isMeasured(index)) << index;
    EXPECT_EQ(list.rowHeight(index), height) << index;
    sum += height;
  }
  EXPECT_EQ(list.contentHeight(), sum);
  EXPECT_EQ(list.verticalAdjustment()->get_upper(), static_cast<double>(sum));
  // Four lines are taller than one; the buttons of kind 1 differ from the boxes, so compare boxes.
  EXPECT_GT(seenHeights[11], seenHeights[8]);  // ids 11 (4 lines) and 8 (1 line) are both boxes
  EXPECT_EQ(rowBottom(model_.size() - 1), viewportHeight());
}

TEST_F(VirtualListTest, ScrollsToAnIndex) {
  VirtualList& list = makeList(100'000);
  enum class Expect { RowAtTop, RowAtBottom, ListStartAtTop };
  struct Case {
    std::size_t index;
    VirtualListAlign align;
    Expect expect;
  };
  const Case cases[] = {
      {50'000, VirtualListAlign::Start, Expect::RowAtTop},
      {1'234, VirtualListAlign::End, Expect::RowAtBottom},
      {0, VirtualListAlign::Start, Expect::RowAtTop},
      {99'999, VirtualListAlign::Start, Expect::RowAtBottom},  // cannot scroll past the end
      {70'000, VirtualListAlign::End, Expect::RowAtBottom},
      {3, VirtualListAlign::End, Expect::ListStartAtTop},  // cannot scroll above the start
  };
  for (const Case& c : cases) {
    list.scrollToIndex(c.index, c.align);
    settle();
    switch (c.expect) {
      case Expect::RowAtTop:
        EXPECT_EQ(rowY(c.index), 0) << c.index;
        break;
      case Expect::RowAtBottom:
        EXPECT_EQ(rowBottom(c.index), viewportHeight()) << c.index;
        break;
      case Expect::ListStartAtTop:
        EXPECT_EQ(rowY(0), 0) << c.index;
        EXPECT_NE(list.widgetFor(c.index), nullptr) << c.index;
        break;
    }
    expectOnlyNearRowsHaveWidgets();
    expectWidgetsShowTheirRows(list, model_);
  }
}

TEST_F(VirtualListTest, RemovalInsertionAndResetKeepTheViewedRow) {
  VirtualList& list = makeList(1000);
  list.scrollToIndex(500);
  settle();
  const int viewedId = 505;
  const int y = rowY(505);

  model_.remove(100, 10);  // above the viewport
  list.notifyRemoved(100, 10);
  settle();
  EXPECT_EQ(MessageModel::shownText(*list.widgetFor(495)), "row 505");
  EXPECT_EQ(rowY(495), y);

  model_.remove(700, 50);  // below the viewport: nothing on screen moves
  list.notifyRemoved(700, 50);
  model_.add(900, 20);
  list.notifyInserted(900, 20);
  settle();
  EXPECT_EQ(rowY(495), y);

  model_.add(0, 30);  // above, reported as a reset: the row is found again by its id
  list.reset(model_.size());
  settle();
  EXPECT_EQ(model_.ids[525], viewedId);
  EXPECT_EQ(rowY(525), y);
  expectWidgetsShowTheirRows(list, model_);

  // The row at the top itself goes: the row after it takes its place.
  const std::size_t top = list.firstVisibleIndex();
  ASSERT_EQ(rowY(top), 0);
  const int nextId = model_.ids[top + 1];
  model_.remove(top, 1);
  list.notifyRemoved(top, 1);
  settle();
  EXPECT_EQ(MessageModel::shownText(*list.widgetFor(top)), "row " + std::to_string(nextId));
  EXPECT_EQ(rowY(top), 0);
}

// A list that is told everything changed (a new message moved a row to the top) gives each row
// that is still in view the widget it had, so a row whose data is the same has nothing to redo.
TEST_F(VirtualListTest, AResetGivesEachRowStillInViewTheWidgetItHad) {
  VirtualList& list = makeList(200);
  std::map<int, Gtk::Widget*> before;
  for (std::size_t index : list.rowsWithWidgets()) before[model_.ids[index]] = list.widgetFor(index);
  const std::size_t moved = list.rowsWithWidgets().back() - 1;
  const int movedId = model_.ids[moved];
  std::rotate(model_.ids.begin(), model_.ids.begin() + static_cast<std::ptrdiff_t>(moved),
              model_.ids.begin() + static_cast<std::ptrdiff_t>(moved + 1));
  list.reset(model_.size());
  settle();
  ASSERT_EQ(model_.ids[0], movedId);
  std::size_t kept = 0;
  for (std::size_t index : list.rowsWithWidgets()) {
    const auto was = before.find(model_.ids[index]);
    if (was == before.end()) continue;
    EXPECT_EQ(list.widgetFor(index), was->second) << "row " << model_.ids[index];
    ++kept;
  }
  EXPECT_GE(kept, before.size() - 1) << "only the row pushed out of view may lose its widget";
  expectWidgetsShowTheirRows(list, model_);
}

TEST_F(VirtualListTest, ChangedRowsAreBoundAndMeasuredAgain) {
  VirtualList& list = makeList(200);
  const std::size_t row = 4;  // id 4, a box
  const int before = list.rowHeight(row);
  const int nextY = rowY(row + 1);
  model_.lines[row] = 3;
  list.notifyChanged(row, 1);
  settle();
  EXPECT_EQ(MessageModel::shownText(*list.widgetFor(row)), model_.text(row));
  EXPECT_GT(list.rowHeight(row), before);
  EXPECT_EQ(rowY(row + 1), nextY + list.rowHeight(row) - before);
  EXPECT_EQ(rowY(0), 0);
  expectWidgetsShowTheirRows(list, model_);
}

// Paging: after a jump of a page, the page beyond it in the same direction is bound while the
// window idles and kept outside the viewport, so the next jump binds none of the rows it shows.
TEST_F(VirtualListTest, AfterAJumpThePageBeyondIsBoundWhileIdleAndTheNextJumpShowsItAsItIs) {
  model_.add(0, 10'000);
  model_.estimate = 50;  // rows measured above the viewport then change the content above it
  std::vector<std::size_t> bound;
  VirtualListRows rows = model_.rows();
  rows.bind = [inner = rows.bind, &bound](Gtk::Widget& widget, std::size_t index) {
    bound.push_back(index);
    inner(widget, index);
  };
  list_ = std::make_unique<VirtualList>(model_.size(), std::move(rows));
  list_->setPreparesAhead(true);
  scrolled_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scrolled_.add(*list_);
  show(scrolled_);
  VirtualList& list = *list_;
  const int page = viewportHeight();
  // The rows that overlap content offsets [from, to).
  const auto rowsIn = [&](std::int64_t from, std::int64_t to) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < list.count() && list.rowTop(i) < to; ++i) {
      if (list.rowTop(i) + list.rowHeight(i) > from) found.push_back(i);
    }
    return found;
  };
  const auto onScreen = [&](std::size_t index) {
    return rowY(index) < page && rowY(index) + list.rowHeight(index) > 0;
  };

  // Down: the page below gets its widgets, placed below the viewport.
  scrollTo(100'000);
  waitForIdle();
  settle();
  std::int64_t top = list.viewportTop();
  const std::vector<std::size_t> below = rowsIn(top + page, top + 2 * page);
  ASSERT_FALSE(below.empty());
  for (std::size_t index : below) {
    ASSERT_NE(list.widgetFor(index), nullptr) << index;
    if (list.rowTop(index) >= top + page) {
      EXPECT_FALSE(onScreen(index)) << index;
    }
  }
  expectWidgetsShowTheirRows(list, model_);

  bound.clear();
  scrollTo(static_cast<double>(top + page));
  top = list.viewportTop();
  for (std::size_t index : rowsIn(top, top + page)) {
    EXPECT_EQ(std::count(bound.begin(), bound.end(), index), 0) << "row " << index << " was bound again";
  }
  expectWidgetsShowTheirRows(list, model_);

  // A step of less than a page keeps only the rows near the viewport.
  scrollTo(static_cast<double>(list.viewportTop() + 37));
  waitForIdle();
  settle();
  expectOnlyNearRowsHaveWidgets();

  // Up: the page above, measured while idle, moves nothing on screen.
  scrollTo(static_cast<double>(list.viewportTop() - 3 * page));
  const std::size_t first = list.firstVisibleIndex();
  const int firstY = rowY(first);
  waitForIdle();
  settle();
  EXPECT_EQ(list.firstVisibleIndex(), first);
  EXPECT_EQ(rowY(first), firstY);
  top = list.viewportTop();
  const std::vector<std::size_t> above = rowsIn(std::max<std::int64_t>(0, top - page), top);
  ASSERT_FALSE(above.empty());
  for (std::size_t index : above) {
    ASSERT_NE(list.widgetFor(index), nullptr) << index;
    if (list.rowTop(index) + list.rowHeight(index) <= top) {
      EXPECT_FALSE(onScreen(index)) << index;
    }
  }
  EXPECT_EQ(list.verticalAdjustment()->get_value(), static_cast<double>(top));
  EXPECT_EQ(list.verticalAdjustment()->get_upper(), static_cast<double>(list.contentHeight()));
  expectWidgetsShowTheirRows(list, model_);
  // The next Page Up moves what is on screen down by exactly a page.
  scrollTo(list.verticalAdjustment()->get_value() - page);
  EXPECT_EQ(rowY(first), firstY + page);

  // Rows that come and go above keep each widget with its own row, the page ahead too.
  model_.add(0, 5);
  list.notifyInserted(0, 5);
  model_.remove(2, 4);
  list.notifyRemoved(2, 4);
  waitForIdle();
  settle();
  top = list.viewportTop();
  for (std::size_t index : rowsIn(std::max<std::int64_t>(0, top - page), top)) {
    EXPECT_NE(list.widgetFor(index), nullptr) << index;
  }
  expectWidgetsShowTheirRows(list, model_);
}

TEST_F(VirtualListTest, DestroyingAShownListLeavesTheWindowWorking) {
  VirtualList& list = makeList(1000);
  list.scrollToIndex(500);
  list_.reset();  // while realized, mapped and with a layout queued
  waitForIdle();
  EXPECT_EQ(scrolled_.get_child(), nullptr);
  EXPECT_TRUE(waitForFrame(window()));
}

TEST_F(VirtualListTest, IsAccessibleAsAListOfItems) {
  VirtualList& list = makeList(100);
  list.setAccessibleName("Danh sách tin nhắn");
  EXPECT_EQ(findByName(nullptr, "Danh sách tin nhắn"), &list);
  EXPECT_EQ(accessibleRole(list), ATK_ROLE_LIST);
  std::set<AtkRole> roles;
  for (std::size_t index : list.rowsWithWidgets()) {
    const AtkRole role = accessibleRole(*list.widgetFor(index));
    EXPECT_EQ(role, MessageModel::kindOfId(model_.ids[index]) == 1 ? ATK_ROLE_PUSH_BUTTON : ATK_ROLE_LIST_ITEM)
        << index;
    roles.insert(role);
  }
  EXPECT_EQ(roles.size(), 2u);  // both kinds were on screen
  // Recycled widgets are hidden from searches; the rows on screen are found by what they show.
  EXPECT_EQ(findByText(&list, "row 3"), list.widgetFor(3));
  scrollTo(3000);
  EXPECT_EQ(findByText(&list, "row 3"), nullptr);

  // After scrolls that reuse widgets out of order, the list's items are read top to bottom.
  scrollTo(1200);
  scrollTo(2000);
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(list.Gtk::Widget::gobj()));
  std::vector<std::size_t> read;
  for (int i = 0; i < atk_object_get_n_accessible_children(accessible); ++i) {
    AtkObject* child = atk_object_ref_accessible_child(accessible, i);
    Gtk::Widget* widget = Glib::wrap(gtk_accessible_get_widget(GTK_ACCESSIBLE(child)));
    g_object_unref(child);
    for (std::size_t index : list.rowsWithWidgets()) {
      if (list.widgetFor(index) == widget) read.push_back(index);
    }
  }
  EXPECT_EQ(read, list.rowsWithWidgets());
}

}  // namespace
}  // namespace qv::test

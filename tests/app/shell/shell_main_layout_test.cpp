// The chats section's width rules: the plan at each boundary, and the width switch's cases, which
// must change exactly where the plan does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/shell_chat_area.h"

namespace qv::shell {
namespace {

using Content = ChatAreaPlan::Content;

struct Expect {
  int column;  // 0 (none), 60 or 228
  bool canExpand;
  Content content;
  int listWidth;
  bool listAction;
  bool wide;
};

struct Case {
  int width;
  bool sidebarCollapsed;
  bool listCollapsed;
  bool storage;
  Expect expect;
};

std::string describe(const Case& c) {
  return "W=" + std::to_string(c.width) + (c.sidebarCollapsed ? " sidebar-collapsed" : "") +
         (c.listCollapsed ? " list-collapsed" : "") + (c.storage ? " storage" : "");
}

TEST(ChatAreaPlanTest, EachBoundaryOfTheWidthRules) {
  const Case cases[] = {
      // One pane below 420, the strip from there; no column below 560.
      {419, false, false, false, {0, false, Content::narrow, 0, false, false}},
      {420, false, false, false, {0, false, Content::listStrip, 64, false, false}},
      {559, false, false, false, {0, false, Content::listStrip, 64, false, false}},
      // The column gives way before the list: hidden while even its narrow form would leave the
      // list only its strip, narrow while its wide form would.
      {560, false, false, false, {0, false, Content::listStrip, 64, false, false}},
      {730, false, false, false, {0, false, Content::listStrip, 64, false, false}},
      {731, false, false, false, {0, false, Content::listPanel, 310, true, false}},
      {791, false, false, false, {0, false, Content::listPanel, 310, true, false}},
      {792, false, false, false, {60, false, Content::listPanel, 310, true, false}},
      {819, false, false, false, {60, false, Content::listPanel, 310, true, false}},
      {820, false, false, false, {60, false, Content::listPanel, 310, true, false}},
      {820, true, false, false, {60, false, Content::listPanel, 310, true, false}},
      {959, false, false, false, {60, false, Content::listPanel, 310, true, false}},
      {960, false, false, false, {228, true, Content::listPanel, 310, true, false}},
      {960, true, false, false, {60, true, Content::listPanel, 310, true, false}},
      // A 1280 px window less the rail: the info panel slides over (R = 978).
      {1207, false, false, false, {228, true, Content::listPanel, 310, true, false}},
      {1288, false, false, false, {228, true, Content::listPanel, 310, true, false}},
      {1289, false, false, false, {228, true, Content::listPanel, 310, true, true}},
      {1120, true, false, false, {60, true, Content::listPanel, 310, true, false}},
      {1121, true, false, false, {60, true, Content::listPanel, 310, true, true}},
      // A collapsed list keeps its strip; the expand action only where the list would fit.
      {700, false, true, false, {60, false, Content::listStrip, 64, false, false}},
      {960, false, true, false, {228, true, Content::listStrip, 64, true, false}},
      {1042, false, true, false, {228, true, Content::listStrip, 64, true, false}},
      {1043, false, true, false, {228, true, Content::listStrip, 64, true, true}},
      {1320, false, true, false, {228, true, Content::listStrip, 64, true, true}},
      // Storage keeps the column and shows the local data page in place of the conversations.
      {400, false, false, true, {0, false, Content::localData, 0, false, false}},
      {1207, false, false, true, {228, true, Content::localData, 0, false, false}},
      {700, true, true, true, {60, false, Content::localData, 0, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c));
    const ChatAreaPlan plan = planChatArea(c.width, ChatPaneLayout{c.sidebarCollapsed, c.listCollapsed}, c.storage);
    EXPECT_EQ(plan.showColumn, c.expect.column > 0);
    EXPECT_EQ(plan.columnWidth, c.expect.column);
    EXPECT_EQ(plan.columnUses, c.expect.column > 0 ? c.expect.column + 1 : 0);
    EXPECT_EQ(plan.remaining, c.width - plan.columnUses);
    EXPECT_EQ(plan.canExpand, c.expect.canExpand);
    EXPECT_EQ(plan.columnCollapsed, c.sidebarCollapsed || !c.expect.canExpand);
    EXPECT_EQ(plan.content, c.expect.content);
    EXPECT_EQ(plan.listWidth, c.expect.listWidth);
    EXPECT_EQ(plan.listAction, c.expect.listAction);
    EXPECT_EQ(plan.wide, c.expect.wide);
  }
}

// The width switch shows, for each width, the case of the largest breakpoint not above it; that
// must be the plan of the width itself, for every width and every combination of flags.
TEST(ChatAreaPlanTest, TheBreakpointsAreExactlyWhereThePlanChanges) {
  for (bool sidebar : {false, true}) {
    for (bool list : {false, true}) {
      for (bool storage : {false, true}) {
        const ChatPaneLayout flags{sidebar, list};
        const std::vector<int> breakpoints = chatAreaBreakpoints(flags, storage);
        ASSERT_TRUE(std::is_sorted(breakpoints.begin(), breakpoints.end()));
        for (int width = 0; width <= 2400; ++width) {
          int caseStart = 0;
          for (int b : breakpoints) {
            if (b <= width) caseStart = b;
          }
          ChatAreaPlan shown = planChatArea(caseStart, flags, storage);
          ChatAreaPlan wanted = planChatArea(width, flags, storage);
          shown.remaining = wanted.remaining = 0;
          ASSERT_EQ(shown, wanted) << "width " << width << " flags " << sidebar << list << " storage " << storage;
          const bool isBreakpoint = std::find(breakpoints.begin(), breakpoints.end(), width) != breakpoints.end();
          if (isBreakpoint) {
            ChatAreaPlan before = planChatArea(width - 1, flags, storage);
            before.remaining = 0;
            EXPECT_FALSE(before == wanted) << "breakpoint " << width << " changes nothing";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace qv::shell

// Where the hover bar of a message goes, from the rectangles of its item, its bubble and the texts
// around it: beside the bubble when there is room, else the first place touching the item that
// covers no text, else no message text.
#include <gtest/gtest.h>

#include "app/chat/messages/messages_bar_placement.h"

namespace qv::chat {
namespace {

TEST(MessageBarPlacementTest, BesideWhenThereIsRoomElseTheFirstPlaceClearOfText) {
  using R = Gdk::Rectangle;
  // An own message at 600 px: its item across the list, its bubble at the right.
  const R area(0, 0, 600, 800), item(16, 400, 568, 70), wide(34, 403, 550, 64);
  const R lastLineAbove(71, 370, 500, 22), shortLineAbove(71, 370, 275, 22), timeAbove(544, 383, 27, 14);
  const R ownLines(46, 412, 525, 46), nextMessage(46, 480, 525, 20);
  struct Case {
    const char* name;
    R content;
    std::vector<R> messageText, otherText;
    R expected;
  };
  const Case cases[] = {
      {"room beside a narrow bubble: at its middle height", R(300, 403, 284, 64), {}, {}, R(70, 415, 224, 40)},
      {"no text: over the item's top edge, along the bubble's own edge", wide, {ownLines}, {}, R(360, 364, 224, 40)},
      {"a wide last line above: under the item's bottom edge", wide, {lastLineAbove, ownLines}, {},
       R(360, 466, 224, 40)},
      {"a short line and its time above: between the two", wide, {R(71, 370, 200, 22), ownLines}, {timeAbove},
       R(320, 364, 224, 40)},
      {"no place clear of the time: over it, never a message", wide, {shortLineAbove, ownLines, nextMessage},
       {timeAbove}, R(360, 364, 224, 40)},
      {"a wall of text: the first place", wide, {R(0, 0, 600, 800)}, {}, R(360, 364, 224, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BarPlacement in{area, item, c.content, true, 224, 40, c.messageText, c.otherText};
    const R placed = placeMessageBar(in);
    EXPECT_EQ(placed.get_x(), c.expected.get_x());
    EXPECT_EQ(placed.get_y(), c.expected.get_y());
    EXPECT_EQ(placed.get_width(), 224);
    EXPECT_EQ(placed.get_height(), 40);
  }
}

}  // namespace
}  // namespace qv::chat

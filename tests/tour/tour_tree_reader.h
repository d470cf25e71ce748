// Reads the shown part of a program's accessibility tree straight off the accessibility bus. Every
// question about the elements found so far is in flight at once, so a reading takes as long as the
// program needs to answer them, with no wait for a round trip between two questions; the whole
// text of an element is one question. What a reading asks is the program's own answer of the
// moment: the bridge's bulk cache is not used, as it may still hold elements the program has freed.
#pragma once

#include "tests/tour/tour_checks.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <memory>
#include <string>
#include <vector>

namespace qv::tour {

// One shown element of the tree, as read at one moment.
struct Node {
  AtspiRole role = ATSPI_ROLE_INVALID;
  std::string roleName;
  std::string name;
  std::string text;  // the Text interface's content when it differs from the name
  Rect extents;      // on the screen
  int depth = 0;     // 0: a window of the program
};

class TreeReader {
 public:
  // busAddress: the accessibility bus; program: the program's name on it. error says why when
  // the bus could not be reached: then every reading is empty.
  TreeReader(const std::string& busAddress, std::string program, std::string& error);
  ~TreeReader();
  TreeReader(const TreeReader&) = delete;
  TreeReader& operator=(const TreeReader&) = delete;

  // The shown elements below the program's root (its windows at depth 0), depth first, children
  // in their order; nothing deeper than maxDepth. An element that vanishes while it is read is
  // left out with what it holds. drawn: where the screen was drawn since the reading before; an
  // element of that reading with nothing drawn over it is taken over from it unasked, unless the
  // reading is whole.
  std::vector<Node> read(int maxDepth, const std::vector<Rect>& drawn, bool whole);

  // Returns once the program has answered a question: it has handled what it was sent before.
  void ping();

  // Questions asked, and elements taken over from the reading before, over all readings so far.
  long questions() const { return questions_; }
  long keptElements() const { return keptElements_; }

  struct Item;
  struct Kept;

 private:
  DBusConnection* bus_ = nullptr;
  std::string program_;
  long questions_ = 0;
  long keptElements_ = 0;
  std::unique_ptr<Kept> kept_;
};

// The address of this session's accessibility bus, as every assistive program finds it; empty
// when the session has none (error says why).
std::string accessibilityBusAddress(std::string& error);

}  // namespace qv::tour

// What shows that a step's screen is up: the node the tour waits for before each picture, and a
// picture without it is not taken. Pure rules over a reading, so they are tested without a display.
#pragma once

#include "tests/tour/tour_tree_reader.h"

#include <string>
#include <vector>

namespace qv::tour {

struct Proof {
  AtspiRole role = ATSPI_ROLE_INVALID;  // any role when invalid
  std::string name;                     // the node's whole accessible name; any when empty
  std::string within;                   // the name of the window, dialog or panel it lies in; anywhere when empty
  bool tooltip = false;                 // the picture is of the tooltip the resting pointer raised
};

// The node that proves the screen in this reading: of the role and name, inside within, and shown
// with its middle on the window. Nothing when the screen is not up.
const Node* proven(const std::vector<Node>& nodes, const Proof& proof, const Rect& window);

std::string describeProof(const Proof& proof);  // dialog "Cài đặt", "Tìm nhanh" in "Cài đặt"

}  // namespace qv::tour

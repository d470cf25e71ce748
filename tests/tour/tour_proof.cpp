/*
 * Looks through one flat reading of the accessibility tree for the first node that fits a proof,
 * and puts a proof into words.
 */
#include "tests/tour/tour_proof.h"

namespace qv::tour {

namespace {

bool matches(const Node& n, const Proof& proof, const Rect& window) {
  if ((!proof.name.empty() && n.name != proof.name) || (proof.role != ATSPI_ROLE_INVALID && n.role != proof.role)) return false;
  // A node scrolled or slid off the window is in the tree but not in the picture.
  const Rect middle{n.extents.x + n.extents.width / 2, n.extents.y + n.extents.height / 2, 1, 1};
  return n.extents.width > 0 && n.extents.height > 0 && meet(middle, window);
}

}  // namespace

// The result points into nodes, so it dangles once that vector is refilled.
const Node* proven(const std::vector<Node>& nodes, const Proof& proof, const Rect& window) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (proof.within.empty()) {
      if (matches(nodes[i], proof, window)) return &nodes[i];
      continue;
    }
    if (nodes[i].name != proof.within) continue;
    // Relies on parents standing before their children: after a container at depth 2, depths 3, 4,
    // 2 put just the first two inside it. If none fits, a later node with the same name is tried.
    for (std::size_t j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j) {
      if (matches(nodes[j], proof, window)) return &nodes[j];
    }
  }
  return nullptr;
}

std::string describeProof(const Proof& proof) {
  std::string out;
  if (proof.role != ATSPI_ROLE_INVALID) {
    gchar* role = atspi_role_get_name(proof.role);
    out = std::string(role != nullptr ? role : "?") + " ";
    // The role name is an allocated copy; g_free accepts null.
    g_free(role);
  }
  out += proof.name.empty() ? std::string("(any name)") : "\"" + proof.name + "\"";
  if (!proof.within.empty()) out += " in \"" + proof.within + "\"";
  if (proof.tooltip) out += " with its tooltip";
  return out;
}

}  // namespace qv::tour

// One detail section as the server composes it: label and value rows (side by side from 440 px
// inside their box), a block of text, a table with header, body, bold footer and note that
// scrolls sideways when its columns need it, or a timeline of events. An unknown kind, or a kind
// without content, draws nothing.
#pragma once

#include <gtkmm/grid.h>

#include <vector>

#include "platform/json/platform_json.h"

namespace Gtk {
class Widget;
}

namespace qv::approvals {

inline constexpr int kRowsSideBySidePx = 440;

// The section's view, or null when it draws nothing.
Gtk::Widget* buildApprovalSection(const Json& section);

// The table's grid: header, body rows and footer, with its bands and row lines painted.
class ApprovalTableGrid : public Gtk::Grid {
 public:
  // cells[r] are the first cells of each row in order (header first); footer says whether the
  // last row is the footer.
  void setRows(std::vector<Gtk::Widget*> firstCells, bool footer);
  int rowCount() const { return static_cast<int>(firstCells_.size()); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::vector<Gtk::Widget*> firstCells_;
  bool footer_ = false;
};

}  // namespace qv::approvals

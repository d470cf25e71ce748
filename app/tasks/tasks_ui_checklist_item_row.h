// One item of a task's checklist in the detail: its tick box, who works it and by when, its
// approval with its badges and pill, its documents and, below, its results view; the approver's
// "Duyệt" and "Từ chối", and on hover its edit and delete buttons. The row sends nothing itself:
// the detail panel hands it the actions.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>

#include <functional>

#include "app/ui_kit/ui_kit_hover.h"
#include "platform/json/platform_json.h"

namespace qv::tasks {

struct ChecklistItemRowActions {
  std::function<void(bool completed)> onToggle;
  std::function<void()> onDelete;
  std::function<void()> onApprove;
  std::function<void()> onReject;
  std::function<void()> onEdit;  // none: no edit button
};

class ChecklistItemRow : public ui::HoverRegion {
 public:
  // results: shown under the item (none for a plain tick item).
  ChecklistItemRow(Gtk::Widget* results, const Json& item, bool canToggle, bool canEdit, bool canApprove,
                   ChecklistItemRowActions actions);
  Gtk::CheckButton& tick() { return tick_; }
  Gtk::Box& hoverSlot() { return slot_; }

 private:
  void hoverChanged(bool hovered);

  ChecklistItemRowActions actions_;
  bool canEdit_;
  Gtk::CheckButton tick_;
  Gtk::Box slot_{Gtk::ORIENTATION_HORIZONTAL, 0};
};

}  // namespace qv::tasks

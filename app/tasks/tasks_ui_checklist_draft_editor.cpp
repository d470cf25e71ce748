/*
 * Edits the caller's list of checklist lines in place and shows one row for each. Adding, deleting
 * and dropping change the list first; sync() then destroys, creates and reorders rows to match it,
 * and changed() tells the owner. Rows are found through rowOf_ by the address of their item, so a
 * row survives a change of place. A drag passes through startDrag, dragTo and drop, and the order
 * on screen is only a preview until the drop writes it to the list.
 */
#include "app/tasks/tasks_ui_checklist_draft_editor.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/tasks/tasks_ui_checklist_line_editor.h"
#include "app/ui_kit/ui_kit_cursor.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_icons_tasks.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::tasks {

using ui::AppPalette;
using ui::translateText;

namespace {

constexpr double kDraggedOpacity = 0.55;

// Gives the widget's top in root coordinates, to compare with an event's y_root. A row is a box
// without a window of its own, so its allocation is relative to the window it is drawn in: an
// origin at 200 and an allocation at 48 give 248.
double rootTopOf(Gtk::Widget& widget) {
  int x = 0;
  int y = 0;
  if (auto window = widget.get_window()) window->get_origin(x, y);
  return y + widget.get_allocation().get_y();
}

}  // namespace

// The row and its line editor share one item, so the title and the chips are written to the same
// object that the list holds.
ChecklistDraftRow::ChecklistDraftRow(int index, std::shared_ptr<ChecklistDraftItem> item,
                                     std::optional<std::string> projectId, std::optional<Json> defaultApprover,
                                     std::function<void()> onChanged, std::function<void()> onDelete)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), item_(std::move(item)) {
  set_margin_bottom(6);
  auto* frame = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [](const AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 10}; }, ui::Padding{6, 6, 6, 6});
  pack_start(*frame, false, false);

  auto* handleContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  handleContent->set_valign(Gtk::ALIGN_START);
  handleContent->set_margin_top(6);
  position_ = ui::makeText("", 11, 400, "qv-fg-muted");
  handleContent->pack_start(*position_, false, false);
  handleContent->pack_start(*ui::makeIcon(ui::glyph::dragHandle, 14, "qv-fg-muted"), false, false);
  handle_.add(*handleContent);
  // Puts the event box's input window above the number and the icon, so a press on either reaches
  // the drag handlers.
  handle_.set_above_child(true);
  handle_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
  ui::useNamedCursor(handle_, "grab");
  setAccessible(handle_, translateText("Kéo để đổi thứ tự"), AccessibleRole::pushButton);
  frame->content().pack_start(handle_, false, false);

  auto* middle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  title_.set_has_frame(false);
  title_.get_style_context()->add_class("qv-bare-entry");
  title_.set_text(item_->title);
  setAccessible(title_, translateText("Việc cần làm"), AccessibleRole::textEntry);
  // Connected after the initial text is set, so building a row does not report a change.
  title_.signal_changed().connect([this, onChanged] {
    item_->title = title_.get_text();
    if (onChanged) onChanged();
  });
  middle->pack_start(title_, false, false);
  line_ = Gtk::make_managed<ChecklistLineEditor>(item_, std::move(projectId), std::move(defaultApprover), onChanged);
  middle->pack_start(*line_, false, false);
  frame->content().pack_start(*middle, true, true);

  auto* remove = ui::makeIconButton(ui::glyph::close, 14, translateText("Xoá mục"));
  remove->set_valign(Gtk::ALIGN_START);
  remove->signal_clicked().connect([this, onDelete = std::move(onDelete)] {
    // The row goes with its line: act after the click has been handled.
    Glib::signal_idle().connect_once(whileAlive(*this, [onDelete] {
      // This copy belongs to the idle callback and therefore outlives the click handler, which is
      // destroyed with the row.
      if (onDelete) onDelete();
    }));
  });
  frame->content().pack_start(*remove, false, false);
  setIndex(index);
}

// Takes the zero-based place and shows it counted from one.
void ChecklistDraftRow::setIndex(int index) { position_->set_text(std::to_string(index + 1)); }

ChecklistDraftEditor::ChecklistDraftEditor(ChecklistDraftList& lines, std::optional<std::string> projectId,
                                           std::optional<Json> defaultApprover, std::function<void()> onChanged)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      lines_(lines),
      projectId_(std::move(projectId)),
      defaultApprover_(std::move(defaultApprover)),
      onChanged_(std::move(onChanged)),
      rowsBox_(Gtk::ORIENTATION_VERTICAL, 0) {
  pack_start(rowsBox_, false, false);
  auto* quick = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  quick->pack_start(*ui::makeIcon(ui::glyph::quickAdd, 15, "qv-fg-muted"), false, false);
  quickAdd_.set_has_frame(false);
  quickAdd_.get_style_context()->add_class("qv-bare-entry");
  quickAdd_.set_placeholder_text(translateText("Nhập việc cần làm và bấm Enter…"));
  setAccessible(quickAdd_, translateText("Nhập việc cần làm và bấm Enter…"), AccessibleRole::textEntry);
  quickAdd_.signal_activate().connect([this] { addFromQuickField(); });
  quick->pack_start(quickAdd_, true, true);
  pack_start(*quick, false, false);
  // Builds the initial rows without calling onChanged, since nothing has been edited yet.
  sync();
}

// The order is the box's own, which during a drag is the preview and can differ from the order of
// lines_.
std::vector<ChecklistDraftRow*> ChecklistDraftEditor::rows() const {
  std::vector<ChecklistDraftRow*> shown;
  for (Gtk::Widget* child : const_cast<Gtk::Box&>(rowsBox_).get_children()) {
    if (auto* row = dynamic_cast<ChecklistDraftRow*>(child)) shown.push_back(row);
  }
  return shown;
}

void ChecklistDraftEditor::changed() {
  if (onChanged_) onChanged_();
}

// Safe to repeat: with nothing changed it only restates places and numbers. If B leaves A, B, C,
// then B's row is destroyed and the rows of A and C are kept and renumbered 1 and 2.
void ChecklistDraftEditor::sync() {
  // Rows of lines no longer listed go.
  for (auto it = rowOf_.begin(); it != rowOf_.end();) {
    // Comparing addresses is enough because a row shares ownership of its item: the address cannot
    // be reused by a new line while the row is still in the map.
    const bool listed = std::any_of(lines_.begin(), lines_.end(), [&](const auto& line) { return line.get() == it->first; });
    if (listed) {
      ++it;
      continue;
    }
    gtk_widget_destroy(GTK_WIDGET(it->second->gobj()));
    it = rowOf_.erase(it);
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto& line = lines_[i];
    // A new line gets a null entry here, and the reference lets the row made below be stored
    // straight into the map.
    ChecklistDraftRow*& row = rowOf_[line.get()];
    if (!row) {
      // The delete callback finds its line by address, because an index would go stale as soon as
      // lines are moved or removed.
      const ChecklistDraftItem* key = line.get();
      row = Gtk::make_managed<ChecklistDraftRow>(
          static_cast<int>(i), line, projectId_, defaultApprover_, [this] { changed(); },
          [this, key] {
            lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [key](const auto& l) { return l.get() == key; }),
                         lines_.end());
            sync();
            changed();
          });
      ChecklistDraftRow* made = row;
      made->handle().signal_button_press_event().connect([this, made](GdkEventButton* event) {
        if (event->button != 1) return false;
        startDrag(*made, event->y_root);
        return true;
      });
      made->handle().signal_motion_notify_event().connect([this](GdkEventMotion* event) {
        dragTo(event->y_root);
        return true;
      });
      made->handle().signal_button_release_event().connect([this](GdkEventButton*) {
        drop();
        return true;
      });
      rowsBox_.pack_start(*made, false, false);
      made->show_all();
    }
    // Going upwards from zero, every place before i is already final, so one pass is enough to
    // sort old and new rows together.
    rowsBox_.reorder_child(*row, static_cast<int>(i));
    row->setIndex(static_cast<int>(i));
  }
  // An empty box that stayed visible would still add the editor's spacing above the quick-add
  // field.
  rowsBox_.set_visible(!lines_.empty());
}

// One entry may yield several titles; they are appended together and reported as a single change.
// When it yields none, the field keeps its text.
void ChecklistDraftEditor::addFromQuickField() {
  const std::vector<std::string> titles = quickAddTitles(quickAdd_.get_text());
  if (titles.empty()) return;
  for (const std::string& title : titles) lines_.push_back(newDraftLine(title));
  quickAdd_.set_text("");
  sync();
  changed();
  quickAdd_.grab_focus();
}

void ChecklistDraftEditor::startDrag(ChecklistDraftRow& row, double) {
  const std::vector<ChecklistDraftRow*> shown = rows();
  const auto at = std::find(shown.begin(), shown.end(), &row);
  if (at == shown.end()) return;
  // An index taken from the shown rows is also valid for lines_, since outside a drag sync() keeps
  // both in the same order.
  dragFrom_ = static_cast<std::size_t>(at - shown.begin());
  dragSlot_ = *dragFrom_;
  middles_.clear();
  // Measured once at the press. The preview moves rows about, and limits read live would shift
  // under the pointer.
  for (ChecklistDraftRow* each : shown) middles_.push_back(rootTopOf(*each) + each->get_allocated_height() / 2.0);
  row.set_opacity(kDraggedOpacity);
}

// The slot is the place before which the row would be inserted, counted with the row still in the
// list, from 0 to the number of rows. With middles at 20, 60 and 100, a pointer at 70 gives slot 2
// and one at 120 gives slot 3.
void ChecklistDraftEditor::dragTo(double rootY) {
  // Motion events also arrive while no button is held, so without a started drag they are ignored.
  if (!dragFrom_) return;
  std::size_t slot = middles_.size();
  for (std::size_t i = 0; i < middles_.size(); ++i) {
    if (rootY < middles_[i]) {
      slot = i;
      break;
    }
  }
  if (slot == dragSlot_) return;
  dragSlot_ = slot;
  // A preview of the drop: the row shown where it would land.
  ChecklistDraftRow* dragged = rowOf_[lines_[*dragFrom_].get()];
  // A row moving down leaves its old place, which pulls the following ones up by one: from 0 to
  // slot 2 it is shown at index 1.
  rowsBox_.reorder_child(*dragged, static_cast<int>(*dragFrom_ < slot ? slot - 1 : slot));
}

void ChecklistDraftEditor::drop() {
  if (!dragFrom_) return;
  const std::size_t from = *dragFrom_;
  // Cleared before the list is changed, because the index no longer names the dragged line
  // afterwards.
  dragFrom_.reset();
  rowOf_[lines_[from].get()]->set_opacity(1);
  // Two slots mean "stay": the one before the row and the one after it. For row 1 these are slots
  // 1 and 2, and neither is reported as a change.
  const bool moves = dragSlot_ != from && dragSlot_ != from + 1;
  moveDraftLine(lines_, from, dragSlot_);
  sync();
  if (moves) changed();
}

}  // namespace qv::tasks

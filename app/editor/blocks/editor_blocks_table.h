// A table block inside the editor: every cell a small rich editor of its own, the cell being
// edited framed, and above the table, while one of its cells is edited, the strip of its tools,
// whose coming and going runs its height over 120 ms from the top.
// Typing in a cell changes the live model at once; only the tools rewrite the block's JSON.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/editor/html/editor_html_table.h"
#include "app/editor/view/editor_rich_controller.h"
#include "app/ui_kit/ui_kit_animated_height.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "engine/toolkit/toolkit_subscription.h"

namespace qv::editor {

// The rich editor of one cell's document; the editor view makes it, as it owns the text mirror.
using RichCellEditorFactory = std::function<Gtk::Widget*(RichEditorController& cell, bool readOnly)>;

// The eight cell colours the tools offer, the first none; labels in the interface language.
struct TableCellColour {
  std::string label;
  std::optional<std::string> value;
};
std::vector<TableCellColour> tableCellColours();

class RichTableEmbedView : public Gtk::Box {
 public:
  RichTableEmbedView(RichTable table, RichEditorController& controller, ui::RichEditorTheme theme, bool readOnly,
                     RichCellEditorFactory cellEditor);
  ~RichTableEmbedView() override;

  // The editor's cell being edited when it is one of this table's, else none.
  std::optional<TableCellFocus> activeCell() const;
  const RichTable& table() const { return table_; }
  // A tool's operation on the model at the active cell, then the table stored and drawn again;
  // the cell stays active only with keepActive. Nothing without an active cell.
  void runOperation(const std::function<void(RichTable&, const TableCellFocus&)>& operation, bool keepActive);
  void setActiveAlignment(const std::string& align);
  void setActiveColour(const std::optional<std::string>& colour);
  void deleteThisTable();
  // Gives the keys to the cell a structural tool left for this table, if any.
  void refocusPendingCell();

  static constexpr std::int64_t kToolbarEaseMs = 120;

  // The cell's editor, and the frame of the strip of tools (empty while none is shown).
  Gtk::Widget* cellEditor(int row, int index) const;
  ui::AnimatedHeight& toolbarFrame() { return toolbar_; }

 protected:
  void on_parent_changed(Gtk::Widget* previous) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // Inside a text area that does not know its width yet.
  bool waitsForWidth() const;
  void buildGrid();
  void buildToolbar();
  void onActiveChanged();
  void onCellEdited(int row, int index);
  std::shared_ptr<RichEditorController> cellController(int row, int index);
  void removeGrid();
  ui::AppColor lineColour() const;

  RichTable table_;
  RichEditorController& controller_;
  ui::RichEditorTheme theme_;
  bool readOnly_;
  RichCellEditorFactory cellEditor_;
  ui::AnimatedHeight toolbar_{kToolbarEaseMs, ui::Curve::easeOut(), true};
  Gtk::Box grid_{Gtk::ORIENTATION_VERTICAL};
  std::vector<std::vector<Gtk::Widget*>> editors_;
  // The documents the cell editors shown now edit: they outlive the editors.
  std::vector<std::shared_ptr<RichEditorController>> heldCells_;
  std::vector<Subscription> cellSubscriptions_;
  Subscription activeListener_;
  std::optional<TableCellFocus> shownActive_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The per-cell editors' controllers of a table, kept beyond its views; a change of the table's
// shape drops them (the cells' texts are in the model).
void forgetTableCellControllers(const std::string& tableId);

}  // namespace qv::editor

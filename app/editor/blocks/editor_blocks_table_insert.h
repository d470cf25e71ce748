// The insert-table dialog: a grid of 8 by 8 squares, the hovered size highlighted and named in
// the title; a click inserts a bordered table 100 % wide of that size.
#pragma once

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_opening_fade.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::editor {

struct TableSize {
  int rows = 0;
  int columns = 0;
  bool operator==(const TableSize&) const = default;
};

class InsertTableGrid : public Gtk::DrawingArea {
 public:
  static constexpr int kSide = 8;
  InsertTableGrid(ui::RichEditorTheme theme, std::function<void(TableSize)> hovered,
                  std::function<void(TableSize)> chosen);
  TableSize hoveredSize() const { return hovered_; }
  // The square under a point of the grid, rows and columns from 1, or none between squares' ends.
  std::optional<TableSize> squareAt(double x, double y) const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_button_release_event(GdkEventButton* event) override;

 private:
  ui::RichEditorTheme theme_;
  TableSize hovered_{2, 3};
  std::function<void(TableSize)> onHovered_;
  std::function<void(TableSize)> onChosen_;
};

// The dialog's content, which comes in over the dialog's first 100 ms on screen.
class InsertTableBody : public Gtk::Box {
 public:
  InsertTableBody();
  const ui::OpeningFade& opening() const { return opening_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  ui::OpeningFade opening_{*this, ui::kDialogOpeningMs};
};

class InsertTableDialog : public ui::AnswerDialog<std::optional<TableSize>> {
 public:
  InsertTableDialog(Gtk::Window* parent, const ui::RichEditorTheme& theme, Done done);
  ~InsertTableDialog() override;
  InsertTableGrid& grid() { return *grid_; }
  Gtk::Label& title() { return *title_; }
  InsertTableBody& body() { return *body_; }

 private:
  InsertTableBody* body_ = nullptr;
  InsertTableGrid* grid_ = nullptr;
  Gtk::Label* title_ = nullptr;
};

// Opens the dialog over the window of context; done gets the size clicked, or none.
void showInsertTableDialog(Gtk::Widget& context, const ui::RichEditorTheme& theme,
                           std::function<void(std::optional<TableSize>)> done);

}  // namespace qv::editor

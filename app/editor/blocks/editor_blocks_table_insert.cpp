/*
 * Lets the user pick a table size by pointing at a square grid. The pointer's position becomes a
 * size in squareAt; a new size redraws the grid and rewrites the dialog's title, and a left button
 * release hands the size to finish, which answers the caller. The size last hovered lives in the
 * grid, and the dialog merely listens through two callbacks. The dialog's destructor answers too,
 * so a dialog closed without a click still reports back.
 */
#include "app/editor/blocks/editor_blocks_table_insert.h"

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>

#include <cmath>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_dialog_veil.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::editor {
namespace {

using core::translateText;

constexpr double kSquare = 18;
constexpr double kAround = 1.5;
// A square and the space on both of its sides: 18 + 2 * 1.5 = 21 pixels, so 8 squares need 168
// pixels each way.
constexpr double kPitch = kSquare + 2 * kAround;

std::string sizeTitle(TableSize size) {
  return translateText("Bảng {r} × {c}", {{"r", std::to_string(size.rows)}, {"c", std::to_string(size.columns)}});
}

}  // namespace

InsertTableGrid::InsertTableGrid(ui::RichEditorTheme theme, std::function<void(TableSize)> hovered,
                                 std::function<void(TableSize)> chosen)
    : theme_(theme), onHovered_(std::move(hovered)), onChosen_(std::move(chosen)) {
  const int side = static_cast<int>(std::ceil(kSide * kPitch));
  set_size_request(side, side);
  add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  setAccessible(*this, translateText("Chèn bảng"), AccessibleRole::unchanged);
}

// The space around a square counts as part of it, so the pointer never falls between two. At x =
// 45, 45 / 21 cuts to 2 and the column is 3. The cut goes towards zero, so x = -5 would also give
// column 1; hence the test of x and y themselves.
std::optional<TableSize> InsertTableGrid::squareAt(double x, double y) const {
  const int column = static_cast<int>(x / kPitch) + 1;
  const int row = static_cast<int>(y / kPitch) + 1;
  if (x < 0 || y < 0 || column > kSide || row > kSide) return std::nullopt;
  return TableSize{row, column};
}

bool InsertTableGrid::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->set_line_width(1);
  for (int y = 1; y <= kSide; ++y) {
    for (int x = 1; x <= kSide; ++x) {
      const bool lit = y <= hovered_.rows && x <= hovered_.columns;
      // The half pixel puts the 1-pixel outline on pixel centres, which keeps it sharp; the square
      // is drawn 17 wide so that with its stroke it fills 18.
      ui::roundedRect(cr, (x - 1) * kPitch + kAround + 0.5, (y - 1) * kPitch + kAround + 0.5, kSquare - 1, kSquare - 1, 3);
      if (lit) {
        ui::setSource(cr, theme_.accent.withOpacity(0.25));
        cr->fill_preserve();
      }
      ui::setSource(cr, lit ? theme_.accent : theme_.border);
      cr->stroke();
    }
  }
  return true;
}

bool InsertTableGrid::on_motion_notify_event(GdkEventMotion* event) {
  const std::optional<TableSize> size = squareAt(event->x, event->y);
  // Moves within one square change nothing, and off the grid the last size stays lit.
  if (size && !(*size == hovered_)) {
    hovered_ = *size;
    queue_draw();
    if (onHovered_) onHovered_(hovered_);
  }
  return true;
}

bool InsertTableGrid::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1) return false;
  // The size comes from where the button is released, not from the hovered size.
  if (const std::optional<TableSize> size = squareAt(event->x, event->y); size && onChosen_) onChosen_(*size);
  return true;
}

InsertTableBody::InsertTableBody() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {}

bool InsertTableBody::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  opening_.paint(cr, get_allocated_width(), get_allocated_height(), [&] { Gtk::Box::on_draw(cr); });
  return true;
}

InsertTableDialog::InsertTableDialog(Gtk::Window* parent, const ui::RichEditorTheme& theme, Done done)
    : AnswerDialog(std::move(done), std::nullopt) {
  ui::prepareModalWindow(*this, parent);
  setAccessible(*this, translateText("Chèn bảng"), AccessibleRole::dialog);
  auto* body = Gtk::make_managed<InsertTableBody>();
  body_ = body;
  body->set_margin_start(16);
  body->set_margin_end(16);
  body->set_margin_top(16);
  body->set_margin_bottom(16);
  // Must equal the size InsertTableGrid starts with, as the grid reports a size only once it
  // changes.
  title_ = ui::makeText(sizeTitle({2, 3}), 12.5, 600);
  title_->set_xalign(0);
  title_->set_margin_bottom(8);
  body->pack_start(*title_, Gtk::PACK_SHRINK);
  grid_ = Gtk::make_managed<InsertTableGrid>(
      theme, [this](TableSize size) { title_->set_text(sizeTitle(size)); },
      [this](TableSize size) { finish(size); });
  body->pack_start(*grid_, Gtk::PACK_SHRINK);
  Gtk::Label* hint = ui::makeText(translateText("Bấm để chèn · bảng có viền, rộng 100%"), 11, 400, "qv-fg-muted");
  hint->set_xalign(0);
  hint->set_margin_top(6);
  body->pack_start(*hint, Gtk::PACK_SHRINK);
  add(*body);
  auto css = Gtk::CssProvider::create();
  // Without a compositor the X server paints what a rounding leaves out black: square corners then.
  const bool solid = get_style_context()->has_class("qv-dialog-solid");
  css->load_from_data("window { background-color: " + theme.background.css() +
                      "; border-radius: " + (solid ? "0" : "12px") + "; }");
  get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // Under the toolbar's table button, measured with its contents shown so it is kept whole
  // inside the window.
  body->show_all();
  if (parent) ui::placeUnderOpeningControl(*this, *parent);
  show();
}

// Does its work only when no square was clicked; the caller then gets none.
InsertTableDialog::~InsertTableDialog() { answerIfUnfinished(); }

void showInsertTableDialog(Gtk::Widget& context, const ui::RichEditorTheme& theme,
                           std::function<void(std::optional<TableSize>)> done) {
  // A context outside a window has itself or another plain widget as toplevel: the cast gives
  // null, and the dialog opens without a parent and is not placed.
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  auto* dialog = new InsertTableDialog(parent, theme, std::move(done));
  dialog->present();
}

}  // namespace qv::editor

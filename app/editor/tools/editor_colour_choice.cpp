/*
 * Builds a popover with a default button and a grid of colour swatches, and reports the choice as
 * JSON. Each click goes through one shared handler that closes the popover and then calls choose
 * with a lower-case hex string, or with null for the default. The popover owns its widgets and
 * deletes itself after closing.
 */
#include "app/editor/tools/editor_colour_choice.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/popover.h>

#include <algorithm>
#include <cctype>

#include "app/core/core_translate.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::editor {

using core::translateText;

namespace {
constexpr int kSwatchSide = 22;
constexpr int kColumns = 6;

// One rounded square of the colour, outlined in the editor's border colour so white shows.
class Swatch : public Gtk::DrawingArea {
 public:
  explicit Swatch(const ui::AppColor& colour) : colour_(colour) { set_size_request(kSwatchSide, kSwatchSide); }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double w = get_allocated_width(), h = get_allocated_height();
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is drawn sharp and
    // not cut at the edge.
    ui::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5);
    ui::setSource(cr, colour_);
    // Keeps the path, which the stroke below needs again.
    cr->fill_preserve();
    // Read at each draw, so a redraw uses the theme's current border colour.
    ui::setSource(cr, ui::RichEditorTheme::of(*this).border);
    cr->set_line_width(1);
    cr->stroke();
    return true;
  }

 private:
  ui::AppColor colour_;
};

std::string lowerHex(const ui::AppColor& colour) {
  std::string hex = colour.hex();
  std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
  return hex;
}
}  // namespace

Gtk::Popover* showColourChoice(Gtk::Widget& under, const std::array<ui::AppColor, 12>& swatches,
                      std::function<void(const nlohmann::json&)> choose) {
  auto* popover = new Gtk::Popover(under);
  popover->set_position(Gtk::POS_BOTTOM);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_border_width(10);
  // Captures by value, because clicks come after showColourChoice has returned and its parameters
  // are gone.
  const auto pick = [popover, choose](nlohmann::json colour) {
    popover->popdown();
    choose(colour);
  };
  auto* byDefault = Gtk::make_managed<Gtk::Button>();
  byDefault->add(*ui::makeText(translateText("Mặc định"), 13, 500));
  byDefault->set_relief(Gtk::RELIEF_NONE);
  setAccessible(*byDefault, translateText("Mặc định"), AccessibleRole::pushButton);
  // nullptr becomes JSON null, which tells "default" apart from any hex text.
  byDefault->signal_clicked().connect([pick] { pick(nullptr); });
  column->pack_start(*byDefault, Gtk::PACK_SHRINK);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(6);
  grid->set_column_spacing(6);
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    const std::string hex = lowerHex(swatches[i]);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->add(*Gtk::make_managed<Swatch>(swatches[i]));
    setAccessible(*button, hex, AccessibleRole::pushButton);
    button->set_tooltip_text(hex);
    button->signal_clicked().connect([pick, hex] { pick(hex); });
    // Fills row by row: with 6 columns, swatch 7 goes to column 1 of row 1.
    grid->attach(*button, static_cast<int>(i % kColumns), static_cast<int>(i / kColumns));
  }
  column->pack_start(*grid, Gtk::PACK_SHRINK);
  popover->add(*column);
  // The popover is its own; it goes once closed, on a later turn than its own signal.
  popover->signal_closed().connect([popover] { Glib::signal_idle().connect_once([popover] { delete popover; }); });
  column->show_all();
  popover->popup();
  // The pointer is good only until the popover closes; a caller that keeps it must drop it then.
  return popover;
}

}  // namespace qv::editor

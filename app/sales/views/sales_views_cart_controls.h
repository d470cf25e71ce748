// Small pieces the cart panel and its dialogs share: buttons in the three weights, a text on a
// tint of its own colour, and the column every dialog of the cart lays its content in.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <string>

#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::sales {

enum class ButtonWeight { plain, outlined, filled };
// A text button (label already translated), named by its label.
Gtk::Button* makeSalesButton(const std::string& label, ButtonWeight weight, std::function<void()> action);
// label in colour on colour at 10 % opacity, rounded.
Gtk::Widget* makeTintedBadge(const std::string& label, const ui::AppColor& colour, double sizePx = 11);
// The same badge, shown again with another label and colour (a recycled row).
class TintedBadge : public ui::PaintedBox {
 public:
  TintedBadge(const std::string& label, const ui::AppColor& colour, double sizePx = 11);
  void show(const std::string& label, const ui::AppColor& colour);

 private:
  TintedBadge(std::shared_ptr<ui::AppColor> colour, const std::string& label, double sizePx);

  std::shared_ptr<ui::AppColor> colour_;  // what the look paints with
  Gtk::Label* label_ = nullptr;
};
// A dialog's width: maxWidth, less where its window is narrower, never below 320.
inline constexpr int kNarrowestDialog = 320;
inline constexpr int kDialogWindowMargin = 12;
int dialogWidthWithin(const Gtk::Window& dialog, int maxWidth);
// Sizes dialog to content's height at its width (within its window), and centres it over its
// window again: a dialog that grows after it was placed would run past the window's edge.
void fitDialogHeight(Gtk::Window& dialog, Gtk::Widget& content, int maxWidth);
// The padded column of a cart dialog, added to dialog; at most maxWidth wide, and within the
// window it is a dialog of.
Gtk::Box* addDialogColumn(Gtk::Window& dialog, int maxWidth, int spacing = 12);
// A label at the start of its row.
Gtk::Label* startText(const std::string& text, double sizePx, int weight = 400, const std::string& colourClass = {},
                      bool ellipsize = false);

// Takes entry out of the subtree of an earlier build, so a new build may place it.
Gtk::Entry& unparented(Gtk::Entry& entry);
// Destroys box's children: a managed child goes with them, an input the caller owns is only taken out.
void clearAll(Gtk::Box& box);

}  // namespace qv::sales

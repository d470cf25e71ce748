/*
 * Builds the buttons, badges, labels and dialog columns the cart views are put together from, and
 * works out how large a cart dialog may be. addDialogColumn() and fitDialogHeight() both take
 * their width from dialogWidthWithin(), so a column and its dialog agree. The functions keep no
 * state; only a badge does, sharing its colour with its painter.
 */
#include "app/sales/views/sales_views_cart_controls.h"

#include <algorithm>
#include <utility>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::sales {

Gtk::Button* makeSalesButton(const std::string& label, ButtonWeight weight, std::function<void()> action) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  auto style = button->get_style_context();
  if (weight == ButtonWeight::plain) style->add_class("flat");
  if (weight == ButtonWeight::outlined) style->add_class("qv-outlined");
  if (weight == ButtonWeight::filled) {
    style->add_class("qv-filled");
    style->add_class("suggested-action");
  }
  setAccessible(*button, label, AccessibleRole::pushButton);
  // An empty action is allowed: the button then does nothing when clicked.
  button->signal_clicked().connect([action = std::move(action)] {
    if (action) action();
  });
  return button;
}

Gtk::Widget* makeTintedBadge(const std::string& label, const ui::AppColor& colour, double sizePx) {
  return Gtk::make_managed<TintedBadge>(label, colour, sizePx);
}

// Wraps the colour in a shared pointer first, because the base class needs its painter before
// colour_ exists.
TintedBadge::TintedBadge(const std::string& label, const ui::AppColor& colour, double sizePx)
    : TintedBadge(std::make_shared<ui::AppColor>(colour), label, sizePx) {}

// The painter copies the pointer while the base is built; only then is it moved into colour_, so
// both point at one colour.
TintedBadge::TintedBadge(std::shared_ptr<ui::AppColor> colour, const std::string& label, double sizePx)
    : PaintedBox(Gtk::ORIENTATION_HORIZONTAL, 0,
                 [colour](const ui::AppPalette&) {
                   return ui::BoxDecoration{colour->withOpacity(0.1), ui::status::clear, 0, 6};
                 },
                 ui::Padding{6, 2, 6, 2}),
      colour_(std::move(colour)) {
  label_ = ui::makeColouredText(label, sizePx, 600, *colour_, false);
  content().pack_start(*label_, Gtk::PACK_SHRINK);
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
}

void TintedBadge::show(const std::string& label, const ui::AppColor& colour) {
  if (label_->get_text() != label) label_->set_text(label);
  // The colour is changed in place: a new pointer in colour_ would leave the painter on the old
  // tint.
  if (!(*colour_ == colour)) {
    *colour_ = colour;
    ui::setTextColour(*label_, colour);
    queue_draw();
  }
}

// With maxWidth 420, a parent 800 wide gives 420, one 400 wide gives 376 and one 300 wide gives
// 320. Without a parent maxWidth stands.
int dialogWidthWithin(const Gtk::Window& dialog, int maxWidth) {
  const Gtk::Window* parent = dialog.get_transient_for();
  if (!parent) return maxWidth;
  int width = 0, height = 0;
  parent->get_size(width, height);
  return std::max(kNarrowestDialog, std::min(maxWidth, width - 2 * kDialogWindowMargin));
}

void fitDialogHeight(Gtk::Window& dialog, Gtk::Widget& content, int maxWidth) {
  const int width = dialogWidthWithin(dialog, maxWidth);
  int minimum = 0, natural = 0;
  content.get_preferred_height_for_width(width, minimum, natural);
  int height = std::max(minimum, natural);
  const Gtk::Window* parent = dialog.get_transient_for();
  int parentX = 0, parentY = 0, parentWidth = 0, parentHeight = 0;
  if (parent) {
    parent->get_position(parentX, parentY);
    parent->get_size(parentWidth, parentHeight);
    // A parent 600 high allows at most 576, a margin of 12 above and below.
    height = std::min(height, parentHeight - kDialogWindowMargin * 2);
  }
  if (height <= 0) return;
  dialog.resize(width, height);
  // Grown after it was placed, the dialog is centred over its window again.
  if (parent) dialog.move(parentX + (parentWidth - width) / 2, parentY + std::max(0, (parentHeight - height) / 2));
}

Gtk::Box* addDialogColumn(Gtk::Window& dialog, int maxWidth, int spacing) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, spacing);
  column->set_margin_start(20);
  column->set_margin_end(20);
  column->set_margin_top(18);
  column->set_margin_bottom(16);
  // The 40 taken off are the two side margins of 20, which GTK adds outside the requested size.
  column->set_size_request(dialogWidthWithin(dialog, maxWidth) - 40, -1);
  dialog.add(*column);
  return column;
}

Gtk::Label* startText(const std::string& text, double sizePx, int weight, const std::string& colourClass,
                      bool ellipsize) {
  Gtk::Label* label = ui::makeText(text, sizePx, weight, colourClass, ellipsize);
  label->set_xalign(0);
  return label;
}

Gtk::Entry& unparented(Gtk::Entry& entry) {
  // GTK refuses to add a widget that still has a parent; an entry without one comes back
  // unchanged.
  if (Gtk::Container* parent = entry.get_parent()) parent->remove(entry);
  return entry;
}

void clearAll(Gtk::Box& box) {
  // get_children() returns a list of its own, so destroying children does not disturb the loop.
  for (Gtk::Widget* child : box.get_children()) gtk_widget_destroy(child->gobj());
}

}  // namespace qv::sales

#include "app/approvals/connector/connector_base_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_window_fit.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::connector {

ConnectorDialog::ConnectorDialog(Gtk::Widget& context, Scope& scope, View* body, const std::string& name,
                                 const std::string& title) {
  auto* parent = dynamic_cast<Gtk::Window*>(context.get_toplevel());
  ui::prepareModalWindow(*this, parent);
  ui::setThemeScope(*this, ui::brightnessOf(context));
  set_name(name);
  setAccessible(*this, title, AccessibleRole::dialog);
  body->setScope(&scope);
  // As wide as the dialog may be, and never wider than the window less its margins.
  const int parentWidth = parent ? parent->get_allocated_width() : kDialogMaxWidth + 40;
  body->set_size_request(std::max(280, std::min(kDialogMaxWidth, parentWidth - 40)), -1);
  add(*body);
  // The body builds after it has a scope; its first content is there before the window maps.
  body->rebuildNow();
  ui::followContentHeight(*this, *body);
}

namespace {

// A wrapping label asks for no more width than a short line: the dialog's width decides, not
// the longest text.
constexpr int kWrappedWidthChars = 40;

Gtk::Label* wrapping(Gtk::Label* label) {
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_max_width_chars(kWrappedWidthChars);
  return label;
}

}  // namespace

Gtk::Label* wrappedText(const std::string& text, double sizePx, int weight, const ui::AppColor& colour) {
  return wrapping(ui::makeColouredText(text, sizePx, weight, colour, false));
}

Gtk::Label* wrappedThemeText(const std::string& text, double sizePx, int weight, const std::string& colourClass) {
  return wrapping(ui::makeText(text, sizePx, weight, colourClass));
}

Gtk::Widget* roundTile(int side, const ui::AppColor& colour, double opacity, Gtk::Widget* inside) {
  auto* box = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, ui::tintedLook(colour, opacity, side / 2.0));
  box->set_size_request(side, side);
  box->set_valign(Gtk::ALIGN_START);
  box->content().set_halign(Gtk::ALIGN_CENTER);
  box->content().set_valign(Gtk::ALIGN_CENTER);
  box->content().pack_start(*inside, true, true);
  return box;
}

Gtk::Widget* busyLabel(bool busy, char32_t glyph, const std::string& text, double sizePx, const std::string& colourClass) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (busy) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    content->pack_start(*spinner, false, false);
  } else {
    content->pack_start(*ui::makeIcon(glyph, sizePx + 1, colourClass), false, false);
  }
  content->pack_start(*ui::makeText(text, sizePx, 600, colourClass), false, false);
  return content;
}

void raiseCounter(Scope& scope, const StateHolder<int>& counter) { scope.update(counter, [](int n) { return n + 1; }); }

}  // namespace qv::connector

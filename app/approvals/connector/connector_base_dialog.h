// What the connector's card and dialogs share: the modal window that holds a view body in the
// account's scope (at most 560 px wide), wrapped labels, round glyph tiles and counter raises.
#pragma once

#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_view.h"

namespace qv::connector {

inline constexpr int kDialogMaxWidth = 560;

// A modal dialog over context's window whose content is body (a view reading scope); Escape, the
// window's close and close() end it.
class ConnectorDialog : public ui::SelfClosingWindow {
 public:
  ConnectorDialog(Gtk::Widget& context, Scope& scope, View* body, const std::string& name, const std::string& title);
  void close() { dismiss(); }

 protected:
  void dismiss() override { finishWith([] {}); }
};

// A label that wraps at words, left-aligned, in colour or (with a colour class) the theme's.
Gtk::Label* wrappedText(const std::string& text, double sizePx, int weight, const ui::AppColor& colour);
Gtk::Label* wrappedThemeText(const std::string& text, double sizePx, int weight, const std::string& colourClass = {});
// inside centred on a round tile of colour at opacity, side px wide.
Gtk::Widget* roundTile(int side, const ui::AppColor& colour, double opacity, Gtk::Widget* inside);
// A button's content: glyph (a turning spinner while busy) before text.
Gtk::Widget* busyLabel(bool busy, char32_t glyph, const std::string& text, double sizePx, const std::string& colourClass);
// The counter one higher.
void raiseCounter(Scope& scope, const StateHolder<int>& counter);

}  // namespace qv::connector

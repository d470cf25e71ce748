/*
 * Stacks an icon, a heading, a body text and an optional action in one centred column, then puts
 * that column inside a width limiter, which is the widget the caller gets. The widgets are
 * managed, so the container they end up in owns them, and nothing is kept here after the call.
 */
#include "app/ai/platform/agents/ai_notice_panel.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::ai {
namespace {

// Wide enough that a long message fills the panel's 400 px before it wraps.
constexpr int kTextWidthChars = 70;

}  // namespace

Gtk::Widget* buildAiNoticePanel(char32_t glyph, const std::string& title, const std::string& message,
                                Gtk::Widget* action) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_name("ai-notice-panel");
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_hexpand(true);
  column->set_vexpand(true);
  auto* mark = ui::makeIcon(glyph, 34, "qv-fg-muted");
  mark->set_opacity(0.45);
  column->pack_start(*mark, false, false);
  auto* heading = ui::makeText(title, 15, 500, "qv-fg-text");
  heading->set_justify(Gtk::JUSTIFY_CENTER);
  heading->set_line_wrap(true);
  heading->set_max_width_chars(kTextWidthChars);
  heading->set_margin_top(12);
  column->pack_start(*heading, false, false);
  auto* body = ui::makeText(message, 12.5, 400, "qv-fg-muted");
  body->set_justify(Gtk::JUSTIFY_CENTER);
  body->set_line_wrap(true);
  body->set_max_width_chars(kTextWidthChars);
  ui::setLineHeight(*body, 1.4);
  body->set_margin_top(4);
  column->pack_start(*body, false, false);
  // A null action leaves the column ending at the message, with no empty gap below it.
  if (action) {
    action->set_margin_top(16);
    action->set_halign(Gtk::ALIGN_CENTER);
    column->pack_start(*action, false, false);
  }
  // The column, not the limiter around it, carries the accessible name and description.
  setAccessible(*column, title, AccessibleRole::panel, message);
  // The expand and centre settings are repeated on the limiter because it is now the widget the
  // parent lays out; with them on the column alone, the panel's own place in the page would not be
  // set.
  auto* limit = Gtk::make_managed<ui::WidthLimit>();
  limit->setMaxWidth(kAiNoticePanelWidth);
  limit->set_halign(Gtk::ALIGN_CENTER);
  limit->set_valign(Gtk::ALIGN_CENTER);
  limit->set_hexpand(true);
  limit->set_vexpand(true);
  limit->add(*column);
  return limit;
}

}  // namespace qv::ai

// The status strip of the task detail (the chip with its menu, the next-step button) and the
// banner of a move waiting for approval.
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include <memory>

#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/tasks/tasks_ui_look.h"
#include "app/tasks/tasks_values.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "platform/json/platform_json_fields.h"

namespace qv::tasks {

using ui::translateText;

namespace {

// Both the chip and the menu dots take their colour from here, so a status looks the same in
// either place.
ui::AppColor statusColour(const Json& status) { return argbColour(parseArgbColor(memberOf(status, "color"))); }

Gtk::Widget* statusDot(const ui::AppColor& colour) { return ui::makeColouredText("●", 9, 400, colour, false); }

}  // namespace

// The strip holds the chip of the current status and, when v.nextStep() gives one, a button for
// that step. Both paths end in setStatus with a status code: the button directly, the chip through
// openStatusMenu.
Gtk::Widget* TaskDetailPanel::buildStatusStrip(const TaskDetailValues& v) {
  auto* strip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  strip->set_margin_bottom(12);
  const ui::AppColor colour = statusColour(v.currentStatus);
  // One flag decides both the chevron and whether the chip can be pressed, so the arrow never
  // appears on a chip that opens nothing.
  const bool opens = v.movesOpen();
  auto* chip = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 6,
      [colour](const ui::AppPalette&) { return ui::BoxDecoration{colour.withOpacity(0.12), ui::status::clear, 0, 8}; },
      ui::Padding{10, 5, 10, 5});
  chip->content().pack_start(*statusDot(colour), false, false);
  chip->content().pack_start(*ui::makeColouredText(jsonTextForm(memberOf(v.currentStatus, "name")), 13, 500, colour),
                             false, false);
  if (opens) chip->content().pack_start(*ui::makeColouredIcon(ui::glyph::chevronDown, 14, colour), false, false);
  if (opens) {
    // The chip itself is the control, so it lines up with the rows below.
    auto anchor = std::make_shared<Gtk::Widget*>(nullptr);
    // The region takes its handler in the constructor, before its own pointer exists, so the
    // handler reads it from a shared slot that is filled just after. v is copied because the press
    // comes after this build has returned and the menu needs its list of statuses.
    auto* tap = Gtk::make_managed<ui::HoverRegion>(translateText("Trạng thái"), AccessibleRole::pushButton,
                                                   [this, anchor, v] {
                                                     if (*anchor) openStatusMenu(**anchor, v);
                                                   });
    *anchor = tap;
    tap->add(*chip);
    // No second move can be started from the chip while an action is running; the step button
    // below follows the same rule.
    tap->set_sensitive(!actionRunning());
    tap->set_valign(Gtk::ALIGN_CENTER);
    strip->pack_start(*tap, false, false);
  } else {
    chip->set_valign(Gtk::ALIGN_CENTER);
    strip->pack_start(*chip, false, false);
  }
  if (const std::optional<Json> next = v.nextStep()) {
    // A step into a completed status is worded as finishing and gets a check mark; other steps
    // take their wording from nextStepLabel and get an arrow.
    const bool finishing = flagOf(*next, "is_completed");
    const std::string label = finishing ? translateText("Hoàn thành") : nextStepLabel(*next);
    // Copied out as a string because next exists only inside this if, while the handler outlives
    // it.
    const std::string code = idText(memberOf(*next, "code"));
    auto* step = ui::buildCompactActionButton(label, [this, code] { setStatus(code); }, true,
                                              finishing ? ui::glyph::check : ui::glyph::arrowRight);
    step->set_sensitive(!actionRunning());
    step->set_valign(Gtk::ALIGN_CENTER);
    strip->pack_start(*step, false, false);
  }
  return strip;
}

// Builds a fresh menu for each opening, with one item per allowed status in the order given, and
// opens it below the anchor.
void TaskDetailPanel::openStatusMenu(Gtk::Widget& anchor, const TaskDetailValues& v) {
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  for (const Json& status : v.allowedStatuses) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>();
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->set_margin_top(6);
    row->set_margin_bottom(6);
    row->pack_start(*statusDot(statusColour(status)), false, false);
    auto* name = ui::makeText(jsonTextForm(memberOf(status, "name")), 13, 400, "qv-fg-text", true);
    name->set_xalign(0);
    row->pack_start(*name, true, true);
    // The lock is only a mark: the item can still be chosen and sends its code through setStatus
    // like the others.
    if (flagOf(status, "require_approval")) row->pack_end(*ui::makeIcon(ui::glyph::lock, 13, "qv-fg-muted"), false, false);
    item->add(*row);
    item->set_size_request(180, -1);
    const std::string code = idText(memberOf(status, "code"));
    // The popup is not a child of the panel, so the handler is bound to the panel's lifetime
    // instead of relying on the widget tree.
    item->signal_activate().connect(whileAlive(*this, [this, code] { setStatus(code); }));
    menu->append(*item);
  }
  // GTK deactivates the menu before it activates the chosen item. Destroying the menu on the spot
  // would take the item away before its handler has run, so the destruction is deferred.
  menu->signal_deactivate().connect([menu] { destroyLater(*menu); });
  menu->show_all();
  // The menu's top left corner meets the anchor's bottom left corner, so it opens downwards,
  // aligned with the chip.
  menu->popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
}

// The banner names the status the task is to move to. Its text is shown to whoever sees the
// banner; only an approver also gets the two decision buttons.
Gtk::Widget* TaskDetailPanel::buildPendingBanner(const TaskDetailValues& v) {
  const ui::AppColor amber = ui::status::waiting;
  auto* banner = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 8,
      [amber](const ui::AppPalette&) { return ui::BoxDecoration{amber.withOpacity(0.12), amber.withOpacity(0.4), 1, 10}; },
      ui::Padding{12, 8, 8, 8});
  banner->set_margin_bottom(12);
  banner->content().pack_start(*ui::makeColouredIcon(ui::glyph::clock, 16, amber), false, false);
  auto* text = ui::makeText(translateText("Đang chờ duyệt chuyển sang \"{p}\"",
                                          {{"p", jsonTextForm(memberOf(v.task, "pending_approval_status_name"))}}),
                            13, 500, "qv-fg-text");
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->set_valign(Gtk::ALIGN_CENTER);
  // The text takes the spare width, which pushes the decision buttons to the right edge and lets a
  // long status name wrap.
  banner->content().pack_start(*text, true, true);
  if (v.approver) {
    auto* reject = Gtk::make_managed<Gtk::Button>();
    reject->set_relief(Gtk::RELIEF_NONE);
    reject->add(*ui::makeColouredText(translateText("Từ chối"), 13, 500, ui::status::alert, false));
    setAccessible(*reject, translateText("Từ chối"), AccessibleRole::pushButton);
    // Both decisions are locked while an action runs, so approving and rejecting cannot be sent
    // one on top of the other.
    reject->set_sensitive(!actionRunning());
    reject->signal_clicked().connect([this] { rejectStatusChange(); });
    auto* approve = ui::buildCompactActionButton(translateText("Duyệt"), [this] { approveStatusChange(); }, true);
    approve->set_sensitive(!actionRunning());
    reject->set_valign(Gtk::ALIGN_CENTER);
    approve->set_valign(Gtk::ALIGN_CENTER);
    banner->content().pack_start(*reject, false, false);
    banner->content().pack_start(*approve, false, false);
  }
  return banner;
}

}  // namespace qv::tasks

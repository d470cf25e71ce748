/*
 * Builds a list row as a painted box inside an event box that catches taps. build() reads the
 * switch's busy state and the available width, then arranges the shared channel parts on one line
 * or stacks them under the title. A release of the main mouse button reaches the tap handler,
 * which asks onOwnControl whether a button or switch was hit before it opens the settings.
 */
#include "app/channels/channels_ui_channel_row.h"

#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include <utility>

#include "app/channels/channels_actions.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_avatar.h"
#include "app/channels/channels_ui_channel_parts.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::channels {

using ui::translateText;

namespace {

// Messages and customers, and the last message's time on a second line when it reads.
Gtk::Widget* buildCounts(const Json& channel) {
  std::string text = channelCountText(channel, "total_messages") + translateText(" tin · ") +
                     channelCountText(channel, "total_users") + translateText(" khách");
  // The time is optional: without one the label stays a single line such as "12 tin · 3 khách".
  if (const auto last = channelLastMessageText(channel)) text += "\n" + *last;
  auto* counts = ui::makeText(text, 12, 400, "qv-fg-muted");
  counts->set_xalign(0);
  counts->set_size_request(150, -1);
  counts->set_valign(Gtk::ALIGN_CENTER);
  counts->set_name("channel-counts");
  return counts;
}

// Whether the click landed on a control inside the row (which acted on it already).
bool onOwnControl(GdkEvent* event) {
  // Climbs from the widget that got the event towards the root. The control test comes before the
  // event box test, so a switch that is itself an event box still counts as a control; the climb
  // ends at the row's own event box.
  for (GtkWidget* at = gtk_get_event_widget(event); at; at = gtk_widget_get_parent(at)) {
    if (GTK_IS_BUTTON(at) || dynamic_cast<ui::CompactSwitch*>(Glib::wrap(at))) return true;
    if (GTK_IS_EVENT_BOX(at)) return false;
  }
  return false;
}

}  // namespace

ChannelRow::ChannelRow(Json channel) : ChannelItem(std::move(channel)) {
  set_name("channel-row");
}

Gtk::Widget* ChannelRow::build() {
  const bool busy = switchBusy();
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  auto* row = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_HORIZONTAL, 12,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 12}; }, ui::Padding{12, 10, 12, 10});
  Gtk::Box& line = row->content();
  line.pack_start(*Gtk::make_managed<ChannelAvatar>(channel_, 36), false, false);
  Gtk::Box* title = buildChannelTitle(channel_, 14);
  title->set_size_request(160, -1);
  Gtk::Widget* pills = buildChannelPills(channel_, palette);
  pills->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Widget* counts = buildCounts(channel_);
  // A row of 720 px keeps one line; at 719 px the fixed widths set above are cleared again with
  // -1, so they can't force the narrow row wider.
  if (widthAtLeast(kChannelRowOneLineWidth)) {
    line.pack_start(*title, true, true);
    line.pack_start(*pills, false, false);
    line.pack_start(*counts, false, false);
  } else {
    // Narrow, the pills and counts go under the names, which keep their room.
    title->set_size_request(-1, -1);
    pills->set_margin_top(4);
    title->pack_start(*pills, false, false);
    counts->set_size_request(-1, -1);
    counts->set_margin_top(2);
    title->pack_start(*counts, false, false);
    line.pack_start(*title, true, true);
  }
  // Both controls get the item and not a copy of its JSON, because the row may show another
  // channel by the time they are pressed.
  line.pack_start(*buildChannelSwitch(scope(), *this, busy), false, false);
  line.pack_start(*buildDeleteChannelButton(scope(), *this), false, false);
  auto* chevron = ui::makeIcon(ui::glyph::chevronRight, 18, "qv-fg-muted");
  chevron->set_valign(Gtk::ALIGN_CENTER);
  line.pack_start(*chevron, false, false);

  // The switch and the delete button take their own clicks; one anywhere else opens the settings.
  auto* tap = Gtk::make_managed<Gtk::EventBox>();
  tap->add(*row);
  tap->add_events(Gdk::BUTTON_RELEASE_MASK);
  tap->signal_button_release_event().connect([this](GdkEventButton* event) {
    // Returning false leaves the event unhandled, so other buttons and clicks on the row's
    // controls go on to further handlers.
    if (event->button != 1 || onOwnControl(reinterpret_cast<GdkEvent*>(event))) return false;
    openChannelSettings(scope(), channel_);
    return true;
  });
  // A name that is present but not text, such as null, gives an empty accessible name.
  setAccessibleName(*tap, channel_.value("name", Json("")).is_string() ? channel_.value("name", "") : "");
  return tap;
}

}  // namespace qv::channels

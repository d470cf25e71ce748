/*
 * Holds the pieces from which channel items are put together: the title, the pills, the switch and
 * the action buttons, along with the item's own way of changing channel. The build functions
 * connect each control to an item and read the item's channel at the press, while the show
 * functions refresh existing widgets for another channel. Actions run asynchronously, so their
 * result text is shown through a wrapper tied to the life of the widget that started them.
 */
#include "app/channels/channels_ui_channel_parts.h"

#include <gtkmm/label.h>

#include <memory>
#include <utility>

#include "app/channels/channels_actions.h"
#include "app/channels/channels_platform_table.h"
#include "app/channels/channels_state.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dashboard_tiles.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_wrap_row.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::channels {

using ui::translateText;

namespace {

// Numbers are turned into text, as ids may come as either; a missing field, null, a boolean or a
// nested value gives "".
std::string textOf(const Json& channel, const char* key) {
  const auto found = channel.find(key);
  if (found == channel.end()) return "";
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number()) return found->dump();
  return "";
}

// Shows an action's text in a snack while widget is still shown.
ChannelActionDone snackWhileShown(Gtk::Widget& widget) {
  // The wrapper drops the call once the widget is gone, so the captured reference is not used
  // after that. An action with nothing to say gives an empty text and shows no snack.
  return whileAlive(widget, [&widget](ChannelActionResult result) {
    if (!result.text.empty()) ui::showSnack(widget, result.text);
  });
}

}  // namespace

// The channel is taken by value, so the item keeps its own copy and does not depend on the answer
// it came from.
void ChannelItem::showChannel(Json channel) {
  // Compares the whole content, so binding the same channel again costs no rebuild.
  if (channel == channel_) return;
  channel_ = std::move(channel);
  markDirty();
  // Rebuilds at once and not on a later turn, so a recycled item does not show its former channel
  // in the meantime.
  rebuildNow();
}

bool ChannelItem::switchBusy() {
  // Both holders are watched, so the item is built again when a toggle starts or is answered, and
  // when a newer list is loaded. Call it from build.
  return channelSwitchBusy(watch(channelTogglesProvider), watch(channelListLoadRevisionProvider), channel_);
}

ui::AppColor channelColour(ChannelColour colour, const ui::AppPalette& palette) {
  switch (colour.role) {
    case ChannelColour::Role::accent:
      return palette.accent;
    case ChannelColour::Role::mutedText:
      return palette.muted;
    case ChannelColour::Role::success:
      return ui::status::success;
    case ChannelColour::Role::danger:
      return ui::status::alert;
    case ChannelColour::Role::warning:
      return ui::status::waiting;
    case ChannelColour::Role::ai:
      return ui::quickReply::aiViolet;
  }
  // Reached only for a value outside the roles listed above.
  return palette.accent;
}

ChannelTitleBox::ChannelTitleBox(const Json& channel, double nameSize) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2) {
  name_ = ui::makeText("", nameSize, 700, "qv-fg-text", true);
  name_->set_xalign(0);
  name_->set_name("channel-name");
  pack_start(*name_, false, false);
  platform_ = ui::makeText("", 12, 400, "qv-fg-muted", true);
  platform_->set_xalign(0);
  platform_->set_name("channel-platform-line");
  pack_start(*platform_, false, false);
  set_valign(Gtk::ALIGN_CENTER);
  // The labels start empty and must both exist before this call fills them.
  show(channel);
}

void ChannelTitleBox::show(const Json& channel) {
  name_->set_text(textOf(channel, "name"));
  const std::string platform = ChannelPlatformTable::lookup(textOf(channel, "type")).name;
  // A "zalo" channel with platform_id 123 reads "Zalo OA · 123"; without an id the line ends after
  // the dot.
  platform_->set_text(platform + " · " + textOf(channel, "platform_id"));
}

ChannelTitleBox* buildChannelTitle(const Json& channel, double nameSize) {
  return Gtk::make_managed<ChannelTitleBox>(channel, nameSize);
}

Gtk::Widget* buildChannelPills(const Json& channel, const ui::AppPalette& palette) {
  auto* pills = Gtk::make_managed<ui::WrapRow>(6, 4);
  for (const ChannelPill& pill : channelStatusPills(channel)) {
    pills->add(*ui::buildStatusPill(pill.text, channelColour(pill.colour, palette)));
  }
  pills->set_name("channel-pills");
  return pills;
}

ui::CompactSwitch* buildChannelSwitch(Scope& scope, const ChannelItem& item, bool busy) {
  // A failed toggle's text shows over the switch it came from, while that is still shown.
  auto self = std::make_shared<ui::CompactSwitch*>(nullptr);
  auto* toggle = Gtk::make_managed<ui::CompactSwitch>(channelFlag(item.channel(), "is_active"), [&scope, &item, self](bool) {
    // Ignores a call made before the slot is filled, or while the switch is insensitive because an
    // earlier toggle is still waiting.
    if (!*self || !(*self)->get_sensitive()) return;
    // The new position is not passed on; the action gets the channel as the item holds it now.
    toggleChannel(scope, item.channel(), snackWhileShown(**self));
  });
  *self = toggle;
  toggle->set_name("channel-switch");
  toggle->set_valign(Gtk::ALIGN_CENTER);
  showChannelSwitch(*toggle, item.channel(), busy);
  return toggle;
}

void showChannelSwitch(ui::CompactSwitch& toggle, const Json& channel, bool busy) {
  // The position comes from the channel's data, so a refresh puts back a switch whose toggle did
  // not take effect.
  toggle.setValue(channelFlag(channel, "is_active"));
  toggle.set_sensitive(!busy);
  // A bare switch has no text of its own, so it is announced by the channel's name, which changes
  // with a recycled item.
  setAccessibleName(toggle, textOf(channel, "name"));
}

Gtk::Button* buildDeleteChannelButton(Scope& scope, const ChannelItem& item) {
  auto* button = ui::makeIconButton(ui::glyph::trash, 16, translateText("Xoá kênh"));
  button->set_name("channel-delete");
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect([&scope, &item, button] {
    // The question and the delete are about the channel shown at the press, whatever the item
    // shows by the time the answer comes.
    const Json channel = item.channel();
    ui::showConfirmDialog(
        *button, translateText("Xoá kênh?"), deleteChannelQuestion(channel),
        whileAlive(*button, [&scope, button, channel](bool confirmed) {
          if (confirmed) deleteChannel(scope, channel, snackWhileShown(*button));
        }),
        translateText("Xoá kênh"));
  });
  return button;
}

Gtk::Button* buildRefreshTokenButton(Scope& scope, const ChannelItem& item) {
  auto* button = ui::makeIconButton(ui::glyph::syncMarker, 16, translateText("Làm mới token"));
  button->set_name("channel-refresh-token");
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(
      [&scope, &item, button] { refreshChannelToken(scope, item.channel(), snackWhileShown(*button)); });
  return button;
}

void openChannelSettings(Scope& scope, const Json& channel) {
  // Only sets the selected id; views that watch this holder react to the change.
  scope.set(selectedChannelIdProvider, std::optional<std::string>(channelIdText(channel)));
}

std::string channelCountText(const Json& channel, const char* key) {
  const auto found = channel.find(key);
  // Text, null and missing fields count as "0", so the string "12" gives "0" while the number 1250
  // gives "1250", without digit grouping.
  if (found == channel.end() || !found->is_number()) return "0";
  return found->dump();
}

}  // namespace qv::channels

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
#include "engine/toolkit/toolkit_lifetime.h"

namespace qv::channels {

using ui::translateText;

namespace {

std::string textOf(const Json& channel, const char* key) {
  const auto found = channel.find(key);
  if (found == channel.end()) return "";
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number()) return found->dump();
  return "";
}

// Shows an action's text in a snack while widget is still shown.
ChannelActionDone snackWhileShown(Gtk::Widget& widget) {
  return whileAlive(widget, [&widget](ChannelActionResult result) {
    if (!result.text.empty()) ui::showSnack(widget, result.text);
  });
}

}  // namespace

void ChannelItem::showChannel(Json channel) {
  if (channel == channel_) return;
  channel_ = std::move(channel);
  markDirty();
  rebuildNow();
}

bool ChannelItem::switchBusy() {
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
  return palette.accent;
}

Gtk::Box* buildChannelTitle(const Json& channel, double nameSize) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = ui::makeText(textOf(channel, "name"), nameSize, 700, "qv-fg-text", true);
  name->set_xalign(0);
  name->set_name("channel-name");
  column->pack_start(*name, false, false);
  const std::string platform = ChannelPlatformTable::lookup(textOf(channel, "type")).name;
  auto* line = ui::makeText(platform + " · " + textOf(channel, "platform_id"), 12, 400, "qv-fg-muted", true);
  line->set_xalign(0);
  line->set_name("channel-platform-line");
  column->pack_start(*line, false, false);
  column->set_valign(Gtk::ALIGN_CENTER);
  return column;
}

Gtk::Widget* buildChannelPills(const Json& channel, const ui::AppPalette& palette) {
  auto* pills = Gtk::make_managed<ui::WrapRow>(6, 4);
  for (const ChannelPill& pill : channelStatusPills(channel)) {
    pills->add(*ui::buildStatusPill(pill.text, channelColour(pill.colour, palette)));
  }
  pills->set_name("channel-pills");
  return pills;
}

Gtk::Widget* buildChannelSwitch(Scope& scope, const Json& channel, bool busy) {
  // A failed toggle's text shows over the switch it came from, while that is still shown.
  auto self = std::make_shared<Gtk::Widget*>(nullptr);
  std::function<void(bool)> changed;
  if (!busy) {
    changed = [&scope, channel, self](bool) {
      toggleChannel(scope, channel, *self ? snackWhileShown(**self) : ChannelActionDone{});
    };
  }
  auto* toggle = Gtk::make_managed<ui::CompactSwitch>(channelFlag(channel, "is_active"), std::move(changed),
                                                      std::nullopt, textOf(channel, "name"));
  *self = toggle;
  toggle->set_name("channel-switch");
  toggle->set_valign(Gtk::ALIGN_CENTER);
  return toggle;
}

Gtk::Button* buildDeleteChannelButton(Scope& scope, const Json& channel) {
  auto* button = ui::makeIconButton(ui::glyph::trash, 16, translateText("Xoá kênh"));
  button->set_name("channel-delete");
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect([&scope, button, channel] {
    ui::showConfirmDialog(
        *button, translateText("Xoá kênh?"), deleteChannelQuestion(channel),
        whileAlive(*button, [&scope, button, channel](bool confirmed) {
          if (confirmed) deleteChannel(scope, channel, snackWhileShown(*button));
        }),
        translateText("Xoá kênh"));
  });
  return button;
}

Gtk::Button* buildRefreshTokenButton(Scope& scope, const Json& channel) {
  auto* button = ui::makeIconButton(ui::glyph::syncMarker, 16, translateText("Làm mới token"));
  button->set_name("channel-refresh-token");
  button->set_valign(Gtk::ALIGN_CENTER);
  button->signal_clicked().connect(
      [&scope, button, channel] { refreshChannelToken(scope, channel, snackWhileShown(*button)); });
  return button;
}

void openChannelSettings(Scope& scope, const Json& channel) {
  scope.set(selectedChannelIdProvider, std::optional<std::string>(channelIdText(channel)));
}

std::string channelCountText(const Json& channel, const char* key) {
  const auto found = channel.find(key);
  if (found == channel.end() || !found->is_number()) return "0";
  return found->dump();
}

}  // namespace qv::channels

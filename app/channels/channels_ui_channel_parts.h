// What a channel's card and its list row both show and do: the title lines, the status pills,
// the on/off switch, the delete and token buttons, and opening the channel's settings.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <utility>

#include "app/channels/channels_filters.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_scope.h"
#include "engine/toolkit/toolkit_view.h"
#include "platform/json/platform_json.h"

namespace Gtk {
class Label;
}
namespace qv::ui {
class CompactSwitch;
}

namespace qv::channels {

// One channel as the list shows it (card or row), rebuilt while its switch waits.
class ChannelItem : public View {
 public:
  explicit ChannelItem(Json channel) : channel_(std::move(channel)) {}
  const Json& channel() const { return channel_; }
  // Shows another channel in the same widget (a recycled row of a list), built at once.
  void showChannel(Json channel);

 protected:
  // Whether the switch waits for its toggle; the item rebuilds when that changes.
  bool switchBusy();

  Json channel_;
};

// A pill's colour in the palette in force.
ui::AppColor channelColour(ChannelColour colour, const ui::AppPalette& palette);

// The name (bold, one line) over the platform's name, " · " and the platform id (muted).
class ChannelTitleBox : public Gtk::Box {
 public:
  ChannelTitleBox(const Json& channel, double nameSize);
  void show(const Json& channel);

 private:
  Gtk::Label* name_;
  Gtk::Label* platform_;
};
ChannelTitleBox* buildChannelTitle(const Json& channel, double nameSize);
// The three status pills, wrapping 6 px apart with 4 px between lines.
Gtk::Widget* buildChannelPills(const Json& channel, const ui::AppPalette& palette);
// The switch of is_active; a change sends the toggle for the channel the item shows then, and it
// stays disabled while busy.
ui::CompactSwitch* buildChannelSwitch(Scope& scope, const ChannelItem& item, bool busy);
// The switch shows another channel, or the same one busy or free.
void showChannelSwitch(ui::CompactSwitch& toggle, const Json& channel, bool busy);
// "Xoá kênh": asks about the channel the item shows when pressed; only a confirmation deletes.
Gtk::Button* buildDeleteChannelButton(Scope& scope, const ChannelItem& item);
// "Làm mới token" for the channel the item shows when pressed.
Gtk::Button* buildRefreshTokenButton(Scope& scope, const ChannelItem& item);
// Opens the channel's settings page (the selection holds its id).
void openChannelSettings(Scope& scope, const Json& channel);
// A number of the channel's map as text; an absent one reads 0.
std::string channelCountText(const Json& channel, const char* key);

}  // namespace qv::channels

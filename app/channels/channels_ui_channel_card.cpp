#include "app/channels/channels_ui_channel_card.h"

#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <optional>
#include <utility>

#include "app/channels/channels_actions.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_avatar.h"
#include "app/channels/channels_ui_channel_parts.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_fitted_text.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"

namespace qv::channels {

using ui::translateText;

namespace {

Gtk::Widget* buildTile(const std::string& number, const std::string& caption) {
  auto* tile = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 2,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.accent.withOpacity(0.08), p.accent.withOpacity(0.08), 0, 10}; },
      ui::Padding{5, 6, 5, 6});
  auto* value = ui::makeText(number, 16, 700, "qv-fg-text", true);
  auto* label = Gtk::make_managed<ui::FittedText>(translateText(caption), 10.5, 600, "qv-fg-muted");
  tile->content().pack_start(*value, false, false);
  tile->content().pack_start(*label, false, false);
  tile->set_hexpand(true);
  return tile;
}

Gtk::Widget* buildTiles(const Json& channel) {
  auto* tiles = Gtk::make_managed<Gtk::Grid>();
  tiles->set_column_homogeneous(true);
  tiles->set_column_spacing(6);
  tiles->attach(*buildTile(channelCountText(channel, "total_messages"), "TIN NHẮN"), 0, 0);
  tiles->attach(*buildTile(channelCountText(channel, "total_users"), "NGƯỜI DÙNG"), 1, 0);
  tiles->attach(*buildTile(channelCountText(channel, "staff_count"), "NHÂN VIÊN"), 2, 0);
  tiles->set_name("channel-tiles");
  return tiles;
}

Gtk::Widget* buildManager(const Json& channel) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  const auto manager = channel.find("manager");
  if (manager == channel.end() || !manager->is_object()) {
    auto* none = ui::makeText(translateText("Chưa có người quản lý"), 12, 400, "qv-fg-muted", true);
    none->set_xalign(0);
    line->pack_start(*none, true, true);
    return line;
  }
  const std::string name = manager->value("name", Json("")).is_string() ? manager->value("name", "") : "";
  const Json& picture = manager->value("avatar", Json(nullptr));
  std::optional<std::string> address;
  if (picture.is_string() && !picture.get<std::string>().empty()) address = picture.get<std::string>();
  auto* avatar = Gtk::make_managed<ui::UserAvatar>(name, std::nullopt, address, 18);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  line->pack_start(*avatar, false, false);
  auto* text = ui::makeText(translateText("Quản lý: {p}", {{"p", name}}), 12, 500, "qv-fg-text", true);
  text->set_xalign(0);
  line->pack_start(*text, true, true);
  return line;
}

Gtk::Widget* buildSettingsButton(Scope& scope, const Json& channel) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  content->pack_start(*ui::makeIcon(ui::glyph::settings, 15, "qv-fg-accent"), false, false);
  auto* label = ui::makeText(translateText("Cấu hình"), 13, 600, "qv-fg-accent");
  content->pack_start(*label, false, false);
  button->add(*content);
  button->get_style_context()->add_class("flat");
  button->set_valign(Gtk::ALIGN_CENTER);
  button->set_name("channel-settings");
  setAccessibleName(*button, label->get_text());
  button->signal_clicked().connect([&scope, channel] { openChannelSettings(scope, channel); });
  return button;
}

}  // namespace

ChannelCard::ChannelCard(Json channel) : ChannelItem(std::move(channel)) {
  set_name("channel-card");
}

Gtk::Widget* ChannelCard::build() {
  const bool busy = switchBusy();
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  auto* card = Gtk::make_managed<ui::PaintedBox>(
      Gtk::ORIENTATION_VERTICAL, 8,
      [](const ui::AppPalette& p) { return ui::BoxDecoration{p.surface, p.border, 1, 16}; }, ui::Padding{14, 12, 14, 12});
  Gtk::Box& body = card->content();

  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  head->pack_start(*Gtk::make_managed<ChannelAvatar>(channel_, 44), false, false);
  head->pack_start(*buildChannelTitle(channel_, 15), true, true);
  body.pack_start(*head, false, false);
  body.pack_start(*buildChannelPills(channel_, palette), false, false);
  body.pack_start(*buildTiles(channel_), false, false);
  body.pack_start(*buildManager(channel_), false, false);

  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  actions->pack_start(*buildChannelSwitch(scope(), channel_, busy), false, false);
  actions->pack_end(*buildSettingsButton(scope(), channel_), false, false);
  actions->pack_end(*buildDeleteChannelButton(scope(), channel_), false, false);
  if (channelFlag(channel_, "can_refresh")) actions->pack_end(*buildRefreshTokenButton(scope(), channel_), false, false);
  body.pack_end(*actions, false, false);
  return card;
}

}  // namespace qv::channels

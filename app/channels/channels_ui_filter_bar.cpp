#include "app/channels/channels_ui_filter_bar.h"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <optional>
#include <string>

#include "app/ai/platform/pieces/pieces_channel_list.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_platform_table.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_platform_icon.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_edge_fade.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_text.h"

namespace qv::channels {

using ui::translateText;

ChannelFilterBar::ChannelFilterBar() { set_name("channel-filter-bar"); }

Gtk::Widget* ChannelFilterBar::build() {
  const ChannelListLoad load = watch(channelListProvider);
  const std::optional<std::string> platform = watch(channelPlatformFilterProvider);
  const bool grid = watch(channelGridModeProvider);

  // The field keeps its text, cursor and focus through rebuilds and between the two layouts.
  auto& search = keyed<ui::SearchBox>("search", [this] {
    auto* field = Gtk::make_managed<ui::SearchBox>(
        translateText("Tìm theo tên kênh, ID…"), scope().read(channelSearchProvider),
        [this](const std::string& text) { scope().set(channelSearchProvider, text); }, 0,
        ui::SearchBoxLook{kChannelSearchHeight});
    field->set_name("channel-search");
    return field;
  });
  if (search.get_parent()) search.get_parent()->remove(search);

  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const ai::PlatformLogo logo = [](const std::string& key, int px) -> Gtk::Widget* {
    return Gtk::make_managed<PlatformIcon>(key, px);
  };
  for (const ChannelPlatformChip& chip : channelPlatformChips(load.value)) {
    const std::optional<std::string> key = chip.platform;
    const std::string label =
        key ? ChannelPlatformTable::lookup(*key).name : translateText("Mọi nền tảng");
    auto* made = Gtk::make_managed<ai::PlatformFilterChip>(
        key, label, static_cast<int>(chip.count), key == platform,
        [this, key] {
          scope().set(channelPlatformFilterProvider, platformAfterTap(scope().read(channelPlatformFilterProvider), key));
        },
        logo);
    made->set_name(key ? "channel-chip-" + *key : "channel-chip-all");
    chips->pack_start(*made, false, false);
  }
  Gtk::ScrolledWindow* scroller = ui::buildHorizontalScrollArea(chips, 0, ui::HorizontalBar::overContent);
  scroller->set_hexpand(true);
  scroller->set_valign(Gtk::ALIGN_CENTER);
  Gtk::Widget* chipStrip = ui::withEdgeFades(*scroller);

  auto* toggle = Gtk::make_managed<ai::ViewModeSwitch>(
      grid, [this](bool chosen) { scope().set(channelGridModeProvider, chosen); });
  toggle->set_name("channel-view-mode");
  toggle->set_valign(Gtk::ALIGN_CENTER);

  // Both layouts are made of the same three pieces; the switch shows the one for the width.
  auto* holder = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  if (widthAtLeast(kFilterBarOneRowWidth)) {
    search.set_size_request(kChannelSearchWidth, kChannelSearchHeight);
    search.set_hexpand(false);
    line->pack_start(search, false, false);
  } else {
    search.set_size_request(-1, kChannelSearchHeight);
    search.set_hexpand(true);
    holder->pack_start(search, false, false);
  }
  line->pack_start(*chipStrip, true, true);
  line->pack_start(*toggle, false, false);
  holder->pack_start(*line, false, false);
  return holder;
}

}  // namespace qv::channels

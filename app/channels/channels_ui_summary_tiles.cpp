/*
 * Turns the channel list's summary into tiles that also set the status filter. The build watches
 * both the list and the filter, so a tap only writes channelStatusFilterProvider and the rebuild
 * that follows moves the highlight to the tapped tile.
 */
#include "app/channels/channels_ui_summary_tiles.h"

#include <string>

#include "app/ai/platform/pieces/pieces_channel_list.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_state.h"
#include "app/channels/channels_ui_channel_parts.h"
#include "app/ui_kit/ui_kit_column_row.h"
#include "app/ui_kit/ui_kit_icons.h"

namespace qv::channels {

namespace {

char32_t glyphOf(const std::string& status) {
  if (status == "active") return ui::glyph::checkCircle;
  if (status == "ai") return ui::glyph::richAi;
  if (status == "attention") return ui::glyph::warning;
  return ui::glyph::channels;
}

}  // namespace

ChannelSummaryTiles::ChannelSummaryTiles() { set_name("channel-summary-tiles"); }

Gtk::Widget* ChannelSummaryTiles::build() {
  const ChannelListLoad load = watch(channelListProvider);
  const std::string status = watch(channelStatusFilterProvider);
  const ui::AppPalette& palette = ui::AppPalette::of(*this);
  // The number of columns is asked for by width: 760 px gives four, 759 px gives two.
  auto* row = Gtk::make_managed<ui::ColumnRow>(
      [](int width) { return width >= kSummaryFourAcrossWidth ? 4 : 2; }, kSummaryTileGap, kSummaryTileGap);
  for (const ChannelSummaryTile& tile : channelSummaryTiles(load.value)) {
    // The tap comes long after this loop, so the handler takes its own copy of the status and not
    // a reference to the tile.
    const std::string tapped = tile.status;
    // A tap on the chosen tile leaves the filter as it is.
    auto* made = Gtk::make_managed<ai::ChannelStatTile>(
        glyphOf(tile.status), channelColour(tile.colour, palette), tile.value, tile.label, tile.status == status,
        [this, tapped] { scope().set(channelStatusFilterProvider, tapped); });
    made->set_name("channel-summary-" + tile.status);
    row->add(*made);
  }
  return row;
}

}  // namespace qv::channels

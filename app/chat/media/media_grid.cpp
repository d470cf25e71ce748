/*
 * Builds the widgets for a message's pictures: a lone item becomes one tile at its own
 * proportions, several become fixed square tiles placed row by row. Each tile passes through the
 * caller's wrap, if there is one, before it is packed. The badge goes to the last tile shown,
 * above the veil when items are left out.
 */
#include "app/chat/media/media_grid.h"

#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include <algorithm>

#include "app/chat/media/media_image_tile.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_palette.h"

namespace qv::chat {
namespace {

constexpr int kGap = 3;

// The veil and count of the items left out, with the badge over them.
std::function<Gtk::Widget*()> moreOverlay(std::size_t leftOut, std::function<Gtk::Widget*()> badge) {
  // Captures by value, because the tile calls this when it builds, after buildMediaGrid has
  // returned.
  return [leftOut, badge] {
    auto* layers = Gtk::make_managed<Gtk::Overlay>();
    auto* veil = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_VERTICAL, 0, [](const ui::AppPalette&) {
      return ui::BoxDecoration{ui::status::black.withOpacity(0.45), ui::status::clear, 0, 6};
    });
    auto* count = ui::makeColouredText("+" + std::to_string(leftOut), 22, 500, ui::status::white);
    count->set_xalign(0.5);
    veil->content().pack_start(*count, true, true);
    layers->add(*veil);
    if (badge) {
      if (Gtk::Widget* b = badge()) layers->add_overlay(*b);
    }
    return layers;
  };
}

}  // namespace

Gtk::Widget* buildMediaGrid(const std::vector<store::AttachmentRow>& items, std::function<Gtk::Widget*()> badge,
                            bool inBubble, const MediaTileWrap& wrap) {
  const auto held = [&wrap](const store::AttachmentRow& item, Gtk::Widget& tile) -> Gtk::Widget* {
    return wrap ? wrap(item, tile) : &tile;
  };
  if (items.size() == 1) {
    ChatImageTileOptions options;
    options.radius = inBubble ? 14 : 16;
    options.overlay = badge;
    return held(items[0], *Gtk::make_managed<ChatImageTile>(items[0], options));
  }
  // Two columns come to 2 x 150 + 3 = 303 wide, three to 3 x 108 + 2 x 3 = 330.
  const int columns = items.size() == 2 || items.size() == 4 ? 2 : 3;
  const int tile = columns == 2 ? 150 : 108;
  const std::size_t shown = std::min(items.size(), kMediaGridMaxTiles);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(kGap);
  grid->set_column_spacing(kGap);
  grid->set_halign(Gtk::ALIGN_START);
  for (std::size_t i = 0; i < shown; ++i) {
    ChatImageTileOptions options;
    options.size = ImageSize{tile, tile};
    options.radius = 6;
    // With 12 items, 9 are shown and index 8 gets "+3"; with 9 or fewer it gets the badge alone.
    if (i + 1 == shown) {
      options.overlay = items.size() > shown ? moreOverlay(items.size() - shown, badge) : badge;
    }
    // In three columns, index 5 lands in column 2 of row 1.
    grid->attach(*held(items[i], *Gtk::make_managed<ChatImageTile>(items[i], options)), static_cast<int>(i) % columns,
                 static_cast<int>(i) / columns);
  }
  return grid;
}

}  // namespace qv::chat

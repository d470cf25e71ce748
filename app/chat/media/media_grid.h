// The pictures and videos of one message: one picture at its own proportions, else square tiles
// in two columns (two or four items) or three, at most nine, the last with "+N" for the rest.
#pragma once

#include <functional>
#include <vector>

#include "app/store/store_records.h"

namespace Gtk {
class Widget;
}

namespace qv::chat {

inline constexpr std::size_t kMediaGridMaxTiles = 9;

// Puts a tile of the grid into what is packed in its place (for instance a right-click catcher).
using MediaTileWrap = std::function<Gtk::Widget*(const store::AttachmentRow& item, Gtk::Widget& tile)>;

// badge, when given, makes the meta badge shown over the last tile; wrap, when given, holds each
// tile.
Gtk::Widget* buildMediaGrid(const std::vector<store::AttachmentRow>& items, std::function<Gtk::Widget*()> badge,
                            bool inBubble, const MediaTileWrap& wrap = {});

}  // namespace qv::chat

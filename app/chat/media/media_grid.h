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

// badge, when given, makes the meta badge shown over the last tile.
Gtk::Widget* buildMediaGrid(const std::vector<store::AttachmentRow>& items, std::function<Gtk::Widget*()> badge,
                            bool inBubble);

}  // namespace qv::chat

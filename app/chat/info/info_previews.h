// The shared pieces of the info panel's media, file and link sections: the "Xem tất cả" button,
// the muted empty text, and the scrolling column of a full view.
#pragma once

#include <functional>
#include <string>

namespace Gtk {
class Box;
class Widget;
}  // namespace Gtk

namespace qv::chat {

// Full width, 34 px high, on the accent tint with 8 px corners, 10 px below the items.
Gtk::Widget* buildSeeAllButton(std::function<void()> onTap);
// Muted 13 px text, left-aligned (previews) or centred (full views).
Gtk::Widget* buildEmptyText(const std::string& text, bool centred);
// A vertical scrolling list; the column goes into the returned box.
Gtk::Widget* buildScrollingColumn(Gtk::Box*& column);

}  // namespace qv::chat

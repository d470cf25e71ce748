#include "app/chat/messages/messages_bar_placement.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <limits>

namespace qv::chat {
namespace {

constexpr int kBarGap = 6;
// Over the item's edge the bar laps only into the bubble's padding.
constexpr int kBarLap = 4;
// The step in pixels of the search for a place clear of text.
constexpr int kSearchStep = 2;

long coveredArea(const Gdk::Rectangle& bar, const std::vector<Gdk::Rectangle>& lines) {
  long area = 0;
  for (const Gdk::Rectangle& line : lines) {
    bool overlaps = false;
    const Gdk::Rectangle common = Gdk::Rectangle(bar).intersect(line, overlaps);
    if (overlaps) area += static_cast<long>(common.get_width()) * common.get_height();
  }
  return area;
}

// Text kept only for its room: drawn at an alpha of 1 in 65535.
bool keptForRoom(const PangoLayoutRun* run) {
  for (GSList* at = run->item->analysis.extra_attrs; at != nullptr; at = at->next) {
    const auto* attribute = static_cast<const PangoAttribute*>(at->data);
    if (attribute->klass->type == PANGO_ATTR_FOREGROUND_ALPHA &&
        reinterpret_cast<const PangoAttrInt*>(attribute)->value <= 1) {
      return true;
    }
  }
  return false;
}

Gdk::Rectangle inside(const Gdk::Rectangle& area, int left, int top, int width, int height) {
  left = std::clamp(left, area.get_x(), std::max(area.get_x(), area.get_x() + area.get_width() - width));
  top = std::clamp(top, area.get_y(), std::max(area.get_y(), area.get_y() + area.get_height() - height));
  return Gdk::Rectangle(left, top, width, height);
}

}  // namespace

Gdk::Rectangle placeMessageBar(const BarPlacement& in) {
  const Gdk::Rectangle& item = in.item;
  const Gdk::Rectangle& content = in.content;
  const int itemLeft = item.get_x(), itemRight = item.get_x() + item.get_width();
  const int beside = in.own ? content.get_x() - kBarGap - in.width : content.get_x() + content.get_width() + kBarGap;
  if (beside >= itemLeft && beside + in.width <= itemRight) {
    const int top = std::clamp(content.get_y() + (content.get_height() - in.height) / 2, item.get_y(),
                               std::max(item.get_y(), item.get_y() + item.get_height() - in.height));
    return inside(in.area, beside, top, in.width, in.height);
  }
  // Along the bubble's edge on its own side, then on the other, then every place between, nearest
  // its own side first.
  const auto withinItem = [&](int left) { return std::clamp(left, itemLeft, std::max(itemLeft, itemRight - in.width)); };
  const int ownEdge = withinItem(in.own ? content.get_x() + content.get_width() - in.width : content.get_x());
  const int otherEdge = withinItem(in.own ? content.get_x() : content.get_x() + content.get_width() - in.width);
  std::vector<int> lefts{ownEdge, otherEdge};
  const int towardOther = otherEdge < ownEdge ? -kSearchStep : kSearchStep;
  for (int left = ownEdge + towardOther; (left - otherEdge) * towardOther < 0; left += towardOther) lefts.push_back(left);
  // Over the item's top edge first, so a sender's name above the bubble stays readable too; then
  // under its bottom edge; then every place between, nearest the top first. The bar always
  // touches its item, so the pointer reaches it without leaving the item.
  const int above = item.get_y() + kBarLap - in.height;
  const int below = item.get_y() + item.get_height() - kBarLap;
  const int highest = item.get_y() - in.height;
  std::vector<int> tops{above, below};
  for (int step = kSearchStep; above - step >= highest || above + step < below; step += kSearchStep) {
    if (above - step >= highest) tops.push_back(above - step);
    if (above + step < below) tops.push_back(above + step);
  }
  std::vector<Gdk::Rectangle> places;
  for (int top : tops) {
    for (int left : lefts) places.push_back(inside(in.area, left, top, in.width, in.height));
  }
  const Gdk::Rectangle* clear = nullptr;
  const Gdk::Rectangle* clearOfMessages = nullptr;
  const Gdk::Rectangle* least = &places.front();
  long leastCovered = std::numeric_limits<long>::max();
  for (const Gdk::Rectangle& place : places) {
    const long covered = coveredArea(place, in.messageText);
    if (covered == 0 && coveredArea(place, in.otherText) == 0) {
      clear = &place;
      break;
    }
    if (covered == 0 && clearOfMessages == nullptr) clearOfMessages = &place;
    if (covered < leastCovered) {
      leastCovered = covered;
      least = &place;
    }
  }
  return clear ? *clear : clearOfMessages ? *clearOfMessages : *least;
}

std::vector<Gdk::Rectangle> shownTextRuns(Gtk::Label& label, Gtk::Widget& to) {
  std::vector<Gdk::Rectangle> runs;
  int x = 0, y = 0;
  if (label.get_text().empty() || !label.translate_coordinates(to, 0, 0, x, y)) return runs;
  // The layout's offsets are in the label's window; a label without one shares its parent's.
  int offsetX = 0, offsetY = 0;
  label.get_layout_offsets(offsetX, offsetY);
  if (!label.get_has_window()) {
    offsetX -= label.get_allocation().get_x();
    offsetY -= label.get_allocation().get_y();
  }
  PangoLayoutIter* at = pango_layout_get_iter(label.get_layout()->gobj());
  do {
    const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(at);
    if (run == nullptr || keptForRoom(run)) continue;
    PangoRectangle logical;
    pango_layout_iter_get_run_extents(at, nullptr, &logical);
    pango_extents_to_pixels(&logical, nullptr);
    if (logical.width > 0) runs.emplace_back(x + offsetX + logical.x, y + offsetY + logical.y, logical.width, logical.height);
  } while (pango_layout_iter_next_run(at));
  pango_layout_iter_free(at);
  return runs;
}

}  // namespace qv::chat

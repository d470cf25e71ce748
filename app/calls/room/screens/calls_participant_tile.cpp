/*
 * Paints the tiles of a group call and sets them out in centred rows. A tile is a painted base
 * with layers over it: video or an avatar with a name label, or just a count. The grid knows no
 * cell height before its first allocation, so it builds its tiles for height 0; on_size_allocate
 * then places them and, when their height is off, has them rebuilt on idle from the data the grid
 * keeps.
 */
#include "app/calls/room/screens/calls_participant_tile.h"

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_painted_box.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_lifetime.h"
#include "app/calls/room/screens/calls_video.h"

namespace qv::calls {
namespace {

// Shared by the painted outline and the video's corners, so the two curves stay in step.
constexpr double kTileRadius = 12;

Gtk::Widget* nameLabel(const ParticipantTileData& data, bool compact) {
  auto* label = Gtk::make_managed<ui::PaintedBox>(Gtk::ORIENTATION_HORIZONTAL, 4,
                                                  ui::tintedLook(ui::status::black, 0.45, 8), ui::Padding{8, 3, 8, 3});
  if (data.micMuted && !data.status) {
    label->content().pack_start(*ui::makeColouredIcon(ui::glyph::callMicrophoneOff, 12, ui::status::alert), false, false);
  }
  // A compact tile leaves the status out of the text, where only the fainter white still hints at
  // it; the accessible name keeps it.
  const std::string text = data.status && !compact ? data.name + " · " + *data.status : data.name;
  label->content().pack_start(
      *ui::makeColouredText(text, 12, 500, ui::status::white.withOpacity(data.status ? 0.6 : 1)), false, false);
  label->set_halign(Gtk::ALIGN_START);
  label->set_valign(Gtk::ALIGN_END);
  label->set_margin_start(8);
  label->set_margin_bottom(8);
  label->set_margin_end(8);
  return label;
}

}  // namespace

ParticipantTile::ParticipantTile(const ParticipantTileData& data, double cellHeight)
    : data_(data), cellHeight_(cellHeight) {
  const bool compact = cellHeight < 110;
  const bool person = data.overflowCount <= 0;
  const bool plain = person && !data.status;
  auto* base = Gtk::make_managed<Gtk::DrawingArea>();
  base->signal_draw().connect([base, plain, speaking = data.speaking](const Cairo::RefPtr<Cairo::Context>& cr) {
    const double w = base->get_allocated_width(), h = base->get_allocated_height();
    const double border = speaking ? 2 : 1;
    // A stroke is centred on its path, so the path is inset by half the border to keep the whole
    // line inside the widget.
    ui::roundedRect(cr, border / 2, border / 2, w - border, h - border, kTileRadius);
    ui::setSource(cr, ui::status::white.withOpacity(plain ? 0.07 : 0.035));
    cr->fill_preserve();
    cr->set_line_width(border);
    ui::setSource(cr, speaking ? ui::status::online : ui::status::white.withOpacity(0.06));
    cr->stroke();
    return true;
  });
  add(*base);
  if (!person) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    column->set_halign(Gtk::ALIGN_CENTER);
    column->set_valign(Gtk::ALIGN_CENTER);
    column->pack_start(*ui::makeColouredText("+" + std::to_string(data.overflowCount), compact ? 16 : 22, 500,
                                             ui::status::white),
                       false, false);
    column->pack_start(*ui::makeColouredText(ui::translateText("đang đổ chuông"), 12, 400,
                                             ui::status::white.withOpacity(0.54)),
                       false, false);
    add_overlay(*column);
    setAccessibleName(*this, "+" + std::to_string(data.overflowCount));
    return;
  }
  if (data.videoTrack != 0) {
    // Inside the tile's border, so its corners and the speaking ring stay shown over the picture.
    const int border = data.speaking ? 2 : 1;
    // The radius shrinks with the margin so that both curves share a centre: 10 inside the 2 px
    // ring, 11 inside the 1 px border.
    auto* video = makeCallVideo(data.videoTrack, VideoTrackView::Fit::cover, data.isLocal, kTileRadius - border);
    video->property_margin() = border;
    add_overlay(*video);
  } else {
    // A 200 px cell gives 76; 60 px would give 23 and is raised to 28, 300 px would give 114 and
    // is cut to 92.
    const double size = std::clamp(std::round(cellHeight * 0.38), 28.0, 92.0);
    auto* avatar = Gtk::make_managed<ui::UserAvatar>(data.name, data.avatarFile, data.avatarUrl, size);
    avatar->set_halign(Gtk::ALIGN_CENTER);
    avatar->set_valign(Gtk::ALIGN_CENTER);
    avatar->set_opacity(data.status ? 0.45 : 1);
    add_overlay(*avatar);
  }
  add_overlay(*nameLabel(data, compact));
  setAccessibleName(*this, data.status ? data.name + " · " + *data.status : data.name);
}

GroupCallGrid::GroupCallGrid(std::vector<ParticipantTileData> tiles, bool enlarged)
    : data_(std::move(tiles)), enlarged_(enlarged) {
  makeTiles(0);
}

// Replaces every tile, so pointers taken from tiles() must not be kept across a call. The position
// 0, 0 is a placeholder until on_size_allocate sets the real one.
void GroupCallGrid::makeTiles(double cellHeight) {
  for (ParticipantTile* tile : tileWidgets_) remove(*tile);
  tileWidgets_.clear();
  for (const ParticipantTileData& data : data_) {
    auto* tile = Gtk::make_managed<ParticipantTile>(data, cellHeight);
    put(*tile, 0, 0);
    tile->show_all();
    tileWidgets_.push_back(tile);
  }
}

// Asks for no space, so the tiles' minimum sizes cannot push the panel wider.
void GroupCallGrid::get_preferred_width_vfunc(int& minimum, int& natural) const { minimum = natural = 0; }
void GroupCallGrid::get_preferred_height_vfunc(int& minimum, int& natural) const { minimum = natural = 0; }

void GroupCallGrid::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const double top = enlarged_ ? 72 : 66, bottom = 86, side = 12;
  const double innerW = std::max(0.0, allocation.get_width() - 2 * side);
  const double innerH = std::max(0.0, allocation.get_height() - top - bottom);
  layout_ = groupGridLayout(static_cast<int>(tileWidgets_.size()), innerW, innerH);
  const int tileW = static_cast<int>(std::floor(layout_.tileWidth));
  const int tileH = static_cast<int>(std::floor(layout_.tileHeight));
  const int count = static_cast<int>(tileWidgets_.size());
  const double blockH = layout_.rows * tileH + (layout_.rows - 1) * kTileGap;
  // A Gtk::Fixed has no window of its own by default, so child positions need the allocation's
  // origin added.
  const double y0 = allocation.get_y() + top + (innerH - blockH) / 2;
  for (int i = 0; i < count; ++i) {
    const int row = i / layout_.columns, col = i % layout_.columns;
    // A short last row is centred by itself: 5 tiles in 3 columns leave 2 for row 1, and at 200 px
    // each with an 8 px gap they take 408 px, starting 196 px into an inner width of 800.
    const int inRow = std::min(layout_.columns, count - row * layout_.columns);
    const double rowW = inRow * tileW + (inRow - 1) * kTileGap;
    const double x0 = allocation.get_x() + side + (innerW - rowW) / 2;
    Gtk::Allocation cell(static_cast<int>(x0 + col * (tileW + kTileGap)),
                         static_cast<int>(y0 + row * (tileH + kTileGap)), tileW, tileH);
    // GTK expects a widget to be measured before it is allocated; the sizes themselves are not
    // used.
    int minW, natW, minH, natH;
    tileWidgets_[i]->get_preferred_width(minW, natW);
    tileWidgets_[i]->get_preferred_height(minH, natH);
    tileWidgets_[i]->size_allocate(cell);
  }
  // The avatars are sized by the cell: tiles made for another height are made again, on idle.
  if (count > 0 && !remakePending_ && std::abs(tileWidgets_.front()->cellHeight() - tileH) > 1) {
    // Swapping the children now would change them in the middle of their allocation. The flag lets
    // one rebuild wait at a time; a height that changes meanwhile is caught by the allocation that
    // follows it.
    remakePending_ = true;
    Glib::signal_idle().connect_once([this, alive = WidgetGuard(*this), tileH] {
      if (!alive.alive()) return;
      remakePending_ = false;
      makeTiles(tileH);
    });
  }
}

}  // namespace qv::calls

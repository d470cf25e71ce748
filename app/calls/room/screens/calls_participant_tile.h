// One tile of a group call (`ParticipantTile`): the person's camera or avatar with a name label,
// or the count of further members still ringing; and the grid that lays the tiles out
// (`GroupCallGrid`): as many columns as give the largest 4:3 tiles, 8 px apart, centred.
#pragma once

#include <gtkmm/fixed.h>
#include <gtkmm/overlay.h>

#include <vector>

#include "app/calls/room/calls_room_panel_rules.h"

namespace qv::calls {

class ParticipantTile : public Gtk::Overlay {
 public:
  // cellHeight sizes the avatar (38 %, within 28 ... 92) and makes the tile compact under 110.
  ParticipantTile(const ParticipantTileData& data, double cellHeight);
  const ParticipantTileData& data() const { return data_; }
  double cellHeight() const { return cellHeight_; }

 private:
  ParticipantTileData data_;
  double cellHeight_;
};

class GroupCallGrid : public Gtk::Fixed {
 public:
  GroupCallGrid(std::vector<ParticipantTileData> tiles, bool enlarged);
  const std::vector<ParticipantTile*>& tiles() const { return tileWidgets_; }
  const GridLayout& layout() const { return layout_; }

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void makeTiles(double cellHeight);

  std::vector<ParticipantTileData> data_;
  std::vector<ParticipantTile*> tileWidgets_;
  bool enlarged_;
  GridLayout layout_;
  bool remakePending_ = false;
};

}  // namespace qv::calls

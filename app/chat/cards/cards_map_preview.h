// The small map of a shared location: the 2 x 2 map tiles around the point, fetched with a plain
// GET from the tile server (a setting), the pin on the point and the map's attribution.
#pragma once

#include <gtkmm/drawingarea.h>

#include <array>
#include <string>

#include "app/chat/cards/cards_location_rules.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_image_cache.h"

namespace qv::cards {

// What the tile server is told the client is.
inline constexpr const char* kMapUserAgent = "Quorvel desktop (MaravaneSoftware)";

// The tile server's base address, ending in "/": the build's default until overridden.
extern const StateHolder<std::string> mapTileServerProvider;

// Sized by its parent; the point is drawn at the centre of the area.
class MapTilePreview : public Gtk::DrawingArea {
 public:
  MapTilePreview(double latitude, double longitude, ui::AppColor pin, std::string tileServer);

  const MapTileBlock& block() const { return block_; }
  void setPinColour(const ui::AppColor& pin);
  // How many of the four tiles have a picture now.
  int loadedTiles() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void drawPin(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h);
  void drawAttribution(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h);

  MapTileBlock block_;
  ui::AppColor pin_;
  std::array<ImageCache::Image, 4> tiles_;  // column c, row r at 2 r + c
};

}  // namespace qv::cards

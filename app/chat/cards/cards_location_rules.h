// The shared location of a message: its card fields read into coordinates, address, accuracy and
// the live-sharing times, and what the location card shows from them at a given moment (status
// line, title, map links) and which map tiles cover the spot. Pure rules, no widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/chat/cards/cards_model.h"

namespace qv::cards {

// A date-time text ("T" or a space between date and time; with a zone it is converted, without
// one it is local time) as epoch milliseconds; none when absent or unreadable.
std::optional<std::int64_t> cardMoment(const Json* value);

struct LocationFields {
  std::optional<double> latitude, longitude, accuracy;
  std::string address;
  bool live = false;
  std::optional<std::int64_t> liveUntil, endedAt, updatedAt;
};

LocationFields readLocationFields(const CardMap& card);

// Shared live now: live, not ended and its end (if any) still ahead of now.
bool isLiveNow(const LocationFields& fields, std::int64_t now);
// Ever shared live: live, or an end or an end time is set.
bool isLiveTrip(const LocationFields& fields);

// The age of a moment: "vừa xong", "{inMinutes} phút trước", "{inHours} giờ trước", else the
// local "dd/MM HH:mm".
std::string locationAgoText(std::int64_t time, std::int64_t now);

// The line under the title: the live state with its age and remaining time, the stop, or the
// accuracy (else the coordinates with five decimals).
std::string locationStatusText(const LocationFields& fields, std::int64_t now);
// The address, else "Hành trình trực tiếp" for a trip or "Vị trí đã chia sẻ".
std::string locationTitle(const LocationFields& fields);

// The map web addresses of a point: the search for it and the directions to it.
std::string locationViewLink(double latitude, double longitude);
std::string locationDirectionsLink(double latitude, double longitude);

// The map's zoom and the side of one tile in pixels.
inline constexpr int kMapZoom = 16;
inline constexpr int kMapTileSize = 256;

// The 2 x 2 tiles around a point at kMapZoom and where the point lies inside them, in pixels from
// the block's top-left corner. Latitudes are held inside the map's range first, so the poles and
// non-numbers still give tile numbers; columns wrap around the world, rows past its edge are
// outside (validRow false).
struct MapTileBlock {
  std::int64_t firstColumn = 0, firstRow = 0;
  double offsetX = 0, offsetY = 0;
  // The column number of block column c (0 or 1), wrapped into 0 .. 2^zoom - 1.
  std::int64_t column(int c) const;
  std::int64_t row(int r) const { return firstRow + r; }
  bool validRow(int r) const;
};
MapTileBlock mapTileBlock(double latitude, double longitude);

// The address of a tile: base (ending in "/"), zoom, "/", column, "/", row, ".png".
std::string mapTileAddress(const std::string& base, std::int64_t column, std::int64_t row);

}  // namespace qv::cards

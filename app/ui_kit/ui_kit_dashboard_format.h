// Formatting rules of the dashboard widgets: whole numbers, hex colours, JSON maps, the period
// comparison text, the pager's range and the tile grid's columns. No widgets here.
#pragma once

#include <optional>
#include <string>

#include "app/ui_kit/ui_kit_palette.h"
#include "platform/json/platform_json.h"

namespace qv::ui {

// The value read as a loose number, rounded (halves away from zero) and grouped "1.234.567".
std::string formatInteger(const Json& value);
// The value's text without any "#": six hexadecimal digits give that opaque colour, anything else
// slate (status::neutral).
AppColor colorFromHex(const Json& value);
// null gives an empty map, a map itself; anything else throws Json::type_error.
Json asJsonMap(const Json& value);

// How a change against the previous period of the same length reads.
struct PeriodDelta {
  enum class Tone { neutral, good, bad };
  Tone tone = Tone::neutral;
  bool negligible = true;  // below 0.5 either way: no arrow
  bool up = false;         // above 0
  std::string text;        // "0%", "+12,3%", "−0,5%", "+250%", "—", "Mới"
};
PeriodDelta periodDelta(double deltaPercent, bool lowerIsBetter);
// The change from previous to current: "—" without a previous value or when both are 0, "Mới"
// (up) when only the previous one is 0, else periodDelta of the change in percent.
PeriodDelta periodDeltaBetween(std::optional<double> previous, double current, bool lowerIsBetter = false);
AppColor periodDeltaColour(const PeriodDelta& delta, const AppPalette& palette);

// Pages needed for total rows (at least 0).
int pagerPages(int total, int pageSize);
// "41–45 / 45": the rows of page out of total.
std::string pagerRangeText(int page, int total, int pageSize);

// Columns of a tile grid: floor((width + 12) / (minTileWidth + 12)), held within 1 .. tiles.
int tileGridColumns(double width, double minTileWidth, int tiles);
double tileGridTileWidth(double width, int columns);
// Columns of a grid of tiles tileWidth wide: floor((width + 12) / (tileWidth + 12)), held within 2 .. max.
int gridColumnCount(double width, double tileWidth, int max = 8);

// Whether two panes stand side by side (860 px and up) or are stacked.
inline constexpr int kTwoPaneMinWidth = 860;
bool twoPaneSideBySide(int width);

// A value's share of total as "37%", empty when total is 0.
std::string shareText(double value, double total);

}  // namespace qv::ui

#include "app/ui_kit/ui_kit_dashboard_format.h"

#include <algorithm>
#include <cmath>

#include "app/core/core_desktop_numbers.h"
#include "app/core/core_translate.h"

namespace qv::ui {
namespace {

constexpr int kTileGap = 12;

// Half away from zero, as the reports round.
double roundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

}  // namespace

std::string formatInteger(const Json& value) {
  return core::formatViNumber(roundHalfAway(core::toNumber(value).real()), 0);
}

AppColor colorFromHex(const Json& value) {
  std::string text = value.is_null() ? std::string() : value.is_string() ? value.get<std::string>() : value.dump();
  text.erase(std::remove(text.begin(), text.end(), '#'), text.end());
  const bool hex = text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
                     return detail::hexDigit(c) >= 0;
                   });
  return hex ? AppColor::fromHex("#" + text) : status::neutral;
}

Json asJsonMap(const Json& value) {
  if (value.is_null()) return Json::object();
  if (!value.is_object()) {
    // 302: the value is of the wrong type, as nlohmann's own conversions report it.
    throw Json::type_error::create(302, std::string("expected a map, got ") + value.type_name(), nullptr);
  }
  return value;
}

PeriodDelta periodDelta(double deltaPercent, bool lowerIsBetter) {
  PeriodDelta d;
  const double magnitude = std::fabs(deltaPercent);
  if (!(magnitude >= 0.5)) {
    d.text = "0%";
    return d;
  }
  d.negligible = false;
  d.up = deltaPercent > 0;
  const bool good = lowerIsBetter ? deltaPercent < 0 : deltaPercent > 0;
  d.tone = good ? PeriodDelta::Tone::good : PeriodDelta::Tone::bad;
  std::string number;
  if (magnitude >= 100) {
    number = std::to_string(static_cast<long long>(roundHalfAway(magnitude)));
  } else {
    const long long tenths = static_cast<long long>(roundHalfAway(magnitude * 10));
    number = std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
  }
  d.text = (d.up ? "+" : "\u2212") + number + "%";
  return d;
}

PeriodDelta periodDeltaBetween(std::optional<double> previous, double current, bool lowerIsBetter) {
  if (!previous || (*previous == 0 && current == 0)) {
    return PeriodDelta{PeriodDelta::Tone::neutral, true, false, "\u2014"};
  }
  if (*previous == 0) {
    return PeriodDelta{lowerIsBetter ? PeriodDelta::Tone::bad : PeriodDelta::Tone::good, false, true,
                       core::translateText("Mới")};
  }
  return periodDelta((current - *previous) * 100 / *previous, lowerIsBetter);
}

AppColor periodDeltaColour(const PeriodDelta& delta, const AppPalette& palette) {
  switch (delta.tone) {
    case PeriodDelta::Tone::good: return status::success;
    case PeriodDelta::Tone::bad: return status::loss;
    case PeriodDelta::Tone::neutral: break;
  }
  return palette.muted;
}

int pagerPages(int total, int pageSize) {
  const int size = std::max(1, pageSize);
  return total <= 0 ? 0 : (total + size - 1) / size;
}

std::string pagerRangeText(int page, int total, int pageSize) {
  const int size = std::max(1, pageSize);
  const int first = size * (page - 1) + 1;
  const int last = std::min(size * page, total);
  return std::to_string(first) + "\u2013" + std::to_string(last) + " / " + std::to_string(total);
}

int tileGridColumns(double width, double minTileWidth, int tiles) {
  const int fit = static_cast<int>(std::floor((width + kTileGap) / (minTileWidth + kTileGap)));
  return std::max(1, std::min(fit, tiles));
}

int gridColumnCount(double width, double tileWidth, int max) {
  const int fit = static_cast<int>(std::floor((width + kTileGap) / (tileWidth + kTileGap)));
  return std::clamp(fit, 2, std::max(2, max));
}

double tileGridTileWidth(double width, int columns) { return (width - (columns - 1) * kTileGap) / columns; }

bool twoPaneSideBySide(int width) { return width >= kTwoPaneMinWidth; }

std::string shareText(double value, double total) {
  if (total == 0) return {};
  return std::to_string(static_cast<long long>(roundHalfAway(value / total * 100))) + "%";
}

}  // namespace qv::ui

/*
 * Reads a location card's fields and derives from them its texts, links and map tiles.
 * readLocationFields fills a LocationFields, on which isLiveNow and isLiveTrip decide the state
 * that the status line and title are worded by. The tile part is separate: mapTileBlock projects a
 * point to a 2 x 2 block, whose column and validRow make its numbers fit for mapTileAddress.
 * Nothing is stored between calls, and time-dependent results take "now" as an argument.
 */
#include "app/chat/cards/cards_location_rules.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/core/core_calendar.h"
#include "app/core/core_clock_text.h"
#include "app/core/core_translate.h"

namespace qv::cards {
namespace {

using core::translateText;

// Times here are in milliseconds, and dividing by these constants drops the remainder, so ages and
// remaining times are rounded down.
constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;
// Web Mercator ends here: the poles lie infinitely far up and down.
constexpr double kMaxMercatorLatitude = 85.0511287798066;

const Json* field(const CardMap& card, const char* key) {
  auto found = card.find(key);
  return found == card.end() ? nullptr : &found->second;
}

// The value of the first key present (the second is read only when the first is absent).
const Json* either(const CardMap& card, const char* first, const char* second) {
  const Json* value = field(card, first);
  return value ? value : field(card, second);
}

// The shortest text that reads back as the same number, with a decimal point ("10.0").
std::string shortestDecimal(double value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  // std::to_chars ignores the locale, so a link gets a decimal point even where the user's locale
  // writes a comma.
  if (error != std::errc()) return "0.0";
  std::string text(buffer, end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string fixedFive(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.5f", value);
  return buffer;
}

std::string remainingText(std::int64_t until, std::int64_t now) {
  // 90 minutes left gives hours = 1 and a text made from all 90 minutes; 30 seconds left gives
  // "còn 0 phút". The lower bound of 0 covers an end already behind now.
  const std::int64_t left = until - now;
  const std::int64_t hours = left / kHourMs;
  const std::int64_t minutes = left / kMinuteMs;
  if (hours < 1) return translateText(" · còn {max} phút", {{"max", std::to_string(std::max<std::int64_t>(minutes, 0))}});
  return translateText(" · còn {p}", {{"p", core::minutesLengthText(minutes)}});
}

}  // namespace

std::optional<std::int64_t> cardMoment(const Json* value) {
  std::string text = cardFieldText(value);
  if (text.empty()) return std::nullopt;
  // Adds no zone, unlike callServerTime for calls, so a text without one is left to isoTimeMillis
  // as it stands.
  if (const std::size_t space = text.find(' '); space != std::string::npos) text[space] = 'T';
  return core::isoTimeMillis(text);
}

LocationFields readLocationFields(const CardMap& card) {
  LocationFields f;
  // A "lat" that is present but unreadable leaves the latitude empty, even when "latitude" holds a
  // number.
  f.latitude = cardNumber(either(card, "lat", "latitude"));
  f.longitude = cardNumber(either(card, "lng", "longitude"));
  f.accuracy = cardNumber(field(card, "accuracy"));
  f.address = cardFieldText(field(card, "address"));
  const Json* live = field(card, "live");
  // Only the JSON value true counts as live; a missing field, a text or a number reads as false.
  f.live = live && live->is_boolean() && live->get<bool>();
  f.liveUntil = cardMoment(field(card, "live_until"));
  f.endedAt = cardMoment(field(card, "ended_at"));
  f.updatedAt = cardMoment(field(card, "updated_at"));
  return f;
}

bool isLiveNow(const LocationFields& f, std::int64_t now) {
  // An end equal to now already counts as over, and a share without an end time stays live until
  // ended_at appears or live is dropped.
  return f.live && !f.endedAt && (!f.liveUntil || *f.liveUntil > now);
}

bool isLiveTrip(const LocationFields& f) { return f.live || f.endedAt || f.liveUntil; }

std::string locationAgoText(std::int64_t time, std::int64_t now) {
  const std::int64_t age = now - time;
  // A time ahead of now gives a negative age and lands here too, so clocks that differ a little do
  // not produce odd ages.
  if (age < 45'000) return translateText("vừa xong");
  if (age < kHourMs) return translateText("{inMinutes} phút trước", {{"inMinutes", std::to_string(age / kMinuteMs)}});
  // 7,500,000 ms is a little over two hours and gives "2 giờ trước"; from 24 hours on the date is
  // written out.
  if (age < 24 * kHourMs) return translateText("{inHours} giờ trước", {{"inHours", std::to_string(age / kHourMs)}});
  // GLib takes seconds, and returns null for a moment it cannot represent, which becomes an empty
  // text. Both the date and the formatted string are owned here and have to be released.
  GDateTime* local = g_date_time_new_from_unix_local(time / 1000);
  if (!local) return "";
  gchar* text = g_date_time_format(local, "%d/%m %H:%M");
  g_date_time_unref(local);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

std::string locationStatusText(const LocationFields& f, std::int64_t now) {
  if (isLiveNow(f, now)) {
    std::string line =
        f.updatedAt ? "Cập nhật " + locationAgoText(*f.updatedAt, now) : translateText("Đang chia sẻ trực tiếp");
    // Updated 5 minutes ago with 20 minutes left, the line reads "Cập nhật 5 phút trước · còn 20
    // phút". The second part brings its own separator.
    if (f.liveUntil) line += remainingText(*f.liveUntil, now);
    return line;
  }
  if (isLiveTrip(f)) {
    // An explicit end wins over the planned one, so a trip stopped early shows when it really
    // stopped.
    const std::optional<std::int64_t> stop = f.endedAt ? f.endedAt : f.liveUntil;
    if (!stop) return translateText("Đã dừng chia sẻ");
    return "Đã dừng chia sẻ · " + locationAgoText(*stop, now);
  }
  // llround has no defined result for a value that is not finite, so such an accuracy is treated
  // like a missing one.
  if (!f.accuracy || !std::isfinite(*f.accuracy)) {
    return fixedFive(f.latitude.value_or(0)) + ", " + fixedFive(f.longitude.value_or(0));
  }
  return translateText("Chính xác đến {round} m", {{"round", std::to_string(std::llround(*f.accuracy))}});
}

std::string locationTitle(const LocationFields& f) {
  if (!f.address.empty()) return f.address;
  return isLiveTrip(f) ? translateText("Hành trình trực tiếp") : translateText("Vị trí đã chia sẻ");
}

std::string locationViewLink(double latitude, double longitude) {
  return "https://www.google.com/maps/search/?api=1&query=" + shortestDecimal(latitude) + "," +
         shortestDecimal(longitude);
}

std::string locationDirectionsLink(double latitude, double longitude) {
  return "https://www.google.com/maps/dir/?api=1&destination=" + shortestDecimal(latitude) + "," +
         shortestDecimal(longitude);
}

std::int64_t MapTileBlock::column(int c) const {
  constexpr std::int64_t n = std::int64_t{1} << kMapZoom;
  // The remainder of a negative number is negative in C++, hence the added n. With n = 65536,
  // column -1 becomes 65535 and 65536 becomes 0.
  return ((firstColumn + c) % n + n) % n;
}

bool MapTileBlock::validRow(int r) const {
  constexpr std::int64_t n = std::int64_t{1} << kMapZoom;
  return row(r) >= 0 && row(r) < n;
}

MapTileBlock mapTileBlock(double latitude, double longitude) {
  const double n = std::ldexp(1.0, kMapZoom);
  // At a pole the cosine goes to 0 and the formula to infinity, so the latitude is clamped before
  // projecting. A value that is not finite becomes 0, as clamp would let a NaN through.
  const double lat = std::isfinite(latitude) ? std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude) : 0;
  const double lng = std::isfinite(longitude) ? std::clamp(longitude, -180.0, 180.0) : 0;
  const double phi = lat * M_PI / 180;
  const double x = (lng + 180) / 360 * n;
  const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / M_PI) / 2 * n;
  const double tx = std::floor(x), ty = std::floor(y);
  MapTileBlock block;
  // Picks the neighbour on the nearer side. x = 100.7 gives first column 100 and offset 179.2; x =
  // 100.2 gives 99 and 307.2. The offset thus stays between 128 and 384, leaving at least half a
  // tile of map on each side of the point.
  block.firstColumn = static_cast<std::int64_t>(x - tx >= 0.5 ? tx : tx - 1);
  block.firstRow = static_cast<std::int64_t>(y - ty >= 0.5 ? ty : ty - 1);
  block.offsetX = (x - static_cast<double>(block.firstColumn)) * kMapTileSize;
  block.offsetY = (y - static_cast<double>(block.firstRow)) * kMapTileSize;
  return block;
}

std::string mapTileAddress(const std::string& base, std::int64_t column, std::int64_t row) {
  // Expects a column already wrapped and a row that validRow accepted; neither is checked here.
  return base + std::to_string(kMapZoom) + "/" + std::to_string(column) + "/" + std::to_string(row) + ".png";
}

}  // namespace qv::cards

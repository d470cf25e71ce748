// The location card's rules: reading the fields, the age and status lines at a given moment,
// the map links and the tiles around a point (the poles and non-numbers included).
#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/chat/cards/cards_location_rules.h"

namespace qv::cards {
namespace {

// Moments and ages are in milliseconds throughout, so kHour is 3,600,000.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

// A fixed local moment, and texts of moments around it in UTC ("Z").
std::int64_t localMoment(int year, int month, int day, int hour, int minute) {
  // Built in the machine's zone because the rules read a time without a zone as local; the tests
  // compare such texts with moments made here.
  GDateTime* t = g_date_time_new_local(year, month, day, hour, minute, 0);
  const std::int64_t millis = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return millis;
}
// Several texts in the tests depend on this value: "2026-03-15 11:15:00" is exactly 30 minutes
// after it.
const std::int64_t kNow = localMoment(2026, 3, 15, 10, 45);

// The division drops any part of a second. The moments passed in are whole seconds, so reading the
// text back gives the same value.
std::string utcText(std::int64_t millis) {
  GDateTime* t = g_date_time_new_from_unix_utc(millis / 1000);
  gchar* text = g_date_time_format(t, "%Y-%m-%dT%H:%M:%SZ");
  std::string out(text);
  g_free(text);
  g_date_time_unref(t);
  return out;
}

// An undecodable text reads like an empty card, with its optional fields unset.
LocationFields fieldsOf(const std::string& json) {
  return readLocationFields(decodeCardJson(json).value_or(CardMap{}));
}

// The limit for "just now" is 45 seconds, not a minute. From there the age is divided and cut
// down, so 45,000 ms gives 0 minutes and 59 min 59 s gives 59. A negative age, from a sender whose
// clock runs ahead, also counts as just now.
TEST(LocationAgo, TextsByAge) {
  struct Case {
    std::int64_t age;
    std::string text;
  };
  const Case cases[] = {
      {-5 * kMinute, "vừa xong"},  // a time ahead of the clock
      {0, "vừa xong"},
      {44'999, "vừa xong"},
      {45'000, "0 phút trước"},
      {2 * kMinute, "2 phút trước"},
      {59 * kMinute + 59'000, "59 phút trước"},
      {kHour, "1 giờ trước"},
      {23 * kHour + 59 * kMinute, "23 giờ trước"},
  };
  for (const Case& c : cases) EXPECT_EQ(locationAgoText(kNow - c.age, kNow), c.text) << c.age;
  // This moment is 26 h 40 min old: past a day the text changes from an age to a date and time.
  EXPECT_EQ(locationAgoText(localMoment(2026, 3, 14, 8, 5), kNow), "14/03 08:05");
}

TEST(LocationFieldsRead, EitherKeyNumbersOrTextsAndTimesWithOrWithoutAZone) {
  const LocationFields spelled = fieldsOf(R"({"latitude": 10.7769, "longitude": 106.7009})");
  EXPECT_EQ(spelled.latitude, 10.7769);
  EXPECT_EQ(spelled.longitude, 106.7009);
  // The short key wins when both are present, so the latitude of 1 is ignored. Numbers written as
  // texts are accepted.
  const LocationFields texts = fieldsOf(R"({"lat": "10.7769", "lng": "106.7009", "latitude": 1})");
  EXPECT_EQ(texts.latitude, 10.7769);
  EXPECT_EQ(texts.longitude, 106.7009);
  EXPECT_FALSE(fieldsOf(R"({"lat": "gần chợ", "lng": null})").latitude);
  EXPECT_FALSE(fieldsOf(R"({"lat": "gần chợ", "lng": null})").longitude);

  const LocationFields times = fieldsOf(R"({"live_until": "2026-03-15 11:15:00", "updated_at": ")" +
                                        utcText(kNow - 2 * kMinute) + R"(", "ended_at": "hôm qua"})");
  EXPECT_EQ(times.liveUntil, kNow + 30 * kMinute);  // no zone: local time
  EXPECT_EQ(times.updatedAt, kNow - 2 * kMinute);
  // An end that cannot be read stays unset, so it does not mark a sharing as stopped.
  EXPECT_FALSE(times.endedAt);
}

TEST(LocationStatus, LiveStoppedAndFixedPlaces) {
  struct Case {
    std::string json;
    std::string status;
    bool live;
  };
  const std::string inHalfAnHour = utcText(kNow + 30 * kMinute);
  // The cases follow the order of the choices. A running share shows its last update or a plain
  // live text, plus the time left if an end is known. A readable ended_at stops the trip even
  // while live_until is still ahead. A fixed place shows its accuracy in whole metres, 12.6 giving
  // 13 and 12.4 giving 12, and without one its coordinates to five decimals.
  const Case cases[] = {
      {R"({"live": true, "live_until": ")" + inHalfAnHour + R"(", "updated_at": ")" + utcText(kNow - 2 * kMinute) +
           R"("})",
       "Cập nhật 2 phút trước · còn 30 phút", true},
      {R"({"live": true, "live_until": ")" + utcText(kNow + 2 * kHour + 5 * kMinute) + R"("})",
       "Đang chia sẻ trực tiếp · còn 2 giờ 5 phút", true},
      {R"({"live": true})", "Đang chia sẻ trực tiếp", true},
      {R"({"live": true, "live_until": ")" + utcText(kNow - 10 * kMinute) + R"("})",
       "Đã dừng chia sẻ · 10 phút trước", false},
      {R"({"live": true, "ended_at": ")" + utcText(kNow - 3 * kHour) + R"(", "live_until": ")" + inHalfAnHour +
           R"("})",
       "Đã dừng chia sẻ · 3 giờ trước", false},
      {R"({"live": false, "ended_at": "không rõ", "accuracy": 12.6})", "Chính xác đến 13 m", false},
      {R"({"accuracy": 12.6})", "Chính xác đến 13 m", false},
      {R"({"accuracy": "12.4"})", "Chính xác đến 12 m", false},
      {R"({})", "10.77690, 106.70090", false},
      {R"({"accuracy": "xa"})", "10.77690, 106.70090", false},
  };
  for (const Case& c : cases) {
    LocationFields f = fieldsOf(c.json);
    // The JSON of the cases has no coordinates; they are set here because the last choice of
    // status line prints them.
    f.latitude = 10.7769;
    f.longitude = 106.7009;
    EXPECT_EQ(locationStatusText(f, kNow), c.status) << c.json;
    EXPECT_EQ(isLiveNow(f, kNow), c.live) << c.json;
  }
  LocationFields stopped;
  stopped.live = true;
  stopped.endedAt = std::nullopt;
  stopped.liveUntil = kNow - kMinute;
  // A trip remains a trip after its end has passed, unlike isLiveNow, which turns false then. It
  // takes both a false live flag and no end times to make it a fixed place.
  EXPECT_TRUE(isLiveTrip(stopped));
  stopped.live = false;
  stopped.liveUntil.reset();
  EXPECT_FALSE(isLiveTrip(stopped));
}

TEST(LocationTitle, TheAddressElseTheKindOfSharing) {
  EXPECT_EQ(locationTitle(fieldsOf(R"({"address": " 12 Lê Lợi, Quận 1 "})")), "12 Lê Lợi, Quận 1");
  EXPECT_EQ(locationTitle(fieldsOf(R"({"live": true})")), "Hành trình trực tiếp");
  // An end time alone is enough to title the card as a live trip, without the live flag.
  EXPECT_EQ(locationTitle(fieldsOf(R"({"ended_at": "2026-03-15T08:00:00Z"})")), "Hành trình trực tiếp");
  EXPECT_EQ(locationTitle(fieldsOf(R"({"address": ""})")), "Vị trí đã chia sẻ");
}

TEST(LocationLinks, ShortestDecimalsOfTheParsedCoordinates) {
  // A whole number keeps one decimal, so 10 is written as 10.0.
  EXPECT_EQ(locationViewLink(10, 106.7009), "https://www.google.com/maps/search/?api=1&query=10.0,106.7009");
  EXPECT_EQ(locationDirectionsLink(-33.8688, 151.2093),
            "https://www.google.com/maps/dir/?api=1&destination=-33.8688,151.2093");
}

TEST(MapTiles, TheBlockAroundAPointAndItsAddresses) {
  const MapTileBlock block = mapTileBlock(10.7769, 106.7009);
  // x = 52192.31, y = 30794.45: both fractions below one half, so the block starts one before.
  EXPECT_EQ(block.column(0), 52191);
  EXPECT_EQ(block.column(1), 52192);
  EXPECT_EQ(block.row(0), 30793);
  EXPECT_EQ(block.row(1), 30794);
  // The offsets are the point's pixel position inside the block of two by two tiles, each 256 px
  // wide. With x = 52192.306 and a block starting at 52191 the point lies 1.306 tiles in, about
  // 334 px.
  EXPECT_NEAR(block.offsetX, 1.306 * 256, 0.5);
  EXPECT_NEAR(block.offsetY, 1.4537 * 256, 0.5);
  // The path is zoom, then column, then row; swapping the last two would fetch another place.
  EXPECT_EQ(mapTileAddress("http://tiles.test/", block.column(0), block.row(1)),
            "http://tiles.test/16/52191/30794.png");

  // Exactly halfway across its tile: that tile and the next.
  const MapTileBlock halfway = mapTileBlock(0, 45.0 / 16384);
  // 45/16384 of a degree times 65536/360 is exactly 0.5, so x is 32768.5. A fraction of one half
  // does not move the start back, and half a tile is 128 px.
  EXPECT_EQ(halfway.column(0), 32768);
  EXPECT_DOUBLE_EQ(halfway.offsetX, 128);
}

TEST(MapTiles, PolesEdgesAndNonNumbersGiveTileNumbersInRange) {
  // The number of tiles along each side at zoom 16, which is 2 to the power 16.
  constexpr std::int64_t n = 65536;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const auto& [lat, lng] : {std::pair{90.0, 0.0}, {-90.0, 0.0}, {nan, 106.7}, {inf, -inf}, {10.0, 180.0},
                                 {10.0, -180.0}, {1e300, 1e300}}) {
    const MapTileBlock block = mapTileBlock(lat, lng);
    EXPECT_TRUE(std::isfinite(block.offsetX) && std::isfinite(block.offsetY)) << lat << ", " << lng;
    for (int c = 0; c < 2; ++c) {
      EXPECT_GE(block.column(c), 0) << lat << ", " << lng;
      EXPECT_LT(block.column(c), n) << lat << ", " << lng;
    }
    // Columns wrap around the globe and so must always be in range, whereas rows end at the poles.
    // One of the two rows may fall outside the map, but never both.
    EXPECT_TRUE(block.validRow(0) || block.validRow(1)) << lat << ", " << lng;
    for (int r = 0; r < 2; ++r) {
      if (block.validRow(r)) {
        EXPECT_TRUE(block.row(r) >= 0 && block.row(r) < n);
      }
    }
  }
  // At the top of the map the row above the first is outside it.
  EXPECT_FALSE(mapTileBlock(90, 0).validRow(0));
  // Row 0 being the second of the block puts the first at -1, which is why validRow has to be
  // asked before a row is used.
  EXPECT_EQ(mapTileBlock(90, 0).row(1), 0);
  EXPECT_FALSE(mapTileBlock(-90, 0).validRow(1));
  // Longitude 180 wraps to the first column.
  EXPECT_EQ(mapTileBlock(10, 180).column(1), 0);
}

}  // namespace
}  // namespace qv::cards

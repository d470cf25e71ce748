// The rules of signing in that need no window: time slots, the countdown's seconds, server
// addresses typed into the dialog, QR encoding and the saved-accounts label.
#include <glib.h>
#include <gtest/gtest.h>

#include "app/signin/signin_greeting.h"
#include "app/signin/signin_height_fit.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "app/signin/signin_login_screen.h"
#include "app/signin/signin_qr_code.h"
#include "app/signin/signin_qr_panel.h"
#include "app/signin/signin_server_dialog.h"

namespace qv::signin {
namespace {

using core::ChatWallpaper;
using core::LoginTimeSlot;

// Runs plain functions over tables of inputs and expected results, with no fixture or shared
// state, so the tests can run in any order. The rows sit mostly at the edges of a rule, where one
// value more or less changes the answer, and the loops name the failing row through a trace or a
// message. localMillis turns a local time on one fixed day into milliseconds since the epoch, so
// the greeting tests do not depend on the machine's time zone. The GDateTime it makes belongs to
// it and has to be released before it returns.
std::int64_t localMillis(int hour, int minute) {
  GDateTime* t = g_date_time_new_local(2026, 3, 10, hour, minute, 0);
  const std::int64_t ms = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return ms;
}

// The rows cover all 24 hours, first and last hour included; late night needs two rows because it
// runs over midnight. Minutes 0 and 59 of each hour catch a slot that changes too early or too
// late.
TEST(GreetingTest, EveryHourHasItsSlotTextAndScene) {
  struct Slot {
    int firstHour, lastHour;
    LoginTimeSlot slot;
    const char* text;
    ChatWallpaper scene;
  };
  const std::vector<Slot> slots = {
      {0, 4, LoginTimeSlot::lateNight, "Khuya rồi, nghỉ sớm nhé", ChatWallpaper::dem},
      {5, 10, LoginTimeSlot::morning, "Chào buổi sáng", ChatWallpaper::suong},
      {11, 12, LoginTimeSlot::noon, "Buổi trưa vui vẻ", ChatWallpaper::lua},
      {13, 17, LoginTimeSlot::afternoon, "Chào buổi chiều", ChatWallpaper::lua},
      {18, 21, LoginTimeSlot::evening, "Chào buổi tối", ChatWallpaper::sen},
      {22, 23, LoginTimeSlot::lateNight, "Khuya rồi, nghỉ sớm nhé", ChatWallpaper::dem},
  };
  for (const Slot& s : slots) {
    for (int hour = s.firstHour; hour <= s.lastHour; ++hour) {
      for (int minute : {0, 59}) {
        SCOPED_TRACE(std::to_string(hour) + ":" + std::to_string(minute));
        const LoginGreeting g = loginGreeting(localMillis(hour, minute));
        EXPECT_EQ(g.slot, s.slot);
        EXPECT_EQ(g.text, s.text);
        EXPECT_EQ(g.wallpaper, s.scene);
        // The night scene goes with the late-night slot alone; the evening slot at 21:59 still has
        // a day scene.
        EXPECT_EQ(isNightScene(g.wallpaper), s.slot == LoginTimeSlot::lateNight);
      }
    }
  }
}

// Covers the "none" choice too, which no greeting slot uses.
TEST(GreetingTest, EveryBackdropSceneHasItsName) {
  const std::pair<ChatWallpaper, const char*> names[] = {{ChatWallpaper::none, "Không"}, {ChatWallpaper::suong, "Sương"},
                                                         {ChatWallpaper::lua, "Lụa"},     {ChatWallpaper::sen, "Sen"},
                                                         {ChatWallpaper::dem, "Đêm"}};
  for (const auto& [scene, name] : names) EXPECT_EQ(ui::wallpaperLabel(scene), name);
}

// The result is the remaining time rounded up to whole seconds, less one, kept within 0 to 999. So
// 119,001 ms rounds up to 120 and shows 119, while 119,000 ms shows 118. At 1,000,001 ms the sum
// gives 1000, which is cut to 999, and a time already past gives 0.
TEST(QrCountdownTest, SecondsLeftCountTheRunningSecondAsSpent) {
  struct Case {
    std::int64_t remainingMs;
    int shown;
  } cases[] = {
      {120'000, 119}, {119'001, 119}, {119'000, 118}, {1'000, 0}, {1, 0}, {0, 0}, {-5'000, 0},
      {3'600'000, 999}, {1'000'001, 999}, {999'999, 999}, {998'500, 998},
  };
  const std::int64_t now = 1'700'000'000'000;
  for (const Case& c : cases) {
    EXPECT_EQ(secondsLeft(now + c.remainingMs, now), c.shown) << c.remainingMs << " ms left";
  }
}

// Minutes are not padded and seconds always have two digits. 999 is 16 x 60 + 39, hence 16:39, and
// a negative count reads as 0:00.
TEST(QrCountdownTest, TheCountdownReadsAsMinutesAndSeconds) {
  const std::pair<int, const char*> cases[] = {{119, "1:59"}, {60, "1:00"}, {59, "0:59"}, {5, "0:05"},
                                                 {0, "0:00"}, {-3, "0:00"}, {999, "16:39"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(countdownText(seconds), text) << seconds;
}

TEST(ServerAddressTest, TypedAddressesBecomeNormalisedUrls) {
  struct Case {
    const char* scheme;
    const char* text;
    const char* url;
  } cases[] = {
      {"https", "congty.vn", "https://congty.vn/"},
      {"https", "  congty.vn///  ", "https://congty.vn/"},
      {"http", "HTTPS://Chat.Example.COM/", "http://Chat.Example.COM/"},
      {"https", "host:8080/base/", "https://host:8080/base/"},
      {"https", "host:0", "https://host/"},
      {"http", "10.0.0.5:0/", "http://10.0.0.5/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(serverUrlFromParts(c.scheme, c.text), c.url) << c.scheme << " + " << c.text;
  }
}

// Spaces around the text are trimmed before the check, so they do no harm. A space or tab inside
// the text does, and a text of spaces alone leaves no host.
TEST(ServerAddressTest, OnlyAHostWithoutSpacesIsValid) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"congty.vn", true}, {"  chat.congty.vn:8443/app  ", true}, {"10.0.0.5", true}, {"", false},
      {"   ", false},      {"cong ty.vn", false},                  {"congty.vn\tx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidServerText("https", c.text), c.valid) << "'" << c.text << "'";
}

TEST(QrEncodeTest, TextsEncodeAtLevelHAndOverlongOnesAreRefused) {
  const QrEncoding ok = encodeQr("https://chat.congty.vn/app-qr-login?t=qr-fixture-token");
  ASSERT_EQ(ok.verdict, QrEncodeVerdict::ok);
  ASSERT_TRUE(ok.code);
  EXPECT_EQ((ok.code->width - 17) % 4, 0) << "a QR side is 17 + 4 x version modules";
  // One entry for each module, the light ones included.
  EXPECT_EQ(ok.code->dark.size(), static_cast<std::size_t>(ok.code->width * ok.code->width));
  // Finder pattern corners are dark, the separator beside them light.
  EXPECT_TRUE(ok.code->at(0, 0));
  EXPECT_FALSE(ok.code->at(7, 0));

  // Level H holds at most 1273 bytes (version 40).
  const QrEncoding tooLong = encodeQr(std::string(1400, 'a'));
  // 1400 bytes would fit at a weaker correction level, so the refusal also shows that the encoder
  // does not lower the level to make room.
  EXPECT_EQ(tooLong.verdict, QrEncodeVerdict::tooLong);
  EXPECT_FALSE(tooLong.code);
}

// Tightness runs from 0, the normal size, to 1, the tightest, and values outside are cut to that
// range. Halfway, the box is midway between 220 and 188, so 204, and the inset 15; the code is the
// box less both insets, 204 - 30 = 174.
TEST(LoginSpacingTest, TheCodeShrinksFromItsNormalSizeTo160AndNoFurther) {
  struct Case {
    double tightness;
    int box, inset, code, gap, sectionGap;
  } cases[] = {
      {-1, 220, 16, 188, 10, 16},
      {0, 220, 16, 188, 10, 16},
      {0.5, 204, 15, 174, 8, 12},
      {1, 188, 14, 160, 6, 8},
      {2, 188, 14, 160, 6, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tightness);
    const LoginSpacing s = loginSpacing(c.tightness);
    EXPECT_EQ(s.qrBox, c.box);
    EXPECT_EQ(s.qrInset, c.inset);
    EXPECT_EQ(s.qrCode(), c.code);
    EXPECT_EQ(s.qrGap, c.gap);
    EXPECT_EQ(s.sectionGap, c.sectionGap);
  }
  EXPECT_EQ(loginSpacing(0).qrBox, QrPanelSize{}.box) << "the panel's own size is the normal one";
}

// A single account shows its name, or its e-mail when the name is empty. From the four entries
// here, two of them repeats, the label counts entries and does not look for duplicates.
TEST(SavedAccountsTest, TheChipNamesOneAccountOrCountsThem) {
  core::StoredSession named;
  named.name = "Lan";
  named.email = "lan@example.vn";
  core::StoredSession unnamed;
  unnamed.email = "minh@example.vn";
  EXPECT_EQ(savedAccountsLabel({named}), "Lan");
  EXPECT_EQ(savedAccountsLabel({unnamed}), "minh@example.vn");
  EXPECT_EQ(savedAccountsLabel({named, unnamed, named, unnamed}), "4 tài khoản");
}

}  // namespace
}  // namespace qv::signin

// The platform icon, the channel avatar and the platform connect button in real windows: what
// they paint, how they react to the pointer and to clicks.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/fixed.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/channels/channels_ui_avatar.h"
#include "app/channels/channels_ui_connect_button.h"
#include "app/channels/channels_ui_platform_icon.h"
#include "app/ui_kit/ui_kit_assets.h"
#include "app/ui_kit/ui_kit_paint.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"
#include "tests/app/ui_kit/ui_kit_test_canvas.h"

namespace qv::channels {
namespace {

using ui::test_canvas::Canvas;
using ui::test_canvas::channelDistance;

// Renders icons, avatars and buttons to a canvas and compares chosen pixels, the extent of white
// ink and the widgets' own measures with the expected values. This colour check accepts a small
// distance, 0.03 unless a test gives its own. Each piece goes into the window through place(),
// which takes the previous one out. Hover and busy changes run on a manual clock that advance()
// moves, so a test can stop in the middle of an ease. Pictures load after the widget is shown, so
// tests wait for them before looking at pixels.
bool near(const ui::AppColor& a, const ui::AppColor& b, double within = 0.03) { return channelDistance(a, b) <= within; }

// The bounding box of the canvas's pixels in its w x h area that are near white (small text is
// smoothed, so few of its pixels are quite white).
struct InkBox {
  // Starts inside out, with left and top at 1048576 and right and bottom at -1, so the first ink
  // pixel sets all four sides through min and max. If none is found, right stays -1, which is what
  // empty() tests. The sides are inclusive, so a height is bottom - top + 1.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
InkBox whiteInk(Canvas& canvas, int w, int h) {
  InkBox box;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const ui::AppColor c = canvas.at(x, y);
      // The darkest of the three channels decides, so a bright but coloured pixel is passed over:
      // (1, 1, 0.2) counts as 0.2. A white ground would count as ink, which is why the callers
      // render on black.
      if (std::min({c.r, c.g, c.b}) < 0.7) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

class ChannelPlatformPiecesTest : public shell::test::ThemedWindowTest {
 protected:
  ChannelPlatformPiecesTest() : ThemedWindowTest(1000, 600) {}
  // Each test starts with the bundle's assets.
  void SetUp() override {
    ThemedWindowTest::SetUp();
    // Set again for each test because the folder is shared state, and one test points it at a
    // folder that does not exist.
    ui::setAssetsFolder(QV_TEST_ASSETS_DIR);
  }

  // Puts widget at the window's top-left corner, inside room to spare for shadows.
  // Takes the last piece out, so the window can hold the next.
  void clearWindow() {
    if (window().get_child()) window().remove();
  }
  // The piece is managed by the box built here, and the next call takes that box out of the
  // window. Use a returned reference only until then.
  template <class W>
  W& place(W* widget) {
    clearWindow();
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    box->set_margin_start(24);
    box->set_margin_top(24);
    // PACK_SHRINK leaves the piece its natural height and not the rest of the window, which the
    // size checks rely on.
    box->pack_start(*widget, Gtk::PACK_SHRINK);
    show(*box);
    return *widget;
  }
  // Moves in steps of 10 ms and runs the loop after each, so an ease passes through its middle
  // values and does not jump to the end. Other amounts round up: 75 makes eight steps, or 80 ms.
  void advance(int ms) {
    for (int passed = 0; passed < ms; passed += 10) {
      clock_.advance(10);
      qv::test::drainContext();
    }
    qv::test::waitForIdle();
  }

  server::test::SharedManualClock clock_;
  // Declared after clock_, so the clock exists before it is installed and outlives the
  // installation.
  ScopedClock scopedClock_{clock_};
};

TEST_F(ChannelPlatformPiecesTest, ABadgeIconDrawsItsTextOnTheBrandSquare) {
  PlatformIcon& icon = place(Gtk::make_managed<PlatformIcon>("shopee", 20));
  EXPECT_EQ(icon.get_allocated_width(), 20);
  EXPECT_EQ(icon.get_allocated_height(), 20);
  // The text is half the square, 20 / 2, and the corner radius is 0.24 of it, 20 * 0.24 = 4.8.
  EXPECT_DOUBLE_EQ(icon.badgeTextSize(), 10);
  EXPECT_DOUBLE_EQ(icon.cornerRadius(), 4.8);
  ASSERT_EQ(icon.style().badgeText, std::optional<std::string>("S"));
  Canvas canvas = Canvas::of(icon, ui::status::black);
  EXPECT_TRUE(near(canvas.at(0, 0), ui::status::black)) << "the rounded corner leaves the ground";
  // One pixel in from the middle of the top and left edges: clear of both the rounded corners and
  // the letter.
  EXPECT_TRUE(near(canvas.at(10, 1), ui::channelKind::shopee)) << canvas.at(10, 1).hex();
  EXPECT_TRUE(near(canvas.at(1, 10), ui::channelKind::shopee)) << canvas.at(1, 10).hex();
  // The letter: white, centred, about the cap height of 10 px text.
  const InkBox ink = whiteInk(canvas, 20, 20);
  // Fatal, because the sides of an empty box are only its starting values and the checks below
  // would compare those.
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 4);
  EXPECT_LE(ink.right, 15);
  // Pixels 0 to 19 have their middle at 9.5.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 9.5, 1.5);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 9.5, 1.5);
  EXPECT_GE(ink.bottom - ink.top + 1, 5);
  EXPECT_LE(ink.bottom - ink.top + 1, 10);
}

TEST_F(ChannelPlatformPiecesTest, LongBadgesAndUnknownKeysTakeTheirSizesAndColour) {
  struct Case {
    const char* key;
    double textSize;
    ui::AppColor colour;
  } cases[] = {
      {"line", 20, ui::status::neutral},
      {"", 20, ui::status::neutral},
  };
  for (const Case& c : cases) {
    PlatformIcon& icon = place(Gtk::make_managed<PlatformIcon>(c.key, 40));
    EXPECT_DOUBLE_EQ(icon.badgeTextSize(), c.textSize) << c.key;
    EXPECT_DOUBLE_EQ(icon.cornerRadius(), 9.6) << c.key;
    Canvas canvas = Canvas::of(icon);
    EXPECT_TRUE(near(canvas.at(20, 2), c.colour)) << c.key << " " << canvas.at(20, 2).hex();
  }
  // "Zalo" at half the square would be wider than the square: it shrinks to keep a margin.
  PlatformIcon& zalo = place(Gtk::make_managed<PlatformIcon>("zalo", 40));
  EXPECT_LT(zalo.badgeTextSize(), 20);
  // The text may take 0.84 of the square, 33.6 of 40 px, with 0.01 for rounding. Centred, that
  // leaves about 3.2 px on each side, so the pixel at x = 2 below must show plain brand colour.
  EXPECT_LE(ui::textWidth(zalo, "Zalo", zalo.badgeTextSize(), 500), 40 * 0.84 + 0.01);
  EXPECT_TRUE(near(Canvas::of(zalo).at(20, 2), ui::channelKind::personZalo));
  EXPECT_TRUE(near(Canvas::of(zalo).at(2, 20), ui::channelKind::personZalo)) << "no letter reaches the edge";
}

TEST_F(ChannelPlatformPiecesTest, APictureIconDrawsTheAssetClippedToItsCorners) {
  PlatformIcon& icon = place(Gtk::make_managed<PlatformIcon>("facebook", 40));
  // A picture icon is a little less round than a badge icon: 0.22 of the side gives 8.8 at 40 px,
  // where a badge icon has 9.6.
  EXPECT_DOUBLE_EQ(icon.cornerRadius(), 8.8);
  // The picture arrives only after the icon is on show, so the pixels are read once it reports
  // one.
  ASSERT_TRUE(qv::test::waitUntil([&] { return icon.showsPicture(); }));
  qv::test::waitForIdle();
  Canvas canvas = Canvas::of(icon);
  EXPECT_TRUE(canvas.white(0, 0)) << "clipped at the corner";
  // Looser than the default, since this colour comes from the asset's own pixels and not from a
  // painted fill.
  EXPECT_TRUE(near(canvas.at(20, 2), ui::channelKind::facebook, 0.05)) << canvas.at(20, 2).hex();
  EXPECT_TRUE(canvas.white(20, 18)) << "the picture's white shape in the middle: " << canvas.at(20, 18).hex();
  // Reads the window itself as well as the canvas. Index 2 is blue, and the 0 to 1 colour value is
  // scaled to 255 to match.
  std::array<int, 3> onScreen = qv::test::pixelAt(icon, 20, 2);
  EXPECT_NEAR(onScreen[2], std::lround(ui::channelKind::facebook.b * 255), 12);
}

TEST_F(ChannelPlatformPiecesTest, APictureThatCannotBeReadLeavesTheBrandSquare) {
  // Set before the icon is made, so its very first load already looks in the missing folder.
  ui::setAssetsFolder("/nonexistent-assets-folder");
  PlatformIcon& icon = place(Gtk::make_managed<PlatformIcon>("telegram", 30));
  // Each round lets the loop run and paints the icon afresh, until its middle shows the brand
  // colour.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    qv::test::waitForIdle();
    Canvas canvas = Canvas::of(icon);
    return near(canvas.at(15, 15), ui::channelKind::telegram);
  }));
  EXPECT_FALSE(icon.showsPicture());
}

TEST_F(ChannelPlatformPiecesTest, AChannelWithoutAPictureShowsInitialsAndItsPlatformBadge) {
  const Json channel{{"name", "Zalo Bán Hàng"}, {"avatar", ""}, {"type", "zalo"}};
  ChannelAvatar& avatar = place(Gtk::make_managed<ChannelAvatar>(channel, 40));
  // The widget is 4 px larger than the 40 px face, which gives the badge room to stand out at the
  // corner.
  EXPECT_EQ(avatar.get_allocated_width(), 44);
  EXPECT_EQ(avatar.get_allocated_height(), 44);
  EXPECT_DOUBLE_EQ(avatar.badge().size(), 0.38 * 40);
  // At 40 px the badge is 15.2 and its plate 18.2, which leaves a rim of 1.5 around the badge.
  EXPECT_DOUBLE_EQ(avatar.plateSide(), 0.38 * 40 + 3);
  EXPECT_EQ(avatar.badge().style().name, "Zalo OA");
  qv::test::waitForIdle();
  EXPECT_FALSE(avatar.avatar().showsPicture());
  Canvas canvas = Canvas::of(avatar, ui::status::black);
  // The initials' face in the name's colour, the white initials in its middle.
  EXPECT_LT(channelDistance(canvas.at(20, 3), ui::avatarPaletteColor("Zalo Bán Hàng").colour), 0.2)
      << canvas.at(20, 3).hex();
  const InkBox ink = whiteInk(canvas, 30, 30);
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 20, 3);
  // The badge at the bottom-right, on the surface plate flush with the square's edges.
  int x = 0, y = 0;
  avatar.badge().translate_coordinates(avatar, 0, 0, x, y);
  // A plate of 18.2 flush with the 44 px square starts at 25.8. The badge sits 1.5 further in, at
  // 27.3, which is 27 in whole pixels.
  EXPECT_EQ(x, 27);
  EXPECT_EQ(y, 27);
  // Pixel 26 lies on the rim between the plate's start and the badge, and row 43 below is the rim
  // at the bottom edge.
  EXPECT_TRUE(near(canvas.at(26, 35), ui::AppPalette::light().surface)) << canvas.at(26, 35).hex();
  EXPECT_TRUE(near(canvas.at(35, 43), ui::AppPalette::light().surface)) << canvas.at(35, 43).hex();
  EXPECT_TRUE(near(canvas.at(35, 30), ui::channelKind::personZalo)) << canvas.at(35, 30).hex();
}

TEST_F(ChannelPlatformPiecesTest, AnAvatarFieldThatIsNotTextOrMissingStillShowsInitials) {
  // Three inputs without a usable picture: no avatar field, a null one, and an array in place of
  // an object. The array has no type either, so its badge falls back to "Khác".
  for (const Json& channel : {Json{{"name", "Kênh Web"}, {"type", "web"}},
                              Json{{"name", "Kênh Web"}, {"avatar", nullptr}, {"type", "web"}}, Json::array()}) {
    ChannelAvatar& avatar = place(Gtk::make_managed<ChannelAvatar>(channel, 32));
    qv::test::waitForIdle();
    EXPECT_FALSE(avatar.avatar().showsPicture()) << channel.dump();
    EXPECT_EQ(avatar.badge().style().name, channel.is_array() ? "Khác" : "Website") << channel.dump();
  }
}

TEST_F(ChannelPlatformPiecesTest, TheConnectButtonTakesItsWidthUpTo420) {
  struct Case {
    std::optional<int> width;
    int shown;
  } cases[] = {{500, 420}, {300, 300}, {220, 220}, {std::nullopt, 420}};
  for (const Case& c : cases) {
    PlatformConnectButton& button = place(
        Gtk::make_managed<PlatformConnectButton>("facebook", "Kết nối với Facebook", [] {}, std::nullopt, false, c.width));
    // -1 in the failure text marks the case without a width.
    EXPECT_EQ(button.get_allocated_width(), c.shown) << c.width.value_or(-1);
    EXPECT_EQ(button.get_allocated_height(), kConnectButtonHeight);
  }
}

TEST_F(ChannelPlatformPiecesTest, HoveringDarkensTheButtonAndDeepensItsShadowOver140Ms) {
  const ui::AppColor c = ui::channelKind::telegram;
  PlatformConnectButton& button =
      place(Gtk::make_managed<PlatformConnectButton>("telegram", "Kết nối với Telegram", [] {}));
  // Somewhere for the pointer to go when it leaves the button, set well apart from it by the
  // padding of 80.
  auto* away = Gtk::make_managed<Gtk::Box>();
  away->set_size_request(40, 40);
  // The cast holds because place() packs the piece into a Gtk::Box.
  static_cast<Gtk::Box*>(button.get_parent())->pack_start(*away, Gtk::PACK_SHRINK, 80);
  // A GTK 3 widget starts hidden, and this one joins the box after the box was shown.
  away->show();
  qv::test::waitForIdle();
  EXPECT_TRUE(near(button.shownFill(), c));
  EXPECT_DOUBLE_EQ(button.shownShadow().blur, 12);
  EXPECT_NEAR(button.shownShadow().colour.a, 0.26, 1e-9);

  ASSERT_TRUE(qv::test::movePointer(button));
  ASSERT_TRUE(button.hovered());
  // Half of the 140 ms ease, so the fill should have left the resting colour without having
  // reached the dark one.
  advance(70);
  EXPECT_TRUE(button.easing());
  const ui::AppColor dark = c.mix(ui::status::black, 0.12);
  // Tighter than the default distance, so that a colour half way is told apart from both ends.
  EXPECT_FALSE(near(button.shownFill(), c, 0.005));
  EXPECT_FALSE(near(button.shownFill(), dark, 0.005));
  // Makes 170 ms in all, past the end of the ease, so the final values can be compared almost
  // exactly.
  advance(100);
  EXPECT_FALSE(button.easing());
  EXPECT_TRUE(near(button.shownFill(), dark, 1e-6)) << button.shownFill().hex();
  EXPECT_DOUBLE_EQ(button.shownShadow().blur, 18);
  EXPECT_NEAR(button.shownShadow().colour.a, 0.38, 1e-9);
  EXPECT_EQ(button.shownShadow().offsetY, 5);

  ASSERT_TRUE(qv::test::movePointer(*away));
  EXPECT_FALSE(button.hovered());
  advance(150);
  EXPECT_TRUE(near(button.shownFill(), c, 1e-6)) << button.shownFill().hex();
  EXPECT_DOUBLE_EQ(button.shownShadow().blur, 12);
}

TEST_F(ChannelPlatformPiecesTest, ABusyButtonIsPalerShowsTheRingAndIgnoresClicks) {
  int taps = 0;
  PlatformConnectButton& button = place(Gtk::make_managed<PlatformConnectButton>(
      "facebook", "Kết nối với Facebook", [&] { ++taps; }, std::nullopt, true, 300));
  EXPECT_TRUE(button.square().showsRing());
  EXPECT_DOUBLE_EQ(button.square().ringSize(), 16);
  EXPECT_FALSE(button.square().showsLogo());
  // True here means that the click was delivered; that the button ignored it shows in taps staying
  // 0.
  ASSERT_TRUE(qv::test::click(button));
  ASSERT_TRUE(qv::test::click(button));
  EXPECT_EQ(taps, 0);
  advance(150);
  // The clicks left the pointer on the button, yet the fill is the paler busy colour and not the
  // darkened hover one.
  EXPECT_TRUE(near(button.shownFill(), ui::channelKind::facebook.withOpacity(0.6), 1e-6)) << button.shownFill().hex();
  // Busy wins over the pointer.
  EXPECT_TRUE(button.hovered());

  button.setBusy(false);
  advance(150);
  EXPECT_FALSE(button.square().showsRing());
  EXPECT_TRUE(button.square().showsLogo());
  // The pointer has not moved, so the freed button eases to the hover colour, 12% towards black,
  // and not to the resting one.
  EXPECT_TRUE(near(button.shownFill(), ui::channelKind::facebook.mix(ui::status::black, 0.12), 1e-6));
  ASSERT_TRUE(qv::test::click(button));
  EXPECT_EQ(taps, 1);
  // Becoming busy later has to block clicks just as starting out busy does, so the count stays at
  // 1.
  button.setBusy(true);
  ASSERT_TRUE(qv::test::click(button));
  EXPECT_EQ(taps, 1);
}

TEST_F(ChannelPlatformPiecesTest, AButtonWithAGlyphShowsItInPlaceOfTheLogo) {
  PlatformConnectButton& button = place(Gtk::make_managed<PlatformConnectButton>(
      "web", "Tôi đã kết nối xong", [] {}, ui::glyph::check, false, 220));
  EXPECT_FALSE(button.square().showsLogo());
  Canvas canvas = Canvas::of(button);
  // The white square at the start, the website colour around it.
  EXPECT_TRUE(canvas.white(6 + 3, 23));
  EXPECT_TRUE(near(canvas.at(3, 23), ui::channelKind::website)) << canvas.at(3, 23).hex();
}

// The pieces side by side in both themes, for a look.
TEST_F(ChannelPlatformPiecesTest, PiecesScreenshots) {
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 18);
    page->set_margin_start(24);
    page->set_margin_top(24);
    auto* icons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // Keeps the icons at hand so the wait below can ask each one for its picture.
    std::vector<PlatformIcon*> shown;
    for (const char* key : {"zalo", "zalo_cn", "facebook", "instagram", "threads", "tiktok", "whatsapp", "telegram",
                            "person_telegram", "youtube", "google_location", "website", "shopee", "line", ""}) {
      shown.push_back(Gtk::make_managed<PlatformIcon>(key, 40));
      icons->pack_start(*shown.back(), Gtk::PACK_SHRINK);
    }
    page->pack_start(*icons, Gtk::PACK_SHRINK);
    auto* avatars = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 14);
    for (const auto& [name, type] : {std::pair{"Zalo Bán Hàng", "zalo"}, {"Trang Cửa Hàng", "facebook"},
                                     {"Chat Website", "website"}, {"Shop Mỹ Phẩm", "shopee"}, {"Kênh Lạ", "line"}}) {
      avatars->pack_start(*Gtk::make_managed<ChannelAvatar>(Json{{"name", name}, {"avatar", ""}, {"type", type}}, 44),
                          Gtk::PACK_SHRINK);
    }
    page->pack_start(*avatars, Gtk::PACK_SHRINK);
    // The busy button stands among the others so that the shot also shows the ring and the paler
    // fill.
    auto* busy = Gtk::make_managed<PlatformConnectButton>("facebook", "Kết nối với Facebook", [] {}, std::nullopt,
                                                          true, 300);
    for (Gtk::Widget* button :
         {static_cast<Gtk::Widget*>(
              Gtk::make_managed<PlatformConnectButton>("facebook", "Kết nối với Facebook", [] {}, std::nullopt, false, 300)),
          static_cast<Gtk::Widget*>(busy),
          static_cast<Gtk::Widget*>(Gtk::make_managed<PlatformConnectButton>("zalo", "Tôi đã kết nối xong", [] {},
                                                                             ui::glyph::check, false, 220)),
          static_cast<Gtk::Widget*>(Gtk::make_managed<PlatformConnectButton>("website", "Tạo khung chat", [] {}))}) {
      page->pack_start(*button, Gtk::PACK_SHRINK);
    }
    // On the second round the window still holds the light theme's page, which has to go before
    // the next is shown.
    clearWindow();
    show(*page);
    ASSERT_TRUE(qv::test::waitUntil([&] {
      for (PlatformIcon* icon : shown) {
        // Icons without an asset never show a picture, so waiting for them as well would never
        // end.
        if (icon->style().assetPath && !icon->showsPicture()) return false;
      }
      return true;
    }));
    // Longer than the 140 ms ease, so no button is caught between two colours.
    advance(200);
    screenshot(std::string("channels-platform-pieces-") + (theme == ui::Brightness::light ? "light" : "dark"));
  }
}

}  // namespace
}  // namespace qv::channels

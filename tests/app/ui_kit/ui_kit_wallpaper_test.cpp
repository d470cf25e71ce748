// The wallpaper backdrop and the chat wallpaper view in real windows: the veil rules, the
// cross-fade between scenes, the animation clock on the frame clock (driven by a ManualClock),
// the own photo and its fallback to the scene, and screenshots of the four scenes.
#include <gtest/gtest.h>

#include <cairomm/surface.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/widget.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_mist_cache.h"
#include "app/ui_kit/ui_kit_mist_store.h"
#include "app/ui_kit/ui_kit_painter_scene.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wallpaper_backdrop.h"
#include "app/ui_kit/ui_kit_wallpaper_view.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/ui_kit/ui_kit_canvas_compare.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

// Xlib after the gtkmm headers: its macros clash with theirs.
#include <gdk/gdkx.h>

namespace qv::ui {
namespace {

using core::ChatBackground;
using core::ChatWallpaper;
using core::LoginTimeSlot;

const AppColor kNight = AppColor::fromHex("#0E1521");

TEST(WallpaperRulesTest, SceneOfEachTimeOfDay) {
  const std::vector<std::pair<LoginTimeSlot, ChatWallpaper>> cases{
      {LoginTimeSlot::morning, ChatWallpaper::suong},
      {LoginTimeSlot::noon, ChatWallpaper::lua},
      {LoginTimeSlot::afternoon, ChatWallpaper::lua},
      {LoginTimeSlot::evening, ChatWallpaper::sen},
      {LoginTimeSlot::lateNight, ChatWallpaper::dem},
  };
  for (const auto& [slot, scene] : cases) EXPECT_EQ(sceneForTimeSlot(slot), scene) << static_cast<int>(slot);
}

TEST(WallpaperRulesTest, OnlyTheNightSceneIsNightAndNoneHasNoScene) {
  EXPECT_FALSE(wallpaperScene(ChatWallpaper::none));
  for (ChatWallpaper preset : {ChatWallpaper::suong, ChatWallpaper::lua, ChatWallpaper::sen, ChatWallpaper::dem}) {
    ASSERT_TRUE(wallpaperScene(preset));
    EXPECT_EQ(wallpaperScene(preset)->isNight, preset == ChatWallpaper::dem);
  }
}

TEST(WallpaperRulesTest, VeilOverTheScene) {
  struct Case {
    ChatWallpaper preset;
    double settingDim;
    bool dark;
    std::optional<AppColor> veil;
  };
  const std::vector<Case> cases{
      {ChatWallpaper::suong, 0.25, false, status::white.withOpacity(0.25)},
      {ChatWallpaper::suong, 0.0, false, std::nullopt},                // dim 0: no veil at all
      {ChatWallpaper::sen, 0.7, true, kNight.withOpacity(0.85)},        // 0.95 held at 0.85
      {ChatWallpaper::dem, 0.7, true, kNight.withOpacity(0.85 * 0.45)},
      {ChatWallpaper::dem, 0.4, false, kNight.withOpacity(0.4 * 0.45)},  // night veil also when light
      {ChatWallpaper::lua, 0.0, true, kNight.withOpacity(0.25)},        // dark adds 0.25
      {ChatWallpaper::none, 0.5, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const double dim = chatSceneDim(c.settingDim, c.dark);
    const auto veil = sceneVeil(c.preset, dim, c.dark);
    SCOPED_TRACE(std::to_string(static_cast<int>(c.preset)) + " dim " + std::to_string(c.settingDim) +
                 (c.dark ? " dark" : " light"));
    ASSERT_EQ(veil.has_value(), c.veil.has_value());
    if (!veil) continue;
    EXPECT_EQ(veil->hex().substr(0, 7), c.veil->hex().substr(0, 7));
    EXPECT_NEAR(veil->a, c.veil->a, 1e-9);
  }
}

TEST(WallpaperRulesTest, BackdropInputsAndPhotoVeil) {
  ChatBackground settings;
  settings.preset = ChatWallpaper::sen;
  settings.animate = true;
  settings.dim = 0.7;
  EXPECT_EQ(backdropInputsFor(settings, true, false), (BackdropInputs{ChatWallpaper::sen, true, 0.85}));
  EXPECT_EQ(backdropInputsFor(settings, false, false), (BackdropInputs{ChatWallpaper::sen, true, 0.7}));
  EXPECT_EQ(backdropInputsFor(settings, false, true), (BackdropInputs{ChatWallpaper::sen, false, 0.7}));
  // The photo's veil takes the plain dim, and is there (fully transparent) at 0.
  EXPECT_EQ(photoVeil(0.7, true), kNight.withOpacity(0.7));
  EXPECT_EQ(photoVeil(0.0, false), status::white.withOpacity(0));
}

class WallpaperViewTest : public test::UiTest {
 protected:
  WallpaperViewTest() : test::UiTest(660, 420), scoped_(clock_) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }

  // Runs frames until the backdrop's clock has stepped after the last advance.
  void frame(Gtk::Widget& widget) { ASSERT_TRUE(test::waitForFrame(widget)); }

  std::string writePhoto(const std::string& name, int w, int h) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, w, h);
    auto cr = Cairo::Context::create(surface);
    // Red on the left half, blue on the right: where they meet shows the centring.
    cr->set_source_rgb(0.8, 0.1, 0.1);
    cr->paint();
    cr->rectangle(w / 2, 0, w - w / 2, h);
    cr->set_source_rgb(0.1, 0.1, 0.8);
    cr->fill();
    const std::string path = folder_.file(name);
    surface->write_to_png(path);
    return path;
  }

  ManualClock clock_;
  ScopedClock scoped_;
  const test::TempFolder folder_{"qv-wallpaper"};
};

// The scene area a backdrop shows now.
Gtk::Widget& sceneOf(WallpaperBackdrop& backdrop) { return *backdrop.fade().get_visible_child(); }

// What widget paints at its size, drawn into an image.
Cairo::RefPtr<Cairo::ImageSurface> drawnBy(Gtk::Widget& widget) {
  auto surface =
      Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(), widget.get_allocated_height());
  gtk_widget_draw(GTK_WIDGET(widget.gobj()), Cairo::Context::create(surface)->cobj());
  surface->flush();
  return surface;
}

// The scene of preset at w x h with its mist, blurred for this paint alone.
Cairo::RefPtr<Cairo::ImageSurface> sceneWithFreshMist(ChatWallpaper preset, int w, int h) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  WallpaperScenePainter(*wallpaperScene(preset), std::nullopt, MistBlur::everyPaint)
      .paint(Cairo::Context::create(surface), w, h);
  surface->flush();
  return surface;
}

// Waits until the mist the backdrop's scene asked for has landed and been painted.
void waitForMist(WallpaperBackdrop& backdrop);

// Notes each oval kept and each paint of a widget after it.
class MistLandings {
 public:
  explicit MistLandings(Gtk::Widget& scene) {
    kept_ = mistKept().connect([this] {
      landed_ = true;
      drawnSince_ = false;
    });
    drawn_ = scene.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>&) {
          drawnSince_ = landed_;
          return false;
        },
        false);
  }
  ~MistLandings() {
    kept_.disconnect();
    drawn_.disconnect();
  }
  // Whether nothing is asked for any more and the scene has painted since the last landing.
  bool settledAndRepainted() const { return landed_ && drawnSince_ && !WallpaperScenePainter::mistPending(); }

 private:
  bool landed_ = false, drawnSince_ = false;
  sigc::connection kept_, drawn_;
};

void waitForMist(WallpaperBackdrop& backdrop) {
  MistLandings landings(sceneOf(backdrop));
  // Painted once more from what is kept: when it asks for nothing, its mist is all there.
  drawnBy(sceneOf(backdrop));
  if (!WallpaperScenePainter::mistPending()) return;
  ASSERT_TRUE(test::waitUntil([&] { return landings.settledAndRepainted(); }));
}

// Masks kept in a folder of the test's own for as long as it lives.
class MistFolderInUse {
 public:
  explicit MistFolderInUse(const std::filesystem::path& folder) { use(folder); }
  ~MistFolderInUse() { keepMistMasksIn({}); }
  void use(const std::filesystem::path& folder) {
    keepMistMasksIn(folder);
    WallpaperScenePainter::clearMistCache();
  }
};

bool hasMaskOfBand(const std::filesystem::path& folder, int band) {
  std::error_code error;
  const std::string end = "-" + std::to_string(band) + ".mist";
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0) return true;
  }
  return false;
}

// A start with nothing in memory: the paint shows the scene at once without its mist and touches
// no file; the ovals are read or blurred after it, written to the folder, and the scene paints
// again with them.
TEST_F(WallpaperViewTest, APaintWithoutItsMistTouchesNoFileAndTheLandedMistIsPainted) {
  MistFolderInUse masks(folder_.path() / "earlier");
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(ChatWallpaper::suong, false, 0);
  show(*backdrop);
  Gtk::Widget& scene = sceneOf(*backdrop);
  ASSERT_TRUE(test::waitUntil([] { return !WallpaperScenePainter::mistPending(); }));
  const int w = scene.get_allocated_width(), h = scene.get_allocated_height();
  const auto reference = sceneWithFreshMist(ChatWallpaper::suong, w, h);
  // Keeping a run of still layers rounds a channel by up to two.
  ASSERT_LE(test::largestDifference(drawnBy(scene), reference), 2);

  const std::filesystem::path folder = folder_.path() / "landscape";
  masks.use(folder);
  const auto withoutMist = drawnBy(scene);
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(WallpaperScenePainter::mistPending());
  EXPECT_GT(test::largestDifference(withoutMist, reference), 12);

  MistLandings landings(scene);
  ASSERT_TRUE(test::waitUntil([&] { return landings.settledAndRepainted(); }));
  EXPECT_TRUE(hasMaskOfBand(folder, 0));
  EXPECT_TRUE(hasMaskOfBand(folder, 1));
  EXPECT_LE(test::largestDifference(drawnBy(scene), reference), 2);
}

// A damaged mask on disk is not painted: the oval is blurred again and the file written over.
TEST_F(WallpaperViewTest, ADamagedMaskOnDiskIsBlurredAgainAndReplaced) {
  const std::filesystem::path folder = folder_.path() / "landscape";
  MistFolderInUse masks(folder);
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(ChatWallpaper::lua, false, 0);
  show(*backdrop);
  Gtk::Widget& scene = sceneOf(*backdrop);
  ASSERT_TRUE(test::waitUntil([&] { return hasMaskOfBand(folder, 1) && !WallpaperScenePainter::mistPending(); }));
  const auto reference = sceneWithFreshMist(ChatWallpaper::lua, scene.get_allocated_width(), scene.get_allocated_height());
  std::filesystem::path mask;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) mask = entry.path();
  std::string good;
  {
    std::ifstream in(mask, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string damaged = good;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x7F);
  std::ofstream(mask, std::ios::binary | std::ios::trunc) << damaged;

  masks.use(folder);
  drawnBy(scene);
  MistLandings landings(scene);
  ASSERT_TRUE(test::waitUntil([&] { return landings.settledAndRepainted(); }));
  EXPECT_LE(test::largestDifference(drawnBy(scene), reference), 2);
  std::ifstream in(mask, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == good);
}

// While the window is resized the scene paints each size at once from what is kept; a size's
// mist is asked for only once that size has stayed a moment.
TEST_F(WallpaperViewTest, AResizedSceneAsksForItsMistOnceTheSizeHasStayed) {
  MistFolderInUse masks({});
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(ChatWallpaper::sen, false, 0);
  show(*backdrop);
  Gtk::Widget& scene = sceneOf(*backdrop);
  ASSERT_TRUE(test::waitUntil([] { return !WallpaperScenePainter::mistPending(); }));

  window().resize(520, 360);
  ASSERT_TRUE(test::waitUntil([&] { return scene.get_allocated_width() == 520 && scene.get_allocated_height() == 360; }));
  ASSERT_TRUE(test::waitForFrame(scene));
  const auto reference = sceneWithFreshMist(ChatWallpaper::sen, 520, 360);
  EXPECT_GT(test::largestDifference(drawnBy(scene), reference), 12);
  test::waitForIdle();
  EXPECT_FALSE(WallpaperScenePainter::mistPending());  // nothing asked for yet, however long it is left

  MistLandings landings(scene);
  clock_.advance(150);
  ASSERT_TRUE(test::waitUntil([&] { return landings.settledAndRepainted(); }));
  EXPECT_LE(test::largestDifference(drawnBy(scene), reference), 2);
}

TEST_F(WallpaperViewTest, NewPresetCrossFadesButAnimateAndDimDoNot) {
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(ChatWallpaper::lua, false, 0);
  show(*backdrop);
  CrossFade& fade = backdrop->fade();
  EXPECT_EQ(fade.get_transition_duration(), 900u);
  EXPECT_EQ(fade.current(), "lua");
  Gtk::Widget* luaScene = fade.get_visible_child();

  backdrop->update(ChatWallpaper::sen, false, 0);
  EXPECT_EQ(fade.current(), "sen");
  EXPECT_EQ(fade.get_transition_type(), Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  EXPECT_NE(fade.get_visible_child(), luaScene);
  EXPECT_TRUE(fade.get_transition_running());
  // The guard only stops a hang: the fade runs on the display's real frames.
  ASSERT_TRUE(test::waitUntil([&] { return !fade.get_transition_running(); }, 10000));
  EXPECT_EQ(fade.get_children().size(), 1u);

  Gtk::Widget* senScene = fade.get_visible_child();
  backdrop->update(ChatWallpaper::sen, true, 0.5);
  EXPECT_EQ(fade.get_visible_child(), senScene);
  EXPECT_FALSE(fade.get_transition_running());
  EXPECT_EQ(backdrop->veil(), status::white.withOpacity(0.5));

  // none is an empty box, swapped in at once.
  backdrop->update(ChatWallpaper::none, true, 0.5);
  EXPECT_EQ(fade.current(), "none");
  EXPECT_FALSE(fade.get_transition_running());
  EXPECT_FALSE(backdrop->veil());
}

TEST_F(WallpaperViewTest, AnimationClockRunsOnFramesAndRestartsWhenTurnedOnAgain) {
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(ChatWallpaper::suong, true, 0);
  show(*backdrop);
  ASSERT_TRUE(backdrop->animationValue());
  EXPECT_EQ(*backdrop->animationValue(), 0);

  clock_.advance(30'000);
  frame(*backdrop);
  EXPECT_DOUBLE_EQ(*backdrop->animationValue(), 0.25);
  clock_.advance(100'000);  // 130 s: the loop has begun again
  frame(*backdrop);
  EXPECT_NEAR(*backdrop->animationValue(), 10.0 / 120, 1e-12);

  backdrop->update(ChatWallpaper::suong, false, 0);
  EXPECT_FALSE(backdrop->animationValue());
  clock_.advance(5'000);
  backdrop->update(ChatWallpaper::suong, true, 0);
  ASSERT_TRUE(backdrop->animationValue());
  EXPECT_EQ(*backdrop->animationValue(), 0);
  clock_.advance(6'000);
  frame(*backdrop);
  EXPECT_NEAR(*backdrop->animationValue(), 0.05, 1e-12);
}

// What a window manager does to a minimised window: unmaps it behind the toolkit's back.
void minimiseAsAWindowManagerDoes(Gtk::Window& window, bool minimised) {
  GdkWindow* gdkWindow = window.get_window()->gobj();
  Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
  if (minimised) {
    XUnmapWindow(display, GDK_WINDOW_XID(gdkWindow));
  } else {
    XMapWindow(display, GDK_WINDOW_XID(gdkWindow));
  }
  XFlush(display);
  ASSERT_TRUE(test::waitUntil([&] {
    return static_cast<bool>(gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED) == minimised;
  }));
}

TEST_F(WallpaperViewTest, AnimationClockStopsWhileTheWindowIsHiddenOrMinimised) {
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(ChatWallpaper::dem, true, 0);
  show(*backdrop);
  const WallpaperClock& clock = *backdrop->animationClock();
  EXPECT_TRUE(clock.ticking());

  // Hidden, then minimised: no tick steps the clock while time goes on, and shown again it
  // carries on at the time it is then.
  using Stop = std::function<void(bool)>;
  const std::vector<std::pair<std::string, Stop>> stops{
      {"hidden", [&](bool stop) { stop ? window().hide() : window().show(); }},
      {"minimised", [&](bool stop) { minimiseAsAWindowManagerDoes(window(), stop); }},
  };
  for (const auto& [name, stop] : stops) {
    SCOPED_TRACE(name);
    clock_.advance(1'000);
    frame(*backdrop);
    const double before = *backdrop->animationValue();
    stop(true);
    EXPECT_FALSE(clock.ticking());
    clock_.advance(12'000);
    while (g_main_context_iteration(nullptr, false)) {
    }
    EXPECT_DOUBLE_EQ(*backdrop->animationValue(), before);
    stop(false);
    EXPECT_TRUE(clock.ticking());
    frame(*backdrop);
    EXPECT_NEAR(*backdrop->animationValue(), before + 0.1, 1e-12);
  }
}

TEST_F(WallpaperViewTest, VeilFollowsTheThemeAtTheWidgetUnlessGiven) {
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(ChatWallpaper::suong, false, 0.3);
  show(*backdrop);
  EXPECT_EQ(backdrop->veil(), status::white.withOpacity(0.3));
  setThemeScope(*backdrop, Brightness::dark);
  EXPECT_EQ(backdrop->veil(), kNight.withOpacity(0.3));
  backdrop->setDarkTheme(false);
  EXPECT_EQ(backdrop->veil(), status::white.withOpacity(0.3));

  // Painted over the scene: each channel moves 30 % of the way to white.
  auto drawn = [&] {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 660, 420);
    gtk_widget_draw(GTK_WIDGET(backdrop->gobj()), Cairo::Context::create(surface)->cobj());
    surface->flush();
    return surface;
  };
  auto veiled = drawn();
  backdrop->update(ChatWallpaper::suong, false, 0);
  auto plain = drawn();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{20, 20}, {330, 400}, {600, 100}}) {
    for (int c = 0; c < 3; ++c) {
      const int before = plain->get_data()[y * plain->get_stride() + x * 4 + c];
      const int after = veiled->get_data()[y * veiled->get_stride() + x * 4 + c];
      EXPECT_NEAR(after, before * 0.7 + 255 * 0.3, 1.5) << x << "," << y;
    }
  }
}

TEST_F(WallpaperViewTest, OwnPhotoCoversTheAreaAndThumbnailsDecodeSmall) {
  const std::string path = writePhoto("photo.png", 600, 400);
  ChatBackground settings;
  settings.preset = ChatWallpaper::lua;
  settings.image = path;
  settings.dim = 0.3;
  auto* thumb = Gtk::make_managed<ChatWallpaperView>(settings, false, true);
  show(*thumb);
  ASSERT_TRUE(test::waitUntil([&] { return thumb->photoSize().has_value(); }));
  EXPECT_EQ(thumb->shown(), ChatWallpaperView::Shown::photo);
  const int width = kWallpaperThumbnailWidth * thumb->get_scale_factor();
  EXPECT_EQ(*thumb->photoSize(), std::pair(width, width * 2 / 3));
  EXPECT_EQ(thumb->backdrop(), nullptr);

  thumb->update(settings, false, false);
  ASSERT_TRUE(test::waitUntil([&] { return thumb->photoSize() == std::pair(600, 400); }));
  test::waitForIdle();
  screenshot("wallpaper-photo-light");

  // Drawn as on screen: the photo scaled to cover 660 x 420 about its centre, under white at 0.3.
  const int w = thumb->get_allocated_width(), h = thumb->get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
  gtk_widget_draw(GTK_WIDGET(thumb->gobj()), Cairo::Context::create(surface)->cobj());
  surface->flush();
  auto channel = [&](int x, int y, int c) { return surface->get_data()[y * surface->get_stride() + x * 4 + c]; };
  const double veiled = (0.8 * 0.7 + 0.3) * 255, plain = (0.1 * 0.7 + 0.3) * 255;
  EXPECT_NEAR(channel(w / 2 - 4, h / 2, 2), veiled, 2);  // red, left of the middle
  EXPECT_NEAR(channel(w / 2 - 4, h / 2, 0), plain, 2);
  EXPECT_NEAR(channel(w / 2 + 4, h / 2, 0), veiled, 2);  // blue, right of it
  EXPECT_NEAR(channel(w / 2 + 4, h / 2, 2), plain, 2);
  EXPECT_NEAR(channel(0, 0, 2), veiled, 2);  // covered to the corners
  EXPECT_NEAR(channel(w - 1, h - 1, 0), veiled, 2);
}

// Panes that show one photo share one decoded picture, also a pane built again later.
TEST_F(WallpaperViewTest, PanesShowingOnePhotoShareOneDecode) {
  const std::string path = writePhoto("shared.png", 300, 200);
  ChatBackground settings;
  settings.image = path;
  settings.dim = 0.2;
  auto* panes = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  panes->set_homogeneous(true);
  auto* first = Gtk::make_managed<ChatWallpaperView>(settings, false, false);
  auto* second = Gtk::make_managed<ChatWallpaperView>(settings, false, false);
  panes->pack_start(*first, true, true);
  panes->pack_start(*second, true, true);
  show(*panes);
  ASSERT_TRUE(test::waitUntil([&] { return first->photo() && second->photo(); }));
  EXPECT_EQ(first->photo()->cobj(), second->photo()->cobj());
  EXPECT_EQ(*first->photoSize(), std::pair(300, 200));

  // The chat shown again in a dark theme: another veil over the same picture.
  gtk_widget_destroy(GTK_WIDGET(second->gobj()));
  auto* again = Gtk::make_managed<ChatWallpaperView>(settings, true, false);
  panes->pack_start(*again, true, true);
  again->show_all();
  ASSERT_TRUE(test::waitUntil([&] { return static_cast<bool>(again->photo()); }));
  EXPECT_EQ(again->photo()->cobj(), first->photo()->cobj());
  test::waitForIdle();
  screenshot("wallpaper-photo-shared-light-dark");
}

TEST_F(WallpaperViewTest, DeletedOrMissingPhotoShowsTheScene) {
  const std::string path = writePhoto("gone.png", 80, 60);
  ChatBackground settings;
  settings.preset = ChatWallpaper::sen;
  settings.animate = true;
  settings.image = path;
  settings.dim = 0.2;
  auto* view = Gtk::make_managed<ChatWallpaperView>(settings, false, false);
  show(*view);
  ASSERT_TRUE(test::waitUntil([&] { return view->photoSize().has_value(); }));

  std::filesystem::remove(path);
  settings.dim = 0.4;  // the next build checks the file again
  view->update(settings, false, false);
  ASSERT_TRUE(test::waitUntil([&] { return view->shown() == ChatWallpaperView::Shown::scene; }));
  ASSERT_NE(view->backdrop(), nullptr);
  EXPECT_EQ(view->backdrop()->preset(), ChatWallpaper::sen);
  EXPECT_TRUE(view->backdrop()->animate());
  EXPECT_DOUBLE_EQ(view->backdrop()->dim(), 0.4);

  // A photo of a preset none: nothing but the page behind.
  window().remove();
  settings.preset = ChatWallpaper::none;
  settings.image = folder_.file("never-there.jpg").string();
  auto* other = Gtk::make_managed<ChatWallpaperView>(settings, true, true);
  show(*other);
  ASSERT_TRUE(test::waitUntil([&] { return other->shown() == ChatWallpaperView::Shown::scene; }));
  EXPECT_EQ(other->backdrop()->fade().current(), "none");
}

TEST_F(WallpaperViewTest, FileThatCannotBeDecodedShowsOnlyTheVeil) {
  const std::string path = folder_.file("not-a-picture.png");
  std::ofstream(path) << "plain text";
  ChatBackground settings;
  settings.image = path;
  auto* view = Gtk::make_managed<ChatWallpaperView>(settings, false, false);
  show(*view);
  ASSERT_TRUE(test::waitUntil([&] { return view->shown() == ChatWallpaperView::Shown::photo; }));
  test::waitForIdle();
  EXPECT_FALSE(view->photoSize());
  EXPECT_EQ(view->backdrop(), nullptr);
}

TEST_F(WallpaperViewTest, ScreenshotsOfTheFourScenesUnderBothVeils) {
  for (bool dark : {false, true}) {
    installAppTheme(dark ? Brightness::dark : Brightness::light);
    for (ChatWallpaper preset : {ChatWallpaper::suong, ChatWallpaper::lua, ChatWallpaper::sen, ChatWallpaper::dem}) {
      ChatBackground settings;
      settings.preset = preset;
      settings.dim = 0.25;
      auto* view = Gtk::make_managed<ChatWallpaperView>(settings, dark, false);
      show(*view);
      ASSERT_EQ(view->shown(), ChatWallpaperView::Shown::scene);
      waitForMist(*view->backdrop());
      const std::string name = std::string("wallpaper-") + std::string(core::enumName(preset)) +
                               (dark ? "-dark" : "-light");
      EXPECT_TRUE(std::filesystem::exists(screenshot(name))) << name;
      window().remove();
    }
  }
  // The animated night scene at a moment with the boat on the water.
  auto* backdrop = Gtk::make_managed<WallpaperBackdrop>(ChatWallpaper::dem, true, 0);
  show(*backdrop);
  clock_.advance(40'000);
  frame(*backdrop);
  waitForMist(*backdrop);
  screenshot("wallpaper-dem-animated");
}

}  // namespace
}  // namespace qv::ui

// The chat wallpaper picker in a real window over a real state folder: own pictures copied into
// "wallpapers" under their copy time and chosen, removed again with the preset coming back, the
// preset tiles, switch and slider with real clicks and keys; and the background behind the chats
// following the root's wallpaper.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/scale.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/chat/conversations/conversations_wallpaper_background.h"
#include "app/chat/conversations/conversations_wallpaper_files.h"
#include "app/chat/conversations/conversations_wallpaper_picker.h"
#include "app/core/core_app_state.h"
#include "app/core/core_root_scope.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_painter_scene.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wallpaper_view.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using core::ChatBackground;
using core::ChatWallpaper;

// Two fixtures put a WallpaperNotifier into a Scope as an override, so a case can read and set the
// same wallpaper the widgets follow. For the picker, a step changes the folder or the notifier,
// settle() rebuilds the views marked dirty, and the case then compares the notifier's value, the
// files on disk and the tiles. The file functions are called directly, without a window. This
// fixed time goes into the manual clock, which makes the name of a copied picture predictable.
constexpr std::int64_t kNow = 1'767'225'600'123;

// A small real picture on disk.
void writePicture(const fs::path& path, const char* type) {
  // RGB without alpha, so the last byte of the fill colour has no effect and the same pixels can
  // be saved as PNG or JPEG. The type is gdk-pixbuf's format name, "jpeg" for a .jpg file.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 64, 40);
  gdk_pixbuf_fill(pixbuf, 0x3A7BD5FF);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), type, nullptr, nullptr));
  g_object_unref(pixbuf);
}

// Reads in binary mode so the comparison is byte for byte. A file that cannot be opened gives an
// empty string, which is why a case asserts that the copy exists before comparing contents.
std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream out;
  out << in.rdbuf();
  return out.str();
}

// The widget of type W named name.
template <class W>
W* findTyped(Gtk::Widget* root, const std::string& name) {
  // Several widgets can carry one accessible name, so the first with the wanted type is taken.
  // Without a match the result is nullptr.
  for (Gtk::Widget* widget : test::findAllByName(root, name)) {
    if (auto* typed = dynamic_cast<W*>(widget)) return typed;
  }
  return nullptr;
}

// The choice is read from the tile's accessible description. A missing tile gives false just like
// an unchosen one, so a false result alone does not show that the tile is there.
bool tileSelected(Gtk::Widget* root, const std::string& name) {
  auto* tile = findTyped<Gtk::Button>(root, name);
  return tile && accessibleDescription(*tile) == "selected";
}

// A view with one button: the context the picker is opened from.
class HostView : public View {
 public:
  // Set by build(), so it is nullptr until the view has been shown and settled.
  Gtk::Button* button = nullptr;

 protected:
  Gtk::Widget* build() override {
    button = Gtk::make_managed<Gtk::Button>("Hình nền");
    return button;
  }
};

// Holds the state folder, the clock and the scope for one picker. Members are destroyed in reverse
// order, so scope_ goes before the notifier and state it was given, and scoped_ before the clock
// it refers to.
class WallpaperPickerTest : public test::UiTest {
 protected:
  WallpaperPickerTest() : test::UiTest(900, 700), scoped_(clock_) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
    bool loaded = false;
    // The state arrives through a callback that writes to the local flag by reference, so the
    // constructor has to wait here; scope_ below also needs state_ filled in.
    core::AppState::load(folder_.path().string(), [&](std::shared_ptr<core::AppState> state) {
      state_ = std::move(state);
      loaded = true;
    });
    EXPECT_TRUE(test::waitUntil([&] { return loaded; }));
    // The start values are chosen to be recognisable later: a preset to come back to, animation
    // on, and a dim of 0.4 that the picker shows as "40%".
    ChatBackground start;
    start.preset = ChatWallpaper::lua;
    start.animate = true;
    start.dim = 0.4;
    wallpaper_ = std::make_shared<session::WallpaperNotifier>(start);
    scope_ = std::make_unique<Scope>(std::vector<HolderOverride>{override(session::chatWallpaperProvider, wallpaper_),
                                                                 override(core::authStoreProvider, state_)});
  }

  void TearDown() override {
    // A picker that a case leaves open is deleted while the scope and notifier still exist. A case
    // that closes it must set picker_ to nullptr, because finished() is called through this
    // pointer.
    if (picker_ && !picker_->finished()) delete picker_;
    test::UiTest::TearDown();
  }

  ChatWallpaperPicker& openPicker() {
    auto* host = Gtk::make_managed<HostView>();
    // The scope is set before the view is shown, so it is in place when the picker is opened from
    // the host's button.
    host->setScope(scope_.get());
    show(*host);
    settle();
    showWallpaperPicker(*host->button);
    settle();
    picker_ = dynamic_cast<ChatWallpaperPicker*>(test::findByName(nullptr, "Hình nền chat"));
    EXPECT_NE(picker_, nullptr);
    return *picker_;
  }
  static void settle() {
    // Views are rebuilt first, so that the idle wait also covers the work the new widgets ask for.
    // Call it after a change and before looking at tiles or texts.
    View::rebuildDirtyViews();
    test::waitForIdle();
  }
  // Runs an own-picture step and waits until it is over.
  template <class Step>
  void runStep(Step step) {
    // The step gets a callback to call at its end, on success and on failure alike. The flag is a
    // local taken by reference, so the wait must finish before this function returns.
    bool over = false;
    step([&over] { over = true; });
    ASSERT_TRUE(test::waitUntil([&] { return over; }));
    settle();
  }

  ManualClock clock_{kNow};
  ScopedClock scoped_;
  test::TempFolder folder_{"qv-wallpaper"};
  std::shared_ptr<core::AppState> state_;
  std::shared_ptr<session::WallpaperNotifier> wallpaper_;
  std::unique_ptr<Scope> scope_;
  ChatWallpaperPicker* picker_ = nullptr;
};

TEST_F(WallpaperPickerTest, APickedPictureIsCopiedAndChosenAndRemovingItBringsThePresetBack) {
  // The upper-case extension is deliberate: the copy is expected to end in ".png".
  const fs::path source = folder_.path() / "X.PNG";
  writePicture(source, "png");
  ChatWallpaperPicker& picker = openPicker();
  EXPECT_TRUE(picker.savedWallpapers().empty());  // no folder yet

  runStep([&](auto done) { picker.useImageFile(source.string(), done); });
  const fs::path copy = fs::path(wallpaperFolder(folder_.path().string())) / ("bg_" + std::to_string(kNow) + ".png");
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(bytesOf(copy), bytesOf(source));
  EXPECT_TRUE(fs::exists(source));  // a copy, not a move
  EXPECT_EQ(picker.savedWallpapers(), std::vector<std::string>{copy.string()});
  // A snapshot by value, used again after the removal to build the expected setting.
  const ChatBackground chosen = wallpaper_->value();
  EXPECT_EQ(chosen.image, copy.string());
  EXPECT_EQ(chosen.preset, ChatWallpaper::lua);  // kept under the picture
  EXPECT_TRUE(chosen.animate);
  EXPECT_DOUBLE_EQ(chosen.dim, 0.4);

  // The picture's tile is the chosen one; animation is for presets only and shows off.
  EXPECT_TRUE(tileSelected(&picker, copy.filename().string()));
  EXPECT_FALSE(tileSelected(&picker, "Lụa"));
  auto* motion = findTyped<ui::CompactSwitch>(&picker, "Hiệu ứng động");
  ASSERT_NE(motion, nullptr);
  // The stored animate flag is still true here; the switch shows off and is disabled because a
  // picture is chosen, without writing to the setting.
  EXPECT_FALSE(motion->value());
  EXPECT_FALSE(motion->get_sensitive());
  EXPECT_NE(test::findByText(&picker, "Chỉ cho mẫu có sẵn"), nullptr);
  EXPECT_NE(test::findByText(&picker, "40%"), nullptr);
  // The photo appears in the preview some time after the choice, so the case waits for it before
  // the screenshot.
  ASSERT_TRUE(test::waitUntil([&] { return picker.body().preview()->shown() == ui::ChatWallpaperView::Shown::photo; }));
  test::waitForIdle();
  // The tiles' mist, asked for by their first paint, is made in the background.
  ASSERT_TRUE(test::waitUntil([] { return !ui::WallpaperScenePainter::mistPending(); }));
  test::waitForIdle();
  EXPECT_TRUE(test::saveScreenshot(picker, test::screenshotPath("wallpaper-picker-light")));

  runStep([&](auto done) { picker.removeOwnImage(copy.string(), done); });
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(picker.savedWallpapers().empty());
  // Clearing the image in the earlier snapshot makes one comparison cover preset, animation and
  // dim together.
  ChatBackground expected = chosen;
  expected.image.reset();
  EXPECT_EQ(wallpaper_->value(), expected);  // the preset again, with the same dim and animation
  EXPECT_TRUE(tileSelected(&picker, "Lụa"));
  // Looked up again after the rebuild rather than relying on the pointer from before the removal.
  motion = findTyped<ui::CompactSwitch>(&picker, "Hiệu ứng động");
  ASSERT_NE(motion, nullptr);
  EXPECT_TRUE(motion->value());
  EXPECT_NE(test::findByText(&picker, "Mây, nước, chim bay chuyển động nhẹ"), nullptr);
}

TEST_F(WallpaperPickerTest, RemovingAnotherPictureKeepsTheChosenOne) {
  // The pictures are written before the picker opens, so they can only reach its list by being
  // read from the folder.
  const fs::path wallpapers = wallpaperFolder(folder_.path().string());
  fs::create_directories(wallpapers);
  writePicture(wallpapers / "bg_100.jpg", "jpeg");
  writePicture(wallpapers / "bg_200.png", "png");
  ChatBackground start = wallpaper_->value();
  start.image = (wallpapers / "bg_200.png").string();
  wallpaper_->set(start);
  ChatWallpaperPicker& picker = openPicker();
  // Listed off the interface thread.
  const std::vector<std::string> both{(wallpapers / "bg_200.png").string(), (wallpapers / "bg_100.jpg").string()};
  EXPECT_TRUE(test::waitUntil([&] { return picker.savedWallpapers() == both; }));
  settle();

  runStep([&](auto done) { picker.removeOwnImage((wallpapers / "bg_100.jpg").string(), done); });
  EXPECT_EQ(picker.savedWallpapers(), std::vector<std::string>{(wallpapers / "bg_200.png").string()});
  // Compares the whole setting, so the chosen image path, preset, animation and dim must all be
  // untouched.
  EXPECT_EQ(wallpaper_->value(), start);
  EXPECT_EQ(test::findByName(&picker, "bg_100.jpg"), nullptr);
  EXPECT_TRUE(tileSelected(&picker, "bg_200.png"));
}

TEST_F(WallpaperPickerTest, AFailedCopyChangesNothing) {
  ChatWallpaperPicker& picker = openPicker();
  const ChatBackground before = wallpaper_->value();
  // The source was never written. That runStep returns at all shows that a failed copy reports its
  // end too, so a caller waiting for it is not left hanging.
  runStep([&](auto done) { picker.useImageFile((folder_.path() / "gone.png").string(), done); });
  EXPECT_EQ(wallpaper_->value(), before);
  EXPECT_TRUE(picker.savedWallpapers().empty());
}

TEST_F(WallpaperPickerTest, PresetTilesSwitchAndSliderApplyAtOnce) {
  ChatWallpaperPicker& picker = openPicker();
  ASSERT_TRUE(test::click(*test::findByName(&picker, "Sen")));
  settle();
  EXPECT_EQ(wallpaper_->value().preset, ChatWallpaper::sen);
  EXPECT_TRUE(tileSelected(&picker, "Sen"));

  auto* motion = findTyped<ui::CompactSwitch>(&picker, "Hiệu ứng động");
  ASSERT_NE(motion, nullptr);
  // The fixture starts with animation on, so one click turns it off.
  ASSERT_TRUE(test::click(*motion));
  settle();
  EXPECT_FALSE(wallpaper_->value().animate);

  auto* dim = findTyped<Gtk::Scale>(&picker, "Độ mờ nền");
  ASSERT_NE(dim, nullptr);
  // End moves a scale to its upper limit, so this also pins the largest dim at 0.8, shown as
  // "80%".
  ASSERT_TRUE(test::pressKey(*dim, GDK_KEY_End));
  settle();
  EXPECT_DOUBLE_EQ(wallpaper_->value().dim, 0.8);
  EXPECT_NE(test::findByText(&picker, "80%"), nullptr);
  EXPECT_EQ(findTyped<Gtk::Scale>(&picker, "Độ mờ nền"), dim);  // the same slider through rebuilds

  // "Không" leaves the page colour: nothing to dim or animate.
  ASSERT_TRUE(test::click(*test::findByName(&picker, "Không")));
  settle();
  EXPECT_EQ(wallpaper_->value().preset, ChatWallpaper::none);
  // The earlier slider pointer is still usable here because the check above showed that rebuilds
  // keep it.
  EXPECT_FALSE(dim->get_sensitive());
  EXPECT_FALSE(findTyped<ui::CompactSwitch>(&picker, "Hiệu ứng động")->get_sensitive());

  ASSERT_TRUE(test::pressKey(*test::findByName(&picker, "Đóng"), GDK_KEY_Escape));
  settle();
  EXPECT_EQ(test::findByName(nullptr, "Hình nền chat"), nullptr);
  // The picker is gone, so TearDown must not ask it whether it has finished.
  picker_ = nullptr;
}

TEST_F(WallpaperPickerTest, AnOwnPicturesRemoveButtonShowsOnlyWhileThePointerIsOverTheTileOrIt) {
  auto* preview = Gtk::make_managed<Gtk::Box>();
  bool removed = false;
  // The tile is made without a picker. The remove callback is what is under test, so the choose
  // callback does nothing.
  auto* tile = Gtk::make_managed<WallpaperOptionTile>(preview, "", "Ảnh của tôi", false, [] {},
                                                      [&removed] { removed = true; });
  auto* away = Gtk::make_managed<Gtk::Button>("ngoài");
  // The 40 px spacing keeps the button below clear of the tile, so moving the pointer to it really
  // leaves both the tile and its remove button.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 40);
  column->pack_start(*tile, false, false);
  column->pack_start(*away, false, false);
  show(*column);
  settle();
  Gtk::Widget* remove = tile->removeButton();
  ASSERT_NE(remove, nullptr);
  EXPECT_FALSE(remove->get_visible());

  ASSERT_TRUE(test::movePointer(*test::findByName(tile, "Ảnh của tôi")));
  ASSERT_TRUE(test::waitUntil([&] { return remove->get_visible(); }));
  // From the tile onto its button: the button stays and takes the click.
  ASSERT_TRUE(test::click(*remove));
  settle();
  // The pointer still rests on the button after the click, so it must not have hidden itself.
  EXPECT_TRUE(remove->get_visible());
  EXPECT_TRUE(removed);

  ASSERT_TRUE(test::movePointer(*away));
  EXPECT_TRUE(test::waitUntil([&] { return !remove->get_visible(); }));
}

TEST(WallpaperFiles, CopyNamesTakeTheTimeAndTheLowerCaseExtension) {
  // The extension is what follows the last dot, so "archive.tar.GIF" gives "gif". A name without
  // one gets "jpg", while "JpEg" becomes "jpeg" and is not shortened.
  struct Case {
    const char* source;
    const char* name;
  } cases[] = {
      {"/pictures/X.PNG", "bg_42.png"},
      {"/pictures/photo", "bg_42.jpg"},
      {"/pictures/beach.JpEg", "bg_42.jpeg"},
      {"/pictures/archive.tar.GIF", "bg_42.gif"},
  };
  for (const Case& c : cases) EXPECT_EQ(wallpaperCopyName(c.source, 42), c.name) << c.source;
}

TEST(WallpaperFiles, AMissingSourceFailsWithoutLeavingAFile) {
  test::TempFolder folder("qv-wallpaper");
  EXPECT_THROW(copyWallpaperImage(folder.path().string(), (folder.path() / "none.png").string(), 7), std::runtime_error);
  // The list takes the state folder, as the copy does, and would show a destination file left over
  // from the failed attempt.
  EXPECT_TRUE(listSavedWallpapers(folder.path().string()).empty());
}

// The background gets its wallpaper through a scope holding just the notifier. wallpaper_ must be
// declared before scope_, whose initialiser uses it.
class WallpaperBackgroundTest : public test::UiTest {
 protected:
  WallpaperBackgroundTest()
      : test::UiTest(400, 300),
        wallpaper_(std::make_shared<session::WallpaperNotifier>(ChatBackground{})),
        scope_({override(session::chatWallpaperProvider, wallpaper_)}) {
    ui::installAppTheme(ui::Brightness::light);
  }
  std::shared_ptr<session::WallpaperNotifier> wallpaper_;
  Scope scope_;
};

TEST_F(WallpaperBackgroundTest, FollowsTheRootWallpaperWithOneView) {
  auto* background = Gtk::make_managed<ChatWallpaperBackground>();
  background->setScope(&scope_);
  show(*background);
  View::rebuildDirtyViews();
  test::waitForIdle();
  ui::ChatWallpaperView* view = background->wallpaper();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->settings(), ChatBackground{});
  EXPECT_FALSE(view->dark());

  ChatBackground next;
  // Each field is given a value, so the comparison at the end checks the full setting and not just
  // the preset.
  next.preset = ChatWallpaper::dem;
  next.animate = true;
  next.dim = 0.1;
  wallpaper_->set(next);
  // Setting the notifier does not by itself update the view in this test; the rebuild has to run
  // before the settings are compared.
  View::rebuildDirtyViews();
  test::waitForIdle();
  EXPECT_EQ(background->wallpaper(), view);  // updated, not made anew
  EXPECT_EQ(view->settings(), next);
}

}  // namespace
}  // namespace qv::chat

// The region capture's picture surface in a real window, driven by real pointer events: the
// screenshot shown as large as fits, the spinner before it is decoded, a drag that selects a
// region (held inside the picture), a click that selects nothing and a new drag replacing the
// rectangle.
#include <gdkmm/pixbuf.h>
#include <gtkmm/spinner.h>

#include "app/chat/media/media_capture_region.h"
#include "tests/app/shell/shell_window_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::chat {
namespace {

TEST(CaptureRegionRules, ContainFitsAndSpannedRectangles) {
  EXPECT_EQ(fitContain({1600, 800}, {400, 400}), (CaptureSize{400, 200}));
  EXPECT_EQ(fitContain({300, 600}, {400, 400}), (CaptureSize{200, 400}));
  EXPECT_EQ(fitContain({100, 50}, {400, 400}), (CaptureSize{400, 200}));
  EXPECT_EQ(fitContain({0, 50}, {400, 400}), (CaptureSize{}));
  EXPECT_FALSE(spannedRect(CapturePoint{1, 2}, std::nullopt));
  EXPECT_EQ(spannedRect(CapturePoint{30, 40}, CapturePoint{10, 5}), (ui::PaintRect{10, 5, 20, 35}));
}

class CaptureRegionSurfaceTest : public shell::test::ThemedWindowTest {
 protected:
  CaptureRegionSurfaceTest() : shell::test::ThemedWindowTest(400, 400) {}

  // A screenshot twice as wide as high: its left half blue, its right half amber.
  std::string writeScreenshot() {
    auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 800, 400);
    picture->fill(0x3B6FD8FF);
    Gdk::Pixbuf::create_subpixbuf(picture, 400, 0, 400, 400)->fill(0xF0B429FF);
    const std::string path = (folder_.path() / "screen.png").string();
    picture->save(path, "png");
    return path;
  }

  CaptureRegionSurface& showSurface(const std::string& path) {
    auto* surface = Gtk::make_managed<CaptureRegionSurface>(path);
    show(*surface);
    return *surface;
  }

  qv::test::TempFolder folder_{"qv-capture"};
};

TEST_F(CaptureRegionSurfaceTest, ADragSelectsTheRegionItSpansHeldInsideThePicture) {
  auto* shown = Gtk::make_managed<CaptureRegionSurface>(writeScreenshot());
  int loadedSignals = 0;
  shown->signalLoaded().connect([&] { ++loadedSignals; });
  show(*shown);
  CaptureRegionSurface& surface = *shown;
  ASSERT_TRUE(qv::test::waitUntil([&] { return surface.loaded(); }));
  qv::test::waitForIdle();
  EXPECT_EQ(loadedSignals, 1);
  EXPECT_EQ(surface.image()->get_width(), 800);
  // Drawn smaller with its proportions, centred: 400 x 200 from y = 100.
  ASSERT_TRUE(surface.shownSize());
  EXPECT_EQ(*surface.shownSize(), (CaptureSize{400, 200}));
  EXPECT_EQ(surface.pictureOrigin(), (CapturePoint{0, 100}));
  EXPECT_FALSE(surface.selectedRect());

  // From (50, 50) of the picture to past the window's bottom-right corner.
  ASSERT_TRUE(qv::test::dragPointer(surface, 50, 150, 460, 470));
  ASSERT_TRUE(surface.selectedRect());
  EXPECT_EQ(*surface.selectedRect(), (ui::PaintRect{50, 50, 350, 150}));
  EXPECT_EQ(surface.dragEnd(), (CapturePoint{400, 200}));
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("capture-region-light"));

  // A new drag, up and to the left, is a new rectangle.
  ASSERT_TRUE(qv::test::dragPointer(surface, 300, 250, 200, 200));
  ASSERT_TRUE(surface.selectedRect());
  EXPECT_EQ(*surface.selectedRect(), (ui::PaintRect{200, 100, 100, 50}));
}

TEST_F(CaptureRegionSurfaceTest, AClickWithoutMovementSelectsNothing) {
  CaptureRegionSurface& surface = showSurface(writeScreenshot());
  ASSERT_TRUE(qv::test::waitUntil([&] { return surface.loaded(); }));
  qv::test::waitForIdle();
  ASSERT_TRUE(qv::test::click(surface));
  EXPECT_FALSE(surface.dragStart());
  EXPECT_FALSE(surface.selectedRect());
}

TEST_F(CaptureRegionSurfaceTest, TheSpinnerShowsUntilTheScreenshotIsDecoded) {
  const std::string broken = (folder_.path() / "broken.png").string();
  std::FILE* file = std::fopen(broken.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("not a picture", file);
  std::fclose(file);
  CaptureRegionSurface& surface = showSurface(broken);
  EXPECT_FALSE(surface.loaded());
  EXPECT_NE(dynamic_cast<Gtk::Spinner*>(surface.get_visible_child()), nullptr);
  // Once a readable screenshot beside it has loaded, the broken one has long had its answer.
  CaptureRegionSurface& other = *Gtk::make_managed<CaptureRegionSurface>(writeScreenshot());
  ASSERT_TRUE(qv::test::waitUntil([&] { return other.loaded(); }));
  delete &other;
  qv::test::waitForIdle();
  EXPECT_FALSE(surface.loaded());
  EXPECT_FALSE(surface.shownSize());
  EXPECT_NE(dynamic_cast<Gtk::Spinner*>(surface.get_visible_child()), nullptr);
}

}  // namespace
}  // namespace qv::chat

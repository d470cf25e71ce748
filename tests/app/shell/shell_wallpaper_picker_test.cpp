// The stand-in chat wallpaper picker: opened over a view with a scope, it edits the root's
// wallpaper holder with real clicks and keys, follows changes made elsewhere and closes on Escape.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/scale.h>

#include <memory>

#include "app/session/session_holders.h"
#include "app/shell/shell_dialogs.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_wallpaper_view.h"
#include "engine/toolkit/toolkit_view.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::shell {
namespace {

using core::ChatBackground;
using core::ChatWallpaper;

// A view with one button: the context the picker is opened from.
class HostView : public View {
 public:
  Gtk::Button* button = nullptr;

 protected:
  Gtk::Widget* build() override {
    button = Gtk::make_managed<Gtk::Button>("Hình nền");
    return button;
  }
};

// The widget of type W named name (a label of the same text comes first in the search).
template <class W>
W* findTyped(Gtk::Widget* root, const std::string& name) {
  for (Gtk::Widget* widget : test::findAllByName(root, name)) {
    if (auto* typed = dynamic_cast<W*>(widget)) return typed;
  }
  return nullptr;
}

class WallpaperPickerTest : public test::UiTest {
 protected:
  WallpaperPickerTest()
      : test::UiTest(900, 600),
        wallpaper_(std::make_shared<session::WallpaperNotifier>(startValue())),
        scope_({override(session::chatWallpaperProvider, wallpaper_)}) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }

  static ChatBackground startValue() {
    ChatBackground value;
    value.preset = ChatWallpaper::lua;
    value.image = "/tmp/some-photo.jpg";
    value.dim = 0.25;
    return value;
  }

  Gtk::Widget* openPicker() {
    auto* host = Gtk::make_managed<HostView>();
    host->setScope(&scope_);
    show(*host);
    View::rebuildDirtyViews();
    test::waitForIdle();
    showWallpaperPicker(*host->button);
    test::waitForIdle();
    return test::findByName(nullptr, "Hình nền chat");
  }

  std::shared_ptr<session::WallpaperNotifier> wallpaper_;
  Scope scope_;
};

TEST_F(WallpaperPickerTest, TilesSwitchAndSliderEditTheHolder) {
  Gtk::Widget* dialog = openPicker();
  ASSERT_NE(dialog, nullptr);
  // Five tiles, each a thumbnail that never animates.
  for (const char* name : {"Không", "Sương", "Lụa", "Sen", "Đêm"}) {
    Gtk::Widget* tile = test::findByName(dialog, name);
    ASSERT_NE(tile, nullptr) << name;
  }

  ASSERT_TRUE(test::click(*test::findByName(dialog, "Sen")));
  EXPECT_EQ(wallpaper_->value().preset, ChatWallpaper::sen);
  EXPECT_FALSE(wallpaper_->value().image);  // a chosen scene replaces the own photo

  auto* motion = findTyped<ui::CompactSwitch>(dialog, "Hiệu ứng chuyển động");
  ASSERT_NE(motion, nullptr);
  ASSERT_TRUE(test::click(*motion));
  EXPECT_TRUE(wallpaper_->value().animate);

  auto* dim = findTyped<Gtk::Scale>(dialog, "Độ mờ");
  ASSERT_NE(dim, nullptr);
  ASSERT_TRUE(test::pressKey(*dim, GDK_KEY_Right));
  EXPECT_NEAR(wallpaper_->value().dim, 0.30, 1e-9);
  ASSERT_TRUE(test::pressKey(*dim, GDK_KEY_End));
  EXPECT_NEAR(wallpaper_->value().dim, 0.8, 1e-9);  // the strongest veil allowed
  test::waitForIdle();
  EXPECT_TRUE(test::saveScreenshot(*dialog, test::screenshotPath("shell-wallpaper-picker")));
}

TEST_F(WallpaperPickerTest, FollowsChangesMadeElsewhereAndClosesOnEscape) {
  Gtk::Widget* dialog = openPicker();
  ASSERT_NE(dialog, nullptr);
  ChatBackground next = wallpaper_->value();
  next.preset = ChatWallpaper::dem;
  next.animate = true;
  next.dim = 0.6;
  wallpaper_->set(next);
  test::waitForIdle();
  auto* motion = findTyped<ui::CompactSwitch>(dialog, "Hiệu ứng chuyển động");
  auto* dim = findTyped<Gtk::Scale>(dialog, "Độ mờ");
  ASSERT_TRUE(motion && dim);
  EXPECT_TRUE(motion->value());
  EXPECT_DOUBLE_EQ(dim->get_value(), 0.6);
  EXPECT_EQ(wallpaper_->value(), next);  // showing it wrote nothing back

  ASSERT_TRUE(test::pressKey(*dim, GDK_KEY_Escape));
  test::waitForIdle();
  EXPECT_EQ(test::findByName(nullptr, "Hình nền chat"), nullptr);
}

TEST_F(WallpaperPickerTest, WithoutAScopeNothingOpens) {
  auto* lone = Gtk::make_managed<Gtk::Button>("Hình nền");
  show(*lone);
  showWallpaperPicker(*lone);
  test::waitForIdle();
  EXPECT_EQ(test::findByName(nullptr, "Hình nền chat"), nullptr);
}

}  // namespace
}  // namespace qv::shell

// Sharing a screen or a window over the real media engine and room client: the picker's sources
// on the test display with a window manager (plain coloured test windows), their live changes on
// the test clock, and a window's share as the room server receives it; inside with-netns.
#include <gtest/gtest.h>
#include <gdkmm/pixbufloader.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <array>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include "app/calls/room/calls_room_panel_rules.h"
#include "app/calls/room/calls_room_provider.h"
#include "app/calls/room/screens/calls_overlay.h"
#include "app/calls/room/screens/calls_participant_tile.h"
#include "app/calls/room/screens/calls_screen_picker.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include <gtkmm/overlay.h>
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_channel.h"
#include "engine/toolkit/toolkit_video_track_view.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/support/loop/test_call_plugins.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::calls {
namespace {

using core::ICallPhase;
using qv::test::pollUntil;
using qv::test::pumpUntil;

// A window of one colour, as the window manager lists it.
// Placed right of the picker's parent, so a click on the picker never lands on it.
struct TestWindow {
  TestWindow(const std::string& title, double r, double g, double b, int y = 60) {
    window = std::make_unique<Gtk::Window>();
    window->set_title(title);
    window->set_default_size(640, 400);
    window->move(1200, y);
    auto* paint = Gtk::make_managed<Gtk::DrawingArea>();
    paint->signal_draw().connect([r, g, b](const Cairo::RefPtr<Cairo::Context>& cr) {
      cr->set_source_rgb(r, g, b);
      cr->paint();
      return true;
    });
    window->add(*paint);
    window->show_all();
  }
  std::unique_ptr<Gtk::Window> window;
};

Gtk::Widget* anywhere(const std::string& name);

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    Gtk::Main::init_gtkmm_internals();
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
    plugins_.emplace();
    // A window manager, for the list of managed windows.
    const gchar* argv[] = {"openbox", "--sm-disable", nullptr};
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                              &windowManager_, nullptr));
  }
  void TearDown() override {
    plugins_.reset();
    if (windowManager_ > 0) kill(windowManager_, SIGTERM);
    qv::test::drainContext();
  }

  // The sources the media engine lists now.
  std::vector<CaptureSource> sources(const std::string& type) {
    std::optional<ChannelResult> got;
    invokeMethod(kMediaEngineChannel, "getSources", {{"types", {type}}}, [&](const ChannelResult& r) { got = r; });
    EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }, nullptr, 20));
    std::vector<CaptureSource> out;
    if (got && got->value.is_array()) {
      for (const Json& item : got->value) out.push_back(*CaptureSource::fromJson(item));
    }
    return out;
  }
  // The id of the listed window of that title, or "" (the window manager lists it once mapped).
  std::string listed(const std::string& title) {
    for (const CaptureSource& s : sources("window")) {
      if (s.name == title) return s.id;
    }
    return "";
  }

  // The window the picker opens over, at the screen's top left.
  Gtk::Window& parent() {
    if (!parent_) {
      parent_ = std::make_unique<Gtk::Window>();
      parent_->set_title("Quorvel");
      parent_->set_default_size(1100, 760);
      parent_->move(0, 0);
      parent_->show_all();
      qv::test::waitForIdle();
    }
    return *parent_;
  }
  Gtk::Window* picker() {
    Gtk::Widget* found = anywhere("Chia sẻ màn hình");
    return found ? dynamic_cast<Gtk::Window*>(found->get_toplevel()) : nullptr;
  }
  // In the picker only: the test windows' own titles name them too.
  Gtk::Widget* tile(const std::string& name) {
    Gtk::Window* shown = picker();
    return shown ? qv::test::findByName(shown, name) : nullptr;
  }

  std::optional<qv::test::CallPluginsHost> plugins_;
  GPid windowManager_ = 0;
  std::unique_ptr<Gtk::Window> parent_;
};

// The widget of that accessible name in any shown window.
Gtk::Widget* anywhere(const std::string& name) {
  for (Gtk::Window* shown : Gtk::Window::list_toplevels()) {
    if (!shown->get_visible()) continue;
    if (Gtk::Widget* found = qv::test::findByName(shown, name)) return found;
  }
  return nullptr;
}

// The picker's "Chia sẻ" button (found by its label) takes clicks.
bool shareEnabled() {
  for (Gtk::Widget* w = anywhere("Chia sẻ"); w != nullptr; w = w->get_parent()) {
    if (auto* button = dynamic_cast<Gtk::Button*>(w)) return button->is_sensitive();
  }
  return false;
}

TEST_F(DesktopTest, TheEngineListsTheScreenAndTheManagedWindowsWithThumbnailsAndSaysCaptureIsPermitted) {
  TestWindow red("Cửa sổ thử đỏ", 0.9, 0.1, 0.1);
  ASSERT_TRUE(pumpUntil([&] { return !listed("Cửa sổ thử đỏ").empty(); }, nullptr, 20));
  const std::string redId = listed("Cửa sổ thử đỏ");
  EXPECT_EQ(redId.rfind("window:", 0), 0u);
  const auto screens = sources("screen");
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].id, "screen:0");
  EXPECT_EQ(screens[0].type, "screen");
  // The window's colour, once it has drawn, fitted into 400 x 250.
  std::array<int, 3> rgb{};
  int width = 0, height = 0;
  ASSERT_TRUE(pumpUntil(
      [&] {
        for (const CaptureSource& s : sources("window")) {
          if (s.id != redId || s.thumbnail.empty()) continue;
          auto loader = Gdk::PixbufLoader::create();
          loader->write(reinterpret_cast<const guint8*>(s.thumbnail.data()), s.thumbnail.size());
          loader->close();
          const auto picture = loader->get_pixbuf();
          width = picture->get_width();
          height = picture->get_height();
          const guint8* centre = picture->get_pixels() + (height / 2) * picture->get_rowstride() +
                                 (width / 2) * picture->get_n_channels();
          rgb = {centre[0], centre[1], centre[2]};
        }
        return std::abs(rgb[0] - 230) <= 3 && std::abs(rgb[1] - 26) <= 3;
      },
      nullptr, 20))
      << rgb[0] << "," << rgb[1] << "," << rgb[2];
  EXPECT_LE(width, 400);
  EXPECT_LE(height, 250);
  EXPECT_EQ(width, 400);  // 640 x 400 fits by its width
  std::optional<ChannelResult> permitted;
  invokeMethod(kMediaEngineChannel, "screenCapturePermitted", nullptr, [&](const ChannelResult& r) { permitted = r; });
  ASSERT_TRUE(pumpUntil([&] { return permitted.has_value(); }, nullptr, 20));
  EXPECT_EQ(permitted->value, true);
}

TEST_F(DesktopTest, ThePickerPreselectsTheOneScreenNeverAWindowAndFollowsAClosedWindowUntilItCloses) {
  auto red = std::make_unique<TestWindow>("Cửa sổ thử đỏ", 0.9, 0.1, 0.1);
  TestWindow blue("Cửa sổ thử xanh", 0.1, 0.2, 0.9, 520);
  ASSERT_TRUE(pumpUntil([&] { return !listed("Cửa sổ thử đỏ").empty() && !listed("Cửa sổ thử xanh").empty(); }, nullptr,
                        20));
  server::test::SharedManualClock manual(nowMillis());
  ScopedClock scoped(manual);
  std::vector<Json> events;
  ChannelListener heard(kMediaEngineChannel, [&](const Json& e) { events.push_back(e); });
  std::optional<std::optional<CaptureSource>> picked;
  pickScreenShareSource(parent(), [&](std::optional<CaptureSource> s) { picked = std::move(s); });
  ASSERT_TRUE(pumpUntil([] { return anywhere("Toàn bộ màn hình") != nullptr; }, nullptr, 20));
  EXPECT_TRUE(shareEnabled());

  Gtk::Widget* windows = anywhere("Cửa sổ ứng dụng");
  ASSERT_NE(windows, nullptr);
  ASSERT_TRUE(qv::test::click(*windows));
  ASSERT_TRUE(pumpUntil([&] { return tile("Cửa sổ thử đỏ") != nullptr; }, nullptr, 20));
  EXPECT_NE(tile("Cửa sổ thử xanh"), nullptr);
  EXPECT_FALSE(shareEnabled());
  ASSERT_TRUE(qv::test::click(*tile("Cửa sổ thử đỏ")));
  qv::test::waitForIdle();
  qv::test::saveScreenshot(*picker(), qv::test::screenshotPath("screen-picker-windows-light"));
  EXPECT_TRUE(shareEnabled());

  // Closed while the picker is open: the next refresh drops its tile and the selection.
  red.reset();
  qv::test::waitForIdle();
  manual.advance(3000);
  ASSERT_TRUE(pumpUntil([&] { return tile("Cửa sổ thử đỏ") == nullptr; }, nullptr, 20));
  EXPECT_FALSE(shareEnabled());
  EXPECT_NE(tile("Cửa sổ thử xanh"), nullptr);

  ASSERT_TRUE(qv::test::click(*anywhere("Huỷ")));
  ASSERT_TRUE(pumpUntil([&] { return picked.has_value(); }, nullptr, 20));
  EXPECT_FALSE(picked->has_value());
  // Closed, it asks the engine for nothing more: a new window is never reported.
  events.clear();
  TestWindow green("Cửa sổ thử lục", 0.1, 0.8, 0.2);
  ASSERT_TRUE(pumpUntil([&] { return !listed("Cửa sổ thử lục").empty(); }, nullptr, 20));
  manual.advance(3000);
  qv::test::drainContext();
  EXPECT_TRUE(events.empty()) << events.size();
}

TEST_F(DesktopTest, ADoubleClickSharesAtOnce) {
  TestWindow blue("Cửa sổ thử xanh", 0.1, 0.2, 0.9);
  ASSERT_TRUE(pumpUntil([&] { return !listed("Cửa sổ thử xanh").empty(); }, nullptr, 20));
  std::optional<std::optional<CaptureSource>> picked;
  pickScreenShareSource(parent(), [&](std::optional<CaptureSource> s) { picked = std::move(s); });
  ASSERT_TRUE(pumpUntil([] { return anywhere("Toàn bộ màn hình") != nullptr; }, nullptr, 20));
  ASSERT_NE(picker(), nullptr);
  ASSERT_TRUE(qv::test::waitForFrame(*picker()));
  qv::test::waitForIdle();
  qv::test::saveScreenshot(*picker(), qv::test::screenshotPath("screen-picker-light"));
  ASSERT_TRUE(qv::test::doubleClick(*anywhere("Toàn bộ màn hình")));
  ASSERT_TRUE(pumpUntil([&] { return picked.has_value(); }, nullptr, 20));
  ASSERT_TRUE(picked->has_value());
  EXPECT_EQ((*picked)->id, "screen:0");
}


// The first widget at or below root, parents before children, that wanted takes.
Gtk::Widget* firstWidget(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& wanted) {
  if (wanted(root)) return &root;
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (container == nullptr) return nullptr;
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Widget* found = firstWidget(*child, wanted)) return found;
  }
  return nullptr;
}

// The frames drawn by the shared screen's picture at or below root.
uint64_t sharePictures(Gtk::Widget& root) {
  if (root.get_name() == "screen-share-view") {
    for (Gtk::Widget* child : dynamic_cast<Gtk::Container&>(root).get_children()) {
      if (auto* video = dynamic_cast<VideoTrackView*>(child)) return video->framesShown();
    }
    return 0;
  }
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (container == nullptr) return 0;
  for (Gtk::Widget* child : container->get_children()) {
    if (const uint64_t frames = sharePictures(*child)) return frames;
  }
  return 0;
}

// How far apart two colours are, channel by channel.
int colourDistance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

// The test camera's one flat colour, so a picture's middle is known whatever frame it shows.
constexpr const char* kFlatGreenCamera = "videotestsrc is-live=true pattern=solid-color foreground-color=0xff20c020";
constexpr std::array<int, 3> kFlatGreen{32, 192, 32};

// The frame holds the own picture from inset px inside its edges, with rounded corners: each
// corner pixel is what lies just beside the frame on its row (the header's shade falls by rows),
// the middle of the sides and the bottom is the picture, and an inset leaves the frame's edge (a
// tile's border) shown.
void expectRoundedPicture(Gtk::Widget& frame, int inset) {
  const int w = frame.get_allocated_width();
  const int h = frame.get_allocated_height();
  const std::array<int, 3> middle = qv::test::pixelAt(frame, w / 2, h / 2);
  EXPECT_LE(colourDistance(middle, kFlatGreen), 40) << middle[0] << "," << middle[1] << "," << middle[2];
  for (const int y : {0, h - 1}) {
    for (const auto& [x, besideX] : std::array<std::array<int, 2>, 2>{{{0, -4}, {w - 1, w + 3}}}) {
      const std::array<int, 3> beside = qv::test::pixelAt(frame, besideX, y);
      EXPECT_GT(colourDistance(beside, middle), 80) << besideX << "," << y;
      EXPECT_LE(colourDistance(qv::test::pixelAt(frame, x, y), beside), 6) << x << "," << y;
    }
  }
  // The bottom 2 px further in, where the picture's own edge is filtered.
  const std::array<std::array<int, 2>, 3> sides{{{inset, h / 2}, {w - 1 - inset, h / 2}, {w / 2, h - 3 - inset}}};
  for (const auto& [x, y] : sides) {
    EXPECT_LE(colourDistance(qv::test::pixelAt(frame, x, y), middle), 40) << x << "," << y;
  }
  if (inset > 0) {
    for (const auto& [x, y] : std::array<std::array<int, 2>, 2>{{{0, h / 2}, {w - 1, h / 2}}}) {
      EXPECT_GT(colourDistance(qv::test::pixelAt(frame, x, y), middle), 80) << x << "," << y;
    }
  }
}

// A video call with the bot over the real room client, its layers in a window.
class ShareCallTest : public DesktopTest {
 protected:
  void SetUp() override {
    ASSERT_STREQ(std::getenv("QV_IN_NETNS"), "ready") << "run inside tests/support/with-netns";
    g_setenv("QV_TEST_CAMERA", "videotestsrc is-live=true pattern=ball", TRUE);
    DesktopTest::SetUp();
    fixture_.server.control("POST", "__control/room", {{"action", "reset"}});
    ASSERT_TRUE(fixture_.openSession());
    overlay_ = Gtk::make_managed<AppCallOverlay>();
    overlay_->setScope(fixture_.scope.get());
    auto* page = Gtk::make_managed<Gtk::Overlay>();
    page->add(*Gtk::make_managed<Gtk::Box>());
    page->add_overlay(*overlay_);
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    host->add(*page);
    parent().add(*host);
    parent().show_all();
    View::rebuildDirtyViews();
  }
  void TearDown() override {
    controller_.reset();
    parent_.reset();
    fixture_.closeSession();
    DesktopTest::TearDown();
  }
  CallRoomController& controller() {
    if (!controller_) controller_ = fixture_.scope->read(callRoomProvider);
    return *controller_;
  }
  Json room() { return fixture_.server.control("GET", "__control/room"); }
  void settle() {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }
  Gtk::Widget* inPanel(const std::string& name) { return qv::test::findByName(&parent(), name); }
  // Calls Lan, who answers with her camera unless told otherwise.
  void callTheBot(bool botCamera = true, bool group = false) {
    std::optional<std::optional<std::string>> started;
    controller().startAppCall("c-9", group, "Lan", true, [&](std::optional<std::string> t) { started = t; });
    ASSERT_TRUE(pumpUntil([&] { return started.has_value(); }, nullptr, 40));
    ASSERT_EQ(*started, std::nullopt);
    fixture_.server.control("POST", "__control/room",
                            {{"action", "bot_join"}, {"identity", "2"}, {"name", "Lan"}, {"video", botCamera}});
    ASSERT_TRUE(pumpUntil([&] { return controller().call() && controller().call()->phase == ICallPhase::active; },
                          nullptr, 40));
    settle();
  }
  std::optional<std::string> share(const std::string& id) {
    std::optional<std::optional<std::string>> done;
    controller().startScreenShare(id, [&](std::optional<std::string> t) { done = t; });
    EXPECT_TRUE(pumpUntil([&] { return done.has_value(); }, nullptr, 40));
    return done.value_or("no answer");
  }

  shell::test::ShellFixture fixture_;
  std::shared_ptr<CallRoomController> controller_;
  AppCallOverlay* overlay_ = nullptr;
};

TEST_F(ShareCallTest, ASharedWindowReachesTheRoomServerInItsColourAtFifteenFramesAndTheBannerStopsIt) {
  EXPECT_EQ(share("screen:0"), "Cuộc gọi chưa kết nối");
  TestWindow red("Cửa sổ thử đỏ", 0.9, 0.1, 0.1);
  ASSERT_TRUE(pumpUntil([&] { return !listed("Cửa sổ thử đỏ").empty(); }, nullptr, 20));
  const std::string id = listed("Cửa sổ thử đỏ");
  callTheBot();
  ASSERT_EQ(share(id), std::nullopt);
  ASSERT_TRUE(pumpUntil([&] { return controller().isPresenting(); }, nullptr, 30));
  // The sender sees its own camera and its own share from small pictures of their own.
  ASSERT_TRUE(pumpUntil([&] { settle(); return controller().room()->local().is_object() &&
                                                 participantVideoTrack(controller().room()->local()) != 0 &&
                                                 screenShareTrackOf(controller().room()->local()) != 0; },
                        nullptr, 30));
  ASSERT_TRUE(pumpUntil([&] { settle(); return sharePictures(parent()) > 0; }, nullptr, 30));

  Json seen;
  ASSERT_TRUE(pollUntil(
      [&] {
        seen = room();
        return seen["shares"].contains("1") && seen["shares"]["1"]["frames"].get<int>() > 45;
      },
      nullptr, 40))
      << seen.dump();
  const Json received = seen["shares"]["1"];
  EXPECT_LE(received["width"].get<int>(), 1920);
  EXPECT_LE(received["height"].get<int>(), 1080);
  EXPECT_NEAR(received["fps"].get<double>(), 15, 4) << received.dump();
  EXPECT_NEAR(received["colour"][0].get<int>(), 230, 30) << received.dump();
  EXPECT_LT(received["colour"][1].get<int>(), 70) << received.dump();
  EXPECT_LT(received["colour"][2].get<int>(), 70) << received.dump();
  bool published = false;
  for (const Json& t : seen["tracks"]) {
    if (t["identity"] == "1" && t["source"] == "screen_share") published = !t["simulcast"].get<bool>();
  }
  EXPECT_TRUE(published) << seen.dump();

  settle();
  ASSERT_NE(inPanel("Bạn đang chia sẻ màn hình"), nullptr);
  ASSERT_NE(inPanel("Dừng chia sẻ màn hình"), nullptr);
  ASSERT_TRUE(qv::test::click(*inPanel("Dừng chia sẻ")));
  ASSERT_TRUE(pumpUntil([&] { return !controller().isPresenting(); }, nullptr, 30));
  settle();
  EXPECT_EQ(inPanel("Bạn đang chia sẻ màn hình"), nullptr);
  // Pressed while presenting, share stops the share and opens no picker.
  ASSERT_EQ(share(id), std::nullopt);
  ASSERT_TRUE(pumpUntil([&] { settle(); return inPanel("Dừng chia sẻ màn hình") != nullptr; }, nullptr, 30));
  ASSERT_TRUE(qv::test::click(*inPanel("Dừng chia sẻ màn hình")));
  ASSERT_TRUE(pumpUntil([&] { return !controller().isPresenting(); }, nullptr, 30));
  EXPECT_EQ(picker(), nullptr);
}

TEST_F(ShareCallTest, TheBotsShareMaximisesThePanelOnceAndARestoredPanelStaysRestored) {
  callTheBot();
  EXPECT_FALSE(overlay_->expanded());
  fixture_.server.control("POST", "__control/room", {{"action", "bot_share"}, {"identity", "2"}});
  ASSERT_TRUE(pumpUntil([&] { settle(); return overlay_->expanded(); }, nullptr, 30));
  ASSERT_TRUE(pumpUntil([&] { settle(); return qv::test::findByText(&parent(), "Màn hình của Lan") != nullptr; },
                        nullptr, 30));
  ASSERT_TRUE(pumpUntil([&] { settle(); return sharePictures(parent()) > 0; }, nullptr, 30));
  qv::test::saveScreenshot(parent(), qv::test::screenshotPath("call-remote-share-light"));
  ASSERT_TRUE(qv::test::click(*inPanel("Thu nhỏ")));
  settle();
  EXPECT_FALSE(overlay_->expanded());
  // A later change of the room while the share goes on leaves the panel restored.
  const uint64_t revision = controller().state().revision;
  fixture_.server.control("POST", "__control/room",
                          {{"action", "bot_mute"}, {"identity", "2"}, {"source", "camera"}, {"muted", true}});
  ASSERT_TRUE(pumpUntil([&] { settle(); return controller().state().revision > revision; }, nullptr, 30));
  settle();
  EXPECT_FALSE(overlay_->expanded());
  EXPECT_NE(qv::test::findByText(&parent(), "Màn hình của Lan"), nullptr);
}

// Lan without a camera leaves the panel's plain stage, or her avatar's tile, beside the own picture.
TEST_F(ShareCallTest, TheOwnPreviewShowsItsPictureInsideRoundedCornersWithThePanelBehindThem) {
  g_setenv("QV_TEST_CAMERA", kFlatGreenCamera, TRUE);
  callTheBot(false);
  VideoTrackView* preview = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    settle();
    preview = dynamic_cast<VideoTrackView*>(
        firstWidget(parent(), [](Gtk::Widget& w) { return w.get_name() == "call-own-preview"; }));
    return preview != nullptr && preview->framesShown() > 2;
  }, nullptr, 30));
  qv::test::waitForIdle();
  ASSERT_EQ(preview->get_allocated_width(), 110);
  ASSERT_EQ(preview->get_allocated_height(), 150);
  qv::test::saveScreenshot(parent(), qv::test::screenshotPath("call-own-preview-light"));
  expectRoundedPicture(*preview, 0);
}

TEST_F(ShareCallTest, TheOwnGroupTileShowsItsPictureInsideTheTilesCornersAndBorder) {
  g_setenv("QV_TEST_CAMERA", kFlatGreenCamera, TRUE);
  callTheBot(false, true);
  ParticipantTile* own = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    settle();
    own = dynamic_cast<ParticipantTile*>(firstWidget(parent(), [](Gtk::Widget& w) {
      auto* tile = dynamic_cast<ParticipantTile*>(&w);
      return tile != nullptr && tile->data().isLocal;
    }));
    auto* video = own ? dynamic_cast<VideoTrackView*>(
                            firstWidget(*own, [](Gtk::Widget& w) { return dynamic_cast<VideoTrackView*>(&w); }))
                      : nullptr;
    return video != nullptr && video->framesShown() > 2;
  }, nullptr, 30));
  qv::test::waitForIdle();
  qv::test::saveScreenshot(parent(), qv::test::screenshotPath("call-own-tile-light"));
  expectRoundedPicture(*own, 1);
}

TEST_F(ShareCallTest, AVoiceAnswerToAVideoCallJoinsWithoutTheCamera) {
  ASSERT_TRUE(pollUntil([&] { return fixture_.server.connectedSockets() > 0; }, nullptr, 30));
  fixture_.server.emit("call:incoming", Json::array({Json{{"call_id", "42"},
                                                          {"from_user", {{"id", "2"}, {"name", "Lan"}}},
                                                          {"call_type", "video"},
                                                          {"call_mode", "1-1"},
                                                          {"expires_in", 120}}}));
  ASSERT_TRUE(pumpUntil([&] { settle(); return inPanel("Nghe thoại") != nullptr; }, nullptr, 30));
  ASSERT_NE(inPanel("Nghe"), nullptr);
  ASSERT_NE(inPanel("Từ chối"), nullptr);
  ASSERT_TRUE(qv::test::click(*inPanel("Nghe thoại")));
  Json seen;
  ASSERT_TRUE(pollUntil(
      [&] {
        seen = room();
        for (const Json& t : seen["tracks"]) {
          if (t["identity"] == "1" && t["source"] == "microphone") return true;
        }
        return false;
      },
      nullptr, 40))
      << seen.dump();
  for (const Json& t : seen["tracks"]) EXPECT_NE(t["source"], "camera") << seen.dump();
  EXPECT_FALSE(controller().call()->cameraOn);
}

}  // namespace
}  // namespace qv::calls

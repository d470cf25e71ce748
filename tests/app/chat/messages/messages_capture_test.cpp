// Screen capture from the composer over a real account in a real window, with a stand-in for the
// desktop's screenshot program on PATH (it writes a picture, an empty file, fails or hangs) and the
// window-manager channel recording each call in the same log as the program: the window leaves for
// the shot and comes back whatever the program did, the window mode never hides it, the region
// overlay's rules on real drags, and a kept capture sent as one image message.
#include <gdkmm/pixbuf.h>
#include <gtkmm/eventbox.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "app/chat/media/media_capture_overlay.h"
#include "app/chat/media/media_capture_shot.h"
#include "app/chat/media/media_send_preview.h"
#include "app/chat/messages/messages_capture_controls.h"
#include "app/chat/messages/messages_composer.h"
#include "app/chat/messages/messages_conversation_view.h"
#include "app/chat/messages/messages_holders.h"
#include "app/core/core_window_manager.h"
#include "app/session/session_chat_actions.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "engine/toolkit/toolkit_channel.h"
#include "tests/app/chat/messages/messages_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using Log = std::vector<std::string>;

// Every window-manager call is written to the log the stand-in program writes to, and succeeds.
void recordWindowCall(QvMethodCall* call, gpointer logPath) {
  // The log is opened for appending and closed again within this statement, so the line is on disk
  // before the call is answered. That keeps window calls and program runs in their true order in
  // the one file.
  std::ofstream(*static_cast<std::string*>(logPath), std::ios::app) << qv_method_call_get_name(call) << "\n";
  qv_method_call_respond_success(call, "null");
}

// Walks the widget tree depth first and matches part of a label's text. It suits messages whose
// full wording is not fixed, such as a file error that contains a path.
bool labelContaining(Gtk::Widget& widget, const std::string& part) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_text().find(part) != Glib::ustring::npos) {
    return true;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (labelContaining(*child, part)) return true;
    }
  }
  return false;
}

// Finds the first visible top-level window of type T, or null. Hidden windows are passed over,
// because a dialog that has been closed but not yet freed may still be in the list of toplevels.
template <class T>
T* openWindowOf() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (auto* found = dynamic_cast<T*>(window); found && found->get_visible()) return found;
  }
  return nullptr;
}

class CaptureTest : public shell::test::ShellWindowTest {
 protected:
  CaptureTest() : shell::test::ShellWindowTest(720, 640) {}

  void SetUp() override {
    shell::test::ShellWindowTest::SetUp();
    open();
    fixture().server.script(test::quietChatScript());
    sql("INSERT INTO conversations (id, type, title, last_msg_at, member_count) VALUES ('c1', 0, 'Lan Anh', 1, 2)");
    // The messenger in place before the test is remembered, since setChannelMessenger replaces a
    // process-wide one that TearDown has to put back.
    previous_ = channelMessenger();
    messenger_ = qv_messenger_new();
    setChannelMessenger(messenger_);
    // The handler gets a pointer to logPath_ itself, so that member must not move or go away while
    // the handler can still be called.
    qv_messenger_set_method_handler(messenger_, core::window::kChannel, recordWindowCall, &logPath_, nullptr);
    // Copied into a string at once: the pointer from g_getenv may stop being valid when the
    // environment is changed, which the next lines do. An unset PATH becomes an empty string.
    oldPath_ = g_getenv("PATH") ? g_getenv("PATH") : "";
    g_setenv("QV_SHOT_LOG", logPath_.c_str(), true);
    g_setenv("QV_SHOT_PNG", writePng(files_.path() / "screen.png", 1360, 600).c_str(), true);
    useProgram("write");
  }
  void TearDown() override {
    // The base fixture closes first, while the recorder can still answer its window calls. The old
    // messenger is set back before this one is released, so the process never points at a freed
    // messenger.
    shell::test::ShellWindowTest::TearDown();
    g_setenv("PATH", oldPath_.c_str(), true);
    setChannelMessenger(previous_);
    g_object_unref(messenger_);
  }

  // Writes a picture with two differently coloured halves. The sub-pixbuf shares its pixels with
  // the whole picture, so filling it paints the right half in place: for 1360 px that is from x =
  // 680 on.
  static std::string writePng(const fs::path& path, int width, int height) {
    auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, width, height);
    picture->fill(0x3B6FD8FF);
    Gdk::Pixbuf::create_subpixbuf(picture, width / 2, 0, width / 2, height)->fill(0xF0B429FF);
    picture->save(path.string(), "png");
    return path.string();
  }
  // The stand-in's behaviour; "missing" leaves it off PATH.
  void useProgram(const std::string& behaviour) {
    g_setenv("QV_SHOT", behaviour.c_str(), true);
    const std::string path = behaviour == "missing" ? files_.path().string() : QV_CAPTURE_STANDIN_DIR ":" + oldPath_;
    g_setenv("PATH", path.c_str(), true);
  }
  // Reads the file anew on each call, so it can be polled inside waitFor. A file that does not
  // exist yet reads as an empty log.
  Log log() {
    Log lines;
    std::ifstream in(logPath_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void clearLog() { fs::remove(logPath_); }
  fs::path tmpFolder() { return fixture().scope->read(session::chatActionsProvider)->paths().tmpFolder(); }

  // Lets the hidden window's 300 ms pass once the hide was asked for.
  void passTheHide() {
    // The log must be empty or hold just this capture's hide when the helper starts, because the
    // whole log is compared. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE(waitFor([&] { return log() == Log{"hide"}; }));
    settle();
    EXPECT_EQ(log(), Log{"hide"}) << "the program waits for the 300 ms";
    // Time on the test clock does not pass by itself, so without this step the program would not
    // be started after a hide.
    clock_->advance(kCaptureHideSettleMs);
  }

  // Shows conversation c1 and returns its composer once the capture tools exist. With inAppFrame
  // the pane sits in a box carrying the name kAppFrameName; without it, the window mode has no
  // frame to find.
  MessageComposer& showComposer(bool inAppFrame) {
    auto* pane = Gtk::make_managed<ConversationView>("c1");
    pane->setScope(fixture().scope.get());
    if (inAppFrame) {
      auto* frame = Gtk::make_managed<Gtk::EventBox>();
      frame->set_name(kAppFrameName);
      frame->add(*pane);
      show(*frame);
    } else {
      show(*pane);
    }
    settle();
    EXPECT_TRUE(waitFor([&] { return pane->composer() != nullptr && pane->composer()->captureTools(); }));
    return *pane->composer();
  }

  // The order of these members matters: logPath_ is built from files_.path(), and members are
  // initialised in the order in which they are declared.
  qv::test::TempFolder files_{"qv-capture"};
  std::string logPath_ = (files_.path() / "calls.log").string();
  std::string oldPath_;
  QvMessenger* messenger_ = nullptr;
  QvMessenger* previous_ = nullptr;
};

TEST_F(CaptureTest, WithHideTheWindowLeavesForTheShotAndComesBackWhateverTheProgramDoes) {
  const fs::path folder = files_.path() / "tmp";
  fs::create_directories(folder);
  // Two flags give three kinds of outcome: a picture, an error, or neither. An empty file and a
  // failing program belong to the last kind, so the user sees no error for them.
  struct Case {
    std::string behaviour;
    bool picture;
    bool failure;
  } cases[] = {{"write", true, false}, {"empty", false, false}, {"fail", false, false},
               {"hang", false, true},  {"missing", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // The cases share one log file and one folder, so the log is emptied before each; passTheHide
    // would otherwise see the lines of the case before.
    clearLog();
    useProgram(c.behaviour);
    // An empty optional means the callback has not run yet, which is different from an outcome
    // that has no path.
    std::optional<CaptureOutcome> outcome;
    captureWithScreenshotTool(folder, true, [&](CaptureOutcome o) { outcome = std::move(o); });
    passTheHide();
    if (c.behaviour == "hang") {
      // Two lines, the hide and the program's own, show that the program has started. The timeout
      // is advanced after that, or there might be no run for it to end.
      ASSERT_TRUE(waitFor([&] { return log().size() == 2; }));
      settle();
      EXPECT_FALSE(outcome) << "the program runs until it is ended";
      clock_->advance(kScreenshotTimeoutMs);
    }
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    const Log calls = log();
    const std::size_t ran = c.behaviour == "missing" ? 0 : 1;
    // Four window calls plus the program's line: five entries when it ran (hide, program, restore,
    // show, focus) and four when it is missing.
    ASSERT_EQ(calls.size(), 4 + ran);
    EXPECT_EQ(calls[0], "hide");
    if (ran) {
      // rfind with position 0 tests for a prefix: it matches at the start of the line or not at
      // all.
      EXPECT_EQ(calls[1].rfind("program -f " + (folder / "capture-").string(), 0), 0u) << calls[1];
    }
    // Skips the hide and, if there is one, the program's line. The same three calls must follow in
    // every case, in this order, the hang and the missing program included.
    EXPECT_EQ(Log(calls.begin() + 1 + ran, calls.end()), (Log{"restore", "show", "focus"}));
    EXPECT_EQ(outcome->path.has_value(), c.picture);
    EXPECT_EQ(!outcome->error.empty(), c.failure) << outcome->error;
    if (c.behaviour == "hang") {
      EXPECT_EQ(outcome->error, "Chương trình chụp màn hình không phản hồi sau 20 giây");
    }
    if (c.behaviour == "missing") {
      EXPECT_EQ(outcome->error, std::string("Chưa cài chương trình chụp màn hình ") + kScreenshotProgram);
    }
    if (c.picture) {
      EXPECT_EQ(calls[1], "program -f " + *outcome->path);
      EXPECT_TRUE(std::regex_match(fs::path(*outcome->path).filename().string(), std::regex("capture-[0-9]{13}\\.png")));
      struct stat info {};
      ASSERT_EQ(::stat(outcome->path->c_str(), &info), 0);
      // The mask drops the file type bits. What is left must be read and write for the owner
      // alone, as a screenshot may show private content.
      EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
  }
}

TEST_F(CaptureTest, WithoutHideTheProgramRunsAtOnceAndTheWindowIsLeftAlone) {
  const fs::path folder = files_.path() / "tmp";
  fs::create_directories(folder);
  std::optional<CaptureOutcome> outcome;
  captureWithScreenshotTool(folder, false, [&](CaptureOutcome o) { outcome = std::move(o); });
  ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->path);
  // The log holds a single line, so there was no hide and also no restore, show or focus for a
  // window that had not left.
  EXPECT_EQ(log(), Log{"program -f " + *outcome->path});
  // Two pictures taken at the same moment get names of their own.
  EXPECT_NE(captureTempPath(folder), fs::path(*outcome->path));
}

TEST_F(CaptureTest, AKeptCaptureIsOneImageMessageWithTheCaptionAndTheReplyTarget) {
  MessageComposer& composer = showComposer(false);
  // The target exists just in the reply holder and not in the messages table, which is why the
  // query further down finds exactly one message.
  store::MessageRow target;
  target.clientId = "m1";
  target.serverId = "s1";
  target.senderId = "u2";
  target.body = "Câu hỏi";
  fixture().scope->read(replyTargetProvider("c1"))->set(target);
  settle();
  // Hiding is on without being chosen, so the full-screen capture below asks for the hide and
  // needs passTheHide to go on.
  ASSERT_TRUE(composer.captureSettings().hideApp.value());

  bool done = false;
  composer.captureTools()->captureAndSend(core::CaptureMode::fullScreen, [&] { done = true; });
  passTheHide();
  SendAttachmentsDialog* preview = nullptr;
  ASSERT_TRUE(waitFor([&] { return (preview = openWindowOf<SendAttachmentsDialog>()) != nullptr; }));
  EXPECT_EQ(log().back(), "focus") << "the window is back before the preview";
  ASSERT_EQ(preview->body().items().size(), 1u);
  preview->body().captionField()->setText("Màn hình lỗi");
  // Sending ends the dialog, so preview must not be used from here on.
  preview->body().send();
  ASSERT_TRUE(waitFor([&] { return done; }));

  // The capture's own callback is not enough to read the tables: the write is waited for through
  // its outbox row, and the other tables are read after that.
  ASSERT_TRUE(waitFor([&] { return rows("SELECT client_id FROM outbox").size() == 1; }));
  const db::DbRows messages = rows("SELECT kind, body, reply_to, client_id FROM messages");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].integer("kind"), static_cast<int>(store::MessageKind::image));
  EXPECT_EQ(messages[0].text("body"), "Màn hình lỗi");
  // The reply is stored by the target's server id "s1", not by its client id "m1".
  EXPECT_EQ(messages[0].text("reply_to"), "s1");
  const db::DbRows pictures = rows("SELECT width, height, message_id FROM attachments");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].integer("width"), 1360);
  EXPECT_EQ(pictures[0].text("message_id"), messages[0].text("client_id"));
  // A sent capture uses up the reply target, so the next message is not a reply by accident.
  EXPECT_FALSE(fixture().scope->read(replyTargetProvider("c1"))->value().has_value());
}

TEST_F(CaptureTest, TheWindowModeNeverHidesAndWithoutTheAppFrameSaysSo) {
  {
    MessageComposer& composer = showComposer(true);
    // The hide setting is on here too, which gives the empty log below its meaning: the window
    // mode passes over the setting.
    ASSERT_TRUE(composer.captureSettings().hideApp.value());
    bool done = false;
    composer.captureTools()->captureAndSend(core::CaptureMode::appWindow, [&] { done = true; });
    SendAttachmentsDialog* preview = nullptr;
    ASSERT_TRUE(waitFor([&] { return (preview = openWindowOf<SendAttachmentsDialog>()) != nullptr; }));
    ASSERT_EQ(preview->body().items().size(), 1u);
    const auto picture = Gdk::Pixbuf::create_from_file(preview->body().items()[0]);
    // Allocations are in logical pixels and the saved picture is in device pixels. At a scale of
    // 2, a window 720 wide gives a picture 1440 wide.
    const int scale = window().get_scale_factor();
    EXPECT_EQ(picture->get_width(), window().get_allocated_width() * scale);
    EXPECT_EQ(picture->get_height(), window().get_allocated_height() * scale);
    preview->finish(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(log().empty()) << "neither the window nor the program was touched";
    EXPECT_TRUE(rows("SELECT client_id FROM messages").empty()) << "a cancelled preview sends nothing";
  }
  // Takes the framed pane out of the window, so the second composer has no ancestor with the
  // frame's name.
  window().remove();
  MessageComposer& bare = showComposer(false);
  bool done = false;
  // The callback has to run on the failure path as well, or whoever waits for the capture to end
  // would wait for good.
  bare.captureTools()->captureAndSend(core::CaptureMode::appWindow, [&] { done = true; });
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_TRUE(waitFor([&] { return qv::test::findByText(&window(), "Không tìm thấy khung ứng dụng để chụp") != nullptr; }));
}

class CaptureOverlayTest : public CaptureTest {
 protected:
  // The overlay over the test window on the stand-in's 1360 x 600 picture, decoded and drawn.
  CaptureRegionOverlay& openOverlay(const fs::path& folder) {
    // The callback stores how the overlay closed. It writes to the fixture, so it stays valid
    // after the overlay itself has been deleted.
    overlay_ = showCaptureOverlay(window(), g_getenv("QV_SHOT_PNG"), folder,
                                  [this](std::optional<std::string> path) { closedWith_.emplace(std::move(path)); });
    // A drag needs the decoded picture and its place on the surface. The wait covers the loading,
    // and the frame after it makes sure that the picture has been laid out and drawn.
    EXPECT_TRUE(waitFor([&] { return overlay_->surface().loaded() && overlay_->mainButton().get_sensitive(); }));
    qv::test::waitForFrame(*overlay_);
    return *overlay_;
  }
  // A drag on the shown picture from (x, y) by (dx, dy).
  void dragOnPicture(CaptureRegionOverlay& overlay, int x, int y, int dx, int dy) {
    // The picture need not start at the surface's corner, so its origin is added to turn picture
    // coordinates into the surface coordinates that the pointer helper takes.
    const CapturePoint o = overlay.surface().pictureOrigin();
    ASSERT_TRUE(qv::test::dragPointer(overlay.surface(), int(o.x) + x, int(o.y) + y, int(o.x) + x + dx,
                                      int(o.y) + y + dy));
  }

  // The overlay is deleted when it closes, so this pointer is good from openOverlay until then.
  CaptureRegionOverlay* overlay_ = nullptr;
  // The outer optional is empty while the overlay is open. Once it is set, the inner one holds the
  // path of the picture to use, or nothing when the user cancelled.
  std::optional<std::optional<std::string>> closedWith_;
};

TEST_F(CaptureOverlayTest, ATinySelectionSendsTheWholeShotAndAtHalfSizeTheCropHasThePicturesPixels) {
  const fs::path folder = files_.path() / "tmp";
  fs::create_directories(folder);
  {
    CaptureRegionOverlay& overlay = openOverlay(folder);
    ASSERT_EQ(*overlay.surface().shownSize(), (CaptureSize{680, 300})) << "shown at half its size";
    EXPECT_EQ(overlay.mainButton().get_label(), "Gửi cả màn hình");
    // The drag is 200 px high but just 3 px wide, so one short side is enough to make a selection
    // tiny. It still counts as a selection for the label and the hint.
    dragOnPicture(overlay, 20, 20, 3, 200);
    ASSERT_TRUE(overlay.selectedRect());
    EXPECT_EQ(overlay.mainButton().get_label(), "Dùng vùng này");
    EXPECT_EQ(overlay.hint().get_text(), "Kéo lại để chọn vùng khác");
    // The overlay is deleted after this press, so no helper may wait on its widgets afterwards.
    overlay.mainButton().clicked();
    ASSERT_TRUE(waitFor([&] { return closedWith_.has_value(); }));
    // The original file is handed back by its own path, with no crop written for it.
    EXPECT_EQ(*closedWith_, std::optional<std::string>(g_getenv("QV_SHOT_PNG")));
  }
  // Without this reset the wait further down would pass at once on the first overlay's result.
  closedWith_.reset();
  CaptureRegionOverlay& overlay = openOverlay(folder);
  // The picture is shown at half its size, so a drag of 100 x 50 on the screen covers 200 x 100 of
  // the picture's own pixels, which is the size the crop must have.
  dragOnPicture(overlay, 100, 60, 100, 50);
  ASSERT_EQ(overlay.selectedRect()->w, 100);
  // The overlay is deleted after this press, so no helper may wait on its widgets afterwards.
  overlay.mainButton().clicked();
  ASSERT_TRUE(waitFor([&] { return closedWith_.has_value(); }));
  ASSERT_TRUE(*closedWith_);
  EXPECT_EQ(fs::path(**closedWith_).parent_path(), folder);
  const auto crop = Gdk::Pixbuf::create_from_file(**closedWith_);
  EXPECT_EQ(crop->get_width(), 200);
  EXPECT_EQ(crop->get_height(), 100);
  struct stat info {};
  ASSERT_EQ(::stat((*closedWith_)->c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CaptureOverlayTest, AFailedCropShowsItsFailureAndTheMainButtonWorksAgain) {
  // A capture folder that is a plain file cannot take the crop.
  CaptureRegionOverlay& overlay = openOverlay(fs::path(logPath_));
  // Creates the plain file at the path the overlay was given as its folder. Nothing can be saved
  // below a plain file, so the crop must fail.
  std::ofstream(logPath_) << "";
  dragOnPicture(overlay, 40, 40, 120, 80);
  ASSERT_TRUE(qv::test::click(overlay.mainButton()));
  ASSERT_TRUE(waitFor([&] { return !overlay.busy() && overlay.mainButton().get_sensitive(); }));
  EXPECT_FALSE(closedWith_) << "the overlay stays open";
  // The file's name shows up in the failure text because the path that could not be written is
  // part of it.
  EXPECT_TRUE(waitFor([&] { return labelContaining(overlay, "calls.log"); })) << "the failure is shown";
  Gtk::Widget* cancel = qv::test::findByName(&overlay, "Huỷ");
  ASSERT_NE(cancel, nullptr);
  // The second press fails for the same reason. What it proves is that the first failure left the
  // button usable and the overlay not stuck in its busy state.
  ASSERT_TRUE(qv::test::click(overlay.mainButton())) << "the main button works again";
  ASSERT_TRUE(waitFor([&] { return !overlay.busy(); }));
  static_cast<Gtk::Button*>(cancel)->clicked();
  ASSERT_TRUE(waitFor([&] { return closedWith_.has_value(); }));
  // The outer optional is set and the inner one is empty, which is the cancelled result and no
  // path from the failed crops.
  EXPECT_EQ(*closedWith_, std::nullopt);
}

TEST_F(CaptureOverlayTest, ScreenshotsOfTheMenuAndTheOverlayInBothThemes) {
  const fs::path folder = files_.path() / "tmp";
  for (const auto& [brightness, theme] : {std::pair{ui::Brightness::light, "light"}, {ui::Brightness::dark, "dark"}}) {
    // The theme is installed before the composer is made, so both it and the overlay are built
    // under that theme.
    ui::installAppTheme(brightness);
    MessageComposer& composer = showComposer(false);
    Gtk::Widget* chevron = qv::test::findByName(&composer, "Kiểu chụp");
    ASSERT_NE(chevron, nullptr);
    ASSERT_TRUE(qv::test::click(*chevron));
    CaptureMenu* menu = nullptr;
    // The menu pointer may still be null after the click, so the condition assigns it and then
    // asks whether it is on screen.
    ASSERT_TRUE(waitFor([&] { return (menu = composer.captureTools()->optionsMenu()) && menu->get_mapped(); }));
    // The pointer leaves the chevron, whose tooltip would otherwise come up while the picture is taken.
    Gtk::Widget* empty = qv::test::findByText(&window(), "Chưa có tin nhắn nào");
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(qv::test::movePointer(*empty));
    // The condition is never true, which turns waitUntil into a plain wait of 400 ms during which
    // events still run.
    qv::test::waitUntil([] { return false; }, 400);  // the popover's fade-in
    screenshot(std::string("capture-menu-") + theme);
    menu->popdown();

    CaptureRegionOverlay& overlay = openOverlay(folder);
    dragOnPicture(overlay, 100, 60, 160, 90);
    qv::test::saveScreenshot(overlay, qv::test::screenshotPath(std::string("capture-overlay-") + theme));
    // Closes without a result. Nothing is saved in this test, so the folder named above need not
    // exist.
    overlay.finish(std::nullopt);
    window().remove();
    settle();
  }
}

}  // namespace
}  // namespace qv::chat

// A call's recording played from its history row over a real account, worker and audio player,
// inside tests/support/with-netns: a phone's ".audio" download played from its ".ogg" copy, a
// pause that the next play goes on from, a second button that reuses the copy, and a download
// that fails.
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <memory>

#include "app/calls/center/calls_center_ui_recording_play.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_view.h"
#include "tests/app/calls/center/calls_center_test_support.h"
#include "tests/support/loop/test_command.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::calls::test {
namespace {

// The buttons under test, in the account's scope and a message host.
class Buttons : public View {
 public:
  explicit Buttons(std::vector<Json> calls) : calls_(std::move(calls)) {}
  // Throws std::out_of_range until build() has filled the list, so a test asks for a button only
  // after show() has returned.
  RecordingPlayButton* at(std::size_t index) { return buttons_.at(index); }

 protected:
  Gtk::Widget* build() override {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    // Emptied first, since a further build would otherwise append its pointers behind the former
    // ones and at() would go on returning the former build's buttons.
    buttons_.clear();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
      // The list position is the key, not the call's id, so two equal calls, as in the first test,
      // still get one button each.
      auto& button = keyed<RecordingPlayButton>(std::to_string(i), [&] { return Gtk::make_managed<RecordingPlayButton>(calls_[i]); });
      buttons_.push_back(&button);
      box->pack_start(button, false, false);
    }
    return box;
  }

 private:
  std::vector<Json> calls_;
  // Borrowed pointers: the widgets are managed by GTK, and build() alone fills the list.
  std::vector<RecordingPlayButton*> buttons_;
};

class RecordingPlayTest : public CallCenterTest {
 protected:
  // GTK and the theme come up before the first widget is made, and the scope is set before the
  // view is built. The forced rebuild and the idle wait at the end mean that at() can be used as
  // soon as this returns.
  Buttons& show(std::vector<Json> calls) {
    EXPECT_TRUE(qv::test::initGtk());
    ui::installAppTheme(ui::Brightness::light);
    auto* buttons = Gtk::make_managed<Buttons>(std::move(calls));
    buttons->setScope(fixture_.scope.get());
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    host_->add(*buttons);
    window_ = std::make_unique<Gtk::Window>();
    window_->add(*host_);
    window_->set_default_size(400, 300);
    window_->show_all();
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
    return *buttons;
  }
  std::size_t downloadsOf(const std::string& path) {
    std::size_t count = 0;
    for (const Json& r : fixture_.server.requests()) count += r.value("path", "") == path;
    return count;
  }

  void TearDown() override {
    // The buttons were given a bare pointer to the fixture's scope, so the window and all it holds
    // go before the base class takes its own parts down.
    window_.reset();
    CallCenterTest::TearDown();
  }

  // Made once GTK is up (in the fixture's set-up).
  std::unique_ptr<Gtk::Window> window_;
  // Owned by window_ once added, so it may be used only between show() and TearDown().
  ui::MessageBarHost* host_ = nullptr;
};

TEST_F(RecordingPlayTest, ASimRecordingPlaysFromItsOggCopyAndGoesOnAfterAPause) {
  const Json call{{"call_id", "s1"}, {"channel", "phone_sim"}, {"recording_url", "/files/rec-sim.audio"}};
  // The same call twice: both buttons then name one copy, which the last part of the test relies
  // on.
  Buttons& buttons = show({call, call});
  RecordingPlayButton& first = *buttons.at(0);
  toggleRecordingPlayback(first);
  // Read with no turn of the main loop in between, so the toggle itself has to set it.
  EXPECT_TRUE(first.busy());
  ASSERT_TRUE(waitFor([&] { return first.playing(); }, "the recording to play"));
  const std::filesystem::path played = first.playedFile();
  // The name comes from the call_id, not from the address: "s1" gives rec-s1, though the server's
  // file is rec-sim.
  EXPECT_EQ(played.filename(), "rec-s1.ogg");
  EXPECT_TRUE(std::filesystem::exists(played.parent_path() / "rec-s1.audio")) << "the download stays beside its copy";
  // playing() is the button's own word; this looks for the file's stream outside it, and a failure
  // prints the sound server's list.
  ASSERT_TRUE(waitFor([] { return !qv::test::playedHere("rec-s1.ogg").empty(); }, "the stream"))
      << qv::test::commandOutput("pactl list sink-inputs");
  // Kept to tell a resumed player from a new one after the pause.
  const std::int64_t player = first.player();

  toggleRecordingPlayback(first);
  EXPECT_FALSE(first.playing());
  // "Corked" is PulseAudio's word for a paused stream.
  ASSERT_TRUE(waitFor([] { return qv::test::playedHere("rec-s1.ogg").find("Corked: yes") != std::string::npos; },
                      "the stream to pause"))
      << qv::test::commandOutput("pactl list sink-inputs");
  toggleRecordingPlayback(first);
  EXPECT_TRUE(first.playing());
  EXPECT_EQ(first.player(), player) << "the same player goes on";
  EXPECT_TRUE(waitFor([] { return qv::test::playedHere("rec-s1.ogg").find("Corked: no") != std::string::npos; },
                      "the stream to go on"));

  // Taken before the second button plays, as writing the copy again would move this time.
  const auto copied = std::filesystem::last_write_time(played);
  RecordingPlayButton& second = *buttons.at(1);
  toggleRecordingPlayback(second);
  ASSERT_TRUE(waitFor([&] { return second.playing(); }, "the second button to play"));
  EXPECT_EQ(second.playedFile(), played.string());
  EXPECT_EQ(std::filesystem::last_write_time(played), copied) << "the copy of the same length is used again";
}

TEST_F(RecordingPlayTest, ARecordingThatCannotBeDownloadedSaysSoAndStaysIdle) {
  Buttons& buttons = show({Json{{"call_id", "gone"}, {"recording_url", "/files/no-such-recording.ogg"}}});
  RecordingPlayButton& button = *buttons.at(0);
  toggleRecordingPlayback(button);
  // The toggle makes the button busy at once, so the end of busy means that the download has been
  // given up.
  ASSERT_TRUE(waitFor([&] { return !button.busy(); }, "the failed download"));
  EXPECT_FALSE(button.playing());
  Gtk::Widget* bar = nullptr;
  ASSERT_TRUE(waitFor(
      [&] {
        for (Gtk::Widget* label : qv::test::findAllByRole(host_, ATK_ROLE_LABEL)) {
          auto* text = dynamic_cast<Gtk::Label*>(label);
          // Only the start is compared, since the failure's own text follows the colon.
          if (text && std::string(text->get_text()).rfind("Không mở được ghi âm: ", 0) == 0) bar = label;
        }
        return bar != nullptr;
      },
      "the message bar"));
}

}  // namespace
}  // namespace qv::calls::test

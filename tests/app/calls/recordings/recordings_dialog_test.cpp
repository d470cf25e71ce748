// The minutes dialog of a recorded call in real windows over a real account and the scripted
// server, on the manual clock: the reloads while the server works, the minutes and the searchable
// transcript, copy, new minutes, delete, the video watched through a stand-in "xdg-open" and saved
// into the desktop's download folder, and the call summary card that opens the dialog.
#include <gtkmm/label.h>
#include <quorvel/engine.h>

#include <ctime>
#include <fstream>

#include "app/calls/recordings/recordings_ui_body.h"
#include "app/calls/recordings/recordings_ui_dialog.h"
#include "app/chat/cards/cards_call_summary.h"
#include "app/core/core_desktop_open.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/ai/ai_test_widgets.h"
#include "tests/app/shell/shell_inbox_test_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/temp/test_scoped_home.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "clipboard/clipboard_plugin.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::calls {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using ai::test::firstOf;
using shell::test::localMillis;

// A label inside a message bar host inside a view: what opens the dialog.
class Opener : public View {
 public:
  // Null until build() has run; GTK manages the widget, so this pointer owns nothing.
  Gtk::Label* label = nullptr;

 protected:
  Gtk::Widget* build() override {
    // Messages that outlive the dialog land in this host: the delete test looks for its notice
    // under the opener once the dialog has closed.
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    label = Gtk::make_managed<Gtk::Label>("Hội thoại");
    host->add(*label);
    return host;
  }
};

// A recording answer like r1's, with changes.
Json recordingAnswer(const std::string& id, const Json& changes) {
  // Starts from the r1 fixture and merges changes into its recording field by field. A changed
  // field is replaced whole, so {"transcript": []} empties the transcript and leaves the rest as
  // in r1, while an empty object changes nothing but the id.
  std::ifstream in(std::string(QV_TEST_FIXTURES_DIR) + "/call/recordings/r1.json");
  Json answer = Json::parse(in);
  answer["data"]["recording"]["id"] = id;
  answer["data"]["recording"].update(changes);
  return answer;
}

// Fixture for the dialog tests: a wide window with an Opener in it, a fixed local time zone and a
// manual clock. Tests script answers first, then open the dialog and count the requests that
// reached the server.
class RecordingDialogTest : public shell::test::ShellWindowTest {
 protected:
  RecordingDialogTest() : shell::test::ShellWindowTest(1320, 900) {}

  void SetUp() override {
    // The server's times are +07:00: its local day and clock are the ones the dialog is read in.
    const char* zone = g_getenv("TZ");
    // Copied into a string because the pointer from g_getenv may not survive the g_setenv below.
    // An unset TZ is kept apart from an empty one, so TearDown can restore either.
    savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    g_setenv("TZ", "Asia/Ho_Chi_Minh", TRUE);
    // The C library takes up the changed TZ here, before the base SetUp and localMillis work with
    // local time.
    tzset();
    shell::test::ShellWindowTest::SetUp();
    // The day words in the tests hang on this moment: with 15 March 10:45 as now, a call at 09:30
    // that day reads "hôm nay" and one at 14:05 the day before reads "hôm qua".
    open(localMillis(2026, 3, 15, 10, 45));
    opener_ = &showView(Gtk::make_managed<Opener>());
  }
  void TearDown() override {
    // A borrowed pointer, dropped before the base class takes the windows down.
    dialogWindow_ = nullptr;
    shell::test::ShellWindowTest::TearDown();
    // The zone goes back after the base TearDown, so everything torn down there still sees the
    // zone it was set up in.
    if (savedZone_) {
      g_setenv("TZ", savedZone_->c_str(), TRUE);
    } else {
      g_unsetenv("TZ");
    }
    tzset();
  }

  // Opens the dialog of id and waits for its first answer.
  CallRecordingDialog& openDialog(const std::string& id) {
    // Returns once the first load has ended either way, with a recording or with an error, so
    // tests of failing loads can use it too. The reference is good for as long as the dialog's
    // window lives.
    dialogWindow_ = showCallRecordingDialog(*opener_->label, id);
    EXPECT_NE(dialogWindow_, nullptr);
    CallRecordingDialog* dialog = firstOf<CallRecordingDialog>(*dialogWindow_);
    EXPECT_TRUE(waitFor([&] {
      // Before the dialog has a detail object an empty state stands in, which keeps the wait
      // going.
      const RecordingDetailState& s = dialog->detail() ? dialog->detail()->state() : RecordingDetailState{};
      return s.recording.has_value() || s.error.has_value();
    }));
    settle();
    return *dialog;
  }
  // Needs an earlier openDialog(), which sets the window.
  Gtk::Widget& dialogRoot() { return *dialogWindow_; }
  // The requests to an exact path so far.
  std::vector<Json> requestsTo(const std::string& path) {
    std::vector<Json> out;
    for (const Json& r : fixture().server.requests()) {
      // The whole path must match, so counting loads of r1 leaves out r1/delete, r1/video and
      // r1/resummarize.
      if (r.value("path", "") == path) out.push_back(r);
    }
    return out;
  }
  void answer(const std::string& path, const Json& body) {
    // Scripts a 200 answer for one path. It has to be in place before the request it is meant for,
    // hence the calls ahead of a click or a clock step.
    fixture().server.script(Json::array({Json{{"path", path}, {"status", 200}, {"body", body}}}), true);
  }
  void advance(std::int64_t ms) {
    // Moving the clock makes timers due; settling lets their work run. An answer from the server
    // may still be on its way afterwards, so tests follow up with waitFor.
    clock_->advance(ms);
    settle();
  }

  Opener* opener_ = nullptr;
  Gtk::Window* dialogWindow_ = nullptr;
  // Empty when TZ was not set at all.
  std::optional<std::string> savedZone_;
};

// Request counts trace the timer: one from opening, a second after a full interval, a third that
// brings "done", and then no more.
TEST_F(RecordingDialogTest, ARecordingInProcessingIsLoadedAgainEveryEightSecondsUntilItIsDone) {
  const std::string r2 = "/api/v1/call/recordings/r2";
  CallRecordingDialog& dialog = openDialog("r2");
  for (const char* shown : {"Lời thoại sẽ hiện khi chuyển chữ xong", "Đang chuyển lời nói thành chữ…",
                            "Video sẽ có khi xử lý xong", "09:30 hôm nay · 5 phút"}) {
    EXPECT_NE(findByText(&dialogRoot(), shown), nullptr) << shown;
  }
  ASSERT_EQ(requestsTo(r2).size(), 1u);
  EXPECT_EQ(requestsTo(r2)[0]["body"]["action"], "r2");
  // One millisecond short of the interval must not reload; the next step of 1 completes it.
  advance(kRecordingReloadMs - 1);
  EXPECT_EQ(requestsTo(r2).size(), 1u);
  advance(1);
  // Waiting for the count alone is not enough: the next reload must be pending before the clock
  // moves again, or the advance below could pass without a timer to fire.
  ASSERT_TRUE(waitFor([&] { return requestsTo(r2).size() == 2 && dialog.detail()->reloadPending(); }));
  // Scripted between two reloads, so the second answer still says processing and the third says
  // done.
  answer(r2, recordingAnswer("r2", {{"status", "done"}}));
  advance(kRecordingReloadMs);
  ASSERT_TRUE(waitFor([&] { return recordingStatus(*dialog.detail()->state().recording) == "done"; }));
  EXPECT_EQ(requestsTo(r2).size(), 3u);
  EXPECT_FALSE(dialog.detail()->reloadPending());
  // Three intervals would show up as extra requests if a timer were left running.
  advance(3 * kRecordingReloadMs);
  EXPECT_EQ(requestsTo(r2).size(), 3u) << "no reloads once done";
  EXPECT_NE(findByText(&dialogRoot(), "Hai bên thống nhất lịch giao hàng tháng 4 và giữ nguyên giá theo báo giá cũ."),
            nullptr);
}

// The server's log runs on across both openings, so the counts add up: 1 after the closed dialog,
// 2 once it is opened again, 3 after the failed reload.
TEST_F(RecordingDialogTest, ClosingTheDialogOrAFailedReloadEndsTheReloads) {
  const std::string r2 = "/api/v1/call/recordings/r2";
  openDialog("r2");
  ASSERT_TRUE(qv::test::click(*findByName(&dialogRoot(), "Đóng")));
  settle();
  // Three intervals pass with the dialog closed; a timer that outlived it would raise the count
  // above 1.
  advance(3 * kRecordingReloadMs);
  EXPECT_EQ(requestsTo(r2).size(), 1u);

  CallRecordingDialog& again = openDialog("r2");
  fixture().server.script(Json::array({Json{{"path", r2}, {"status", 500}, {"body", {{"message", "hỏng"}}}}}), true);
  advance(kRecordingReloadMs);
  // A failed reload sets the error beside the recording already loaded, so both are present in the
  // state.
  ASSERT_TRUE(waitFor([&] { return again.detail()->state().error.has_value(); }));
  EXPECT_TRUE(again.detail()->state().recording.has_value()) << "the shown recording stays";
  EXPECT_NE(findByText(&dialogRoot(), "Lời thoại sẽ hiện khi chuyển chữ xong"), nullptr);
  advance(3 * kRecordingReloadMs);
  EXPECT_EQ(requestsTo(r2).size(), 3u);
}

// Uses r1 at the full window width, where minutes and transcript share a row, then narrows the
// transcript by search and checks that a reload leaves the search alone.
TEST_F(RecordingDialogTest, ADoneRecordingShowsItsMinutesAndASearchableTranscript) {
  CallRecordingDialog& dialog = openDialog("r1");
  for (const char* shown : {"Biên bản cuộc gọi", "14:05 hôm qua · 2 phút", "Tóm tắt", "Quyết định", "Việc cần làm",
                            "Còn bỏ ngỏ", "•  Giữ nguyên giá", "Xem video cuộc gọi", "Sao chép", "Tải video", "Tạo lại",
                            "Chuyển chữ: Whisper GPU · Tóm tắt: gpt-4o-mini · File lưu tới 13/04/2026"}) {
    EXPECT_NE(findByText(&dialogRoot(), shown), nullptr) << shown;
  }
  EXPECT_NE(findByName(&dialogRoot(), "Xoá bản ghi"), nullptr);
  EXPECT_EQ(findByText(&dialogRoot(), "Đang xử lý…"), nullptr);
  ASSERT_NE(dialog.body(), nullptr);
  EXPECT_TRUE(dialog.body()->sideBySide());
  TranscriptPanel& transcript = *dialog.body()->transcript();
  // The numbers are positions in the full transcript, so a filtered list keeps the original
  // indexes, as {0, 3} does below.
  EXPECT_EQ(transcript.shownSegments(), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(transcript.shownColours()[0], transcript.shownColours()[3]) << "one user id, one colour";
  EXPECT_NE(transcript.shownColours()[0], transcript.shownColours()[1]);
  EXPECT_NE(findByText(&dialogRoot(), "Chào anh, em gọi để chốt lịch giao hàng tháng 4."), nullptr);
  qv::test::saveScreenshot(dialogRoot(), qv::test::screenshotPath("recording-dialog-light"));

  // The search must ignore case for accented letters as well: "CHỐT" and "chốt" have to find the
  // same segments 0 and 3, although the transcript holds both spellings.
  ASSERT_TRUE(qv::test::typeText(transcript.search(), "CHỐT"));
  settle();
  const std::vector<std::size_t> upper = transcript.shownSegments();
  EXPECT_EQ(upper, (std::vector<std::size_t>{0, 3}));
  transcript.search().set_text("chốt");
  settle();
  EXPECT_EQ(transcript.shownSegments(), upper);
  transcript.search().set_text("zzz");
  settle();
  EXPECT_NE(findByText(&dialogRoot(), "Không tìm thấy"), nullptr);
  // A reload keeps what was typed.
  dialog.detail()->loadRecordingDetail();
  // Opening made the first request and the explicit load the second. Settling afterwards gives the
  // dialog time to redraw before the search text is read.
  ASSERT_TRUE(waitFor([&] { return requestsTo("/api/v1/call/recordings/r1").size() == 2; }));
  settle();
  EXPECT_EQ(transcript.search().get_text(), "zzz");
}

TEST_F(RecordingDialogTest, CopyPutsThePlainMinutesOnTheClipboard) {
  qv::test::PluginHostView plugins;
  // The plug-in is registered before the click, as the copy goes through it to the display's
  // clipboard.
  plugins.add("ClipboardPlugin", qv_clipboard_plugin_register_with_registrar);
  openDialog("r1");
  ASSERT_TRUE(qv::test::click(*findByName(&dialogRoot(), "Sao chép")));
  ASSERT_TRUE(waitFor([&] { return findByText(&dialogRoot(), "Đã sao chép biên bản") != nullptr; }));
  const std::optional<std::string> copied = qv::test::clipboardOfTheDisplay();
  ASSERT_TRUE(copied.has_value());
  // rfind with position 0 matches at the start alone, which makes this a prefix check.
  EXPECT_EQ(copied->rfind("BIÊN BẢN CUỘC GỌI\n", 0), 0u) << *copied;
  // The line breaks on both sides pin a whole line: time, speaker, colon and text with nothing
  // around them.
  EXPECT_NE(copied->find("\n[01:05] Nguyễn An: Giữ nguyên giá, em CHỐT luôn trong hôm nay.\n"), std::string::npos);
  EXPECT_NE(copied->find("\n- Xác nhận kho xuất hàng\n"), std::string::npos) << "no person, no colon";
}

// Asking for new minutes takes two requests: the resummarize call and then a fresh load, whose
// status puts the dialog back into its processing look.
TEST_F(RecordingDialogTest, NewMinutesAreAskedForAndLoadedAgain) {
  CallRecordingDialog& dialog = openDialog("r1");
  // Scripted after the dialog opened with finished minutes and before the click, so the load that
  // follows the request is the one to see "summarizing".
  answer("/api/v1/call/recordings/r1", recordingAnswer("r1", {{"status", "summarizing"}, {"status_label", "Đang tóm tắt"}}));
  ASSERT_TRUE(qv::test::click(*findByName(&dialogRoot(), "Tạo lại")));
  ASSERT_TRUE(waitFor([&] { return findByText(&dialogRoot(), "Đã gửi yêu cầu tạo lại biên bản") != nullptr; }));
  const std::vector<Json> asked = requestsTo("/api/v1/call/recordings/r1/resummarize");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["body"]["action"], "resummarize");
  // The server's label carries no ellipsis; the dialog adds it to "Đang tóm tắt".
  ASSERT_TRUE(waitFor([&] { return findByText(&dialogRoot(), "Đang tóm tắt…") != nullptr; }));
  EXPECT_TRUE(dialog.detail()->reloadPending()) << "processing again: reloads again";
  EXPECT_EQ(findByText(&dialogRoot(), "Tạo lại"), nullptr) << "not while the server works";
}

TEST_F(RecordingDialogTest, DeleteAsksFirstThenSaysSoAndCloses) {
  openDialog("r1");
  ASSERT_TRUE(qv::test::click(*findByName(&dialogRoot(), "Xoá bản ghi")));
  Gtk::Widget* confirm = nullptr;
  // The question sits outside the dialog's own widgets, so the search starts from no root in
  // particular.
  ASSERT_TRUE(waitFor([&] { return (confirm = findByName(nullptr, "Xoá bản ghi?")) != nullptr; }));
  EXPECT_TRUE(requestsTo("/api/v1/call/recordings/r1/delete").empty()) << "nothing before the answer";
  // The confirming button has the same name as the button that raised the question, so the lookup
  // is limited to the confirmation.
  ASSERT_TRUE(qv::test::click(*findByName(confirm, "Xoá bản ghi")));
  // The dialog is closed by now, and its notice appears in the opener's message bar.
  ASSERT_TRUE(waitFor([&] { return findByText(opener_, "Đã xoá bản ghi") != nullptr; }));
  const std::vector<Json> deleted = requestsTo("/api/v1/call/recordings/r1/delete");
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0]["body"]["action"], "delete");
  EXPECT_EQ(findByName(nullptr, "Biên bản cuộc gọi"), nullptr) << "the dialog went";
}

TEST_F(RecordingDialogTest, WhatTheUserMayNotDoIsNotOffered) {
  // Changes to r1's recording and which of the three actions must then be on show.
  struct Case {
    Json changes;
    bool regenerate, remove, download;
  };
  // The limits act separately. A running recording loses new minutes and delete but keeps the
  // download, an empty transcript costs new minutes alone, and a missing video or download right
  // takes away just the download.
  const std::vector<Case> cases = {
      {{{"can_manage", false}}, false, false, true},
      {{{"status", "recording"}}, false, false, true},
      {{{"transcript", Json::array()}, {"speakers", Json::array()}}, false, true, true},
      {{{"can_download", false}}, true, true, false},
      {{{"has_video", false}}, true, true, false}};
  int n = 0;
  for (const Case& c : cases) {
    // A fresh id per case, limited-1 to limited-5, gives each one its own scripted answer.
    const std::string id = "limited-" + std::to_string(++n);
    answer("/api/v1/call/recordings/" + id, recordingAnswer(id, c.changes));
    openDialog(id);
    // Presence is compared with the flag, so a button shown when it should be hidden fails just
    // like a missing one.
    EXPECT_EQ(findByText(&dialogRoot(), "Tạo lại") != nullptr, c.regenerate) << c.changes.dump();
    EXPECT_EQ(findByName(&dialogRoot(), "Xoá bản ghi") != nullptr, c.remove) << c.changes.dump();
    EXPECT_EQ(findByText(&dialogRoot(), "Tải video") != nullptr, c.download) << c.changes.dump();
    // Closes this dialog before the next case replaces dialogWindow_.
    ASSERT_TRUE(qv::test::click(*findByName(&dialogRoot(), "Đóng")));
    settle();
  }
}

// A failed recording is a finished state: it shows its reason, waits for no reload and still
// allows another try at the minutes.
TEST_F(RecordingDialogTest, AFailedRecordingSaysWhyAndOffersNewMinutes) {
  CallRecordingDialog& dialog = openDialog("r3");
  for (const char* shown : {"Chưa cấu hình OPENAI_API_KEY cho dịch vụ chuyển lời", "Video đã hết hạn lưu trữ",
                            "Không có lời thoại", "Tạo lại", "08:00 · 01/03 · 1 phút"}) {
    EXPECT_NE(findByText(&dialogRoot(), shown), nullptr) << shown;
  }
  EXPECT_EQ(findByText(&dialogRoot(), "Xem video cuộc gọi"), nullptr);
  EXPECT_FALSE(dialog.detail()->reloadPending());
  // A refused request is told in the dialog's bar, without its exception word, and nothing closes.
  fixture().server.script(Json::array({Json{{"path", "/api/v1/call/recordings/r3/resummarize"}, {"status", 200},
                                            {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}}}),
                          true);
  ASSERT_TRUE(qv::test::click(*findByName(&dialogRoot(), "Tạo lại")));
  // Busy is false before the click takes effect as well, so the request count is needed to show
  // that the attempt was made and has ended.
  ASSERT_TRUE(waitFor([&] { return !dialog.detail()->state().busy && requestsTo("/api/v1/call/recordings/r3/resummarize").size() == 1; }));
  settle();
  // The HTTP status was 200; the refusal is known from "error" in the body, and the body's message
  // is what the user reads.
  EXPECT_NE(findByText(&dialogRoot(), "Máy chủ bận"), nullptr);
  EXPECT_NE(findByName(&dialogRoot(), "Biên bản cuộc gọi"), nullptr);
  EXPECT_EQ(requestsTo("/api/v1/call/recordings/r3").size(), 1u) << "no reload after a refusal";
}

TEST_F(RecordingDialogTest, AMissingRecordingSaysWhy) {
  // A success without a recording in its data must end as an error, not as an endless wait;
  // openDialog() returns here through the error.
  answer("/api/v1/call/recordings/gone", Json{{"status", "success"}, {"data", Json::object()}});
  CallRecordingDialog& dialog = openDialog("gone");
  EXPECT_NE(findByText(&dialogRoot(), "Không tìm thấy bản ghi"), nullptr);
  // Without a recording no body is built, so there are no minutes to copy either.
  EXPECT_EQ(dialog.body(), nullptr);
  EXPECT_EQ(findByName(&dialogRoot(), "Sao chép"), nullptr);
}

TEST_F(RecordingDialogTest, AnIdIsOnePathSegment) {
  const std::string id = "a/../b c";
  // The wildcard answers whatever form the id takes in the path, leaving the form itself to the
  // checks below.
  fixture().server.script(Json::array({Json{{"path", "/api/v1/call/recordings/*"}, {"status", 200},
                                            {"body", recordingAnswer(id, Json::object())}}}),
                          true);
  openDialog(id);
  std::vector<std::string> paths;
  // requestsTo() needs the exact path, which is the unknown here, so the requests are picked by
  // prefix.
  for (const Json& r : fixture().server.requests()) {
    const std::string path = r.value("path", "");
    if (path.rfind("/api/v1/call/recordings/", 0) == 0) paths.push_back(path);
  }
  ASSERT_EQ(paths.size(), 1u);
  // Pasted in raw, the id would give "recordings/a/../b c", which this line catches. Resolved to
  // "recordings/b c", it would fail the next check, which wants the "a" kept.
  EXPECT_EQ(paths[0].find("/.."), std::string::npos) << paths[0];
  EXPECT_EQ(paths[0].rfind("/api/v1/call/recordings/a", 0), 0u) << paths[0];
}

TEST_F(RecordingDialogTest, ANarrowWindowStacksTheTranscriptUnderTheMinutes) {
  // Narrowed before opening, so the dialog is laid out for 600 pixels from the start.
  window().resize(600, 900);
  settle();
  CallRecordingDialog& dialog = openDialog("r1");
  ASSERT_TRUE(waitFor([&] { return dialog.body() && !dialog.body()->sideBySide(); }));
  settle();
  // Stacked, the transcript gets a fixed height instead of sharing the minutes' row.
  EXPECT_EQ(dialog.body()->transcript()->get_allocated_height(), kNarrowTranscriptHeight);
  qv::test::saveScreenshot(dialogRoot(), qv::test::screenshotPath("recording-narrow-light"));
}

TEST_F(RecordingDialogTest, TheDarkThemeOfTheOpenerCarriesIntoTheDialog) {
  // The scope is set on the opener before the dialog exists. The dialog is a window of its own and
  // not a child of the opener, so the dark theme has to be handed over when it opens.
  ui::setThemeScope(*opener_, ui::Brightness::dark);
  openDialog("r1");
  EXPECT_TRUE(ui::isDarkAt(*findByText(&dialogRoot(), "Biên bản cuộc gọi")));
  qv::test::saveScreenshot(dialogRoot(), qv::test::screenshotPath("recording-dialog-dark"));
}

// The video: the URL launcher plug-in with a recording "xdg-open" first on PATH, and a download
// folder named by the desktop's user-dirs.dirs.
class RecordingVideoTest : public RecordingDialogTest {
 protected:
  void SetUp() override {
    // Stops here if the base SetUp failed, since the steps below use its server and folders.
    ASSERT_NO_FATAL_FAILURE(RecordingDialogTest::SetUp());
    plugins_.emplace();
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    opener_program_.emplace("xdg-open");
    std::filesystem::create_directories(config_.path());
    // C++ does not expand $HOME, so the file holds it literally and its reader resolves it. With
    // the home set below, downloads land in home_folder_/"Tải về".
    std::ofstream(config_.path() / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Tải về\"\n";
    home_.emplace(home_folder_.path(), config_.path());
    // The account's own folder is made openable for the watched file; TearDown empties the list
    // again because it is held outside this fixture.
    core::setOpenableFolders({fixture().dir.path()});
    answer("/api/v1/call/recordings/rec-abcdef", recordingAnswer("rec-abcdef", Json::object()));
  }
  void TearDown() override {
    core::setOpenableFolders({});
    // The home and the program on PATH are put back first; the plug-ins stay until the base class
    // has taken the windows down.
    home_.reset();
    opener_program_.reset();
    RecordingDialogTest::TearDown();
    plugins_.reset();
  }
  // Just the path: the fixture does not create the folder, so it appears with the first save.
  std::filesystem::path downloads() const { return home_folder_.path() / "Tải về"; }

  // Both folders are declared before home_, which points into them, so they are destroyed after
  // it.
  qv::test::TempFolder home_folder_{"qv-video-home"};
  qv::test::TempFolder config_{"qv-video-config"};
  // Optional, so that each of these starts in SetUp after the base class and ends at a chosen
  // point in TearDown.
  std::optional<qv::test::ScopedHome> home_;
  std::optional<qv::test::PluginHostView> plugins_;
  std::optional<qv::test::RecordingProgram> opener_program_;
};

TEST_F(RecordingVideoTest, SavingTwiceKeepsBothCopiesInTheDownloadFolder) {
  openDialog("rec-abcdef");
  // The name takes the tail of the id: "rec-abcdef" gives "abcdef". The second round finds that
  // name taken and must add " (1)" rather than overwrite.
  for (const char* name : {"Bien-ban-cuoc-goi-abcdef.mp4", "Bien-ban-cuoc-goi-abcdef (1).mp4"}) {
    ASSERT_TRUE(qv::test::click(*findByName(&dialogRoot(), "Tải video")));
    const std::string said = std::string("Đã lưu vào Tải về: ") + name;
    // The notice comes after the file is written, so waiting for it keeps file_size() from
    // throwing on a missing file.
    ASSERT_TRUE(waitFor([&] { return findByText(&dialogRoot(), said) != nullptr; })) << said;
    EXPECT_GT(std::filesystem::file_size(downloads() / name), 0u) << name;
    settle();
  }
  const std::vector<Json> asked = requestsTo("/api/v1/call/recordings/rec-abcdef/video");
  ASSERT_EQ(asked.size(), 1u) << "the second save uses the file already here";
  EXPECT_NE(asked[0].dump().find("download"), std::string::npos) << "saving asks for the download: " << asked[0].dump();
}

TEST_F(RecordingVideoTest, WatchingOpensTheDownloadedFileWithTheDesktopsProgram) {
  openDialog("rec-abcdef");
  ASSERT_TRUE(qv::test::click(*findByName(&dialogRoot(), "Xem video cuộc gọi")));
  ASSERT_TRUE(waitFor([&] { return opener_program_->recorded().has_value(); }));
  const std::string recorded = *opener_program_->recorded();
  EXPECT_EQ(recorded.rfind("1\n", 0), 0u) << recorded;
  // The watched file is named after the whole id, unlike the saved copy, which carries the tail.
  EXPECT_NE(recorded.find("call_rec_rec-abcdef.mp4\n"), std::string::npos) << recorded;
  EXPECT_TRUE(std::filesystem::is_empty(home_folder_.path())) << "watching saves nothing";
}

TEST_F(RecordingDialogTest, ACallSummaryCardWithARecordingOpensItsDialog) {
  // Set before the card is built, because the card receives the opener as a constructor argument
  // read from this provider.
  fixture().scope->set(cards::callRecordingOpenerProvider,
                       std::make_shared<const cards::CallRecordingOpener>(
                           [](Gtk::Widget& context, const std::string& id) { showCallRecordingDialog(context, id); }));
  store::MessageRow message;
  message.clientId = "m1";
  message.serverId = "m1";
  message.conversationId = "c1";
  message.createdAt = localMillis(2026, 3, 15, 9, 41);
  auto* card = Gtk::make_managed<cards::CallSummaryCard>(
      message, cards::CardMap{{"card", "call_summary"}, {"recording_id", "r1"}, {"duration", 90}},
      fixture().scope->read(cards::callRecordingOpenerProvider));
  // The label is removed from whatever widget holds it, which need not be the host itself. It is a
  // managed widget, so opener_->label must not be used after this.
  opener_->label->get_parent()->remove(*opener_->label);
  static_cast<Gtk::Container*>(firstOf<ui::MessageBarHost>(*opener_))->add(*card);
  card->show_all();
  settle();
  ASSERT_NE(findByText(card, "Xem lại"), nullptr);
  ASSERT_TRUE(qv::test::click(*findByName(card, "Xem lại")));
  // The opener callback drops the window it gets back, so dialogWindow_ stays null and the dialog
  // is looked for without a root.
  ASSERT_TRUE(waitFor([&] { return findByText(nullptr, "14:05 hôm qua · 2 phút") != nullptr; }));
  EXPECT_EQ(requestsTo("/api/v1/call/recordings/r1").size(), 1u);
}

}  // namespace
}  // namespace qv::calls

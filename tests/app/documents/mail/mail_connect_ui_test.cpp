// The connections page, its side-menu block, the company mailbox's password dialog, the return
// from a sign-in page, the Drive browser's reads and connected files, in real windows over a real
// account against the scripted server (downloads on loopback, a recording desktop opener).
#include <glib.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/chat/conversations/conversations_holders.h"
#include "app/core/core_desktop_open.h"
#include "app/documents/documents_browse.h"
#include "app/documents/documents_ui_module_page.h"
#include "app/documents/mail/mail_connect.h"
#include "app/documents/mail/mail_connect_panel.h"
#include "app/documents/mail/mail_drive_browser.h"
#include "app/documents/mail/mail_drive_state.h"
#include "app/documents/mail/mail_files.h"
#include "app/documents/mail/mail_files_attachment.h"
#include "app/shell/shell_resume_refresh.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "file_drop/file_drop_plugin.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/temp/test_scoped_home.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/ui/ui_file_drop.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::documents {
namespace {

namespace fs = std::filesystem;
using qv::test::findByText;
using shell::test::mappedOfType;

// Each test puts the page or a single widget into a real window, acts on it by clicks, drops or
// writes to providers, and waits until the screen or the recorded requests show the result. The
// request bodies are then compared with the per-call fields removed. ShellUiTest brings the scope,
// the window and the scripted server; this fixture adds the real plugins and a recording xdg-open,
// which live from SetUp to TearDown. Loading runs through the main loop, so checks that something
// was not sent settle the loads first.
constexpr int kGuardMs = 20'000;
// All connection actions go to this one path and are told apart by their "action"; connected files
// have a path of their own.
constexpr const char* kConnectPath = "/api/v1/app/api-connect";

// The envelope around the data of a successful answer; tests give only the inner part.
Json answerOf(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

class ConnectUiTest : public shell::test::ShellUiTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp returns only from that function. Without this wrapper
    // the lines below would go on with a half-built fixture.
    ASSERT_NO_FATAL_FAILURE(ShellUiTest::SetUp());
    plugins_.emplace();
    // The real plugins are registered, so opened links and dropped files take the same way as in
    // the application.
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    plugins_->add("FileDropPlugin", qv_file_drop_plugin_register_with_registrar);
    // Takes the place of xdg-open and records what it is asked to open, so no browser or viewer
    // starts on the machine.
    opener_.emplace("xdg-open");
    // Connected files are saved below the fixture's folder and opened from there, so it must be
    // among the openable ones. The list does not belong to the fixture object, which is why
    // TearDown empties it.
    core::setOpenableFolders({fixture_.dir.path()});
  }
  void TearDown() override {
    // Dialogs are windows of their own. One left open by a test that stopped early would be found
    // by openDialog() in the next test.
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<ui::FormDialog*>(top)) dialog->hide();
    }
    settle();
    core::setOpenableFolders({});
    // The opener and the plugins go before the base fixture takes down the window and the server
    // they were used with.
    opener_.reset();
    plugins_.reset();
    ShellUiTest::TearDown();
  }
  // The connections answer of this case in place of the fixture's.
  void answerBootstrap(Json data) {
    fixture_.server.script(Json::array({{{"path", kConnectPath}, {"action", "bootstrap"}, {"status", 200},
                                         {"body", answerOf(std::move(data))}}}),
                           true);
  }
  void openPage(int width = 1320) {
    // The section is chosen before the page is built, so its first build is already the
    // connections view.
    scope().set(documentsSectionProvider, core::DocView::connect);
    sizeTo(width, 840);
    // Messages of the page appear in this host around it, so searching from host_ finds both the
    // page's texts and its message bars.
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    auto* page = Gtk::make_managed<DocumentsModulePage>();
    page->setScope(&scope());
    host_->add(*page);
    show(*host_);
    settleLoads();
  }
  // Runs the main loop until the condition holds and returns false after kGuardMs, so a missing
  // result fails the test instead of hanging it. The condition is called many times and should
  // only look, not act.
  bool waitFor(const std::function<bool()>& done) {
    // The repeating timer gives the main loop something to wake up for, so the condition is tried
    // again even when no other event arrives.
    sigc::connection tick = Glib::signal_timeout().connect([] { return true; }, 20);
    const bool ok = qv::test::waitUntil([&] {
      settle();
      return done();
    }, kGuardMs);
    // The timer's callback returns true and would go on firing after the wait if it were not
    // disconnected.
    tick.disconnect();
    return ok;
  }
  // Looks only among mapped widgets, so an entry that exists but is hidden counts as absent, which
  // the nullptr checks rely on. Without a root it starts at host_, which must be set by then.
  Gtk::Widget* named(const std::string& name, Gtk::Widget* root = nullptr) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root ? *root : static_cast<Gtk::Widget&>(*host_))) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  // The bodies come in the order they were sent: front() is the first request and back() the
  // latest. Both are undefined on an empty list, so tests wait for a first entry before using
  // them.
  std::vector<Json> bodies(const std::string& action) {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") != kConnectPath || request.value("action", "") != action) continue;
      Json body = request.value("body", Json::object());
      // These keys are not what the tests are about; with them gone a body can be compared whole,
      // which also catches an unexpected extra field.
      for (const char* key : {"action", "tokenLoginApp", "_slow"}) body.erase(key);
      found.push_back(std::move(body));
    }
    return found;
  }
  // The GET requests under the connected files' path: path and query.
  std::vector<Json> fileRequests() {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      const std::string path = request.value("path", "");
      // rfind with position 0 matches only at the start, so this is a prefix test.
      if (request.value("method", "") == "GET" && path.rfind("/api/v1/app/connect/file/", 0) == 0) {
        found.push_back(Json{{"path", path}, {"query", request.value("query", Json::object())}});
      }
    }
    return found;
  }
  ui::FormDialog* openDialog() {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      // A closed dialog may still be in the list of windows, so only a visible one counts as open.
      if (auto* dialog = dynamic_cast<ui::FormDialog*>(top); dialog && dialog->get_visible()) return dialog;
    }
    return nullptr;
  }
  DriveBrowser* browser() {
    auto found = mappedOfType<DriveBrowser>(*host_);
    return found.empty() ? nullptr : found.front();
  }

  // Both are optional so that SetUp can build them after the base fixture and TearDown can drop
  // them before it.
  std::optional<qv::test::PluginHostView> plugins_;
  std::optional<qv::test::RecordingProgram> opener_;
  // Does not own the widget, which is managed by its GTK parent. It is null until openPage() or
  // the test itself sets it.
  ui::MessageBarHost* host_ = nullptr;
};

TEST_F(ConnectUiTest, WithOneDriveAndOneGmailAccountTheTabShowsTheDriveAndStoresItsChoice) {
  // Nothing is chosen at first, so the stored D1 below must come from the page itself.
  ASSERT_EQ(scope().read(selectedConnectionProvider), std::nullopt);
  openPage();
  ASSERT_TRUE(waitFor([&] { return browser() != nullptr; }));
  EXPECT_EQ(browser()->accountId(), "D1");
  EXPECT_EQ(scope().read(selectedConnectionProvider), std::optional<Connection>(Connection{"drive", "D1"}));
  // A selection whose account is gone is replaced after the build, never during it.
  scope().set(selectedConnectionProvider, std::optional<Connection>(Connection{"gmail", "gone"}));
  auto panels = mappedOfType<ConnectionsPanel>(*host_);
  ASSERT_EQ(panels.size(), 1u);
  // The rebuild runs at once, without a turn of the main loop, so the stale selection must still
  // be there on the next line. Only waitFor lets the loop run and the replacement happen.
  panels.front()->rebuildNow();
  EXPECT_EQ(scope().read(selectedConnectionProvider), std::optional<Connection>(Connection{"gmail", "gone"}));
  ASSERT_TRUE(waitFor([&] { return scope().read(selectedConnectionProvider) == Connection{"drive", "D1"}; }));
  // The side menu lists both accounts, the Drive one chosen, and offers the company mailbox.
  for (const char* name : {"documents-menu-account-drive-D1", "documents-menu-account-gmail-G1",
                           "documents-menu-connect-more", "documents-menu-connect-internal"}) {
    EXPECT_NE(named(name), nullptr) << name;
  }
  EXPECT_TRUE(named("documents-menu-account-drive-D1")->get_style_context()->has_class("qv-selected"));
  EXPECT_NE(findByText(host_, "3"), nullptr);  // the mailbox's unread count
  // Storage: 5 GB used of 15 GB.
  ASSERT_NE(named("drive-storage"), nullptr);
  // Below ten the size keeps one decimal, from ten on it has none, hence "5.0" beside "15".
  EXPECT_NE(findByText(host_, "5.0 GB / 15 GB"), nullptr);
}

TEST_F(ConnectUiTest, WithoutTheGoogleRightEveryGoogleEntryHidesButAccountsStayListed) {
  // The Google right is refused while both accounts are still in the answer: only the ways to
  // connect more may go, not the accounts already there.
  const Json accounts = Json::parse(R"({"can": false,
      "drive_accounts": [{"id": "D1", "email": "d@gmail.com"}],
      "mail_accounts": [{"id": "G1", "email": "g@gmail.com", "provider": "gmail"}]})");
  answerBootstrap(accounts);
  openPage();
  ASSERT_TRUE(waitFor([&] { return named("documents-menu-account-drive-D1") != nullptr; }));
  EXPECT_NE(named("documents-menu-account-gmail-G1"), nullptr);
  EXPECT_NE(findByText(host_, "EMAIL NỘI BỘ"), nullptr);
  EXPECT_EQ(findByText(host_, "KẾT NỐI"), nullptr);
  for (const char* name : {"documents-menu-connect-more", "documents-menu-connect-drive", "documents-menu-connect-gmail"}) {
    EXPECT_EQ(named(name), nullptr) << name;
  }

  // Nothing connected and no mailbox offered: the company block without its button, no Google card.
  fixture_.server.reset();
  answerBootstrap(Json{{"can", false}});
  bumpDocumentsRefresh(scope());
  ASSERT_TRUE(waitFor([&] { return named("internal-mail-block") != nullptr; }));
  EXPECT_EQ(named("google-connect-card"), nullptr);
  EXPECT_NE(findByText(host_, "Chưa có hộp thư nội bộ."), nullptr);
  EXPECT_EQ(named("internal-mail-connect"), nullptr);
}

TEST_F(ConnectUiTest, TheMailboxPasswordIsRefusedWhenEmptyAndSentAsTypedWithSpaces) {
  openPage();
  ASSERT_TRUE(waitFor([&] { return named("documents-menu-connect-internal") != nullptr; }));
  ASSERT_TRUE(qv::test::click(*named("documents-menu-connect-internal")));
  ASSERT_TRUE(waitFor([&] { return openDialog() != nullptr; }));
  ui::FormDialog* dialog = openDialog();
  // The scripted server speaks plain HTTP: the dialog says the password travels unencrypted.
  EXPECT_NE(findByText(dialog, "Máy chủ không dùng HTTPS — mật khẩu gửi đi không được mã hoá."), nullptr);
  EXPECT_NE(findByText(dialog, "Máy chủ: mail.congty.vn · IMAP 993 (SSL) · SMTP 587 (STARTTLS)"), nullptr);
  // The field is still empty, so the dialog must refuse on its own. The loads are settled before
  // the request list is checked, so that a late request would be seen.
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return dialog->error().has_value(); }));
  EXPECT_EQ(*dialog->error(), "Nhập mật khẩu email");
  EXPECT_TRUE(qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("connect-mailbox-dialog-light")));
  settleLoads();
  EXPECT_TRUE(bodies("internal_connect").empty());
  auto entries = mappedOfType<Gtk::Entry>(*dialog);
  ASSERT_EQ(entries.size(), 1u);
  // Three spaces are a password like any other: they must neither count as empty nor be trimmed on
  // the way.
  entries[0]->set_text("   ");
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return !bodies("internal_connect").empty(); }));
  EXPECT_EQ(bodies("internal_connect").front(), (Json{{"password", "   "}}));
  // After success the dialog closes by itself, and the message shows on the page, not in the
  // dialog.
  ASSERT_TRUE(waitFor([&] { return openDialog() == nullptr; }));
  EXPECT_TRUE(waitFor([&] {
    return findByText(host_, "Đã kết nối email nội bộ ketoan@congty.vn — đang đồng bộ hộp thư.") != nullptr;
  }));
}

TEST_F(ConnectUiTest, ComingBackTwiceAfterOneOpenedLinkRefreshesOnce) {
  openPage();
  ASSERT_TRUE(waitFor([&] { return browser() != nullptr; }));
  const int before = scope().read(documentsRefreshProvider);
  // Without an opened link a return changes nothing.
  shell::onResumeRefresh(scope(), shell::AppLifecycleState::resumed);
  EXPECT_EQ(scope().read(documentsRefreshProvider), before);
  openConnectLink(*browser(), scope(), "gmail");
  // The window may count as returned to only after the link has really reached the opener.
  ASSERT_TRUE(waitFor([&] { return opener_->recorded().has_value(); }));
  EXPECT_NE(opener_->recorded()->find("https://accounts.example/o/oauth2?state=abc"), std::string::npos);
  EXPECT_EQ(bodies("connect_link"), (std::vector<Json>{{{"kind", "gmail"}}}));
  // The first return uses up the note that a link was opened, and the second finds none, so the
  // counter rises by exactly one.
  for (int i = 0; i < 2; ++i) shell::onResumeRefresh(scope(), shell::AppLifecycleState::resumed);
  EXPECT_EQ(scope().read(documentsRefreshProvider), before + 1);
}

TEST_F(ConnectUiTest, AFolderOpenedFromSharedListsMyDriveUnderItAndASearchOfSpacesSendsNoQuery) {
  openPage();
  // The first listing must be recorded before the lines below may call back() on it.
  ASSERT_TRUE(waitFor([&] { return browser() != nullptr && !bodies("drive_files").empty(); }));
  scope().set(driveViewProvider, std::string("shared"));
  ASSERT_TRUE(waitFor([&] { return bodies("drive_files").back().value("view", "") == "shared"; }));
  // Both header buttons wait for "my".
  EXPECT_FALSE(named("drive-upload")->get_sensitive());
  EXPECT_FALSE(named("drive-new-folder")->get_sensitive());
  EXPECT_FALSE(browser()->acceptsDrops());
  // The folder is opened while "shared" is shown. The view has to change to "my", because a parent
  // is sent only there; the next request carries both together.
  browser()->openItem(Json{{"id", "F1"}, {"name", "Hợp đồng 2025"}, {"is_folder", true}});
  ASSERT_TRUE(waitFor([&] { return bodies("drive_files").back().value("view", "") == "my"; }));
  EXPECT_EQ(bodies("drive_files").back(), (Json{{"account_id", "D1"}, {"view", "my"}, {"parent", "F1"}}));
  EXPECT_NE(named("drive-path"), nullptr);
  EXPECT_TRUE(named("drive-upload")->get_sensitive());
  // The list shows the files as rows under the path.
  scope().set(driveGridModeProvider, false);
  ASSERT_TRUE(waitFor([&] { return !mappedOfType<DriveFileRow>(*host_).empty(); }));
  // The answer holds one folder and two files: list mode turns just the files into rows.
  EXPECT_EQ(mappedOfType<DriveFileRow>(*host_).size(), 2u);
  EXPECT_EQ(mappedOfType<DriveFileTile>(*host_).size(), 1u);  // folders stay tiles
  screenshot("drive-browser-list-light");
  // Remembers how many listings were sent so far, so the loop below looks only at those caused by
  // the searches.
  const std::size_t sent = bodies("drive_files").size();
  // The spaces are given time to cause a request before the real search replaces them.
  scope().set(driveSearchProvider, std::string("   "));
  settleLoads();
  scope().set(driveSearchProvider, std::string(" báo giá "));
  ASSERT_TRUE(waitFor([&] { return bodies("drive_files").back().contains("q"); }));
  const auto all = bodies("drive_files");
  // Stops one short of the end, since the last request is the one with the query. Whatever was
  // sent in between may not carry a "q", not even an empty one.
  for (std::size_t i = sent; i + 1 < all.size(); ++i) EXPECT_FALSE(all[i].contains("q")) << all[i].dump();
  EXPECT_EQ(all.back().value("q", ""), "báo giá");
}

TEST_F(ConnectUiTest, ConnectedFilesTravelEncodedAndASecondOpenDownloadsNothing) {
  const ConnectFile drive{"drive", "D1", "a b", "x y.pdf", std::nullopt, "2025-06-02T08:00:00Z"};
  for (int round = 0; round < 2; ++round) {
    // The first round's record is deleted, so the second round has to open the file itself to
    // pass.
    if (fs::exists(opener_->record())) fs::remove(opener_->record());
    // The outer optional tells whether the callback has come, the inner one holds the error: an
    // answer of nullopt means the file was opened without one.
    std::optional<std::optional<std::string>> answer;
    openConnectFile(scope(), drive, [&](std::optional<std::string> error) { answer = error; });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::nullopt);
    ASSERT_TRUE(waitFor([&] { return opener_->recorded().has_value(); }));
    EXPECT_NE(opener_->recorded()->find("cx_drive_D1_"), std::string::npos) << *opener_->recorded();
  }
  // Two rounds but one GET: the second open used the copy kept under the same local name. A Drive
  // file sends no query.
  EXPECT_EQ(fileRequests(), (std::vector<Json>{{{"path", "/api/v1/app/connect/file/drive/D1/a%20b"},
                                                {"query", Json::object()}}}));
  std::optional<FetchedFile> fetched;
  fetchConnectFile(scope(), {"gmail", "G1", "att1", "x y.pdf", "m1", ""}, [&](FetchedFile f) { fetched = f; });
  ASSERT_TRUE(waitFor([&] { return fetched.has_value(); }));
  EXPECT_TRUE(fetched->path.has_value()) << fetched->error;
  // The name went out encoded and is recorded decoded, so the space must come back unchanged.
  EXPECT_EQ(fileRequests().back(), (Json{{"path", "/api/v1/app/connect/file/gmail/G1/att1"},
                                         {"query", {{"message", "m1"}, {"name", "x y.pdf"}}}}));
}

TEST_F(ConnectUiTest, AFileDownloadedTwiceTakesTheNextFreeName) {
  // Declared before ScopedHome and so destroyed after it: the environment is given back before the
  // folder it points to is removed.
  qv::test::TempFolder desktop("qv-connect-home");
  fs::create_directories(desktop.path() / "config");
  fs::create_directories(desktop.path() / "home");
  // The empty config folder leaves no download folder set by the desktop, so files must land in
  // "Downloads" below this home.
  qv::test::ScopedHome home(desktop.path() / "home", desktop.path() / "config");
  // Both rounds save the same file. The first takes the plain name; the second finds it taken and
  // adds (1) before the extension instead of overwriting it.
  for (const char* name : {"report.pdf", "report (1).pdf"}) {
    std::optional<FileOutcome> outcome;
    downloadToDownloads(scope(), {"drive", "D1", "rep1", "report.pdf", std::nullopt, ""},
                        [&](FileOutcome got) { outcome = got; });
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->error, std::nullopt);
    EXPECT_EQ(outcome->message, std::optional<std::string>(std::string("Đã lưu vào Tải về: ") + name));
    EXPECT_TRUE(fs::exists(desktop.path() / "home" / "Downloads" / name)) << name;
  }
  // The second save was filled from the copy already fetched, not from the server.
  EXPECT_EQ(fileRequests().size(), 1u);
}

TEST_F(ConnectUiTest, AnAttachmentWithoutItsIdShowsTheImapNoticeAndAsksNothing) {
  auto* box = Gtk::make_managed<Gtk::Box>();
  // The builder returns a more general widget type, and this cast relies on it having made a
  // MailAttachmentChip. The attachment has a name and a size but no id, so there is nothing to ask
  // the server for.
  auto* chip = static_cast<MailAttachmentChip*>(buildMailAttachmentChip(Json{{"name", "hoá đơn.pdf"}, {"size", 2048}}, "G1", "m1"));
  box->pack_start(*chip, false, false);
  // The page is not opened here, so the test builds the message host itself; without it the notice
  // would have no place to show.
  host_ = Gtk::make_managed<ui::MessageBarHost>();
  host_->add(*box);
  show(*host_);
  settle();
  EXPECT_NE(findByText(host_, "2.0 KB"), nullptr);
  for (const char* action : {"open", "download", "save"}) {
    runMailAttachmentAction(*chip, action);
    EXPECT_TRUE(waitFor([&] {
      return findByText(host_, "Hộp thư IMAP: mở thư trên web để tải tệp đính kèm.") != nullptr;
    })) << action;
    // A refused action must not leave the chip busy, or the next one in the loop could not run.
    EXPECT_FALSE(chip->busy());
  }
  // Settled first, so a request sent late by one of the three actions would still be counted.
  settleLoads();
  EXPECT_TRUE(fileRequests().empty());
  EXPECT_TRUE(bodies("save_to_docs").empty());
}

TEST_F(ConnectUiTest, ADropIsTakenOnlyInMyDriveAndAtTheRootGoesWithoutParent) {
  qv::test::TempFolder files("qv-connect-upload");
  const fs::path picked = files.write("biên bản.txt", "nội dung");
  openPage();
  ASSERT_TRUE(waitFor([&] { return browser() != nullptr; }));
  // An empty list must return without starting, otherwise the browser would be uploading nothing.
  browser()->uploadPaths({});
  EXPECT_FALSE(browser()->uploading());
  // Outside "my" a drop is not taken.
  scope().set(driveViewProvider, std::string("starred"));
  settleLoads();
  // True here means only that the drop was delivered; whether the browser took it shows in
  // uploading() and in the requests.
  ASSERT_TRUE(qv::test::dropFilesOn(*plugins_, *browser(), {picked.string()}));
  settleLoads();
  EXPECT_FALSE(browser()->uploading());
  // Only multipart requests are recorded with "fields", so their absence means that nothing was
  // uploaded.
  for (const Json& request : fixture_.server.requests()) EXPECT_FALSE(request.contains("fields")) << request.dump();
  scope().set(driveViewProvider, std::string("my"));
  settleLoads();
  ASSERT_TRUE(qv::test::dropFilesOn(*plugins_, *browser(), {picked.string()}));
  ASSERT_TRUE(waitFor([&] {
    const Json all = fixture_.server.requests();
    return std::any_of(all.begin(), all.end(), [](const Json& r) { return r.contains("fields"); });
  }));
  // The request is recorded before its answer is handled, so the end of the upload is waited for
  // separately.
  ASSERT_TRUE(waitFor([&] { return !browser()->uploading(); }));
  Json fields = Json::object();
  std::size_t sent = 0;
  for (const Json& request : fixture_.server.requests()) {
    if (request.value("path", "") != kConnectPath || !request.contains("fields")) continue;
    // The form fields are recorded as a list of name and value pairs; as one object they can be
    // compared whole.
    for (const Json& f : request["fields"]) fields[f.value("name", "")] = f.value("value", "");
    for (const char* key : {"id", "tokenLoginApp"}) fields.erase(key);
    sent = request.value("files", Json::array()).size();
  }
  // The comparison is exact, so it also proves that no "parent" is sent at the root, not even an
  // empty one.
  EXPECT_EQ(fields, (Json{{"action", "drive_upload"}, {"account_id", "D1"}}));
  EXPECT_EQ(sent, 1u);
  EXPECT_TRUE(waitFor([&] { return findByText(host_, "Đã tải lên 1 file") != nullptr; }));
}

TEST_F(ConnectUiTest, DisconnectingAsksFirstAndSendsOnlyAfterNgat) {
  openPage();
  ASSERT_TRUE(waitFor([&] { return browser() != nullptr; }));
  const Json drive = {{"id", "D1"}, {"email", "kho.tailieu@gmail.com"}};
  // Refusing comes first, so the empty request list after it shows that the question alone sends
  // nothing.
  for (const bool confirm : {false, true}) {
    std::optional<bool> done;
    disconnectAccount(*browser(), scope(), "drive", drive, [&](bool removed) { done = removed; });
    Gtk::Window* question = nullptr;
    ASSERT_TRUE(waitFor([&] {
      // The question is a window of its own, outside host_, so it is found among the top-level
      // windows by its title text.
      for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
        if (top->get_visible() && findByText(top, "Ngắt Google Drive?")) question = top;
      }
      return question != nullptr;
    }));
    EXPECT_NE(findByText(question, "Gỡ kho.tailieu@gmail.com khỏi hệ thống. File trên Google Drive vẫn còn nguyên."),
              nullptr);
    Gtk::Widget* button = findByText(question, confirm ? "Ngắt" : "Thôi");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(qv::test::click(*button));
    ASSERT_TRUE(waitFor([&] { return done.has_value(); }));
    // The callback comes in both cases and tells them apart: false after the refusal, true once
    // the account was removed.
    EXPECT_EQ(*done, confirm);
    // Requests add up over both rounds: none after the first, exactly one after the second.
    EXPECT_EQ(bodies("disconnect").size(), confirm ? 1u : 0u);
  }
  EXPECT_EQ(bodies("disconnect").front(), (Json{{"kind", "drive"}, {"account_id", "D1"}}));
}

TEST_F(ConnectUiTest, OpeningAConnectedAccountFromElsewhereChoosesItsFirstAccountOrNone) {
  const Json bootstrap = Json::parse(R"({"drive_accounts": [{"id": 5}], "mail_accounts": []})");
  scope().set(chat::currentSectionProvider, core::NavSection::chats);
  // No mailbox is connected, so the page opens without a selection instead of falling back to the
  // Drive account of another kind.
  openConnectedAccount(scope(), "gmail", bootstrap, std::nullopt);
  EXPECT_EQ(scope().read(chat::currentSectionProvider), core::NavSection::documents);
  EXPECT_EQ(scope().read(documentsSectionProvider), core::DocView::connect);
  EXPECT_EQ(scope().read(selectedConnectionProvider), std::nullopt);
  openConnectedAccount(scope(), "drive", bootstrap, std::nullopt);
  // With no id given, the first account of the asked kind is taken, its number 5 turned into text.
  EXPECT_EQ(scope().read(selectedConnectionProvider), std::optional<Connection>(Connection{"drive", "5"}));
  // A given id is taken as it is, even though this answer lists no mailbox G7; replacing a stale
  // selection is left to the page.
  openConnectedAccount(scope(), "gmail", bootstrap, std::string("G7"));
  EXPECT_EQ(scope().read(selectedConnectionProvider), std::optional<Connection>(Connection{"gmail", "G7"}));
}

TEST_F(ConnectUiTest, TheAnswerIsKeptAsTheConnectModulesAccessAndARefusalHidesTheConnections) {
  openPage(800);
  ASSERT_TRUE(waitFor([&] { return named("documents-chip-connect") != nullptr; }));
  // Read before the refusal, so the empty value at the end is known to have replaced a real
  // answer.
  const std::optional<std::string> kept = storedSetting("cache.access.connect");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(Json::parse(*kept).value("drive_accounts", Json::array()).size(), 1u);

  fixture_.server.script(Json::array({{{"path", kConnectPath}, {"action", "bootstrap"}, {"status", 403},
                                       {"body", {{"status", "error"}, {"message", "Từ chối"}}}}}));
  // The page is already open and reads the refusal only when asked to load again.
  bumpDocumentsRefresh(scope());
  ASSERT_TRUE(waitFor([&] { return findByText(host_, "Chưa dùng được Google Drive / Gmail") != nullptr; }));
  EXPECT_EQ(named("documents-chip-connect"), nullptr);
  // The kept answer is overwritten with empty text, which differs from nullopt, the sign that
  // nothing was stored. The old accounts therefore cannot come back from the cache.
  EXPECT_EQ(storedSetting("cache.access.connect"), std::optional<std::string>(""));
}

// Nothing connected: the Google invitation, pictured (no demo account shows it).
TEST_F(ConnectUiTest, NothingConnectedShowsTheGoogleCardWhoseCardsAskForTheirLink) {
  // The right to connect is there but no account is, and this pair is what brings up the card.
  answerBootstrap(Json{{"can", true}});
  openPage();
  ASSERT_TRUE(waitFor([&] { return named("google-connect-card") != nullptr; }));
  EXPECT_NE(findByText(host_, "Kết nối Google Drive & Gmail"), nullptr);
  screenshot("connect-card-light");
  // Narrower, the cards stack, each keeping its width; in both themes.
  for (const ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    // The theme holds for the whole application, so it is set back to light after the loop;
    // otherwise later windows and pictures would be dark.
    ui::installAppTheme(theme);
    for (const int width : {1320, 900, 600}) {
      sizeTo(width, 840);
      // The new width has to be laid out before the picture is taken.
      settleLoads();
      screenshot("connect-card-" + std::to_string(width) + (theme == ui::Brightness::dark ? "-dark" : "-light"));
    }
  }
  ui::installAppTheme(ui::Brightness::light);
  // Back to the full width, so the click meets the layout the test began with.
  sizeTo(1320, 840);
  ASSERT_NE(named("connect-card-drive"), nullptr);
  ASSERT_TRUE(qv::test::click(*named("connect-card-drive")));
  ASSERT_TRUE(waitFor([&] { return !bodies("connect_link").empty(); }));
  // The card asks for its own kind only; the message that follows says what to do in the browser.
  EXPECT_EQ(bodies("connect_link").front(), (Json{{"kind", "drive"}}));
  EXPECT_TRUE(waitFor([&] {
    return findByText(host_, "Đăng nhập Google trong trình duyệt, xong quay lại Quorvel — danh sách tự làm mới.") !=
           nullptr;
  }));
}

}  // namespace
}  // namespace qv::documents

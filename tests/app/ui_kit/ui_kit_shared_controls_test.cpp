// The copyable path text with the display's real clipboard and message bar, and avatars
// that draw a picture fetched over real HTTP from the scripted server (or stay initials).
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/label.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/core/core_diagnostic_log.h"
#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_network_picture.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/server/test_server.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

namespace fs = std::filesystem;

// Shows path texts and avatars in a small window and checks what they copy, draw and fetch. The
// path tests click the text, wait for the message in the surrounding host and read the clipboard
// back. The avatar tests add a local server over a temporary folder with one picture in it.
// Messages and fetches arrive later, through the main loop, so tests wait for a condition before
// they look at the result.
class SharedControlsTest : public test::UiTest {
 protected:
  // The width of 260 matters: the long path below does not fit on one line of it, so it is cut in
  // one test and wrapped in another.
  SharedControlsTest() : test::UiTest(260, 200) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
};

TEST_F(SharedControlsTest, AClickCopiesTheWholeValueAndSaysSo) {
  const std::string value = "/home/someone/.local/share/quorvel/accounts/a-very-long-folder-name/chat.db";
  auto* host = Gtk::make_managed<MessageBarHost>();
  auto* code = Gtk::make_managed<SettingsPathText>(value, true);
  // Keeps the text at its own height at the top, where the default alignment would stretch it over
  // the host.
  code->set_valign(Gtk::ALIGN_START);
  host->add(*code);
  show(*host);
  // Found by the full value even when it is drawn cut: ellipsizing changes the label's layout and
  // leaves its text whole.
  auto* shown = dynamic_cast<Gtk::Label*>(test::findByText(host, value));
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->get_layout()->is_ellipsized());  // wider than its space: shown cut

  ASSERT_TRUE(test::click(*code));
  ASSERT_TRUE(test::waitUntil([&] { return test::findByText(host, "Đã sao chép.") != nullptr; }));
  // Compared with the full path, so copying only the visible, shortened text would fail.
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), value);
}

// A path that wraps shows whole on as many lines as it needs, and still copies whole.
TEST_F(SharedControlsTest, AWrappingPathShowsWholeOnSeveralLines) {
  const std::string value = "/home/someone/.local/share/quorvel/accounts/a-very-long-folder-name/chat.db";
  auto* host = Gtk::make_managed<MessageBarHost>();
  // The third argument turns wrapping on; the rest is as in the test above.
  auto* code = Gtk::make_managed<SettingsPathText>(value, true, true);
  code->set_valign(Gtk::ALIGN_START);
  host->add(*code);
  show(*host);
  auto* shown = dynamic_cast<Gtk::Label*>(test::findByText(host, value));
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->get_layout()->is_ellipsized());
  EXPECT_GT(shown->get_layout()->get_line_count(), 1);
  // The path has to break within the window's width and not push the widget wider.
  EXPECT_LE(code->get_allocated_width(), 260);

  ASSERT_TRUE(test::click(*code));
  ASSERT_TRUE(test::waitUntil([&] { return test::findByText(host, "Đã sao chép.") != nullptr; }));
  EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), value);
}

TEST_F(SharedControlsTest, AValueThatIsNotCopyableIsPlainText) {
  auto* host = Gtk::make_managed<MessageBarHost>();
  auto* code = Gtk::make_managed<SettingsPathText>("ABC-123", false);
  host->add(*code);
  show(*host);
  // Without copying there is nothing to press, so no button may be announced to assistive tools,
  // while the text itself is still there.
  EXPECT_EQ(test::findByRole(host, ATK_ROLE_PUSH_BUTTON), nullptr);
  EXPECT_NE(test::findByText(host, "ABC-123"), nullptr);
}

// A scripted server whose files folder holds one picture.
class NetworkAvatarTest : public SharedControlsTest {
 protected:
  // The folder and the picture are written before the server starts on them.
  NetworkAvatarTest() {
    fs::create_directories(fixtures_.path() / "files");
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 120, 120);
    gdk_pixbuf_fill(pixbuf, 0xD5573AFF);
    EXPECT_TRUE(gdk_pixbuf_save(pixbuf, (fixtures_.path() / "files" / "face.png").c_str(), "png", nullptr, nullptr));
    // A plain C object without a smart pointer, so the reference from gdk_pixbuf_new is given back
    // by hand.
    g_object_unref(pixbuf);
    test::TestServer::Options options;
    options.fixtures = fixtures_.path().string();
    server_.emplace(options);
  }
  // Declared before server_, so the server is destroyed first, while the folder it serves still
  // exists.
  test::TempFolder fixtures_{"qv-avatar"};
  // Optional because its options need the folder's path; the constructor body fills it in once the
  // picture is there.
  std::optional<test::TestServer> server_;
};

TEST_F(NetworkAvatarTest, AnAddressWithoutALocalFileDrawsTheFetchedPicture) {
  auto* avatar = Gtk::make_managed<UserAvatar>("Lan Anh", std::nullopt, server_->url("files/face.png"), 40);
  show(*avatar);
  ASSERT_TRUE(test::waitUntil([&] { return avatar->showsPicture(); }));
  // A second avatar of the same address is served from the cache.
  auto* again = Gtk::make_managed<UserAvatar>("Lan Anh", std::nullopt, server_->url("files/face.png"), 40);
  window().remove();
  show(*again);
  ASSERT_TRUE(test::waitUntil([&] { return again->showsPicture(); }));
  // One request for two avatars: the second picture came without asking the server again.
  EXPECT_EQ(server_->requests().size(), 1u);
}

TEST_F(NetworkAvatarTest, AFailedFetchKeepsTheInitials) {
  const std::string missing = server_->url("files/none.png");
  auto* avatar = Gtk::make_managed<UserAvatar>("Lan Anh", std::nullopt, missing, 40);
  show(*avatar);
  // Loads of one address share their answer, the avatar's first.
  std::optional<bool> answered;
  // The optional tells "no answer yet" from "answered without a picture", which arrives as an
  // empty image.
  loadNetworkPicture(missing, [&](const ImageCache::Image& image) { answered = static_cast<bool>(image); });
  ASSERT_TRUE(test::waitUntil([&] { return answered.has_value(); }));
  EXPECT_FALSE(*answered);
  // This would also hold before the fetch had ended. It means something here because the avatar
  // asked first and so has its answer by now.
  EXPECT_FALSE(avatar->showsPicture());
  std::optional<bool> refused;
  // An address that is not fetched over HTTP still gets its callback, with an empty image.
  loadNetworkPicture("file:///etc/hostname", [&](const ImageCache::Image& image) { refused = static_cast<bool>(image); });
  ASSERT_TRUE(test::waitUntil([&] { return refused.has_value(); }));
  EXPECT_FALSE(*refused);
}

// A picture longer than the limit is refused before it is all read, and the refusal is logged.
TEST_F(NetworkAvatarTest, APictureOverTheLimitIsRefusedWithALogLine) {
  // One byte over the limit, the smallest size that must be refused. The unnamed stream closes at
  // the end of this statement, so the file is complete before it is requested.
  std::ofstream(fixtures_.path() / "files" / "huge.png", std::ios::binary)
      << std::string(static_cast<std::size_t>(kMaxNetworkPictureBytes) + 1, 'p');
  // The log is shared by the whole process and may already hold records, so the test counts from
  // here.
  const std::size_t logged = core::DiagnosticLog::instance().earlyBuffer().size();
  std::optional<bool> answered;
  loadNetworkPicture(server_->url("files/huge.png"), [&](const ImageCache::Image& image) { answered = static_cast<bool>(image); });
  ASSERT_TRUE(test::waitUntil([&] { return answered.has_value(); }));
  EXPECT_FALSE(*answered);
  const auto& records = core::DiagnosticLog::instance().earlyBuffer();
  // An assertion that stops the test, since back() below needs at least one record. The log is
  // read right after the answer, so the refusal must be logged by the time the callback has run.
  ASSERT_EQ(records.size(), logged + 1);
  EXPECT_EQ(records.back().tag, "picture");
  EXPECT_NE(records.back().error.find("files/huge.png"), std::string::npos) << records.back().error;
}

}  // namespace
}  // namespace qv::ui

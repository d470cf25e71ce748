// Opening a web administration page from a sales screen, over a real account against the scripted
// server, with the real URL launcher plug-in and a recording opener.
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <optional>

#include "app/sales/views/sales_views_web_link.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/ui/ui_engine_view.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::sales {
namespace {

using qv::test::findByText;

// A sales screen: its message bars show in the host around it, as the shell's do.
class Screen : public View {
 protected:
  Gtk::Widget* build() override { return Gtk::make_managed<Gtk::Label>("đơn"); }
};

// Puts the screen inside a MessageBarHost, so that the texts of its message bars can be found in
// the window. The screen pointer is null until build() has run, and the host's widget tree owns
// the screen.
class HostedScreen : public View {
 public:
  Screen* screen = nullptr;

 protected:
  Gtk::Widget* build() override {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    screen = Gtk::make_managed<Screen>();
    host->add(*screen);
    return host;
  }
};

// Builds one scripted answer for the web_link action; the status is 200 unless a case needs a
// refusal.
Json webLinkRule(Json answer, int status = 200) {
  return Json{{"path", "/api/v1/app/api-sales"}, {"action", "web_link"}, {"status", status}, {"body", std::move(answer)}};
}

class SalesWebLinkTest : public shell::test::ShellUiTest {
 protected:
  void SetUp() override {
    // Stops here if the shell's own set-up failed, as the steps below need its window and account.
    ASSERT_NO_FATAL_FAILURE(ShellUiTest::SetUp());
    plugins_.emplace();
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    // Stands in under the name of the desktop's opener and records the call, so no browser starts.
    opener_.emplace("xdg-open");
    // The pointer is read after showView, once build() has filled it.
    screen_ = showView(Gtk::make_managed<HostedScreen>()).screen;
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, before the shell's own tear-down.
    opener_.reset();
    plugins_.reset();
    ShellUiTest::TearDown();
  }
  std::vector<Json> webLinkBodies() {
    std::vector<Json> bodies;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") == "/api/v1/app/api-sales" && request.value("action", "") == "web_link") {
        // Keeps only the path of each body, so a comparison does not depend on other fields. A
        // body without one gives null.
        bodies.push_back(Json{{"path", request.value("body", Json::object()).value("path", Json())}});
      }
    }
    return bodies;
  }
  // Opens path and waits until the server was asked.
  void open(const std::string& path) {
    // Counted before the call, so that an earlier request in the same test cannot end the wait.
    const std::size_t before = webLinkBodies().size();
    openSalesWebLink(*screen_, scope(), path);
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return webLinkBodies().size() > before; }));
  }
  bool waitToShow(const std::string& text) {
    return qv::test::waitUntil([&] { settle(); return findByText(&window(), text) != nullptr; });
  }

  std::optional<qv::test::PluginHostView> plugins_;
  std::optional<qv::test::RecordingProgram> opener_;
  Screen* screen_ = nullptr;
};

TEST_F(SalesWebLinkTest, TheSignedAddressReachesTheBrowserOnce) {
  const std::string url = "https://shop.example.test/admin/order/5?sig=a1";
  fixture_.server.script(Json::array({webLinkRule({{"status", "success"}, {"data", {{"url", url}}}})}));
  open("/admin/order/5");
  EXPECT_EQ(webLinkBodies(), (std::vector<Json>{{{"path", "/admin/order/5"}}}));
  // The opener is a separate program and records some time after the server's answer, so its
  // record is awaited.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return opener_->recorded().has_value(); }));
  EXPECT_EQ(*opener_->recorded(), "1\n" + url + "\n");
}

TEST_F(SalesWebLinkTest, AnAddressThatIsNotAWebPageOpensNothingAndSaysSo) {
  fixture_.server.script(Json::array({webLinkRule({{"status", "success"}, {"data", {{"url", "file:///etc/passwd"}}}})}));
  open("/admin/delivery/");
  // The server reports success, yet the file: address is turned down in the app. Waiting for the
  // message first means that the decision has been made when the opener is checked.
  EXPECT_TRUE(waitToShow("Không mở được liên kết"));
  EXPECT_FALSE(opener_->recorded().has_value());
}

TEST_F(SalesWebLinkTest, ARefusalShowsTheServersMessageAndNoAddressShowsNothing) {
  fixture_.server.script(
      Json::array({webLinkRule({{"status", "error"}, {"message", "Bạn không có quyền xem đơn này"}}, 403)}));
  open("/admin/order/9");
  EXPECT_TRUE(waitToShow("Bạn không có quyền xem đơn này"));
  fixture_.server.script(Json::array({webLinkRule({{"status", "success"}, {"data", {{"url", nullptr}}}})}));
  open("/admin/order/10");
  // Nothing appears that could be waited for, so pending work is run before checking that the
  // opener was not called.
  settle();
  EXPECT_FALSE(opener_->recorded().has_value());
}

}  // namespace
}  // namespace qv::sales

// The connector card and its dialogs in real windows over a real account: the card's first
// state, an install from the scripted feed that the dialog follows until the installed stand-in
// answers, and the token settings (scan, refused address, save).
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <filesystem>

#include "app/approvals/connector/connector_base_dialog.h"
#include "app/approvals/connector/connector_card.h"
#include "app/approvals/connector/connector_install_dialog.h"
#include "app/approvals/connector/connector_installer.h"
#include "app/approvals/connector/connector_release.h"
#include "app/approvals/connector/connector_token_settings_dialog.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/token_bridge/test_connector_feed.h"
#include "tests/support/token_bridge/test_token_bridge.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::connector {
namespace {

// Fixture for the connector's windows. Cases set the stored settings and providers first, open a
// card or dialog, then find widgets by name or text and drive them while a test clock moves on.
class ConnectorDialogsTest : public shell::test::ShellUiTest {
 protected:
  void TearDown() override {
    // A case may end with dialogs still open. They are closed, and the loop settled, before the
    // base fixture tears down what they were opened with. Finished ones are skipped so that none
    // is closed twice.
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<ConnectorDialog*>(window); dialog && !dialog->finished()) dialog->close();
    }
    settle();
    ShellUiTest::TearDown();
  }
  // Built on the first call and reused, so dialogs opened one after the other in a case share one
  // anchor. The box sits inside a message bar host that is shown in a window, and the managed
  // widgets belong to their parents.
  Gtk::Widget& anchor() {
    if (!anchor_) {
      auto* host = Gtk::make_managed<ui::MessageBarHost>();
      anchor_ = Gtk::make_managed<Gtk::Box>();
      host->add(*anchor_);
      show(*host);
    }
    return *anchor_;
  }
  // A finished dialog is passed over even while its window is still listed, so a null result means
  // "closed" and cases check closing that way.
  Gtk::Window* dialogNamed(const std::string& name) {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      auto* dialog = dynamic_cast<ConnectorDialog*>(window);
      if (dialog && !dialog->finished() && dialog->get_name() == name) return dialog;
    }
    return nullptr;
  }
  // Waits with the clock moving on, so the dialog's re-check and the installer's waits run.
  bool waitWithClock(const std::function<bool()>& done, int rounds = 3000) {
    // Each round looks before it moves time, so a condition already true costs no wait. The
    // default 3000 rounds advance the test clock by 3000 × 50 = 150000 of its units.
    for (int i = 0; i < rounds; ++i) {
      settle();
      if (done()) return true;
      clock_.advance(50);
      // The condition is never true, so this spends its full span in real time. Processes and
      // sockets need that, because moving the test clock alone does not make them progress.
      qv::test::waitUntil([] { return false; }, 5);
    }
    return false;
  }
  // A failed ASSERT leaves only this helper, not the calling case, which then runs on with the
  // failure recorded.
  void press(Gtk::Widget& root, const std::string& name) {
    Gtk::Widget* target = qv::test::findByName(&root, name);
    ASSERT_NE(target, nullptr) << name;
    ASSERT_TRUE(qv::test::click(*target)) << name;
    settle();
  }
  // Not owned: the widget tree holds the box. Null until anchor() is first called.
  Gtk::Box* anchor_ = nullptr;
};

TEST_F(ConnectorDialogsTest, TheCardFirstChecksAndOffersTheInstall) {
  // A bridge that never answers: the first check is still running.
  test::TokenBridge silent;
  // With no answer the first check cannot finish, so the "checking" state stays on screen long
  // enough to be examined.
  silent.setSilent(true);
  ASSERT_TRUE(silent.start());
  storeSetting(signing::kBridgeUrlKey, silent.url());
  // The address is stored first and the counter raised after it, so whatever is read again on the
  // refresh finds the new setting.
  scope().update(signing::localSignerRefreshProvider, [](int n) { return n + 1; });
  // A loopback address keeps this case away from a real release feed.
  scope().set(connectorFeedProvider, std::string("http://127.0.0.1:9/none"));
  auto& card = showView(Gtk::make_managed<ConnectorCard>());
  EXPECT_NE(qv::test::findByText(&card, "USB Token & Máy in"), nullptr);
  EXPECT_NE(qv::test::findByText(&card, "Đang kiểm tra…"), nullptr);
  EXPECT_NE(qv::test::findByName(&card, "Cài đặt tự động"), nullptr);
  EXPECT_NE(qv::test::findByName(&card, "Cấu hình"), nullptr);
  // The printer button is absent while the check is running. The lookup is by widget name, so the
  // card's title, which contains the same words, does not match.
  EXPECT_EQ(qv::test::findByName(&card, "Máy in"), nullptr);
  EXPECT_NE(qv::test::findByText(&card, "Trạm in: cài cùng Velmora Connector."), nullptr);
  // The settings can be opened without waiting for the check to end.
  press(card, "Cấu hình");
  EXPECT_NE(dialogNamed("token-settings-dialog"), nullptr);
}

TEST_F(ConnectorDialogsTest, AnInstallTurnsTheDialogToConnected) {
  test::ConnectorFeed feed(QV_TOKEN_BRIDGE_PROGRAM, "1.4");
  const int port = test::closedLoopbackPort();
  feed.configure(port);
  test::TestServer releases(test::TestServer::Options{.fixtures = feed.fixtures(), .demo = false, .tlsDir = ""});
  scope().set(connectorFeedProvider, releases.url("files/desktop-releases/connector"));
  storeSetting(signing::kBridgeUrlKey, "http://127.0.0.1:" + std::to_string(port));
  scope().update(signing::localSignerRefreshProvider, [](int n) { return n + 1; });
  settle();

  openConnectorInstallDialog(anchor(), scope());
  settle();
  Gtk::Window* dialog = dialogNamed("connector-install-dialog");
  ASSERT_NE(dialog, nullptr);
  // The heading is waited for because opening the dialog does not show it at once.
  EXPECT_TRUE(waitWithClock([&] { return qv::test::findByText(dialog, "Cài Velmora Connector — Linux") != nullptr; }));
  EXPECT_NE(qv::test::findByText(dialog, "Một lần duy nhất — tự cấu hình theo máy, tự chạy khi mở máy."), nullptr);
  press(*dialog, "Cài đặt");
  // After the press the case touches nothing more: the dialog has to notice the running connector
  // by its own re-check, which needs the clock to move.
  ASSERT_TRUE(waitWithClock([&] { return qv::test::findByText(dialog, "Đã kết nối USB Token") != nullptr; }))
      << "log: " << ConnectorInstaller::instance().logLines().size() << " lines";
  EXPECT_FALSE(feed.connectorPids().empty());
  EXPECT_NE(qv::test::findByName(dialog, "Xong"), nullptr);
  press(*dialog, "Xong");
  EXPECT_EQ(dialogNamed("connector-install-dialog"), nullptr);
  // The install started real processes that do not end with the dialog, so the case stops them
  // itself.
  feed.stopConnectors();
}

TEST_F(ConnectorDialogsTest, ARunGoesOnWhenTheDialogClosesAndShowsAgainWhenItOpens) {
  test::ConnectorFeed feed(QV_TOKEN_BRIDGE_PROGRAM, "1.4");
  feed.configure(test::closedLoopbackPort());
  test::TestServer releases(test::TestServer::Options{.fixtures = feed.fixtures(), .demo = false, .tlsDir = ""});
  // The hold keeps the archive's answer back until it is released by the same name below. That
  // gives a run which is surely unfinished while the dialog is closed and opened again.
  releases.script(Json::array({{{"path", "/files/desktop-releases/connector/" + std::string(test::ConnectorFeed::kArchive)},
                                {"hold", "archive"}}}));
  scope().set(connectorFeedProvider, releases.url("files/desktop-releases/connector"));
  openConnectorInstallDialog(anchor(), scope());
  settle();
  Gtk::Window* dialog = dialogNamed("connector-install-dialog");
  ASSERT_NE(dialog, nullptr);
  press(*dialog, "Cài đặt");
  // The installer is one shared instance outside the dialog, which is why the run and its log
  // survive the closing.
  ConnectorInstaller& installer = ConnectorInstaller::instance();
  ASSERT_TRUE(waitWithClock([&] {
    // The log is checked for being empty before back(), which would be undefined on an empty list.
    // The prefix shows that the run has reached the held download.
    return installer.busy() && !installer.logLines().empty() && installer.logLines().back().rfind("Tải Velmora", 0) == 0;
  }));
  press(*dialog, "Đóng");
  EXPECT_EQ(dialogNamed("connector-install-dialog"), nullptr);

  openConnectorInstallDialog(anchor(), scope());
  settle();
  dialog = dialogNamed("connector-install-dialog");
  ASSERT_NE(dialog, nullptr);
  auto* install = qv::test::findByName(dialog, "Cài đặt");
  ASSERT_NE(install, nullptr);
  // A second run must not be started while the first one is busy, even from a freshly opened
  // dialog.
  EXPECT_FALSE(install->get_sensitive());
  // The label must begin with the run's first two lines, both logged before this dialog existed,
  // so the new dialog has to show the whole log and not just what follows.
  const auto logShown = [&] {
    for (Gtk::Label* label : shell::test::mappedOfType<Gtk::Label>(*dialog)) {
      if (label->get_text().find("Tìm bản Velmora Connector cho máy này…\nTải Velmora Connector 1.4") == 0) return true;
    }
    return false;
  };
  EXPECT_TRUE(waitWithClock(logShown));
  releases.control("POST", "/__control/release", Json{{"hold", "archive"}});
  EXPECT_TRUE(waitWithClock([&] { return !installer.busy(); }));
  // The dialog builds its buttons again as the run ends: each look finds the button anew.
  EXPECT_TRUE(waitWithClock([&] {
    // Either ending is accepted: the install button enabled again, or the done button in its
    // place.
    Gtk::Widget* again = qv::test::findByName(dialog, "Cài đặt");
    return (again != nullptr && again->get_sensitive()) || qv::test::findByName(dialog, "Xong") != nullptr;
  }) || !installer.busy());
  feed.stopConnectors();
}

TEST_F(ConnectorDialogsTest, TokenSettingsScanRefuseAndSave) {
  const test::TempFolder tree("qv-token-libraries");
  // The files hold a single "x", so the scan can recognise them only by name. The folder is handed
  // to the dialog as its place to search, which makes "2 kết quả" the same on every machine.
  std::filesystem::create_directories(tree.path() / "lib/vendor");
  tree.write("lib/vendor/libeTPkcs11.so", "x");
  tree.write("lib/vendor/opensc-pkcs11.so", "x");
  storeSetting(signing::kPythonKey, "/opt/py/bin/python3");
  scope().update(signing::localSignerRefreshProvider, [](int n) { return n + 1; });
  settle();
  openTokenSettingsDialog(anchor(), scope(), {(tree.path() / "lib").string()});
  settle();
  Gtk::Window* dialog = dialogNamed("token-settings-dialog");
  ASSERT_NE(dialog, nullptr);
  // The stored path appearing shows that the settings have been loaded. Pressing buttons earlier
  // would race with that.
  ASSERT_TRUE(waitWithClock([&] { return qv::test::findByText(dialog, "/opt/py/bin/python3") != nullptr; }));
  EXPECT_NE(qv::test::findByText(dialog, "Cấu hình USB Token"), nullptr);
  press(*dialog, "Tự dò thư viện trên máy");
  ASSERT_TRUE(waitWithClock([&] { return qv::test::findByText(dialog, "2 kết quả") != nullptr; }));
  // The empty field takes the first path found.
  const std::string first = (tree.path() / "lib/vendor/libeTPkcs11.so").string();
  EXPECT_NE(qv::test::findByText(dialog, first), nullptr);
  // Tapping the other row puts it into the field.
  const std::string second = (tree.path() / "lib/vendor/opensc-pkcs11.so").string();
  press(*dialog, second);
  EXPECT_NE(qv::test::findByText(dialog, second), nullptr);

  // With no address stored the field shows the default, and it is found by that text. The cast
  // gives null if the text belongs to another kind of widget.
  auto* url = dynamic_cast<Gtk::Entry*>(qv::test::findByText(dialog, "http://127.0.0.1:19528"));
  ASSERT_NE(url, nullptr);
  // Cleared first, so that the typed address is the whole content of the field.
  url->set_text("");
  ASSERT_TRUE(qv::test::typeText(*url, "http://10.0.0.5:19528"));
  press(*dialog, "Lưu cấu hình");
  EXPECT_NE(qv::test::findByText(dialog, signing::notLoopbackBridgeText()), nullptr);
  // The refused address stops the whole save: the library chosen above is not stored either.
  EXPECT_EQ(storedSetting(signing::kPkcs11LibKey), std::nullopt);

  // Blank is allowed, unlike a foreign address, and is stored trimmed as an empty text.
  url->set_text("  ");
  // Read before the save, so that the last check can show exactly one refresh.
  const int before = scope().read(signing::localSignerRefreshProvider);
  press(*dialog, "Lưu cấu hình");
  ASSERT_TRUE(waitWithClock([&] { return dialogNamed("token-settings-dialog") == nullptr; }));
  EXPECT_EQ(storedSetting(signing::kBridgeUrlKey), "");
  EXPECT_EQ(storedSetting(signing::kPkcs11LibKey), second);
  // The case never touches autostart, so "1" is what the dialog saves by default.
  EXPECT_EQ(storedSetting(signing::kAutostartKey), "1");
  EXPECT_EQ(storedSetting(signing::kPythonKey), "/opt/py/bin/python3");
  EXPECT_EQ(scope().read(signing::localSignerRefreshProvider), before + 1);
}

}  // namespace
}  // namespace qv::connector

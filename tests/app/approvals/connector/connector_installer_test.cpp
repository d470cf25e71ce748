// The connector's client and installer against real things: the scripted server as the release
// feed, the token bridge stand-in as the installed connector, tar, and a home folder of the
// test's own. Every connector a case starts is stopped by its process id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/approvals/connector/connector_client.h"
#include "app/approvals/connector/connector_install.h"
#include "app/approvals/connector/connector_installer.h"
#include "app/approvals/connector/connector_release.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/token_bridge/test_connector_feed.h"
#include "tests/support/token_bridge/test_token_bridge.h"

namespace qv::connector {
namespace {

using test::ConnectorFeed;
using test::TestServer;

// Upper limit for one whole install, which downloads, unpacks and starts a real process.
constexpr int kGuardSeconds = 90;

std::string feedFolder(const TestServer& server) { return server.url("files/desktop-releases/connector"); }

// The outer optional tells whether the callback has come and the inner one carries its result:
// nullopt for success, otherwise the text shown to the user. Awaiting the outer one keeps a
// success from looking like "not finished yet".
std::optional<std::string> install(const std::string& feed) {
  std::optional<std::optional<std::string>> result;
  ConnectorInstaller::instance().install(feed, [&](std::optional<std::string> text) { result = std::move(text); });
  return test::awaitSlot(result, nullptr, kGuardSeconds);
}

std::string logText() {
  std::string text;
  for (const std::string& line : ConnectorInstaller::instance().logLines()) text += line + "\n";
  return text;
}

// Compares whole lines. Lines with a changing tail, such as the platform or an error, are counted
// by their start with the helper below.
bool logHas(const std::string& line) {
  for (const std::string& shown : ConnectorInstaller::instance().logLines()) {
    if (shown == line) return true;
  }
  return false;
}

int logLinesStartingWith(const std::string& start) {
  int n = 0;
  // rfind from position 0 matches only at the start, and each comparison adds 0 or 1.
  for (const std::string& shown : ConnectorInstaller::instance().logLines()) n += shown.rfind(start, 0) == 0;
  return n;
}

// No answer and an unusable answer both come back as nullopt. The outer optional again only marks
// that the callback has run.
std::optional<Json> ask(const std::string& path, std::map<std::string, std::string> headers = {}) {
  std::optional<std::optional<Json>> answer;
  connectorRequest(path, std::move(headers), [&](std::optional<Json> got) { answer = std::move(got); });
  return test::awaitSlot(answer);
}

std::optional<ConnectorState> stateNow() {
  std::optional<std::optional<ConnectorState>> state;
  readConnectorState([&](std::optional<ConnectorState> got) { state = std::move(got); });
  return test::awaitSlot(state);
}

// Each case gets its own feed and its own server for the feed's files. The optionals let both be
// built in SetUp and taken down in a chosen order.
class ConnectorInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    feed_.emplace(QV_TOKEN_BRIDGE_PROGRAM, "1.4");
    port_ = test::closedLoopbackPort();
    // The values are picked for the state check: two printer names make a count of 2, and the
    // fractional 7.9 must be read as 7.
    feed_->configure(port_, "t", {{"enabled", true}, {"ready", true}, {"printers", {"a", "b"}}, {"printed", 7.9}});
    // The feed comes first because the server is given its fixtures folder.
    server_.emplace(TestServer::Options{.fixtures = feed_->fixtures(), .demo = false, .tlsDir = ""});
  }
  void TearDown() override {
    // The reverse of the set-up: the server goes before the feed whose files it serves.
    server_.reset();
    feed_.reset();
  }
  std::optional<ConnectorFeed> feed_;
  std::optional<TestServer> server_;
  int port_ = 0;
};

TEST_F(ConnectorInstallTest, InstallsTheReleaseWhichThenAnswersOnItsConfiguredPort) {
  EXPECT_EQ(install(feedFolder(*server_)), std::nullopt) << logText();
  EXPECT_TRUE(std::filesystem::is_regular_file(feed_->installedExecutable()));
  EXPECT_TRUE(logHas("Tìm bản Velmora Connector cho máy này…"));
  EXPECT_EQ(logLinesStartingWith("Tải Velmora Connector 1.4 (linux-"), 1) << logText();
  EXPECT_TRUE(logHas("Đang tải… 0%") || logHas("Đang tải… 100%")) << logText();
  EXPECT_TRUE(logHas("Đang tải… 100%")) << logText();
  EXPECT_TRUE(logHas("Đã kiểm tra gói (sha256). Dừng bản đang chạy…"));
  EXPECT_TRUE(logHas("autostart on")) << logText();
  EXPECT_TRUE(logHas("Xong! Velmora Connector đang chạy — ký số và trạm in dùng chung cổng 127.0.0.1:19528."));
  EXPECT_FALSE(ConnectorInstaller::instance().busy());
  // The log line could be printed without effect, so the file in the configuration folder is
  // checked as well.
  std::ifstream autostart(feed_->configFolder() / "autostart");
  std::string on;
  autostart >> on;
  EXPECT_EQ(on, "on");
  ASSERT_FALSE(feed_->connectorPids().empty());

  // The client reads it through the configuration: port, key, print station.
  const auto state = stateNow();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->running);
  EXPECT_EQ(state->version, "1.4");
  EXPECT_EQ(state->printerCount, 2);
  EXPECT_EQ(state->printedCount, 7);
  EXPECT_TRUE(state->printReady);
  // A wrong key gets no state answer.
  EXPECT_EQ(ask("/connector/state", {{"X-Connector-Key", "other"}}), std::nullopt);

  // The same version again is only restarted, not downloaded.
  const std::vector<int> before = feed_->connectorPids();
  // This is the server's own reset through the arrow, not the optional's, so the server lives on.
  // The request check below is meant for the second install alone.
  server_->reset();
  // "1.4.0" has to count as equal to the installed "1.4". The checksum "0000" matches no archive,
  // so a download would end in an error instead of success.
  feed_->writeFeed("1.4.0", "0000");
  EXPECT_EQ(install(feedFolder(*server_)), std::nullopt) << logText();
  EXPECT_TRUE(logHas("Máy đã có Velmora Connector 1.4 (mới nhất) — chỉ khởi động lại.")) << logText();
  EXPECT_EQ(logLinesStartingWith("Tải Velmora Connector"), 0);
  for (const Json& request : server_->requests()) {
    EXPECT_EQ(request["path"].get<std::string>().find(ConnectorFeed::kArchive), std::string::npos) << request.dump();
  }
  const std::vector<int> after = feed_->connectorPids();
  ASSERT_FALSE(after.empty());
  // None of the earlier process ids may remain: the old copy was really stopped, not left running
  // beside a new one.
  for (int pid : before) EXPECT_EQ(std::count(after.begin(), after.end(), pid), 0) << "pid " << pid << " still runs";
}

TEST_F(ConnectorInstallTest, ADownloadRefusedOnceIsRetriedOnce) {
  // "times" limits the refusal to one request, so the second attempt gets the real archive.
  server_->script(Json::array({{{"path", "/files/desktop-releases/connector/" + std::string(ConnectorFeed::kArchive)},
                                {"status", 503},
                                {"body", "busy"},
                                {"times", 1}}}));
  EXPECT_EQ(install(feedFolder(*server_)), std::nullopt) << logText();
  EXPECT_EQ(logLinesStartingWith("Tải lỗi ("), 1) << logText();
  EXPECT_TRUE(logHas("Tải lỗi (Tải gói thất bại (HTTP 503)) — thử lại lần 2…")) << logText();
  EXPECT_TRUE(std::filesystem::is_regular_file(feed_->installedExecutable()));
}

TEST_F(ConnectorInstallTest, AnUpperCaseChecksumNeverMatches) {
  // The digest is the right one and differs only in letter case, so the comparison has to be exact
  // text.
  std::string upper = test::sha256Hex(feed_->archiveBytes());
  for (char& c : upper) c = static_cast<char>(g_ascii_toupper(c));
  feed_->writeFeed("1.4", upper);
  EXPECT_EQ(install(feedFolder(*server_)), "Gói tải về bị hỏng (sha256 không khớp) — thử lại.") << logText();
  // Two such lines mean that the retry failed in the same way. A mismatch is retried like a failed
  // download, then the run gives up with nothing installed.
  EXPECT_EQ(logLinesStartingWith("Tải lỗi ("), 2) << logText();
  EXPECT_FALSE(std::filesystem::exists(feed_->installedExecutable()));
}

TEST_F(ConnectorInstallTest, AnArchiveWithAMemberOutsideIsRefusedAndTheOldCopyRunsOn) {
  // A good copy is installed first, because the point is what happens to it when the next archive
  // is refused.
  ASSERT_EQ(install(feedFolder(*server_)), std::nullopt) << logText();
  const std::vector<int> running = feed_->connectorPids();
  ASSERT_FALSE(running.empty());
  // "velmora-connector/../x" climbs out of the folder it is unpacked in.
  const test::TempFolder bad("qv-bad-archive");
  std::filesystem::create_directories(bad.path() / "velmora-connector");
  bad.write("x", "outside");
  // The executable is present, so the member outside the folder is the only reason for a refusal.
  bad.write("velmora-connector/velmora-connector", "#!/bin/sh\n");
  // Version 9.0 differs from the installed 1.4. With the same version the installer would only
  // restart and never look at this archive.
  feed_->replaceArchive(bad.path(), {"velmora-connector/velmora-connector", "velmora-connector/../x"}, "9.0");
  EXPECT_EQ(install(feedFolder(*server_)), "Gói cài chứa tệp nằm ngoài thư mục cài (velmora-connector/../x) — không cài.")
      << logText();
  // Identical process ids show that the members are checked before the running copy is stopped.
  EXPECT_EQ(feed_->connectorPids(), running);
  EXPECT_TRUE(ask("/connector/ping").has_value());
  EXPECT_FALSE(std::filesystem::exists(feed_->home() / ".local/share/x"));

  // A link that leaves the folder is refused too.
  const test::TempFolder linked("qv-link-archive");
  std::filesystem::create_directories(linked.path() / "velmora-connector");
  // The link itself lies inside the folder but its target is absolute, so a check of member names
  // alone would let it through.
  std::filesystem::create_symlink("/etc", linked.path() / "velmora-connector/etc");
  feed_->replaceArchive(linked.path(), {"velmora-connector"}, "9.0");
  EXPECT_EQ(install(feedFolder(*server_)), "Gói cài chứa tệp nằm ngoài thư mục cài (velmora-connector/etc) — không cài.")
      << logText();
  EXPECT_EQ(feed_->connectorPids(), running);
}

TEST_F(ConnectorInstallTest, AnArchiveWithoutTheExecutableKeepsTheInstalledCopy) {
  ASSERT_EQ(install(feedFolder(*server_)), std::nullopt) << logText();
  const test::TempFolder empty("qv-empty-archive");
  std::filesystem::create_directories(empty.path() / "velmora-connector");
  empty.write("velmora-connector/README", "nothing to run");
  feed_->replaceArchive(empty.path(), {"velmora-connector"}, "9.0");
  // The archive is well formed and merely lacks the program, so the text ends after the colon with
  // no further detail.
  EXPECT_EQ(install(feedFolder(*server_)), "Giải nén thất bại: ") << logText();
  EXPECT_TRUE(std::filesystem::is_regular_file(feed_->installedExecutable()));
  // The kept copy was started again.
  EXPECT_TRUE(test::pollUntil([&] { return !feed_->connectorPids().empty(); }, nullptr, 30));
}

TEST_F(ConnectorInstallTest, NoBuildForThisMachineRunsNoScript) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // install reads it. Its only entry is for another platform.
  std::ofstream(std::filesystem::path(feed_->fixtures()) / "files/desktop-releases/connector/latest.json")
      << R"({"version":"1.4","files":[{"key":"mac-arm64-dmg","path":"x.dmg","sha256":"aa"}]})";
  EXPECT_EQ(install(feedFolder(*server_)), "Thư mục cài chung chưa có bản Velmora Connector cho máy này.");
  EXPECT_TRUE(logHas("Thư mục cài chung chưa có bản Velmora Connector cho máy này."));
  // The missing build must not lead to a shell script being fetched in its place.
  for (const Json& request : server_->requests()) {
    EXPECT_EQ(request["path"].get<std::string>().find(".sh"), std::string::npos) << request.dump();
  }
  std::ofstream(std::filesystem::path(feed_->fixtures()) / "files/desktop-releases/connector/latest.json")
      << R"({"files":"none"})";
  // A "files" that is not a list is reported as an installer failure, not as a missing build.
  // value_or turns a success into an empty text, which lacks the prefix and so fails the check.
  EXPECT_EQ(install(feedFolder(*server_)).value_or("").rfind("Không chạy được bộ cài: ", 0), 0u);
}

TEST_F(ConnectorInstallTest, APlainHttpFeedElsewhereIsNeverAsked) {
  // Plain http is accepted for the loopback servers of the other cases but not for another host.
  // The result is the same text as for a feed without a build.
  EXPECT_EQ(install("http://feed.invalid/desktop-releases/connector"),
            "Thư mục cài chung chưa có bản Velmora Connector cho máy này.");
  EXPECT_FALSE(std::filesystem::exists(feed_->installedExecutable()));
}

TEST_F(ConnectorInstallTest, WithoutAHomeNothingIsInstalled) {
  const test::TempFolder config("qv-no-home");
  test::ScopedHome noHome(std::nullopt, config.path());
  // ScopedHome gets no home here, and this variable is removed too so that it cannot stand in for
  // one.
  g_unsetenv("USERPROFILE");
  EXPECT_EQ(install(feedFolder(*server_)).value_or("").rfind("Không chạy được bộ cài: ", 0), 0u);
  // The missing home is noticed before the feed is asked for anything.
  EXPECT_TRUE(server_->requests().empty());
}

TEST(ConnectorClient, ThePingGoesToTheConfiguredPort) {
  const test::TempFolder folder("qv-connector-config");
  // Home and configuration folder both point into the temporary folder, so a configuration on the
  // machine is never read.
  test::ScopedHome home(folder.path(), folder.path());
  test::TokenBridge connector;
  // Each path gets its own kind of reply: an object with a version, an object with a print part, a
  // list, and status 500 for the rest.
  connector.setScript([](const test::BridgeRequest& request) -> std::optional<test::BridgeReply> {
    if (request.path == "/connector/ping") return test::BridgeReply{200, R"({"version":"2.0"})"};
    if (request.path == "/connector/state") return test::BridgeReply{200, R"({"print":{"enabled":true}})"};
    if (request.path == "/connector/list") return test::BridgeReply{200, "[1,2]"};
    return test::BridgeReply{500, "{}"};
  });
  ASSERT_TRUE(connector.start());
  std::filesystem::create_directories(folder.path() / "velmora-connector");
  // Without a key the state is not asked.
  std::ofstream(folder.path() / "velmora-connector/config.json") << Json{{"port", connector.port()}}.dump();
  auto state = stateNow();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->running);
  EXPECT_EQ(state->version, "2.0");
  EXPECT_FALSE(state->printEnabled);
  // Just the ping was sent. That alone is enough for "running" and the version, while the print
  // fields keep their defaults.
  ASSERT_EQ(connector.requests().size(), 1u);

  std::ofstream(folder.path() / "velmora-connector/config.json") << Json{{"port", connector.port()}, {"ui_token", "t"}}.dump();
  state = stateNow();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->printEnabled);
  // One earlier request plus two now, the ping and then the state, which carries the key from the
  // configuration.
  ASSERT_EQ(connector.requests().size(), 3u);
  EXPECT_EQ(connector.requests().back().path, "/connector/state");
  EXPECT_EQ(connector.requests().back().connectorKey, "t");
  // Only an object counts; any other status is no answer.
  EXPECT_EQ(ask("/connector/list"), std::nullopt);
  EXPECT_EQ(ask("/connector/missing"), std::nullopt);

  // A broken configuration reads as empty: the default port, where nothing of this test listens.
  std::ofstream(folder.path() / "velmora-connector/config.json") << "{not json";
  // The parse error does not reach the caller, so code that reads the configuration needs no
  // handling of its own for a damaged file.
  EXPECT_EQ(readConnectorConfig(), Json::object());
}

TEST(ConnectorClient, NothingListeningIsNotRunning) {
  const test::TempFolder folder("qv-connector-config");
  test::ScopedHome home(folder.path(), folder.path());
  std::filesystem::create_directories(folder.path() / "velmora-connector");
  std::ofstream(folder.path() / "velmora-connector/config.json") << Json{{"port", test::closedLoopbackPort()}}.dump();
  const auto state = stateNow();
  ASSERT_TRUE(state);
  // The outer value is present although nothing answers: "not running" is a result, equal to a
  // default state, and not a failed read.
  EXPECT_EQ(*state, ConnectorState{});
  std::optional<bool> open;
  // The port check is a separate call from the state read and must agree with it.
  isConnectorPortOpen([&](bool answer) { open = answer; });
  EXPECT_FALSE(test::awaitSlot(open));
}

TEST(ConnectorRelease, AnHttpsFeedWithAnUntrustedCertificateGivesNoRelease) {
  const test::TempFolder temp("qv-connector-tls");
  const std::string dir = temp.path().string();
  ASSERT_TRUE(test::runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir + "/key.pem",
                                "-out", dir + "/cert.pem"}));
  TestServer server({.fixtures = "", .demo = false, .tlsDir = dir});
  std::optional<ReleaseLookup> lookup;
  fetchConnectorRelease(server.url("files/desktop-releases/connector"), [&](ReleaseLookup got) { lookup = std::move(got); });
  const ReleaseLookup got = test::awaitSlot(lookup);
  // The lookup must end in the alternative that holds an optional release, and that optional must
  // be empty: a failed TLS handshake reads as "no release" and not as the other kind of result.
  ASSERT_TRUE(std::holds_alternative<std::optional<ConnectorRelease>>(got));
  EXPECT_FALSE(std::get<std::optional<ConnectorRelease>>(got));
}

}  // namespace
}  // namespace qv::connector

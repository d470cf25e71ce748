// The local signing bridge client against the loopback stand-in: addresses, bodies, time-outs,
// refusals, the status feed's timing on a manual clock, and a real software token.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/approvals/connector/connector_install.h"
#include "app/approvals/signing/signing_local_signer.h"
#include "app/server/server_api_errors.h"
#include "platform/clock/platform_clock.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/token_bridge/test_soft_token.h"
#include "tests/support/token_bridge/test_token_bridge.h"

namespace qv::signing {
namespace {

using test::BridgeReply;
using test::BridgeRequest;
using test::TokenBridge;

// Sets only the address and the library; the other settings keep their defaults, and the autostart
// test relies on that.
LocalSigner signerAt(const std::string& url, const std::string& lib = "") {
  LocalSigner signer;
  signer.url = url;
  signer.pkcs11Lib = lib;
  return signer;
}

// Turns the callback call into a blocking one. The callback writes to a local by reference, so the
// answer has to be awaited before the function returns.
LocalSignerStatus statusOf(const LocalSigner& signer) {
  std::optional<LocalSignerStatus> got;
  signer.status([&](LocalSignerStatus status) { got = std::move(status); });
  return test::awaitSlot(got);
}

// Waits in the same way as statusOf. A refusal comes back inside the outcome, so each test decides
// whether that is a failure.
server::Outcome certificatesOf(const LocalSigner& signer, const std::string& pin) {
  std::optional<server::Outcome> got;
  signer.readCertificates(pin, [&](server::Outcome outcome) { got = std::move(outcome); });
  return test::awaitSlot(got);
}

LocalSignResult signWith(const LocalSigner& signer, const LocalSignRequest& request) {
  std::optional<LocalSignResult> got;
  signer.sign(request, [&](LocalSignResult result) { got = std::move(result); });
  return test::awaitSlot(got);
}

// Makes a script that gives the same reply to every request. Status and body are captured by value
// because the script is called long after this function has returned.
std::function<std::optional<BridgeReply>(const BridgeRequest&)> always(int status, Json body) {
  return [status, body](const BridgeRequest&) { return BridgeReply{status, body.dump()}; };
}

}  // namespace

// Each test gets a new bridge, so the list of requests starts empty and can be checked by index. A
// bridge that fails to start is a fatal failure in SetUp, and the test body is then not run.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bridge.start()); }
  TokenBridge bridge;
};

TEST(LocalSignerSettings, ReadTheStoredTextsByTheirRules) {
  struct Case {
    std::optional<std::string> url, lib, autostart, python;
    LocalSigner expected;
  };
  // Blank texts count as unset and outer spaces are trimmed, but a trailing slash in the address
  // is kept at this stage. Only "0" turns autostart off: the text "false" leaves it on, as does a
  // missing value.
  const std::vector<Case> cases{
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, {kDefaultBridgeUrl, "", true, ""}},
      {"  ", " ", "", "", {kDefaultBridgeUrl, "", true, ""}},
      {" http://127.0.0.1:9000/ ", " /usr/lib/a b.so ", " 0 ", " python3 ", {"http://127.0.0.1:9000/", "/usr/lib/a b.so", false, "python3"}},
      {std::nullopt, std::nullopt, "false", std::nullopt, {kDefaultBridgeUrl, "", true, ""}},
      {std::nullopt, std::nullopt, "1", std::nullopt, {kDefaultBridgeUrl, "", true, ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalSigner::fromSettings(c.url, c.lib, c.autostart, c.python), c.expected)
        << c.url.value_or("none") << " / " << c.autostart.value_or("none");
  }
}

TEST(LocalSignerSettings, OnlyThisMachineTakesTokenCalls) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"http://127.0.0.1:19528", true},       {"http://localhost:19528///", true}, {"http://[::1]:19528", true},
      {"HTTP://LOCALHOST:1", true},           {"https://127.0.0.1:19528", false},  {"http://10.0.0.5:19528", false},
      {"http://127.0.0.1.evil.example", false}, {"http://user@127.0.0.1:1", false}, {"127.0.0.1:19528", false},
      {"", false},
  };
  for (const auto& [url, loopback] : cases) EXPECT_EQ(isLoopbackBridgeUrl(url), loopback) << url;
}

TEST_F(BridgeTest, StatusGoesToTheAddressWithoutTrailingSlashesAndTheLibraryInTheQuery) {
  bridge.setScript(always(200, Json::parse(R"({"data": {"online": true, "tokens": [{"label": "T1", "manufacturer": "M"}, 5]}})")));
  // The three slashes are stripped before the path is added; otherwise the bridge would see
  // "////api/status".
  const LocalSignerStatus plain = statusOf(signerAt(bridge.url() + "///"));
  ASSERT_EQ(bridge.requests().size(), 1u);
  EXPECT_EQ(bridge.requests()[0].method, "GET");
  EXPECT_EQ(bridge.requests()[0].path, "/api/status");
  EXPECT_EQ(bridge.requests()[0].query, "");
  EXPECT_TRUE(plain.reachable);
  EXPECT_TRUE(plain.online);
  ASSERT_EQ(plain.tokens.size(), 1u) << "items that are not objects are skipped";
  EXPECT_EQ(plain.tokens[0]["label"], "T1");

  // The library is sent only when one is set, and in form encoding: the slash becomes %2F and the
  // space a plus sign.
  statusOf(signerAt(bridge.url(), "/opt/a b.so"));
  ASSERT_EQ(bridge.requests().size(), 2u);
  EXPECT_EQ(bridge.requests()[1].query, "pkcs11_lib=%2Fopt%2Fa+b.so");
}

TEST_F(BridgeTest, StatusReadsItsAnswerAsTheBridgeGivesIt) {
  struct Case {
    int http;
    std::string body;
    LocalSignerStatus expected;
  };
  const std::string down = "Tessavo chưa chạy trên máy này";
  // The expected fields are reachable, online, tokens, message and warning. A 500 with a message
  // still proves that something answers, and so does an empty body. The text "true" is not taken
  // as online, and a message inside "data" wins over the one at the top. A body that is not JSON,
  // or a list where a map belongs, counts as no bridge at all.
  const std::vector<Case> cases{
      {500, R"({"message": "bận"})", {true, false, {}, "bận", ""}},
      {200, R"({"data": {"online": "true", "message": "m", "warning": "w"}, "message": "top"})", {true, false, {}, "m", "w"}},
      {200, R"({"data": {"online": true, "tokens": "none"}})", {true, true, {}, "", ""}},
      {200, "", {true, false, {}, "", ""}},
      {200, R"({"data": [1]})", {false, false, {}, down, ""}},
      {200, R"([1, 2])", {false, false, {}, down, ""}},
      {200, "not json", {false, false, {}, down, ""}},
  };
  for (const Case& c : cases) {
    // Capturing the case by reference is sound because statusOf waits for the reply before the
    // loop moves on.
    bridge.setScript([&c](const BridgeRequest&) { return BridgeReply{c.http, c.body}; });
    EXPECT_EQ(statusOf(signerAt(bridge.url())), c.expected) << c.body;
  }
}

TEST_F(BridgeTest, ASilentBridgeIsUnreachableAfterSixSeconds) {
  ManualClock manual;
  // The clock has to be installed before the request is made, so that the request's time-out is
  // measured on it and not in real time.
  ScopedClock installed(manual);
  bridge.setSilent(true);
  std::optional<LocalSignerStatus> got;
  signerAt(bridge.url()).status([&](LocalSignerStatus status) { got = std::move(status); });
  // The bridge must have received the request before time is moved; otherwise the test could pass
  // for a call that never went out.
  ASSERT_TRUE(test::pumpUntil([&] { return bridge.requests().size() == 1; }));
  test::drainContext();
  // One millisecond short of the limit nothing may have been reported yet. The single millisecond
  // added below reaches it exactly, which pins the limit from both sides.
  manual.advance(kBridgeStatusMs - 1);
  test::drainContext();
  EXPECT_FALSE(got.has_value());
  manual.advance(1);
  const LocalSignerStatus status = test::awaitSlot(got);
  EXPECT_FALSE(status.reachable);
  EXPECT_EQ(status.message, "Tessavo chưa chạy trên máy này");
}

TEST(LocalSignerStatusCheck, AStoppedBridgeIsUnreachable) {
  std::string url;
  {
    // The bridge is destroyed at the end of this block while its address is kept, so the call goes
    // to a port where nothing listens any more.
    TokenBridge gone;
    ASSERT_TRUE(gone.start());
    url = gone.url();
  }
  EXPECT_FALSE(statusOf(signerAt(url)).reachable);
}

TEST_F(BridgeTest, CertificatesLeaveOutAnEmptyPinAndTellARefusal) {
  // The refusal is in the body while the HTTP status is 200, so success depends on the "status"
  // field as well. No message is given, so a fallback text is shown.
  bridge.setScript(always(200, {{"status", "error"}}));
  server::Outcome refused = certificatesOf(signerAt(bridge.url()), "");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(server::errorText(*refused.failure), "Không đọc được chứng thư trên token");
  ASSERT_EQ(bridge.requests().size(), 1u);
  EXPECT_EQ(bridge.requests()[0].method, "POST");
  EXPECT_EQ(bridge.requests()[0].path, "/api/certificates");
  // Neither an empty PIN nor an unset library appears in the body, which leaves an empty object.
  // An empty PIN sent along could be read as an attempt to log in with it.
  EXPECT_EQ(Json::parse(bridge.requests()[0].body), Json::object());

  // When the bridge gives a message, that text is shown in place of the fallback.
  bridge.setScript(always(403, {{"message", "PIN bị khoá"}}));
  refused = certificatesOf(signerAt(bridge.url(), "/lib/p11.so"), "99");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(server::errorText(*refused.failure), "PIN bị khoá");
  EXPECT_EQ(bridge.requests()[1].body, R"({"pkcs11_lib":"/lib/p11.so","pin":"99"})");

  // A success without "data" is still a success, and its value is an empty object, not null.
  bridge.setScript(always(200, {{"status", "success"}}));
  const server::Outcome empty = certificatesOf(signerAt(bridge.url()), "");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value, Json::object());
}

TEST_F(BridgeTest, SignSendsEveryFieldInOrderAndTheEmptyPin) {
  // "AAEC" is base64 for the three bytes 0, 1 and 2.
  bridge.setScript(always(200, {{"status", "success"}, {"data", {{"signed_file_base64", "AAEC"}}}}));
  LocalSignRequest request;
  request.fileBase64 = "UERG";
  request.fileName = "hợp đồng.pdf";
  request.reason = "Phê duyệt tài liệu";
  request.position = Json{{"page", -1}, {"x", 0.57}, {"y", 0.82}, {"width", 0.3}, {"height", 0.1}};
  const LocalSignResult signedCopy = signWith(signerAt(bridge.url(), "/lib/p11.so"), request);
  ASSERT_TRUE(signedCopy.ok());
  EXPECT_EQ(signedCopy.fileName, "hợp đồng.pdf") << "the name sent when the bridge names none";
  // The length is given explicitly because the text starts with a zero byte, and building it from
  // the bare literal would give an empty string.
  EXPECT_EQ(signedCopy.bytes, std::string("\x00\x01\x02", 3));
  ASSERT_EQ(bridge.requests().size(), 1u);
  EXPECT_EQ(bridge.requests()[0].path, "/api/sign");
  const std::string body = bridge.requests()[0].body;
  // Everything before "position" is compared as raw text, which fixes the order of the fields and
  // shows that the empty PIN and the empty location are sent here, unlike in the certificates
  // call. The position is parsed and compared by value, so the way its decimals are written does
  // not matter.
  EXPECT_EQ(body.substr(0, body.find(",\"position\"")),
            R"({"file_name":"hợp đồng.pdf","file_base64":"UERG","pkcs11_lib":"/lib/p11.so","pin":"","reason":"Phê duyệt tài liệu","location":"")");
  EXPECT_EQ(Json::parse(body)["position"], *request.position);

  // An error without a message falls back to the signing text, which differs from the one for
  // certificates.
  bridge.setScript(always(500, Json::object()));
  const LocalSignResult refused = signWith(signerAt(bridge.url()), request);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(server::errorText(*refused.failure), "Ký bằng USB Token thất bại");
}

TEST_F(BridgeTest, TokenCallsToAnotherMachineAreRefusedAndSendNothing) {
  // The script would answer with success, so a call that got through would not fail. The failures
  // below can therefore come only from the address check.
  bridge.setScript(always(200, {{"status", "success"}, {"data", Json::object()}}));
  const std::string elsewhere = "http://bridge.example:" + std::to_string(bridge.port());
  const server::Outcome read = certificatesOf(signerAt(elsewhere), "1234");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(server::errorText(*read.failure), "Địa chỉ Tessavo phải là máy này (127.0.0.1).");
  LocalSignRequest request;
  request.pin = "1234";
  // The host is this machine, but the scheme is https, and that is refused with the same message.
  const LocalSignResult signedCopy = signWith(signerAt("https://127.0.0.1:" + std::to_string(bridge.port())), request);
  ASSERT_FALSE(signedCopy.ok());
  EXPECT_EQ(server::errorText(*signedCopy.failure), "Địa chỉ Tessavo phải là máy này (127.0.0.1).");
  // Pending work is run first so that a request sent late would still be counted.
  test::drainContext();
  EXPECT_TRUE(bridge.requests().empty());
}

TEST_F(BridgeTest, TheFeedChecksAtOnceThenEveryTwentySecondsAndARefreshRestartsIt) {
  // Polling runs on the manual clock, so the test moves through the intervals without waiting for
  // them.
  ManualClock manual;
  ScopedClock installed(manual);
  bridge.setScript(always(200, {{"data", {{"online", true}}}}));
  Scope scope({override(localSignerProvider, LocalSignerLoad{signerAt(bridge.url()), std::nullopt})});
  int emitted = 0;
  // Reading before anyone listens shows the state before the first answer: empty, which is
  // different from a status that says unreachable.
  std::optional<LocalSignerStatus> seen = scope.read(localSignerStatusProvider);
  EXPECT_FALSE(seen.has_value()) << "no value before the first check ends";
  Subscription watching = scope.listen(localSignerStatusProvider, [&](const std::optional<LocalSignerStatus>& status) {
    seen = status;
    ++emitted;
  });
  const auto requests = [&] { return bridge.requests().size(); };
  ASSERT_TRUE(test::pumpUntil([&] { return emitted == 1; }));
  EXPECT_EQ(requests(), 1u);
  ASSERT_TRUE(seen && seen->online);

  manual.advance(kStatusPollMs);
  ASSERT_TRUE(test::pumpUntil([&] { return requests() == 2; }));
  // Five seconds into the next interval there must be no further request. The refresh below then
  // falls in the middle of an interval, where an old timer and a new one can be told apart.
  manual.advance(5000);
  test::drainContext();
  EXPECT_EQ(requests(), 2u);

  // Changing this number is what restarts the feed; the value itself is not looked at here.
  scope.update(localSignerRefreshProvider, [](int n) { return n + 1; });
  ASSERT_TRUE(test::pumpUntil([&] { return requests() == 3; })) << "a new run checks at once";
  // With an interval of twenty seconds the second check was at 20 s and the refresh at 25 s. This
  // step moves to 40 s, where the old timer would have fired, and the next one to 45 s, where the
  // new timer does.
  manual.advance(kStatusPollMs - 5000);
  test::drainContext();
  EXPECT_EQ(requests(), 3u) << "the old run's timer is gone";
  manual.advance(5000);
  ASSERT_TRUE(test::pumpUntil([&] { return requests() == 4; }));

  // Assigning an empty subscription drops the only listener, and that must stop the polling even
  // though the scope is still alive.
  watching = Subscription();
  test::drainContext();
  manual.advance(kStatusPollMs * 3);
  test::drainContext();
  EXPECT_EQ(requests(), 4u) << "nobody watches: no more checks";
  scope.dispose();
}

// A connector program in a home folder of the test's own that notes where and in which session it runs.
class InstalledConnectorTest : public ::testing::Test {
 protected:
  // The install folder lies below HOME, so HOME has to point to the test folder before that path
  // is asked for. The old value is copied into a string first, because setenv may invalidate the
  // pointer from getenv.
  void SetUp() override {
    const char* home = std::getenv("HOME");
    savedHome_ = home ? home : "";
    setenv("HOME", folder_.path().c_str(), 1);
    std::filesystem::create_directories(connector::connectorInstallDir());
  }
  // The environment belongs to the whole process, so tests that run later would otherwise see this
  // folder as their home.
  void TearDown() override { setenv("HOME", savedHome_.c_str(), 1); }
  // Writes a small shell script in place of the connector and makes it executable, without which
  // it could not be started.
  void install() {
    const std::string program = connector::connectorExecutablePath();
    // The script notes its working folder and then field 6 of its own stat entry, which is the
    // session id. It writes to a side file and renames it, so "ran" appears only when complete.
    // The names are relative, so the note lands in the install folder only if the program was
    // started there.
    std::ofstream(program) << "#!/bin/sh\npwd > ran.part\ncut -d' ' -f6 /proc/$$/stat >> ran.part\nmv ran.part ran\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  std::filesystem::path ran() const { return std::filesystem::path(connector::connectorInstallDir()) / "ran"; }
  // The script is a separate process that the test's own loop knows nothing about, so its file is
  // polled for.
  bool waitForRun() {
    return test::pollUntil([&] { return std::filesystem::exists(ran()); });
  }

  // Members are destroyed after TearDown, so HOME points elsewhere again by the time the folder is
  // removed.
  test::TempFolder folder_{"qv-connector"};
  std::string savedHome_;
};

TEST_F(InstalledConnectorTest, StartsDetachedInItsFolderAndOnlyWhenInstalled) {
  EXPECT_EQ(connector::connectorInstallDir(), (folder_.path() / ".local/share/velmora-connector").string());
  EXPECT_FALSE(connector::isConnectorInstalled());
  // With no program installed the call has to do nothing and must not fail.
  startLocalSigner();
  test::drainContext();
  EXPECT_FALSE(std::filesystem::exists(ran())) << "nothing to start";

  install();
  ASSERT_TRUE(connector::isConnectorInstalled());
  startLocalSigner();
  ASSERT_TRUE(waitForRun());
  // The rename in the script makes both lines readable as soon as the file exists.
  std::ifstream noted(ran());
  std::string where, session;
  std::getline(noted, where);
  std::getline(noted, session);
  EXPECT_EQ(where, connector::connectorInstallDir());
  // getsid(0) is the session of the test itself. A different one shows that the connector was
  // detached, so a hang-up of the starting session's terminal does not reach it.
  EXPECT_NE(std::stol(session), static_cast<long>(getsid(0))) << "a session of its own";
}

TEST_F(InstalledConnectorTest, AutostartStartsTheConnectorWhenTheBridgeDoesNotAnswer) {
  install();
  std::string deadUrl;
  {
    // Taking the address of a bridge that has just stopped gives a port on this machine where the
    // status check fails.
    TokenBridge gone;
    ASSERT_TRUE(gone.start());
    deadUrl = gone.url();
  }
  LocalSigner off = signerAt(deadUrl);
  off.autostart = false;
  {
    // This scope is disposed before the next one is made, so the run with autostart off cannot be
    // the one that starts the connector below.
    Scope scope({override(localSignerProvider, LocalSignerLoad{off, std::nullopt})});
    Subscription watching = scope.listen(localSignerAutostartProvider, [](const int&) {});
    scope.read(localSignerAutostartProvider);
    test::drainContext();
    EXPECT_FALSE(std::filesystem::exists(ran())) << "autostart off";
    scope.dispose();
  }
  Scope scope({override(localSignerProvider, LocalSignerLoad{signerAt(deadUrl), std::nullopt})});
  // The listener keeps the provider alive while it waits for the status check; the read after it
  // makes sure that it runs.
  Subscription watching = scope.listen(localSignerAutostartProvider, [](const int&) {});
  scope.read(localSignerAutostartProvider);
  // Autostart was not set on this signer, so the start also shows that it is on by default.
  EXPECT_TRUE(waitForRun());
  watching = Subscription();
  scope.dispose();
}

// Takes the whole path through a software token: status, certificates, signing and checking the
// signature, then a wrong PIN.
TEST(SoftTokenBridge, ReadsAndSignsWithTheTokenThroughTheStandIn) {
  test::TempFolder folder("qv-sign-token");
  std::string error;
  const std::optional<test::SoftToken> token = test::makeSoftToken(folder.path().string(), &error);
  ASSERT_TRUE(token) << error;
  TokenBridge bridge;
  ASSERT_TRUE(bridge.start());
  // The token's module is the library path that the bridge receives with each of these calls.
  const LocalSigner signer = signerAt(bridge.url(), token->module);

  const LocalSignerStatus status = statusOf(signer);
  EXPECT_TRUE(status.online);
  ASSERT_EQ(status.tokens.size(), 1u);
  EXPECT_EQ(status.tokens[0]["label"], test::kSoftTokenLabel);

  // Reading with the right PIN also reports it as verified, so the answer covers both the
  // certificate and the login.
  const server::Outcome read = certificatesOf(signer, test::kSoftTokenPin);
  ASSERT_TRUE(read.ok()) << server::errorText(*read.failure);
  ASSERT_EQ(read.value["certificates"].size(), 1u);
  EXPECT_NE(read.value["certificates"][0]["subject"].get<std::string>().find("CN=Nguyễn Văn A"), std::string::npos);
  EXPECT_EQ(read.value["pin_verified"], true);
  EXPECT_EQ(read.value["certificates"][0]["expired"], false);

  LocalSignRequest request;
  const std::string original = "%PDF-1.4\nhợp đồng\n%%EOF\n";
  // GLib allocates the encoded text, so it is copied into the request and then released with
  // g_free.
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(original.data()), original.size());
  request.fileBase64 = encoded;
  g_free(encoded);
  request.fileName = "hop-dong.pdf";
  request.pin = test::kSoftTokenPin;
  const LocalSignResult signedCopy = signWith(signer, request);
  ASSERT_TRUE(signedCopy.ok()) << server::errorText(*signedCopy.failure);
  // The bridge names the file this time, and its name takes the place of the one in the request.
  EXPECT_EQ(signedCopy.fileName, "hop-dong_signed.pdf");
  const auto parts = test::splitSignedCopy(signedCopy.bytes);
  ASSERT_TRUE(parts);
  // The signed copy must still contain the document byte for byte.
  EXPECT_EQ(parts->original, original);
  EXPECT_TRUE(test::verifySignedCopy(signedCopy.bytes, token->certificatePem));
  // Changing a single byte of a copy has to break the check. Without this the verification above
  // could pass for a helper that accepts everything.
  std::string tampered = signedCopy.bytes;
  tampered[2] = 'X';
  EXPECT_FALSE(test::verifySignedCopy(tampered, token->certificatePem));

  // Only the PIN differs from the request that has just succeeded, so the refusal can have no
  // other cause.
  request.pin = "0000";
  const LocalSignResult wrongPin = signWith(signer, request);
  ASSERT_FALSE(wrongPin.ok());
  EXPECT_EQ(server::errorText(*wrongPin.failure), "Mã PIN không đúng");
}

}  // namespace qv::signing

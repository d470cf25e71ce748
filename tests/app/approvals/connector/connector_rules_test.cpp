// The connector's rules that need no program or server: versions, the feed's entry for a machine,
// the state from the connector's answers, the installer's log and progress, the token library
// scan over a folder tree, and what the card shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/approvals/connector/connector_card_look.h"
#include "app/approvals/connector/connector_client.h"
#include "app/approvals/connector/connector_http.h"
#include "app/approvals/connector/connector_installer.h"
#include "app/approvals/connector/connector_pkcs11_scan.h"
#include "app/approvals/connector/connector_release.h"
#include "tests/support/temp/test_temp_folder.h"

namespace qv::connector {
namespace {

// Versions are compared part by part as numbers, and a part that is missing counts as 0.
TEST(ConnectorVersions, CompareByNumberedParts) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  // "1.10" beats "1.9" because 10 is greater than 9, where a plain text comparison would say the
  // opposite. A plus sign separates parts just as a dot does, so "1+7" equals "1.7". Text without
  // a usable number, such as "abc" or the twenty-digit value that fits no integer type, compares
  // equal to 0 instead of throwing.
  const Case cases[] = {
      {"2.0.1", "2.0", 1},   {"2.0", "2.0.0", 0},      {"1.2.3-beta", "1.2.3", 0}, {"1.10", "1.9", 1},
      {"1.4.0", "1.4", 0},   {"abc", "0", 0},          {"1.2", "1.3", -1},         {"1+7", "1.7", 0},
      {"", "0.0", 0},        {"99999999999999999999", "0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// Builds one feed item with a fixed size of 10. A null checksum leaves the key out, while an empty
// text writes the key with an empty value, so tests can build both forms of an unchecked item.
Json entry(const char* key, const char* path, const char* sha, std::optional<const char*> version = std::nullopt) {
  Json item = {{"key", key}, {"path", path}, {"size", 10}};
  if (sha) item["sha256"] = sha;
  if (version) item["version"] = *version;
  return item;
}

// Flattens a lookup to its release. A malformed feed and a sound feed without a matching build
// both become nullopt here, so tests that need to tell them apart ask the variant itself.
std::optional<ConnectorRelease> releaseOf(const ReleaseLookup& lookup) {
  const auto* release = std::get_if<std::optional<ConnectorRelease>>(&lookup);
  return release ? *release : std::nullopt;
}

TEST(ConnectorFeed, PicksTheBuildForTheMachineThatHasAChecksum) {
  const std::string folder = "https://feed.example/desktop-releases/connector";
  const Json armOnly = {{"version", "1.4"}, {"files", {entry("linux-arm64-tgz", "arm64.tgz", "aa")}}};
  // The machine calls itself aarch64, yet a build listed only under the arm64 key is still found.
  EXPECT_EQ(releaseOf(releaseFromFeed(armOnly, folder, "aarch64"))->key, "linux-arm64-tgz");
  // With both keys present the aarch64 one wins although it comes second in the list, so the
  // choice follows the order of the keys and not that of the feed. The machine name is matched
  // without regard to case.
  const Json bothArm = {{"version", "1.4"},
                        {"files", {entry("linux-arm64-tgz", "arm64.tgz", "aa"), entry("linux-aarch64-tgz", "a64.tgz", "bb")}}};
  const auto arm = releaseOf(releaseFromFeed(bothArm, folder, "AArch64"));
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->key, "linux-aarch64-tgz");
  EXPECT_EQ(arm->url, folder + "/a64.tgz");
  // The item has no version of its own, so the one at the top of the feed is used.
  EXPECT_EQ(arm->version, "1.4");
  EXPECT_EQ(arm->sha256, "bb");

  // The x86_64 item has no checksum and is passed over for the x64 one. The same call shows that
  // an empty machine name is treated as x86_64, that an item's own version is used, and that a
  // folder already ending in a slash does not get a second one.
  const Json noChecksum = {{"files", {entry("linux-x86_64-tgz", "x.tgz", nullptr), entry("linux-x64-tgz", "x64.tgz", "cc", "2.0")}}};
  const auto x64 = releaseOf(releaseFromFeed(noChecksum, folder + "/", ""));
  ASSERT_TRUE(x64);
  EXPECT_EQ(x64->key, "linux-x64-tgz");
  EXPECT_EQ(x64->version, "2.0");
  EXPECT_EQ(x64->url, folder + "/x64.tgz");

  // A missing checksum and an empty one are equally unusable, so nothing is offered even though
  // both keys fit the machine.
  const Json onlyUnchecked = {{"files", {entry("linux-x86_64-tgz", "x.tgz", nullptr), entry("linux-x64-tgz", "y.tgz", "")}}};
  EXPECT_FALSE(releaseOf(releaseFromFeed(onlyUnchecked, folder, "x86_64")));
  // A feed without a file list just has no release.
  EXPECT_FALSE(releaseOf(releaseFromFeed(Json::object(), folder, "x86_64")));
  // A later entry of the same key replaces the earlier one; items that are not maps are skipped.
  const Json repeated = {{"files", {5, entry("linux-x86_64-tgz", "old.tgz", "11"), entry("linux-x86_64-tgz", "new.tgz", "22")}}};
  EXPECT_EQ(releaseOf(releaseFromFeed(repeated, folder, "x86_64"))->url, folder + "/new.tgz");
}

TEST(ConnectorFeed, AMalformedFeedIsAFault) {
  EXPECT_TRUE(std::holds_alternative<MalformedFeed>(releaseFromFeed({{"files", "x"}}, "https://f", "x86_64")));
  Json badSize = {{"files", {entry("linux-x86_64-tgz", "x.tgz", "aa")}}};
  // entry() always writes a number, so the wrong type is put in afterwards. A size given as text
  // makes the whole feed malformed instead of dropping the one item.
  badSize["files"][0]["size"] = "big";
  EXPECT_TRUE(std::holds_alternative<MalformedFeed>(releaseFromFeed(badSize, "https://f", "x86_64")));
  Json fraction = {{"files", {entry("linux-x86_64-tgz", "x.tgz", "aa")}}};
  // A fractional size is accepted and cut, not rounded: 5242880.7 becomes 5242880.
  fraction["files"][0]["size"] = 5242880.7;
  EXPECT_EQ(releaseOf(releaseFromFeed(fraction, "https://f", "x86_64"))->size, 5242880);
}

// Plain http passes only for the loopback address, and schemes other than http and https are
// refused.
TEST(ConnectorFeed, OnlyHttpsOrThisMachine) {
  EXPECT_TRUE(isSafeFeedAddress("https://feed.example/x/latest.json"));
  EXPECT_TRUE(isSafeFeedAddress("http://127.0.0.1:4000/files/latest.json"));
  EXPECT_FALSE(isSafeFeedAddress("http://feed.example/x/latest.json"));
  EXPECT_FALSE(isSafeFeedAddress("file:///tmp/latest.json"));
  EXPECT_FALSE(isSafeFeedAddress("ftp://feed.example/latest.json"));
}

// The ping answer alone proves that the connector runs and gives its version. The state answer is
// optional and adds only the printing part.
TEST(ConnectorState, ReadFromThePingAndTheStateAnswer) {
  const Json ping = {{"version", "1.4.0"}};
  const auto noState = connectorStateFrom(ping, std::nullopt);
  ASSERT_TRUE(noState);
  EXPECT_TRUE(noState->running);
  EXPECT_EQ(noState->version, "1.4.0");
  EXPECT_FALSE(noState->printEnabled);
  EXPECT_EQ(noState->printerCount, 0);

  // The nested braces under "printers" are pairs that start with a text, so the JSON library
  // builds an object with two members, and its members are counted. The printed count 7.9 is cut
  // to 7.
  const auto full = connectorStateFrom(
      ping, Json{{"print", {{"enabled", true}, {"ready", true}, {"printers", {{"a", 1}, {"b", 2}}}, {"last_error", "kẹt giấy"}, {"printed", 7.9}}}});
  ASSERT_TRUE(full);
  EXPECT_TRUE(full->printEnabled);
  EXPECT_TRUE(full->printReady);
  EXPECT_EQ(full->printerCount, 2);
  EXPECT_EQ(full->lastPrintError, "kẹt giấy");
  EXPECT_EQ(full->printedCount, 7);
  // Here the braces hold two plain texts, which gives an array, and its items are counted in the
  // same way. A bare number is no collection and counts as 0 printers.
  EXPECT_EQ(connectorStateFrom(ping, Json{{"print", {{"printers", {"x", "y"}}}}})->printerCount, 2);
  EXPECT_EQ(connectorStateFrom(ping, Json{{"print", {{"printers", 3}}}})->printerCount, 0);
  // A flag that is not a real boolean reads as false and does not spoil the rest of the state.
  EXPECT_FALSE(connectorStateFrom(ping, Json{{"print", {{"enabled", "yes"}}}})->printEnabled);

  // These two are stricter: a "print" value that is not a map, or a printed count given as text,
  // yields no state at all, even though the ping was good.
  EXPECT_FALSE(connectorStateFrom(ping, Json{{"print", 5}}));
  EXPECT_FALSE(connectorStateFrom(ping, Json{{"print", {{"printed", "7"}}}}));
}

// The port may be stored as a number or as text and comes back as text either way, with 19528 when
// it is absent.
TEST(ConnectorConfig, PortAndPageAddress) {
  EXPECT_EQ(connectorPort(Json::object()), "19528");
  EXPECT_EQ(connectorPort({{"port", 20001}}), "20001");
  EXPECT_EQ(connectorPort({{"port", "20002"}}), "20002");
  // Without a token there is no page address, even when the port is known.
  EXPECT_FALSE(connectorUiUrl({{"port", 20001}}));
  EXPECT_EQ(connectorUiUrl({{"port", 20001}, {"ui_token", "t"}}), "http://127.0.0.1:20001/connector/?k=t");
  // The token is percent-encoded, so a space becomes %20 and an ampersand %26. Left raw, the
  // ampersand would end the value and cut the token short.
  EXPECT_EQ(connectorUiUrl({{"ui_token", "a b&c"}}), "http://127.0.0.1:19528/connector/?k=a%20b%26c");
}

TEST(ConnectorInstallerLog, KeepsNonBlankLinesAndTheNewest400) {
  // The installer is one shared object whose log outlives a single test, so the checks look at the
  // end of the log and at the change in the counter, not at absolute values.
  ConnectorInstaller& installer = ConnectorInstaller::instance();
  const std::uint64_t before = installer.changes().value();
  // The text is split into lines and the blank one is dropped. Trailing spaces are removed but
  // leading ones stay, so indented output keeps its shape.
  installer.log("a\n\n  b  ");
  const std::size_t start = installer.logLines().size();
  ASSERT_GE(start, 2u);
  EXPECT_EQ(installer.logLines()[start - 2], "a");
  EXPECT_EQ(installer.logLines()[start - 1], "  b");
  installer.log("   ");
  EXPECT_EQ(installer.changes().value(), before + 2);
  for (int i = 0; i < 400; ++i) installer.log("line " + std::to_string(i));
  installer.log("newest 1\nnewest 2");
  EXPECT_EQ(installer.logLines().size(), kInstallerLogLines);
  EXPECT_EQ(installer.logLines().front(), "line 2");
  EXPECT_EQ(installer.logLines().back(), "newest 2");
}

TEST(ConnectorInstallerLog, DownloadLineAndProgressSteps) {
  ConnectorRelease release;
  release.version = "1.4";
  release.key = "linux-x86_64-tgz";
  // 5242880 bytes divided by 1048576 gives exactly 5.0, so the MB figure counts in units of 1024
  // times 1024.
  release.size = 5242880;
  EXPECT_EQ(downloadLine(release), "Tải Velmora Connector 1.4 (linux-x86_64-tgz, 5.0 MB)…");
  // A size of 0 still prints a figure and does not change the wording.
  release.size = 0;
  EXPECT_EQ(downloadLine(release), "Tải Velmora Connector 1.4 (linux-x86_64-tgz, 0.0 MB)…");

  // The arguments are the bytes received, the total and the last step logged. Starting from -10
  // lets step 0 itself be reported; after that 5 of 100 still falls in step 0 and gives nothing.
  EXPECT_EQ(progressStep(0, 100, -10), 0);
  EXPECT_EQ(progressStep(5, 100, 0), std::nullopt);
  EXPECT_EQ(progressStep(10, 100, 0), 10);
  // A large chunk jumps steps; the one logged is rounded down to a multiple of ten.
  EXPECT_EQ(progressStep(57, 100, 10), 50);
  EXPECT_EQ(progressStep(100, 100, 90), 100);
  // Without a positive total there is no percentage to work out, so no step is reported and
  // nothing is divided by zero.
  EXPECT_EQ(progressStep(50, 0, -10), std::nullopt);
  EXPECT_EQ(progressStep(50, -1, -10), std::nullopt);
}

// The scan takes library files by name below each root, skipping hidden folders, node_modules and
// links.
TEST(ConnectorTokenScan, FindsMakerLibrariesFourLevelsDownWithoutLinks) {
  const test::TempFolder tree("qv-pkcs11");
  // Creates the parent folders first, since the file cannot be written without them, and returns
  // the full path in the form the scan reports.
  auto file = [&](const std::string& path) {
    std::filesystem::create_directories((tree.path() / path).parent_path());
    tree.write(path, "x");
    return (tree.path() / path).string();
  };
  const std::string opensc = file("usr/lib/x86_64-linux-gnu/opensc-pkcs11.so");
  const std::string etoken = file("usr/lib/vendor/libeTPkcs11.so");
  file("usr/lib/x86_64-linux-gnu/libopensc.so.8");
  file("usr/lib/x86_64-linux-gnu/libssl.so");
  file("usr/lib/.hidden/libpkcs11.so");
  file("usr/lib/node_modules/libpkcs11.so");
  // Counted from the root "opt", folder d is the fourth level and is still searched, while e on
  // the next line is the fifth and is not.
  const std::string fourth = file("opt/a/b/c/d/libpkcs11.so");
  file("opt/a/b/c/d/e/libvnpt.so");
  std::filesystem::create_symlink(opensc, tree.path() / "usr/lib/link-opensc-pkcs11.so");
  std::filesystem::create_directories(tree.path() / "usr/lib/looped");
  std::filesystem::create_directory_symlink(tree.path() / "opt", tree.path() / "usr/lib/looped/opt");
  // The "missing" root does not exist and must neither fail the scan nor stop the roots after it.
  const auto found = scanPkcs11Libraries_worker(
      {(tree.path() / "usr/lib").string(), (tree.path() / "missing").string(), (tree.path() / "opt").string()});
  const std::vector<std::string> expected = {fourth, etoken, opensc};
  // The comparison depends on order: results come back sorted by full path, so the file below
  // "opt" is first although that root was given last.
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(found, sorted);
}

signing::LocalSignerStatus reachableStatus(bool online, std::vector<Json> tokens = {}, std::string message = "",
                                           std::string warning = "") {
  signing::LocalSignerStatus status;
  status.reachable = true;
  status.online = online;
  status.tokens = std::move(tokens);
  status.message = std::move(message);
  status.warning = std::move(warning);
  return status;
}

TEST(ConnectorCardLook, StatusBlock) {
  const auto checking = connectorStatusLook(std::nullopt);
  EXPECT_EQ(checking.title, "Đang kiểm tra…");
  EXPECT_EQ(checking.colour, ui::status::idle);
  // A blank manufacturer is left out together with its separator, so the first token shows only
  // its label.
  const auto online = connectorStatusLook(
      reachableStatus(true, {Json{{"label", "Viettel"}, {"manufacturer", "  "}}, Json{{"label", "A"}, {"manufacturer", "B"}}}, "", "x"));
  EXPECT_EQ(online.title, "Token sẵn sàng");
  EXPECT_EQ(online.details, (std::vector<std::string>{"Viettel", "A · B"}));
  EXPECT_TRUE(online.online);
  // Nothing marks this status as reachable, and that alone selects the not-installed title.
  signing::LocalSignerStatus down;
  down.message = "Tessavo chưa chạy trên máy này";
  const auto missing = connectorStatusLook(down);
  EXPECT_EQ(missing.title, "Chưa cài kết nối USB Token");
  EXPECT_EQ(missing.colour, ui::status::alert);
  // Reachable but not online means the program is there and the token is not. The hint goes into
  // the details, and the bridge's own warning keeps a field of its own.
  const auto noToken = connectorStatusLook(reachableStatus(false, {}, "", "Cắm lại token"));
  EXPECT_EQ(noToken.title, "Đã cài — chưa thấy USB Token");
  EXPECT_EQ(noToken.details.front(), "Cắm token; nếu vẫn chưa thấy, chọn thư viện token ở «Cấu hình».");
  EXPECT_EQ(noToken.warning, "Cắm lại token");
}

// The same inputs are changed step by step, so each expectation rests on all the settings made
// above it.
TEST(ConnectorCardLook, MainButtonPrintAndBridgeLines) {
  ConnectorCardInputs inputs;
  EXPECT_EQ(connectorMainButton(inputs).label, "Cài đặt tự động");
  EXPECT_EQ(printStationLine(inputs).text, "Trạm in: cài cùng Velmora Connector.");
  EXPECT_EQ(bridgeLineText(inputs), "Tessavo chạy nền ở 127.0.0.1:19528 — dùng chung cho app và trình duyệt.");

  // The older bridge answers and no connector runs: the release is offered.
  inputs.status = reachableStatus(true);
  inputs.connector = ConnectorState{};
  ConnectorRelease release;
  release.version = "1.4";
  inputs.release = release;
  EXPECT_EQ(connectorMainButton(inputs).label, "Cập nhật Velmora Connector 1.4");
  EXPECT_TRUE(connectorMainButton(inputs).update);
  EXPECT_EQ(printStationLine(inputs).text,
            "Trạm in: đang dùng Tessavo cũ (chỉ ký số) — bấm «Cài lại / cập nhật» để có trạm in.");

  // The running 1.4.0 and the offered 1.4 are the same version, so the button offers a reinstall
  // and not an update.
  ConnectorState running;
  running.running = true;
  running.version = "1.4.0";
  inputs.connector = running;
  EXPECT_EQ(connectorMainButton(inputs).label, "Cài lại / cập nhật");
  EXPECT_FALSE(connectorMainButton(inputs).update);
  EXPECT_EQ(printStationLine(inputs).text, "Trạm in: chưa bật — bấm «Máy in» để nhập khoá trạm in và ghép máy in.");
  // The last print error is shown before the readiness check, so it has to be cleared below before
  // the missing-settings line can appear.
  inputs.connector->printEnabled = true;
  inputs.connector->lastPrintError = "mất giấy";
  EXPECT_EQ(printStationLine(inputs).text, "Trạm in: mất giấy");
  EXPECT_EQ(printStationLine(inputs).tone, LineTone::warning);
  inputs.connector->lastPrintError.clear();
  EXPECT_EQ(printStationLine(inputs).text, "Trạm in: thiếu cấu hình (địa chỉ hệ thống, khoá trạm in hoặc máy in).");
  inputs.connector->printReady = true;
  inputs.connector->printerCount = 2;
  inputs.connector->printedCount = 7;
  EXPECT_EQ(printStationLine(inputs).text, "Trạm in sẵn sàng — 2 máy in, đã in 7 lệnh.");
  EXPECT_TRUE(printStationLine(inputs).ready);
  // The line takes its address from the settings and its name and version from the running
  // connector.
  inputs.settings.url = "https://127.0.0.1:1";
  EXPECT_EQ(bridgeLineText(inputs),
            "Velmora Connector 1.4.0 chạy nền ở https://127.0.0.1:1 — dùng chung cho app và trình duyệt.");
  // 1.5 is above the running 1.4.0, which turns the button back into an update.
  inputs.release->version = "1.5";
  EXPECT_EQ(connectorMainButton(inputs).label, "Cập nhật Velmora Connector 1.5");
}

}  // namespace
}  // namespace qv::connector

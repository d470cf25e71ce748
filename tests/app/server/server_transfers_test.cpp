// Uploads and downloads of the feature screens through runTransferRequest: the gate, the files
// in "tmp", the replies and the log line, against the scripted server with real files.
#include "app/server/server_transfers.h"


#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_translate.h"
#include "tests/app/server/server_transfers_test_support.h"

namespace qv::server {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::pumpUntil;
using test::writeFile;

// Runs transfer requests on the test's own thread through a context made of the fixture's gate,
// clients, log and account folders. start() builds these pieces for one base address and can be
// called again to move to another. run() sends a request, pumps the loop until the reply is there
// and checks that it came once. The tests then look at the reply, the files under the scratch
// folder, the requests the server recorded and the gate. The path tests need none of this and work
// on names alone.
constexpr const char* kPauseLine = "Không tới được máy chủ — tạm dừng gọi API, tự thử lại khi có mạng";


class TransfersTest : public test::TransferTestBase {
 protected:
  // The paths have to be set before start(), which opens the log in one of the account's folders
  // and hands the paths to the context.
  void SetUp() override {
    TransferTestBase::SetUp();
    paths.dataFolder = scratch / "data";
    paths.cacheFolder = scratch / "cache";
    paths.mediaRoot = scratch / "media";
    start(server.baseUrl());
  }
  // Users go before what they use: the context was made from the other pieces, and media and api
  // from the keeper. The base's server and scratch folder are still there while this runs.
  void TearDown() override {
    context.reset();
    api.reset();
    media.reset();
    keeper.reset();
    log.reset();
    TransferTestBase::TearDown();
  }

  // The worker's pieces for a session on baseUrl.
  void start(const std::string& baseUrl) {
    // On a second call the old context and clients must go first. Assigning the new keeper
    // destroys the old one, from which they were created.
    context.reset();
    api.reset();
    media.reset();
    keeper = makeKeeper(session(baseUrl));
    media = createMediaClient(*keeper);
    api = ChatApi::create(*keeper);
    log = std::make_unique<core::LogFile>(paths.logsFolder());
    // The gate belongs to the fixture and is not rebuilt, so its failure count carries over from
    // one start() to the next.
    context = std::make_unique<TransferContext>(TransferContext{gate, *api, *media, *log, paths, baseUrl});
  }

  // Runs one request to its one reply.
  std::optional<WorkerReply> run(const WorkerRequest& request, std::int64_t id = 1) {
    std::optional<WorkerReply> reply;
    int replies = 0;
    runTransferRequest(*context, WorkerEnvelope{id, request}, [&](const WorkerReply& r) {
      reply = r;
      ++replies;
    });
    EXPECT_TRUE(pumpUntil([&] { return reply.has_value(); }));
    // The wait above ends with the first reply; this catches a second one sent in the same go.
    EXPECT_EQ(replies, 1);
    return reply;
  }

  std::optional<WorkerReply> download(const std::string& url, const std::string& fileName) {
    return run(downloadFileRequest(url, fileName));
  }

  std::string logText() {
    bool written = false;
    // The log is written in the background. Reading the file before this callback could miss the
    // newest lines.
    log->whenWritten([&] { written = true; });
    EXPECT_TRUE(pumpUntil([&] { return written; }));
    return readFile(log->file());
  }

  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    // Continues behind each match, so overlapping matches count once. part must not be empty: the
    // search would find it at the same place for ever.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
  }

  core::AccountPaths paths;
  ConnectionGate gate;
  std::unique_ptr<SessionKeeper> keeper;
  std::unique_ptr<MediaClient> media;
  std::unique_ptr<ChatApi> api;
  std::unique_ptr<core::LogFile> log;
  std::unique_ptr<TransferContext> context;
};

TEST(TransferTargetPathTest, NamesNeverLeaveTmp) {
  core::AccountPaths paths;
  paths.cacheFolder = "/acct/cache";
  struct Case {
    const char* name;
    const char* stem;  // what is left of the name, before the tag of a name that changed
    const char* ext;   // after the tag
    bool tagged;
  };
  // A name that can be used as it stands keeps its spelling and gets no tag. A name that had to
  // change gets one in front of its extension: "/abs/path.pdf" becomes abs_path, the tag, then
  // .pdf. Dots inside a name are harmless, as in "report..v2.pdf", while parent steps are cut.
  // "rec-1.ogg.part" keeps its text but is tagged all the same, because .part is the ending of a
  // side file. When nothing is left of a name, "download" takes its place.
  const std::vector<Case> cases = {
      {"export_12.xlsx", "export_12.xlsx", "", false},
      {"report..v2.pdf", "report..v2.pdf", "", false},
      {".hidden", ".hidden", "", false},
      {"../../etc/passwd", "etc_passwd", "", true},
      {"..\\..\\win.ini", "win", ".ini", true},
      {"/abs/path.pdf", "abs_path", ".pdf", true},
      {"dimg_a/b\\c.png", "dimg_a_b_c", ".png", true},
      {"./.hidden", ".hidden", "", true},
      {"a~b.txt", "a_b", ".txt", true},
      {"rec-1.ogg.part", "rec-1.ogg.part", "", true},
      {"..", "download", "", true},
      {"../", "download", "", true},
      {"", "download", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path result = transferTargetPath(paths, c.name);
    // The tag is computed from the name as given, not from the cleaned one, so names that clean to
    // the same text can still differ.
    const std::string expected = std::string(c.stem) + (c.tagged ? nameTag(c.name) : "") + c.ext;
    EXPECT_EQ(result, fs::path("/acct/cache/tmp") / expected);
    EXPECT_EQ(result.parent_path(), paths.tmpFolder());
  }
}

// Names that clean to one text, or whose target is the side file of another's, land apart.
TEST(TransferTargetPathTest, TwoNamesNeverShareAFile) {
  core::AccountPaths paths;
  paths.cacheFolder = "/acct/cache";
  // The fifth name is built to look like the tagged target of "a/b", so it tests whether a caller
  // could spell out another name's file. The ones ending in .part, .part.validator and .moving try
  // the same with the side files of "x".
  const std::vector<std::string> names = {
      "a/b", "a_b", "a\\b", "../a_b", "a_b~" + nameTag("a/b").substr(1), "x", "x.part", "x.part.validator",
      "x.moving", "..", "", "download", "download~", ".",
  };
  std::vector<std::string> files;
  for (const std::string& name : names) {
    const std::string file = transferTargetPath(paths, name);
    // Each target claims four paths, itself and three side files, so the 14 names give 56. After
    // sorting, equal paths are neighbours, and a single pair of them fails the test.
    for (const char* side : {"", ".part", ".part.validator", ".moving"}) files.push_back(file + side);
  }
  std::vector<std::string> sorted = files;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << testing::PrintToString(files);
}

TEST_F(TransfersTest, ADownloadLandsInTmpAndReopensTheGate) {
  // One failure closes the gate, and a request sent now would be refused. Once the whole backoff
  // has passed on the clock, one call may try the server again, and its success has to clear the
  // failure count.
  gate.markFailure();
  manual.advance(gate.backoff());  // this download is the probe

  std::optional<WorkerReply> reply = download("files/sample.txt", "dthumb_1.txt");

  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->error) << *reply->error;
  EXPECT_EQ(reply->requestId, 1);
  const fs::path target = paths.tmpFolder() / "dthumb_1.txt";
  // The reply's value is the absolute path as text, also when the account's folders were given as
  // relative ones.
  EXPECT_EQ(reply->value, fs::absolute(target).string());
  EXPECT_EQ(readFile(target), readFile(qv::test::TestServer::fixturesDir() + "/files/sample.txt"));
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
  EXPECT_FALSE(gate.closed());
  EXPECT_EQ(gate.failures(), 0);
  Json recorded = server.requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0]["path"], "/files/sample.txt");
  EXPECT_EQ(recorded[0]["headers"]["authorization"], "Bearer acc-1");
}

TEST_F(TransfersTest, AnExistingTargetIsServedAtOnceButNotPastAClosedGate) {
  const fs::path target = paths.tmpFolder() / "export_7.bin";
  writeFile(target, "kept");

  std::optional<WorkerReply> reply = download("files/sample.txt", "export_7.bin");
  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->error) << *reply->error;
  EXPECT_EQ(reply->value, fs::absolute(target).string());
  EXPECT_EQ(readFile(target), "kept");
  EXPECT_TRUE(server.requests().empty());

  // The gate is asked before the disk: the kept file could have answered this request without the
  // server, yet it is refused.
  gate.markFailure();
  reply = download("files/sample.txt", "export_7.bin");
  ASSERT_TRUE(reply);
  ASSERT_TRUE(reply->error);
  // On its way through the reply the text carries the failure's name in front. toOutcome() takes
  // it off again, which is why errorText() below gives the bare gate text.
  EXPECT_EQ(*reply->error, std::string(kSocketFailureName) + ": " + gateClosedText());
  EXPECT_TRUE(reply->isNetworkFailure);
  EXPECT_FALSE(reply->isApiFailure);
  const Outcome seen = reply->toOutcome();
  ASSERT_TRUE(seen.failure);
  const auto* network = std::get_if<NetworkFailure>(&*seen.failure);
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(errorText(*seen.failure), gateClosedText());
  // The refusal counts as one more failure of the gate.
  EXPECT_EQ(gate.failures(), 2);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(TransfersTest, AnEmptyTargetIsFetchedAgain) {
  const fs::path target = paths.tmpFolder() / "dimg_3.bin";
  writeFile(target, "");

  std::optional<WorkerReply> reply = download(server.url("blob/5000"), "dimg_3.bin");

  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->error) << *reply->error;
  // The older file of zero bytes does not count as a finished download, so the server is asked and
  // all 5,000 bytes replace it.
  EXPECT_EQ(fs::file_size(target), 5000u);
  EXPECT_EQ(server.requests().size(), 1u);
}

// What the interface thread reads without the worker: only a finished download with content.
TEST_F(TransfersTest, AKeptDownloadIsOneWithContentAtItsTarget) {
  // page_3 has content, page_4 exists but is empty, and page_6 is never written; only the first
  // counts as kept. The file for "../page_5.png" is placed through transferTargetPath, so the
  // lookup has to arrive at the same tagged name.
  writeFile(paths.tmpFolder() / "page_3.png", "png");
  writeFile(paths.tmpFolder() / "page_4.png", "");
  writeFile(fs::path(transferTargetPath(paths, "../page_5.png")), "png");
  EXPECT_EQ(keptDownload(paths, "page_3.png"), fs::absolute(paths.tmpFolder() / "page_3.png").string());
  EXPECT_EQ(keptDownload(paths, "page_4.png"), std::nullopt);
  EXPECT_EQ(keptDownload(paths, "page_6.png"), std::nullopt);
  EXPECT_EQ(keptDownload(paths, "../page_5.png"), fs::absolute(transferTargetPath(paths, "../page_5.png")).string());
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(TransfersTest, ANameWithParentStepsStaysInTmp) {
  std::optional<WorkerReply> reply = download("files/sample.txt", "../../escaped.txt");

  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->error) << *reply->error;
  const fs::path landed = reply->value.get<std::string>();
  EXPECT_EQ(landed.parent_path(), fs::absolute(paths.tmpFolder()));
  EXPECT_TRUE(fs::exists(landed));
  // Seen from tmp, one step up is the cache folder and two steps up is scratch. The name asks for
  // the second place; the first would be hit if only one of its two steps were removed.
  EXPECT_FALSE(fs::exists(paths.cacheFolder / "escaped.txt"));
  EXPECT_FALSE(fs::exists(scratch / "escaped.txt"));
}

TEST_F(TransfersTest, AFailedDownloadLeavesTheTargetAsItWas) {
  struct Case {
    const char* name;
    Json rule;
    bool closesGate;  // only a failure to reach the server holds further calls back
    bool keepsPartial;  // what arrived before the connection broke waits for the next call
  };
  const std::vector<Case> cases = {
      {"not found", {{"path", "/files/*"}, {"status", 404}, {"body", "Not Found"}}, false, false},
      {"a text page instead of the file", {{"path", "/files/*"}, {"status", 200}, {"body", "<html>login</html>"}},
       false, false},
      {"dropped half way", {{"path", "/files/*"}, {"truncate", true}}, true, true},
  };
  const fs::path target = paths.tmpFolder() / "export_9.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gate.reopen();
    writeFile(target, "");  // an empty older file is fetched again, and stays when that fails
    server.script(Json::array({c.rule}));

    std::optional<WorkerReply> reply = download("files/sample.txt", "export_9.bin");

    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->error);
    EXPECT_FALSE(reply->isApiFailure);
    // One flag covers both the kind of failure and the gate. A 404 or a wrong page shows that the
    // server was reached, so neither is a network failure and neither closes the gate.
    EXPECT_EQ(reply->isNetworkFailure, c.closesGate);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
    // What arrived before the break is kept under the doubled ending, while the plain .part must
    // be absent in all three cases.
    EXPECT_EQ(fs::exists(target.string() + ".part.part"), c.keepsPartial);
    EXPECT_EQ(gate.closed(), c.closesGate);
    // A rest left here would make the next download to this name continue from it instead of
    // starting afresh.
    fs::remove(target.string() + ".part.part");
  }
}

TEST_F(TransfersTest, AnInterruptedDownloadContinuesWhereItStopped) {
  // times is 1, so only the first answer is cut short and the second request is served in full.
  server.script(Json::array({{{"path", "/blob/*"}, {"truncate", true}, {"times", 1}}}));
  std::optional<WorkerReply> first = download(server.url("blob/5000"), "export_10.bin");
  ASSERT_TRUE(first && first->error);
  const fs::path target = paths.tmpFolder() / "export_10.bin";
  const std::uintmax_t kept = fs::file_size(target.string() + ".part.part");
  ASSERT_GT(kept, 0u);

  gate.reopen();  // the connection is back
  std::optional<WorkerReply> second = download(server.url("blob/5000"), "export_10.bin");
  ASSERT_TRUE(second);
  ASSERT_FALSE(second->error) << *second->error;
  std::string whole(5000, '\0');
  // Byte i of the served blob is (i * 31 + 7) mod 256: 7, 38, 69, and at i = 9, where 286 passes
  // 255, 30. Neighbouring bytes always differ, so a resumed part joined one byte off would not
  // match.
  for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<char>((i * 31 + 7) % 256);
  EXPECT_EQ(readFile(target), whole);
  Json recorded = server.requests();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_FALSE(recorded[0]["headers"].contains("range"));
  // The second request asks from the first byte not yet on disk: with 2,000 bytes kept, the header
  // would read "bytes=2000-".
  EXPECT_EQ(recorded[1]["headers"]["range"], "bytes=" + std::to_string(kept) + "-");
}

TEST_F(TransfersTest, AConnectionErrorCountsForTheGateAndLogsOnce) {
  // Moves the session to a loopback port on which nothing listens, so that connecting itself fails
  // and the scripted server is never involved.
  start("http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/");

  std::optional<WorkerReply> first = download("files/a.bin", "a.bin");
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->error);
  EXPECT_TRUE(first->isNetworkFailure);
  EXPECT_TRUE(gate.closed());
  EXPECT_EQ(gate.failures(), 1);

  // The probe fails the same way; it comes after the log's repeat window, so a second line
  // would be written out in full.
  manual.advance(core::LogFile::kRepeatWindowMicros / 1000 + 1000);
  std::optional<WorkerReply> probe = download("files/a.bin", "a.bin");
  ASSERT_TRUE(probe);
  EXPECT_TRUE(probe->isNetworkFailure);
  EXPECT_EQ(gate.failures(), 2);

  const std::string text = logText();
  // The log holds the line in translated form, so the search text goes through translateText too.
  // Both failures moved the gate, but only the first, which closed it, was logged; the "[api]"
  // count shows that the probe left no other line either.
  EXPECT_EQ(count(text, core::translateText(kPauseLine)), 1) << text;
  EXPECT_EQ(count(text, "[api]"), 1) << text;
}

TEST_F(TransfersTest, AOneWayRequestIsNeverAnswered) {
  start("http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/");
  struct Case {
    const char* name;
    WorkerRequest request;
  };
  const std::vector<Case> cases = {
      {"a failing download", downloadFileRequest("files/a.bin", "a.bin")},
      {"not a transfer", makeRequest(request_kind::kResume)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manual.advance(30'000);  // the gate lets it through
    // There is no reply to wait for, so a rise in the gate's failures is the sign that the
    // download has ended. It is compared with the count from before because the gate is shared by
    // both cases.
    const int before = gate.failures();
    bool answered = false;
    runTransferRequest(*context, WorkerEnvelope{kOneWay, c.request}, [&](const WorkerReply&) { answered = true; });
    // The refused connection moves the gate; a request of another kind ends at once.
    EXPECT_TRUE(pumpUntil([&] { return gate.failures() > before || c.request.is(request_kind::kResume); }));
    EXPECT_FALSE(answered);
  }
}

TEST_F(TransfersTest, AnUploadSendsTheFieldsThenOnePartPerFile) {
  const fs::path first = scratch / "files" / "hop-dong.pdf";
  const fs::path second = scratch / "other" / "anh 2.png";
  writeFile(first, std::string(3000, 'a'));
  writeFile(second, "png-bytes");
  // Not in name order: the fields go out as the caller gave them.
  const FormFields fields = {{"task_id", "42"}, {"action", "upload_files"}};

  std::optional<WorkerReply> reply =
      run(uploadFilesRequest("api/v1/app/api-task", fields, {first.string(), second.string()}, "files"));

  ASSERT_TRUE(reply);
  ASSERT_FALSE(reply->error) << *reply->error;
  EXPECT_TRUE(reply->value.is_object());
  std::vector<Json> posts = requestsTo(server, "/api/v1/app/api-task");
  ASSERT_EQ(posts.size(), 1u);
  const Json& post = posts[0];
  // The caller's fields keep their order, then come the id and tokenLoginApp that the client adds,
  // and the files go last. Both files use the one field name "files".
  EXPECT_EQ(post["partOrder"], Json::parse(R"(["task_id", "action", "id", "tokenLoginApp", "files", "files"])"));
  ASSERT_EQ(post["files"].size(), 2u);
  // Only the last part of the path is sent as the name; the folders of the local file stay out of
  // the request.
  EXPECT_EQ(post["files"][0]["filename"], "hop-dong.pdf");
  EXPECT_EQ(post["files"][0]["size"], 3000);
  EXPECT_EQ(post["files"][1]["filename"], "anh 2.png");
  EXPECT_EQ(post["files"][1]["size"], 9);
  bool sawTask = false;
  for (const Json& field : post["fields"]) {
    if (field["name"] == "task_id") sawTask = field["value"] == "42";
  }
  EXPECT_TRUE(sawTask);
  EXPECT_EQ(post["headers"]["authorization"], "Bearer acc-1");
}

TEST_F(TransfersTest, AnUploadAnswered429FourTimesEndsAsApiFailure429) {
  const fs::path file = scratch / "a.txt";
  writeFile(file, "x");
  // Four answers of 429 are scripted for one upload: the first try and three repeats. A fifth try
  // would find no rule and get the server's own answer, so the failure expected below also shows
  // that the client stops after the fourth.
  server.script(Json::array({{{"path", "/api/v1/app/api-task"},
                              {"status", 429},
                              {"body", {{"status", "error"}, {"message", "Quá nhiều yêu cầu"}}},
                              {"headers", {{"retry-after", "2"}}},
                              {"times", 4}}}));

  std::optional<WorkerReply> reply;
  // run() will not do here, because it only pumps the loop. The cool-down counts on the manual
  // clock and would never pass unless the wait itself moves the clock.
  runTransferRequest(*context, WorkerEnvelope{5, uploadFilesRequest("api/v1/app/api-task", FormFields{},
                                                                    {file.string()}, "file")},
                     [&](const WorkerReply& r) { reply = r; });
  // Each cool-down passes on the manual clock once the 429 has arrived.
  ASSERT_TRUE(pumpUntil([&] {
    // Moves the clock only while a cool-down lies ahead, and by exactly what is left of it. Once
    // it has passed, the clock stands still until the next 429 sets a new one.
    if (auto until = api->cooldownUntil(); until && *until > manual.nowMillis()) {
      manual.advance(*until - manual.nowMillis());
    }
    return reply.has_value();
  }));

  ASSERT_TRUE(reply->error);
  EXPECT_TRUE(reply->isApiFailure);
  EXPECT_EQ(reply->status, 429);
  // The text comes from the message in the server's body, not from the status.
  EXPECT_EQ(*reply->error, "Quá nhiều yêu cầu");
  EXPECT_EQ(requestsTo(server, "/api/v1/app/api-task").size(), 4u);
  // The server answered every time, so the gate never closed.
  EXPECT_FALSE(gate.closed());
}

}  // namespace
}  // namespace qv::server

// Downloads into a file through "<target>.part": what lands, what a failure leaves (nothing),
// progress and cancellation.
#include "tests/platform/http/platform_http_test_support.h"

namespace qv::test {
namespace {

// The body is 700,000 bytes so that it arrives in pieces and the progress callback gets a chance
// to look for the ".part" file. That file must be gone at the end, so its existence can only be
// proved while the download runs.
TEST_F(HttpTest, ADownloadLandsThroughAPartFile) {
  const std::size_t size = 700'000;
  std::string target = scratch + "/export_7.bin";
  writeFile(target, "");  // an older empty file of that name is replaced
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  bool sawPart = false;
  HttpRequest request = get(server.url("blob/" + std::to_string(size)));
  request.onDownloadProgress = [&](std::int64_t done, std::int64_t total) {
    progress.emplace_back(done, total);
    // Once true the flag stays true, so a later report that no longer finds the file cannot clear
    // it.
    sawPart = sawPart || exists(target + ".part");
  };

  HttpResult result = fetchTo(request, target);

  ASSERT_TRUE(result.ok()) << describeHttpError(*result.error);
  EXPECT_EQ(result.response.status, 200);
  EXPECT_EQ(result.response.filePath, target);
  // The bytes went to the file that filePath names, so the in-memory body must stay empty.
  EXPECT_TRUE(result.response.body.empty());
  EXPECT_EQ(readFile(target), blobPattern(size));
  EXPECT_FALSE(exists(target + ".part"));
  EXPECT_TRUE(sawPart);
  ASSERT_FALSE(progress.empty());
  // The final report has to be (700000, 700000). The assertion above keeps back() from being
  // called on an empty vector.
  EXPECT_EQ(progress.back().first, static_cast<std::int64_t>(size));
  EXPECT_EQ(progress.back().second, static_cast<std::int64_t>(size));
}

TEST_F(HttpTest, AFixtureFileDownloads) {
  std::string target = scratch + "/sample.txt";
  HttpResult result = fetchTo(get(server.url("files/sample.txt")), target);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(readFile(target), readFile(TestServer::fixturesDir() + "/files/sample.txt"));
}

TEST_F(HttpTest, AFailedDownloadLeavesNoFile) {
  struct Case {
    const char* name;
    Json rule;  // null: no rule
    std::string path;
    HttpErrorKind kind;
    // What error->status() must give: 404 and 500 for answers that came but were refused, 0 when
    // the connection broke before the answer was whole.
    int status;
  };
  const std::vector<Case> cases = {
      {"missing file", nullptr, "files/absent.bin", HttpErrorKind::BadResponse, 404},
      {"server error", {{"path", "/blob/*"}, {"status", 500}, {"body", "down"}}, "blob/1000", HttpErrorKind::BadResponse,
       500},
      {"connection dropped mid-body", {{"path", "/blob/*"}, {"truncate", true}}, "blob/400000",
       HttpErrorKind::Connection, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null rule must turn into an empty list, because Json::array({c.rule}) would give a list
    // holding one null entry.
    server.script(c.rule.is_null() ? Json::array() : Json::array({c.rule}));
    std::string target = scratch + "/dl.bin";
    HttpResult result = fetchTo(get(server.url(c.path)), target);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->kind, c.kind) << describeHttpError(*result.error);
    EXPECT_EQ(result.error->status(), c.status);
    EXPECT_FALSE(exists(target));
    EXPECT_FALSE(exists(target + ".part"));
  }
}

TEST_F(HttpTest, ACancelledDownloadLeavesNoFile) {
  // Cancelled once the body has started, so the ".part" file exists when the cancel comes.
  server.script(Json::parse(R"([{"path": "/blob/*", "truncate": true}])"));
  std::string target = scratch + "/big.bin";
  std::optional<HttpResult> result;
  // Declared before the callback that captures it by reference, and filled when download()
  // returns. The callback finds a usable handle because progress is reported later, while
  // awaitSlot waits.
  HttpRequestHandle handle;
  HttpRequest request = get(server.url("blob/2000000"));
  bool cancelled = false;
  request.onDownloadProgress = [&](std::int64_t, std::int64_t) {
    // Progress can be reported again after the cancel, so the flag limits it to one cancel.
    // Waiting for the ".part" file ensures there is something on disk to clean up.
    if (!cancelled && exists(target + ".part")) {
      cancelled = true;
      handle.cancel();
    }
  };
  handle = http().download(request, target, [&](HttpResult r) { result = std::move(r); });
  HttpResult done = awaitSlot(result);
  // The scripted answer is cut short and would fail by itself. This check and the Cancelled kind
  // below show that the cancel ended the download, not the broken connection.
  ASSERT_TRUE(cancelled);
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error->kind, HttpErrorKind::Cancelled);
  EXPECT_FALSE(exists(target));
  EXPECT_FALSE(exists(target + ".part"));
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A download that resumes partial files, from a ".part" of partBytes left by an earlier attempt
// beside the validator its answer gave.
struct ResumeCase {
  const char* name;
  // With 0 no ".part" file is written at all, which is different from an empty one.
  std::size_t partBytes;
  // The kept validator: "current" for the server's ETag of the file, "" for none, else as given.
  std::string validator;
  Json rules;
  // Its length is also the number of requests expected, so {"bytes=1000-", ""} means one attempt
  // to resume and then one fresh start.
  std::vector<std::string> ranges;  // "Range" of each request, "" for none
  bool ok;
  HttpErrorCause cause = HttpErrorCause::None;  // of a failure
};

class HttpResumeTest : public HttpTest, public ::testing::WithParamInterface<ResumeCase> {
 protected:
  // Learns the tag with a real GET of the same blob and then resets the server. Without the reset
  // that GET would be recorded too, and the "Continued" case would see {"", "bytes=1000-"} instead
  // of {"bytes=1000-"}.
  std::string currentEtag() {
    HttpResult head = run(get(server.url("blob/4000")));
    server.reset();
    return head.response.headers.get("ETag").value_or("");
  }
};

TEST_P(HttpResumeTest, APartFileIsContinuedOrStartedAgainOnce) {
  const ResumeCase& c = GetParam();
  const std::string target = scratch + "/r.bin";
  // The kept bytes are a true prefix of the blob, so a correct resume gives exactly
  // blobPattern(4000): 1000 bytes from disk plus 3000 from the server.
  if (c.partBytes > 0) writeFile(target + ".part", blobPattern(4000).substr(0, c.partBytes));
  if (!c.validator.empty()) {
    // The validator file holds the header's name on the first line and its value on the second.
    writeFile(httpPartValidatorPath(target), "ETag\n" + (c.validator == "current" ? currentEtag() : c.validator) + "\n");
  }
  if (!c.rules.empty()) server.script(c.rules);
  HttpRequest request = get(server.url("blob/4000"));
  request.resumePartial = true;

  HttpResult result = fetchTo(request, target);

  // Collects the Range header of each recorded request in order; a request without one counts as
  // "".
  std::vector<std::string> ranges;
  for (const Json& r : server.requests()) ranges.push_back(r["headers"].value("range", ""));
  EXPECT_EQ(ranges, c.ranges);
  // The message tests ok() again because it is also built when an expected failure succeeds, and
  // then there is no error to describe.
  EXPECT_EQ(result.ok(), c.ok) << (result.ok() ? "" : describeHttpError(*result.error));
  if (c.ok) {
    EXPECT_EQ(readFile(target), blobPattern(4000));
  } else {
    EXPECT_EQ(result.error->cause, c.cause) << describeHttpError(*result.error);
    EXPECT_FALSE(exists(target));
  }
  // Success and final failure both have to remove the partial file and its validator, so a later
  // attempt cannot resume from bytes already found unusable.
  EXPECT_FALSE(exists(target + ".part"));
  EXPECT_FALSE(exists(httpPartValidatorPath(target)));
}

// A 206 that claims the whole file is 4000 bytes long but carries only 10.
Json shortAnswer(int times) {
  Json rule = {{"path", "/blob/*"},
               {"status", 206},
               {"body", "0123456789"},
               {"headers", {{"Content-Range", "bytes 0-9/4000"}, {"Content-Type", "application/octet-stream"}}}};
  if (times > 0) rule["times"] = times;
  return Json::array({rule});
}

// In "MisplacedRange" the client holds 1000 bytes and asks for "bytes=1000-". The answer claims
// 0-2999, which is the right length of 3000 but the wrong start, so a second request goes out
// without a range. In "CompleteAnswers416" all 4000 bytes are there, nothing lies beyond them, and
// the file is fetched afresh. The case names become test names, so they must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpResumeTest,
    ::testing::Values(
        ResumeCase{"Fresh", 0, "", Json::array(), {""}, true},
        ResumeCase{"Continued", 1000, "current", Json::array(), {"bytes=1000-"}, true},
        ResumeCase{"WithoutValidatorStartsAgain", 1000, "", Json::array(), {""}, true},
        ResumeCase{"ChangedOnTheServerComesWhole", 1000, "\"older\"", Json::array(), {"bytes=1000-"}, true},
        ResumeCase{"AnotherValidatorOnA206StartsAgain", 1000, "current",
                   Json::array({{{"path", "/blob/*"}, {"times", 1}, {"headers", {{"ETag", "\"newer\""}}}}}),
                   {"bytes=1000-", ""}, true},
        ResumeCase{"CompleteAnswers416", 4000, "current", Json::array(), {"bytes=4000-", ""}, true},
        ResumeCase{"MisplacedRange", 1000, "current",
                   Json::array({{{"path", "/blob/*"}, {"times", 1}, {"headers", {{"Content-Range", "bytes 0-2999/4000"}}}}}),
                   {"bytes=1000-", ""}, true},
        ResumeCase{"Repeated416", 1000, "current", Json::array({{{"path", "/blob/*"}, {"status", 416}, {"body", ""}}}),
                   {"bytes=1000-", ""}, false, HttpErrorCause::EntityChanged},
        ResumeCase{"ShortOnceStartsAgain", 0, "", shortAnswer(1), {"", ""}, true},
        ResumeCase{"ShortTwiceFails", 0, "", shortAnswer(0), {"", ""}, false, HttpErrorCause::LengthMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule cuts only the first answer. The same request is then sent again and has to pick up from
// the partial file.
TEST_F(HttpTest, AResumingDownloadKeepsWhatArrivedWhenTheConnectionDrops) {
  server.script(Json::array({{{"path", "/blob/*"}, {"truncate", true}, {"times", 1}}}));
  const std::string target = scratch + "/cut.bin";
  HttpRequest request = get(server.url("blob/400000"));
  request.resumePartial = true;
  HttpResult first = fetchTo(request, target);
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error->kind, HttpErrorKind::Connection);
  ASSERT_TRUE(exists(target + ".part"));
  const std::string kept = readFile(target + ".part");
  // How much arrived before the cut is not fixed, so the kept bytes are compared with a prefix of
  // the same length.
  EXPECT_EQ(kept, blobPattern(400000).substr(0, kept.size()));

  HttpResult second = fetchTo(request, target);
  ASSERT_TRUE(second.ok()) << describeHttpError(*second.error);
  // A 206 shows that only the rest was sent; a 200 would mean the whole file had been fetched
  // again.
  EXPECT_EQ(second.response.status, 206);
  EXPECT_EQ(readFile(target), blobPattern(400000));
  // The resume named the file it continues: the validator of the first answer.
  const Json asked = server.requests();
  ASSERT_EQ(asked.size(), 2u);
  // The two fallbacks differ on purpose: if both headers were missing, "" and "none" would still
  // not compare equal.
  EXPECT_EQ(asked[1]["headers"].value("if-range", ""), second.response.headers.get("ETag").value_or("none"));
  EXPECT_FALSE(exists(httpPartValidatorPath(target)));
}

// Two runs of one download while the server's file changes in between: a server whose files
// folder the test rewrites.
class HttpChangingFileTest : public ::testing::Test {
 protected:
  // The folder has to exist and the options have to be filled in before the server starts, which
  // is why server is an optional built here and not a plain member.
  HttpChangingFileTest() {
    std::filesystem::create_directories(fixtures.path() / "files");
    TestServer::Options options;
    options.fixtures = fixtures.path().string();
    server.emplace(options);
  }

  void serve(const std::string& bytes) { writeFile((fixtures.path() / "files" / "doc.bin").string(), bytes); }

  // One run: a client of its own, as after a restart of the application.
  HttpResult run(const std::string& target) {
    HttpClient client;
    HttpRequest request;
    request.url = server->url("files/doc.bin");
    request.resumePartial = true;
    std::optional<HttpResult> result;
    client.download(std::move(request), target, [&](HttpResult r) { result = std::move(r); });
    // Waits while the client is still in scope, because a destroyed client runs no callback and
    // the slot would stay empty.
    return awaitSlot(result);
  }

  // Members are destroyed in reverse order, so the server declared below goes before the folder it
  // serves from.
  const TempFolder fixtures{"qv-http-files"};
  const TempFolder scratch{"qv-http"};
  std::optional<TestServer> server;
};

// Both versions are 300,000 bytes long, so the length cannot give the change away. Only the kept
// validator can stop the client from joining old bytes to new ones.
TEST_F(HttpChangingFileTest, AFileChangedBetweenTwoRunsIsFetchedWholeNotStitched) {
  const std::string older = blobPattern(300000);
  const std::string newer(300000, 'n');
  const std::string target = (scratch.path() / "doc.bin").string();
  serve(older);
  server->script(Json::array({{{"path", "/files/*"}, {"truncate", true}, {"times", 1}}}));
  HttpResult first = run(target);
  ASSERT_FALSE(first.ok());
  ASSERT_TRUE(exists(target + ".part"));
  ASSERT_TRUE(exists(httpPartValidatorPath(target)));

  serve(newer);
  HttpResult second = run(target);

  ASSERT_TRUE(second.ok()) << describeHttpError(*second.error);
  // The second run offered to resume, but the tag no longer matched, so the server sent everything
  // with a 200 instead of a 206.
  EXPECT_EQ(second.response.status, 200);
  EXPECT_EQ(readFile(target), newer);
  const Json asked = server->requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1]["headers"].value("range", ""), "");
  const std::string olderTag = asked[1]["headers"].value("if-range", "");
  EXPECT_FALSE(olderTag.empty());
  // The request carried the tag of the older file, and the answer carries another one.
  EXPECT_NE(olderTag, second.response.headers.get("ETag").value_or(""));
  EXPECT_FALSE(exists(target + ".part"));
  EXPECT_FALSE(exists(httpPartValidatorPath(target)));
}

TEST_F(HttpTest, AnAnswerLongerThanItsLimitIsRefusedBeforeItIsKept) {
  struct Case {
    const char* name;
    Json rules;  // a chunked answer announces no length: the limit strikes while it arrives
  };
  const std::vector<Case> cases = {
      {"announced", Json::array()},
      {"arriving", Json::array({{{"path", "/blob/*"}, {"headers", {{"Transfer-Encoding", "chunked"}}}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.script(c.rules);
    HttpRequest request = get(server.url("blob/300000"));
    request.maxBodyBytes = 100000;
    HttpResult result = run(request);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->cause, HttpErrorCause::TooLarge) << describeHttpError(*result.error);
    // Going over the limit is the request's own rule at work, so it must not be reported as a
    // network failure.
    EXPECT_FALSE(result.error->isNetworkFailure());
  }
  // The limit is inclusive: a body of exactly 100,000 bytes passes.
  HttpRequest within = get(server.url("blob/100000"));
  within.maxBodyBytes = 100000;
  HttpResult fits = run(within);
  ASSERT_TRUE(fits.ok()) << describeHttpError(*fits.error);
  EXPECT_EQ(fits.response.body, blobPattern(100000));
}

}  // namespace
}  // namespace qv::test

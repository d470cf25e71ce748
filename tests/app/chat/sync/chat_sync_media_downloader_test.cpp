// The media downloader against the scripted server with real files and the encrypted database:
// content-addressed originals, resumed ".part" files, SHA-256 checks, names kept inside "tmp",
// the 404 fallback, priorities with five running, and deferral while the server is out of reach.
#include "app/chat/sync/chat_sync_media_downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/core/core_log_file.h"
#include "app/server/server_supervisor.h"
#include "app/server/server_transfers.h"
#include "tests/app/chat/sync/chat_sync_media_test_support.h"

namespace qv::chat::test {
namespace {

TEST_F(MediaTest, AnOriginalLandsUnderItsSha256AndEqualContentSharesOnePath) {
  insertMessage("m1");
  // Two addresses, one content: only the content decides where the file lies.
  insertAttachments({image("a1", server.url("blob/3000?copy=1")), image("a2", server.url("blob/3000?copy=2"))});
  downloader->enqueue("a1", MediaVariant::original, DownloadPriority::visible);
  downloader->enqueue("a2", MediaVariant::original, DownloadPriority::visible);
  settle();

  // The expected path is built from the content alone: the first two hex digits, the next two,
  // then the whole digest. The ".jpg" matches the "photo.jpg" that image() gives each row.
  const std::string sha = sha256Of(blobBytes(3000));
  const fs::path expected = paths.mediaRoot / sha.substr(0, 2) / sha.substr(2, 2) / (sha + ".jpg");
  for (const char* id : {"a1", "a2"}) {
    auto row = attachment(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, AttachmentState::done) << id;
    EXPECT_EQ(row->localPath, expected.string()) << id;
    EXPECT_EQ(row->localBytes, 3000) << id;
    EXPECT_TRUE(row->lastAccessAt) << id;
  }
  EXPECT_EQ(fileText(expected), blobBytes(3000));
  // Both jobs have ended, so a ".part" or validator file still in "tmp" would be a leftover.
  EXPECT_EQ(filesBelow(paths.tmpFolder()), std::vector<std::string>{});
}

TEST_F(MediaTest, AThumbnailLandsUnderItsSafeId) {
  insertMessage("m1");
  store::AttachmentsCompanion row = image("ab/cd", server.url("blob/500"));
  // image() sets "photo.jpg", which would supply the extension. With the name cleared and no
  // extension in "blob/500", the MIME type is left to decide, hence ".webp" below.
  row.name = store::OptText();
  row.mime = store::OptText("image/webp");
  insertAttachments({row});
  downloader->enqueue("ab/cd", MediaVariant::thumb, DownloadPriority::visible);
  settle();

  auto stored = attachment("ab/cd");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->thumbState, AttachmentState::done);
  // The slash in "ab/cd" becomes "_", and the folder "cd" is the end of that safe id. Because the
  // id had to be changed, a tag made from the unchanged id follows it, which keeps it apart from a
  // real "ab_cd".
  EXPECT_EQ(stored->thumbPath, (paths.dataFolder / "thumbs" / "cd" / ("ab_cd" + server::nameTag("ab/cd") + ".webp")).string());
  EXPECT_EQ(stored->thumbBytes, 500);
  // The two variants keep separate states: fetching the thumbnail must not mark the original as
  // downloaded.
  EXPECT_EQ(stored->state, AttachmentState::none);
  EXPECT_FALSE(stored->width);  // the bytes are no picture
}

// One starting point for a resumed download: how much of the 3000 bytes is already on disk, how
// the server answers, and which "Range" headers must follow, one entry per request in order.
struct ResumeCase {
  const char* name;
  std::size_t partBytes;
  Json rules;                               // scripted answers of the first request
  std::vector<std::string> rangesAsked;     // "" for a request without "Range"
};

// Takes the whole fixture from MediaTest, so every case gets a new database, folder and
// downloader.
class ResumeTest : public MediaTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, APartialFileEndsWithTheWholeFile) {
  const ResumeCase& c = GetParam();
  insertMessage("m1");
  insertAttachments({image("r1", server.url("blob/3000"))});
  // This has to be the very name downloadTempFileFor gives for "r1", or the downloader would not
  // find the prepared ".part" and would ask for the whole file.
  const fs::path temp = paths.tmpFolder() / "r1.original";
  fs::create_directories(temp.parent_path());
  // The prepared bytes are the true start of the blob, so a correct continuation yields exactly
  // blobBytes(3000). A gap or an overlap shows up in the comparison of contents.
  std::ofstream(temp.string() + ".part", std::ios::binary) << blobBytes(3000).substr(0, c.partBytes);
  // The validator the answer that began the ".part" gave.
  bool read = false;
  // The ETag is asked of the server rather than written into the test, so the validator on disk is
  // the one the server will compare with. Its file holds the header's name on one line and the
  // value on the next.
  HttpRequest head;
  head.url = server.url("blob/3000");
  media->send(std::move(head), [&](HttpResult head) {
    std::ofstream(httpPartValidatorPath(temp.string()), std::ios::binary)
        << "ETag\n" << head.response.headers.get("ETag").value_or("") << "\n";
    read = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return read; }));
  // Comes after the validator request and before the download, so that the ranges collected below
  // are those of the downloader alone.
  server.reset();
  if (!c.rules.empty()) server.script(c.rules);

  downloader->enqueue("r1", MediaVariant::original, DownloadPriority::visible);
  settle();

  // A request without the header counts as "", which is how a restart from byte 0 appears. For
  // "Complete" the list is "bytes=3000-" and then "".
  std::vector<std::string> ranges;
  for (const Json& r : getsTo("/blob/")) ranges.push_back(r["headers"].value("range", ""));
  EXPECT_EQ(ranges, c.rangesAsked);
  auto row = attachment("r1");
  ASSERT_TRUE(row && row->localPath);
  EXPECT_EQ(row->state, AttachmentState::done);
  EXPECT_EQ(fileText(*row->localPath), blobBytes(3000));
  EXPECT_EQ(filesBelow(paths.tmpFolder()), std::vector<std::string>{});
}

// In the misplaced case the ".part" ends at byte 1000 but the answer starts at 500, so appending
// it would repeat 500 bytes. The rule applies once, so the second request gets the ordinary answer
// and the file is fetched whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResumeTest,
    ::testing::Values(
        ResumeCase{"Continued", 1000, Json::array(), {"bytes=1000-"}},
        // Already complete: 416, then the whole file once more from byte 0.
        ResumeCase{"Complete", 3000, Json::array(), {"bytes=3000-", ""}},
        // A range that does not start where the ".part" ends is not appended.
        ResumeCase{"MisplacedRange", 1000,
                   Json::array({{{"path", "/blob/*"}, {"times", 1}, {"headers", {{"Content-Range", "bytes 500-2499/3000"}}}}}),
                   {"bytes=1000-", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first run is cut off in a file the server has since replaced (another body, another
// ETag); the next run, a downloader of its own, must not append the new file to the old start.
TEST_F(MediaTest, AFileChangedOnTheServerBetweenTwoRunsIsStoredWhole) {
  // A body of one repeated letter differs from blobBytes(3000), so any old byte left in the final
  // file fails the comparison at the end.
  const std::string older(3000, 'o');
  server.script(Json::array({{{"path", "/blob/*"},
                              {"times", 1},
                              {"status", 200},
                              {"body", older},
                              {"headers", {{"ETag", "\"older\""}}},
                              {"truncate", true}}}));
  insertMessage("m1");
  insertAttachments({image("c1", server.url("blob/3000"))});
  downloader->enqueue("c1", MediaVariant::original, DownloadPriority::visible);
  settle();
  ASSERT_EQ(stateOf("c1"), AttachmentState::none);  // cut off: kept for the next attempt
  // The ".part" is the download's temporary name, "c1.original", with a suffix. The next
  // downloader finds it by that name alone, since nothing else is handed over.
  const std::string kept = fileText(paths.tmpFolder() / "c1.original.part");
  ASSERT_FALSE(kept.empty());
  ASSERT_EQ(kept, older.substr(0, kept.size()));

  // make_unique builds the new downloader before the assignment destroys the old one. Closing
  // first keeps the two from working on the same "tmp" files.
  downloader->close();
  downloader = std::make_unique<MediaDownloader>(*database, *media, paths);
  downloader->enqueue("c1", MediaVariant::original, DownloadPriority::visible);
  settle();

  const std::vector<Json> asked = getsTo("/blob/");
  // One request per run is enough. With "If-Range" a server whose ETag no longer matches ignores
  // the range and sends the whole file, so no third request is needed.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1]["headers"].value("range", ""), "bytes=" + std::to_string(kept.size()) + "-");
  EXPECT_EQ(asked[1]["headers"].value("if-range", ""), "\"older\"");
  auto row = attachment("c1");
  ASSERT_TRUE(row && row->localPath);
  EXPECT_EQ(row->state, AttachmentState::done);
  EXPECT_EQ(fileText(*row->localPath), blobBytes(3000));
  EXPECT_EQ(*row->localPath, mediaFileFor(paths, sha256Of(blobBytes(3000)), "jpg").string());
  EXPECT_EQ(filesBelow(paths.tmpFolder()), std::vector<std::string>{});
}

TEST_F(MediaTest, AFileShorterThanAnnouncedTwiceFailsAndLeavesNothing) {
  // The rule has no "times", so the repeated attempt gets the same answer: ten bytes that claim to
  // be 0-9 of 3000.
  server.script(Json::array({{{"path", "/blob/*"},
                              {"status", 206},
                              {"body", "0123456789"},
                              {"headers", {{"Content-Range", "bytes 0-9/3000"}, {"Content-Type", "image/jpeg"}}}}}));
  insertMessage("m1");
  insertAttachments({image("l1", server.url("blob/3000"))});
  downloader->enqueue("l1", MediaVariant::original, DownloadPriority::visible);
  settle();
  // Two requests are the first attempt and a single restart. A larger number would mean that short
  // answers are retried without end.
  EXPECT_EQ(getsTo("/blob/").size(), 2u);
  // The state is failed and not none: unlike a transfer that was cut off, this download is given
  // up and its partial file removed.
  EXPECT_EQ(stateOf("l1"), AttachmentState::failed);
  EXPECT_EQ(filesBelow(paths.tmpFolder()), std::vector<std::string>{});
  EXPECT_EQ(filesBelow(paths.mediaRoot), std::vector<std::string>{});
}

TEST_F(MediaTest, ASecond416AfterTheRestartFailsInsteadOfLooping) {
  // Every request is refused, including one without a range, so only the limit on restarts can end
  // the job.
  server.script(Json::array({{{"path", "/blob/*"}, {"status", 416}, {"body", ""}}}));
  insertMessage("m1");
  insertAttachments({image("r2", server.url("blob/3000"))});
  downloader->enqueue("r2", MediaVariant::original, DownloadPriority::visible);
  settle();
  EXPECT_EQ(getsTo("/blob/").size(), 2u);
  EXPECT_EQ(stateOf("r2"), AttachmentState::failed);
}

TEST_F(MediaTest, AShaMismatchFailsAndLeavesNoTemporaryFile) {
  insertMessage("m1");
  store::AttachmentsCompanion row = image("s1", server.url("blob/2000"));
  // Has the length of a SHA-256 digest but does not match the blob, so the transfer itself
  // succeeds and only the comparison afterwards fails.
  row.sha256 = store::OptText(std::string(64, '0'));
  insertAttachments({row});
  downloader->enqueue("s1", MediaVariant::original, DownloadPriority::visible);
  settle();
  auto stored = attachment("s1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->state, AttachmentState::failed);
  EXPECT_FALSE(stored->localPath);
  EXPECT_EQ(filesBelow(paths.tmpFolder()), std::vector<std::string>{});
  // The media folder must stay empty too: content that does not match the expected digest must not
  // be stored, even under the digest it really has.
  EXPECT_EQ(filesBelow(paths.mediaRoot), std::vector<std::string>{});
}

TEST_F(MediaTest, AnAttachmentIdWithParentStepsWritesOnlyInsideTmp) {
  // The body breaks off halfway, so the partial download stays where it was written.
  server.script(Json::array({{{"path", "/blob/*"}, {"truncate", true}}}));
  insertMessage("m1");
  insertAttachments({image("../../x", server.url("blob/4000"))});
  downloader->enqueue("../../x", MediaVariant::original, DownloadPriority::visible);
  settle();

  EXPECT_EQ(stateOf("../../x"), AttachmentState::none);
  // A broken transfer goes back to none and is counted as deferred, so it can be taken up again.
  // That is why its ".part" and validator are kept.
  EXPECT_EQ(downloader->deferredCount(), 1);
  // "../../x.original" is reduced to the plain name "x.original". The tag comes from the unreduced
  // name, so an attachment whose id is just "x" gets another file.
  const std::string kept = "x.original" + server::nameTag("../../x.original") + ".part";
  std::vector<std::string> left = filesBelow(paths.tmpFolder());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{kept, kept + ".validator"}));
  // The walk covers the whole scratch folder, because a name that climbed out of "tmp" would land
  // in one of the folders above it. Only the database's own files are accepted elsewhere.
  for (const auto& file : filesBelow(dir.path())) {
    const bool inside = file.starts_with("account/cache/tmp/") || file.find("chat.db") != std::string::npos;
    EXPECT_TRUE(inside) << file;
  }
}

TEST_F(MediaTest, A404ForASizedPictureTriesTheOriginalAddressOnce) {
  insertMessage("m1");
  const std::string sized = "p/image/0123456789abcdef01234567/large.jpg";
  insertAttachments({image("f1", server.url(sized))});
  downloader->enqueue("f1", MediaVariant::original, DownloadPriority::visible);
  settle();
  std::vector<std::string> paths404;
  for (const Json& r : getsTo("/p/")) paths404.push_back(r["path"]);
  // The last part, "large.jpg", is replaced by "original.jpg" and the rest of the path is kept.
  // Exactly two entries show that the fallback address is not tried again after it fails.
  EXPECT_EQ(paths404, (std::vector<std::string>{"/" + sized, "/p/image/0123456789abcdef01234567/original.jpg"}));
  EXPECT_EQ(stateOf("f1"), AttachmentState::failed);
}

class PriorityTest : public MediaTest {
 protected:
  // Five background transfers that end one after another, 150 ms apart after a second (so all
  // five are under way before the first ends, even on a busy machine), and rows for the later ids,
  // which download "blob/2000?<id>".
  void holdFiveTransfers(const std::vector<std::string>& laterIds) {
    // Brings the downloader to its limit, so that whatever a test enqueues next has to wait and
    // its place in the queue can be observed.
    insertMessage("m1");
    Json rules = Json::array();
    std::vector<store::AttachmentsCompanion> rows;
    for (int i = 1; i <= 5; ++i) {
      const std::string path = "/blob/" + std::to_string(1000 + i);
      // The delays run from 1150 ms for the first to 1750 ms for the fifth. Places become free one
      // at a time, so the waiting jobs start in an order that can be compared.
      rules.push_back({{"path", path}, {"delayMs", 1000 + 150 * i}});
      // Rules match paths with a leading slash while server.url() is given paths without one, so
      // "/blob/1001" becomes "blob/1001".
      rows.push_back(image("busy" + std::to_string(i), server.url(path.substr(1))));
    }
    server.script(rules);
    // The id travels as the query, which leaves the content alone but lets laterOrder() tell which
    // job made each request.
    for (const auto& id : laterIds) rows.push_back(image(id, server.url("blob/2000?" + id)));
    insertAttachments(rows);
    for (int i = 1; i <= 5; ++i) {
      downloader->enqueue("busy" + std::to_string(i), MediaVariant::original, DownloadPriority::background);
    }
    // Later ids may be enqueued only once all five places are taken; otherwise one of them could
    // start at once and spoil the order.
    ASSERT_TRUE(pumpUntil([&] { return server.stats()["inFlight"] == 5; }));
  }

  // The later ids in the order their transfers began, once every job has ended.
  std::vector<std::string> laterOrder() {
    settle();
    std::vector<std::string> order;
    // Each of these addresses has one query key, the id itself. The prefix "/blob/2000" leaves out
    // the busy transfers, whose paths end in 1001 to 1005.
    for (const Json& r : getsTo("/blob/2000")) order.push_back(r["query"].begin().key());
    return order;
  }
};

TEST_F(PriorityTest, FiveRunAtOnceAndAVisibleRequestStartsFirst) {
  holdFiveTransfers({"late-bg", "late-next", "late-visible"});
  // Enqueued from the least to the most urgent, so a queue that served them in order of arrival
  // would give the reverse of the expected list.
  downloader->enqueue("late-bg", MediaVariant::original, DownloadPriority::background);
  downloader->enqueue("late-next", MediaVariant::original, DownloadPriority::nextPage);
  downloader->enqueue("late-visible", MediaVariant::original, DownloadPriority::visible);
  // A second request for a waiting job at a less urgent priority changes nothing.
  downloader->enqueue("late-visible", MediaVariant::original, DownloadPriority::background);
  EXPECT_EQ(laterOrder(), (std::vector<std::string>{"late-visible", "late-next", "late-bg"}));
  // Eight jobs were enqueued in all, yet the server never saw more than five requests at the same
  // time.
  EXPECT_EQ(server.stats()["maxInFlight"], 5);
}

TEST_F(PriorityTest, AWaitingJobPromotedToVisibleGoesToTheFrontAndDeprioritizedGoesBack) {
  holdFiveTransfers({"v1", "bg1", "bg2"});
  downloader->enqueue("v1", MediaVariant::original, DownloadPriority::visible);
  downloader->enqueue("bg1", MediaVariant::original, DownloadPriority::background);
  downloader->enqueue("bg2", MediaVariant::original, DownloadPriority::background);
  downloader->enqueue("bg2", MediaVariant::original, DownloadPriority::visible);  // to the front
  // Traced through the queue: v1, bg1, bg2 becomes bg2, v1, bg1 when bg2 is promoted, and bg2,
  // bg1, v1 once v1 is put back.
  downloader->deprioritize("v1", MediaVariant::original);                         // to the end
  EXPECT_EQ(laterOrder(), (std::vector<std::string>{"bg2", "bg1", "v1"}));
}

// The reconnection and the interface's ResumeRequest both take the deferred downloads up again
// and say so in one line.
TEST_F(MediaTest, ANetworkFailureIsDeferredAndTheReconnectionResumesItWithOneLine) {
  // Both ways of resuming run through the same steps, so a difference between them shows up under
  // the trigger's name in the trace.
  const std::vector<std::pair<const char*, std::function<void(server::ConnectionSupervisor&)>>> triggers = {
      {"reconnection", [](server::ConnectionSupervisor& s) { s.onConnectionChanged(true); }},
      {"ResumeRequest", [](server::ConnectionSupervisor& s) { s.resumeDeferredDownloads(); }},
  };
  insertMessage("m1");
  for (const auto& [trigger, resume] : triggers) {
    SCOPED_TRACE(trigger);
    // Each round has an id of its own, so the second starts with a new row and not with the one
    // the first round finished.
    const std::string id = std::string("n-") + trigger;
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/blob/900";
    insertAttachments({image(id, unreachable)});
    downloader->enqueue(id, MediaVariant::original, DownloadPriority::visible);
    settle();
    // A server that cannot be reached is no fault of the attachment: the state returns to none,
    // and only the deferred set remembers the job.
    EXPECT_EQ(stateOf(id), AttachmentState::none);
    EXPECT_EQ(downloader->deferredCount(), 1);

    // The server is reachable again under the same attachment.
    insertAttachments({image(id, server.url("blob/900?for=" + id))});
    // A separate folder for each trigger keeps the first round's line from satisfying the second
    // round's check.
    core::LogFile log{dir.path() / trigger, "app.log"};
    server::ConnectionGate gate;
    OutboxSender outbox{{*database, *api, {}, log, {}, [] { return false; }, {}, "", ""}};
    IntentQueue intents{{*database, *api, [] { return false; }, {}, log, {}}};
    AvatarCache avatars{AvatarCache::Parts{*database, *media, paths, log}};
    // Declared last, so it is destroyed before the gate, log, queues and cache it was given.
    server::ConnectionSupervisor supervisor{server::ConnectionSupervisor::Parts{
        gate, log, outbox, intents, *downloader, avatars, [] { return true; }, [] {}, [](const server::WorkerEvent&) {}}};
    resume(supervisor);
    // Checked before the loop runs again: resuming empties the deferred set at once and turns its
    // entries back into jobs, which settle() then waits for.
    EXPECT_EQ(downloader->deferredCount(), 0);
    settle();
    EXPECT_EQ(stateOf(id), AttachmentState::done);

    bool written = false;
    // The log is written asynchronously, so reading the file before this callback could miss the
    // line.
    log.whenWritten([&] { written = true; });
    ASSERT_TRUE(pumpUntil([&] { return written; }));
    const std::string text = fileText(dir.path() / trigger / "app.log");
    // The number in the line is the count of downloads taken up again, one in each round.
    EXPECT_NE(text.find("I [media] Tải tiếp 1 tệp bị dở do mất mạng"), std::string::npos) << text;
  }
}

TEST_F(MediaTest, TheDeferredSetHoldsAtMostFiveHundred) {
  insertMessage("m1");
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(qv::test::closedLoopbackPort()) + "/blob/9?";
  std::vector<store::AttachmentsCompanion> rows;
  // One more than the limit, each with its own id and address, so that no two can count as the
  // same job.
  for (int i = 0; i < 501; ++i) rows.push_back(image("d" + std::to_string(i), unreachable + std::to_string(i)));
  insertAttachments(rows);
  for (int i = 0; i < 501; ++i) downloader->enqueue("d" + std::to_string(i), MediaVariant::original, DownloadPriority::background);
  settle();
  // All 501 jobs fail to connect and leave the queue, but the set stops at 500, which bounds what
  // a long outage can pile up.
  EXPECT_EQ(downloader->deferredCount(), 500);
}

TEST_F(MediaTest, AFilePresentAlreadyIsOnlyRecordedAndCloseStopsEverything) {
  insertMessage("m1");
  // The name does not follow the digest layout, so the test also shows that a file the row already
  // points to is accepted where it lies.
  const fs::path present = paths.mediaRoot / "kept.jpg";
  fs::create_directories(present.parent_path());
  std::ofstream(present, std::ios::binary) << "12345";
  store::AttachmentsCompanion row = image("k1", server.url("blob/10"));
  row.localPath = store::OptText(present.string());
  insertAttachments({row});
  downloader->enqueue("k1", MediaVariant::original, DownloadPriority::visible);
  settle();
  auto stored = attachment("k1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->state, AttachmentState::done);
  // The blob at the address would have 10 bytes. The recorded 5 is the size of the file on disk.
  EXPECT_EQ(stored->localBytes, 5);
  EXPECT_TRUE(getsTo("/blob/").empty());

  downloader->close();
  // The thumbnail was never asked for before, so this would be a new job if the downloader were
  // open. After close() the request is dropped and the count stays at zero.
  downloader->enqueue("k1", MediaVariant::thumb, DownloadPriority::visible);
  EXPECT_EQ(downloader->jobCount(), 0u);
}

}  // namespace
}  // namespace qv::chat::test

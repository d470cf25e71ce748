// The media cache clean-up over a real encrypted database and real files in the account's
// folders: the size limits, least recently used first, pinned rows, the age limits, deleting one
// file and clearing a conversation; then the same janitor inside the real sync worker.
#include "app/chat/sync/chat_sync_janitor.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "app/core/core_translate.h"
#include "app/server/server_api_errors.h"
#include "app/server/server_worker_handle.h"
#include "app/store/store_storage_queries.h"
#include "tests/app/chat/sync/chat_sync_media_cache_test_support.h"

namespace qv::chat {
namespace {

namespace fs = std::filesystem;
using store::AttachmentState;
using test::writeBytes;

// 24 * 60 * 60 * 1000. The 64-bit type leaves room for multiples: 25 days in milliseconds already
// exceed a signed 32-bit integer.
constexpr std::int64_t kDayMs = 86'400'000;

// Describes one row together with its files; store() creates both. The tests fill it with
// designated initialisers, which C++ accepts only in declaration order, so moving a field breaks
// their lists.
struct Attachment {
  std::string id;
  std::string conversationId = "c1";
  std::optional<fs::path> original = std::nullopt;
  // Used both as the size of the file written to disk and as the size recorded in the row, so the
  // two agree from the start.
  std::int64_t originalBytes = 0;
  std::optional<fs::path> thumb = std::nullopt;
  std::int64_t thumbBytes = 0;
  // Left empty, the file counts as never opened, and the size limit then evicts it before files
  // that have an access time.
  std::optional<std::int64_t> lastAccessAt = std::nullopt;
  bool pinned = false;
  bool onServer = true;  // a received file, or one whose message the server has echoed
};

// Rows and files are set up side by side, because each deletion has to change both: a file gone
// with its row still pointing at it is as wrong as the reverse.
class JanitorTest : public test::MediaCacheTestBase {
 protected:
  fs::path media(const std::string& name) const { return account.paths.mediaRoot / "ab" / "cd" / name; }
  fs::path thumbs(const std::string& name) const { return account.paths.dataFolder / "thumbs" / "00" / name; }

  // Stores the rows and writes their files (one file per distinct path).
  void store(const std::vector<Attachment>& attachments) {
    std::vector<store::AttachmentsCompanion> rows;
    for (const auto& a : attachments) {
      store::AttachmentsCompanion row;
      row.id = a.id;
      // Each attachment gets a message of its own, named after its id. That lets row() find it
      // through the message, and lets an outbox entry refer to it as "m-pending".
      row.messageId = "m-" + a.id;
      row.conversationId = a.conversationId;
      row.kind = store::AttachmentKind::image;
      row.pinned = a.pinned;
      row.lastAccessAt = a.lastAccessAt;
      // A remote URL is the only trace of onServer in the row; without one the local file cannot
      // be fetched again.
      if (a.onServer) row.remoteUrl = store::OptText("https://files.test/" + a.id);
      if (a.original) {
        writeBytes(*a.original, static_cast<std::size_t>(a.originalBytes));
        row.localPath = store::OptText(a.original->string());
        row.localBytes = a.originalBytes;
        row.state = AttachmentState::done;
      }
      if (a.thumb) {
        // A thumbnail that is the original itself must not be written a second time: with 400
        // original bytes and thumbBytes 0, the second write would leave an empty file.
        if (a.thumb != a.original) writeBytes(*a.thumb, static_cast<std::size_t>(a.thumbBytes));
        row.thumbPath = store::OptText(a.thumb->string());
        row.thumbBytes = a.thumbBytes;
        row.thumbState = AttachmentState::done;
      }
      rows.push_back(row);
    }
    // An upsert, so a test may store the same id again to restore a row and its file. Waiting here
    // makes the rows visible before the janitor is started.
    wait<store::Count>([&](store::Done<store::Count> done) { database->attachmentsDao().upsertAll(rows, done); });
  }
  // Reads the row back from the database on each call. A wrong count is reported as a non-fatal
  // failure and an empty row is returned, so the caller's remaining checks still run.
  store::AttachmentRow row(const std::string& id) {
    const auto rows = read<std::vector<store::AttachmentRow>>(
        [id](db::DbConnection& db) { return store::AttachmentsDao::forMessageOn(db, "m-" + id); });
    EXPECT_EQ(rows.size(), 1u) << id;
    return rows.empty() ? store::AttachmentRow{} : rows[0];
  }
  // Checks the file and its row together: path, byte count and state all have to return to their
  // initial values once the file is deleted.
  void expectOriginalGone(const std::string& id, const fs::path& file) {
    const auto r = row(id);
    EXPECT_FALSE(fs::exists(file)) << id;
    EXPECT_EQ(r.localPath, std::nullopt) << id;
    EXPECT_EQ(r.localBytes, 0) << id;
    EXPECT_EQ(r.state, AttachmentState::none) << id;
  }
  // The path is compared as well as the file's existence, because a row that had lost its path
  // would leave a file on disk that nothing refers to.
  void expectOriginalKept(const std::string& id, const fs::path& file) {
    EXPECT_TRUE(fs::exists(file)) << id;
    EXPECT_EQ(row(id).localPath, store::OptText(file.string())) << id;
  }
  // File times use a clock of their own whose epoch may differ from the system clock's, so the
  // value is converted rather than copied.
  void setModified(const fs::path& file, std::int64_t epochMs) {
    const auto system = std::chrono::system_clock::time_point(std::chrono::milliseconds(epochMs));
    fs::last_write_time(file, std::chrono::file_clock::from_sys(system));
  }
  server::Outcome enforce(bool withTempSweep) {
    return run([&](server::OutcomeCallback done) { janitor.enforceLimits(withTempSweep, done); });
  }

  // Built while the fixture is constructed, so the base class must have the database ready by the
  // end of its constructor. As a member of the derived class it is also destroyed before the
  // database it refers to.
  MediaCacheJanitor janitor{MediaCacheJanitor::Parts{*database, account.paths}};
};

TEST_F(JanitorTest, AThumbnailCapOfZeroDeletesEveryUnpinnedThumbnailAndResetsItsRows) {
  store({{.id = "a1", .thumb = thumbs("a1.jpg"), .thumbBytes = 300},
         {.id = "a2", .thumb = thumbs("a2.jpg"), .thumbBytes = 200, .lastAccessAt = manual.nowMillis()},
         {.id = "a3", .thumb = thumbs("a3.jpg"), .thumbBytes = 100, .pinned = true}});
  // With a limit of 0 even a2, opened just now, has to go. The pinned a3 stays, so its 100 bytes
  // remain above the limit: pinning outranks the cap.
  setting("thumbs.cap_bytes", "0");
  ASSERT_TRUE(enforce(false).ok());
  for (const char* id : {"a1", "a2"}) {
    const auto r = row(id);
    EXPECT_FALSE(fs::exists(thumbs(std::string(id) + ".jpg"))) << id;
    EXPECT_EQ(r.thumbPath, std::nullopt) << id;
    EXPECT_EQ(r.thumbBytes, 0) << id;
    // The state has to be reset along with the path; a row still marked done would claim a
    // thumbnail that is no longer there.
    EXPECT_EQ(r.thumbState, AttachmentState::none) << id;
  }
  EXPECT_TRUE(fs::exists(thumbs("a3.jpg")));
  EXPECT_EQ(row("a3").thumbState, AttachmentState::done);
}

TEST_F(JanitorTest, OriginalsOverTheCapGoLeastRecentlyUsedFirstAndPinnedOnesStay) {
  // 500 pinned + 3 x 1000 = 3500 bytes against 2000: the two oldest unpinned files go.
  store({{.id = "never", .original = media("never.jpg"), .originalBytes = 1000},
         {.id = "old", .original = media("old.jpg"), .originalBytes = 1000, .lastAccessAt = 200},
         {.id = "new", .original = media("new.jpg"), .originalBytes = 1000, .lastAccessAt = 300},
         {.id = "pin", .original = media("pin.jpg"), .originalBytes = 500, .pinned = true}});
  setting("media.cap_bytes", "2000");
  ASSERT_TRUE(enforce(false).ok());
  // The file without an access time goes first, bringing 3500 down to 2500, then the one from 200,
  // down to 1500. That is below 2000, so the file from 300 stays.
  expectOriginalGone("never", media("never.jpg"));
  expectOriginalGone("old", media("old.jpg"));
  expectOriginalKept("new", media("new.jpg"));
  expectOriginalKept("pin", media("pin.jpg"));
}

TEST_F(JanitorTest, ASharedOriginalCountsOnceAndItsEvictionClearsEveryRow) {
  // Counted once the shared file makes 2000 bytes: only it has to go to reach 1000.
  store({{.id = "s1", .original = media("shared.jpg"), .originalBytes = 1000, .lastAccessAt = 100},
         {.id = "s2", .conversationId = "c2", .original = media("shared.jpg"), .originalBytes = 1000},
         {.id = "later", .original = media("later.jpg"), .originalBytes = 1000, .lastAccessAt = 500}});
  setting("media.cap_bytes", "1000");
  ASSERT_TRUE(enforce(false).ok());
  expectOriginalGone("s1", media("shared.jpg"));
  // This row belongs to another conversation and has no access time, yet it must be cleared too,
  // since its file went with the eviction. The use at 100 is still earlier than 500, so the shared
  // file goes before "later".
  expectOriginalGone("s2", media("shared.jpg"));
  expectOriginalKept("later", media("later.jpg"));
}

TEST_F(JanitorTest, AutoDeleteTakesOriginalsStrictlyOlderThanTheCutoffAndIgnoresOtherValues) {
  // Taken from the test's manual clock, so the boundary is exact to the millisecond; with a
  // running clock the file placed right on the cutoff could turn too old before the pass.
  const std::int64_t cutoff = manual.nowMillis() - 10 * kDayMs;
  // Zero, a negative number and text that is no number all leave the age limit off; an access time
  // of 1 would otherwise be far too old.
  for (const char* value : {"0", "-3", "abc"}) {
    store({{.id = "x", .original = media("x.jpg"), .originalBytes = 10, .lastAccessAt = 1}});
    setting("media.auto_delete_days", value);
    ASSERT_TRUE(enforce(false).ok());
    expectOriginalKept("x", media("x.jpg"));
  }
  // One millisecond before the cutoff is deleted, exactly on it is kept, and a pinned file is kept
  // whatever its age.
  store({{.id = "x", .original = media("x.jpg"), .originalBytes = 10, .lastAccessAt = cutoff - 1},
         {.id = "edge", .original = media("edge.jpg"), .originalBytes = 10, .lastAccessAt = cutoff},
         {.id = "pin", .original = media("pin.jpg"), .originalBytes = 10, .lastAccessAt = 1, .pinned = true}});
  setting("media.auto_delete_days", "10");
  ASSERT_TRUE(enforce(false).ok());
  expectOriginalGone("x", media("x.jpg"));
  expectOriginalKept("edge", media("edge.jpg"));
  expectOriginalKept("pin", media("pin.jpg"));
}

TEST_F(JanitorTest, OnlyTheFirstPassSweepsTemporaryFilesOlderThanSevenDays) {
  const fs::path stale = account.paths.tmpFolder() / "a-original.part";
  const fs::path recent = account.paths.tmpFolder() / "b-original.part";
  writeBytes(stale, 10);
  writeBytes(recent, 10);
  // One second past the seven days, while the recent file is a full day short of them. Age is
  // judged by the file's modification time, which is why it is set by hand.
  setModified(stale, manual.nowMillis() - 7 * kDayMs - 1000);
  setModified(recent, manual.nowMillis() - 6 * kDayMs);
  // A send cut off by a crash leaves an unfinished copy at the top of the media folder.
  const fs::path copy = account.paths.mediaRoot / ".copy-0f1e";
  // Equally old and in the same folder as the unfinished copy, so only its name can save it.
  const fs::path other = account.paths.mediaRoot / "notes.txt";
  for (const fs::path& file : {copy, other}) {
    writeBytes(file, 10);
    setModified(file, manual.nowMillis() - 7 * kDayMs - 1000);
  }
  // A pass without the sweep must leave even the stale files alone; this has to run before the
  // sweeping pass, which removes them.
  ASSERT_TRUE(enforce(false).ok());
  EXPECT_TRUE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(copy));
  ASSERT_TRUE(enforce(true).ok());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(recent));
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(other)) << "only unfinished copies go from the media folder";
}

TEST_F(JanitorTest, LinkPreviewsOverTheirLimitLoseTheLeastRecentlyAccessedFiles) {
  const fs::path previews = account.paths.cacheFolder / "previews";
  std::vector<fs::path> files;
  for (int i = 0; i < 4; ++i) {
    // Odd files go into a subfolder and even ones lie at the top, so the total is right only if
    // the folder is walked recursively.
    files.push_back(previews / (i % 2 ? "deep" : "") / ("p" + std::to_string(i)));
    fs::create_directories(files.back().parent_path());
    // resize_file needs an existing file, so an empty one is created first.
    std::ofstream(files.back()).close();
    fs::resize_file(files.back(), 80ull << 20);  // sparse: 320 MiB in all
    // Access times become 1000010, 1000020, 1000000 and 1000040 seconds, which makes p2 the oldest
    // although it is neither first nor last. UTIME_OMIT leaves the modification times alone, so
    // they cannot supply that order.
    const struct timespec times[2] = {{1'000'000 + (i == 2 ? 0 : 10 * (i + 1)), 0}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, files.back().c_str(), times, 0), 0);
  }
  ASSERT_TRUE(enforce(false).ok());
  // Losing one file brings 320 MiB down to 240 MiB, which is enough, so the other three have to
  // stay.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fs::exists(files[i]), i != 2) << i;
}

TEST_F(JanitorTest, ASecondRunWhileOneIsGoingReturnsAtOnce) {
  std::optional<server::Outcome> first, second;
  janitor.enforceLimits(false, [&](server::Outcome o) { first = std::move(o); });
  janitor.enforceLimits(false, [&](server::Outcome o) { second = std::move(o); });
  // Checked before anything is pumped: the second call has to answer inside the call itself, with
  // success and not an error, while the first is still open.
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->ok());
  EXPECT_FALSE(first.has_value());
  // Waiting is more than a check here: the callback writes to a local variable, so the test must
  // not return before the first run has ended.
  EXPECT_TRUE(test::pumpUntil([&] { return first.has_value(); }, nullptr, test::kWaitGuardSeconds));
  EXPECT_FALSE(janitor.busy());
}

TEST_F(JanitorTest, DeletingAFileRefusesPathsOutsideTheAccountsCacheFoldersAndClearsTheRowsOfItsKind) {
  const fs::path outside = account.paths.dataFolder / "keep.txt";
  writeBytes(outside, 5);
  // The link lies in an allowed folder but leads out of it, so comparing the path's beginning is
  // not enough; its target has to be taken into account.
  const fs::path link = account.paths.mediaRoot / "link.jpg";
  fs::create_symlink(outside, link);
  store({{.id = "in", .original = media("in.jpg"), .originalBytes = 10},
         {.id = "th", .thumb = thumbs("th.jpg"), .thumbBytes = 10}});
  const std::string refusal = core::translateText("Chỉ xoá được tệp trong thư mục dữ liệu của tài khoản");
  // In turn: a file directly outside, a path that climbs out with "..", the symbolic link, a
  // relative path and an empty one. Each has to give the same refusal.
  for (const fs::path& path : {outside, account.paths.mediaRoot / ".." / "data" / "keep.txt", link,
                               fs::path("keep.txt"), fs::path()}) {
    const auto outcome = run([&](server::OutcomeCallback done) { janitor.deleteFile(path.string(), done); });
    // Fatal on purpose, since the next line dereferences the failure, which a successful outcome
    // may not have.
    ASSERT_FALSE(outcome.ok()) << path;
    EXPECT_EQ(server::errorText(*outcome.failure), refusal) << path;
  }
  EXPECT_TRUE(fs::exists(outside));
  const auto outcome = run([&](server::OutcomeCallback done) { janitor.deleteFile(media("in.jpg").string(), done); });
  EXPECT_TRUE(outcome.ok());
  expectOriginalGone("in", media("in.jpg"));
  // A thumbnail's rows are cleared as a thumbnail's.
  EXPECT_TRUE(run([&](server::OutcomeCallback done) { janitor.deleteFile(thumbs("th.jpg").string(), done); }).ok());
  EXPECT_FALSE(fs::exists(thumbs("th.jpg")));
  EXPECT_EQ(row("th").thumbPath, std::nullopt);
  EXPECT_EQ(row("th").thumbState, AttachmentState::none);
}

TEST_F(JanitorTest, ClearingAConversationKeepsFilesOthersUseItsPinnedRowsAndItsThumbnails) {
  store({{.id = "own", .original = media("own.jpg"), .originalBytes = 10, .thumb = thumbs("own.jpg"),
          .thumbBytes = 5},
         {.id = "shared", .original = media("shared.jpg"), .originalBytes = 10},
         {.id = "other", .conversationId = "c2", .original = media("shared.jpg"), .originalBytes = 10},
         {.id = "pin", .original = media("pin.jpg"), .originalBytes = 10, .pinned = true}});
  ASSERT_TRUE(run([&](server::OutcomeCallback done) { janitor.clearConversation("c1", done); }).ok());
  expectOriginalGone("own", media("own.jpg"));
  // Clearing a conversation frees its originals only, so the thumbnail and its done state survive
  // and the message can still show a picture.
  EXPECT_TRUE(fs::exists(thumbs("own.jpg")));
  EXPECT_EQ(row("own").thumbState, AttachmentState::done);
  // The row of c1 loses its path, but the file stays because a row of c2 uses it. Deleting the
  // file here would leave the other conversation pointing at nothing.
  EXPECT_EQ(row("shared").localPath, std::nullopt);
  expectOriginalKept("other", media("shared.jpg"));
  expectOriginalKept("pin", media("pin.jpg"));
}

// Every deletion path over the same store: only the ordinary cached original may go. The others
// are a picture this machine sent (stored by an older version with its original as thumbnail,
// 0 bytes, and the least recently used), the file of a message whose echo came before the server's answer (outbox pending),
// a failed message's file and a pinned file that an unpinned row shares.
class KeepRuleTest;
// The function takes the fixture by reference, which needs only the forward declaration above; the
// lambdas themselves are written after the fixture is complete.
struct KeepCase {
  std::string name;
  std::function<void(KeepRuleTest&)> run;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

// The case functions are lambdas outside the class, so the protected members they need are made
// public through using declarations.
class KeepRuleTest : public JanitorTest, public ::testing::WithParamInterface<KeepCase> {
 public:
  using JanitorTest::database;
  using JanitorTest::enforce;
  using JanitorTest::janitor;
  using JanitorTest::media;
  using JanitorTest::run;
  using JanitorTest::setting;

  void SetUp() override {
    // The one file that may go has access time 2 and the kept ones have 1, so least recently used
    // order alone would take each of the others first. Only the keep rules can give the expected
    // result.
    store({{.id = "sent", .original = media("sent.png"), .originalBytes = 400, .thumb = media("sent.png"),
            .lastAccessAt = 1},
           {.id = "pending", .original = media("pending.pdf"), .originalBytes = 300, .lastAccessAt = 1},
           {.id = "failed", .original = media("failed.pdf"), .originalBytes = 300, .lastAccessAt = 1,
            .onServer = false},
           {.id = "pin1", .original = media("pin.jpg"), .originalBytes = 200, .lastAccessAt = 1, .pinned = true},
           {.id = "pin2", .original = media("pin.jpg"), .originalBytes = 200, .lastAccessAt = 1},
           {.id = "plain", .original = media("plain.jpg"), .originalBytes = 100, .thumb = thumbs("plain.jpg"),
            .thumbBytes = 50, .lastAccessAt = 2}});
    // The client ids match the message ids that store() derives from the attachment ids. For
    // "pending" this entry is the only thing that protects the file, as its row already has a
    // remote URL.
    read<bool>([](db::DbConnection& db) {
      db.run("INSERT INTO outbox (client_id, conversation_id, payload, state, created_at) VALUES "
             "('m-pending', 'c1', '{}', ?, 1), ('m-failed', 'c1', '{}', ?, 1)",
             {std::int64_t{static_cast<int>(store::OutboxState::pending)},
              std::int64_t{static_cast<int>(store::OutboxState::failed)}});
      return true;
    });
  }
  // Five paths for six rows, because pin1 and pin2 share pin.jpg.
  std::vector<fs::path> everyFile() const {
    return {media("sent.png"), media("pending.pdf"), media("failed.pdf"), media("pin.jpg"), media("plain.jpg")};
  }
  server::Outcome deleteOne(const fs::path& path) {
    return run([&](server::OutcomeCallback done) { janitor.deleteFile(path.string(), done); });
  }
};

TEST_P(KeepRuleTest, OnlyTheOrdinaryOriginalGoesAndNoRowPointsAtAMissingFile) {
  // A failed ASSERT inside the case function leaves only that function, so the checks below still
  // run and show what was deleted.
  GetParam().run(*this);
  for (const fs::path& file : everyFile()) EXPECT_EQ(fs::exists(file), file != media("plain.jpg")) << file;
  expectOriginalGone("plain", media("plain.jpg"));
  for (const char* id : {"sent", "pending", "failed", "pin1", "pin2"}) EXPECT_NE(row(id).localPath, std::nullopt) << id;
  // The sent picture is its own thumbnail, so the thumbnail limit could reach the original by this
  // second path; both references have to survive.
  EXPECT_EQ(row("sent").thumbPath, store::OptText(media("sent.png").string()));
  // Reads the whole table rather than single messages, so a dangling path is found in whichever
  // row it occurs.
  const auto rows = read<std::vector<store::AttachmentRow>>([](db::DbConnection& db) {
    std::vector<store::AttachmentRow> out;
    for (const auto& r : db.query("SELECT * FROM attachments")) out.push_back(store::AttachmentRow::readRow(r));
    return out;
  });
  ASSERT_EQ(rows.size(), 6u);
  for (const auto& r : rows) {
    EXPECT_TRUE(!r.localPath || fs::exists(*r.localPath)) << r.id;
    EXPECT_TRUE(!r.thumbPath || fs::exists(*r.thumbPath)) << r.id;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryDeletion, KeepRuleTest,
    ::testing::Values(
        KeepCase{"SizeCaps",
                 [](KeepRuleTest& t) {
                   // Both limits at 0 ask for as much as possible to be deleted, so whatever
                   // remains was kept by a rule and not because there was room.
                   t.setting("thumbs.cap_bytes", "0");
                   t.setting("media.cap_bytes", "0");
                   ASSERT_TRUE(t.enforce(false).ok());
                 }},
        KeepCase{"AutoDelete",
                 [](KeepRuleTest& t) {
                   // Access times of 1 and 2 milliseconds after the epoch are far past a limit of
                   // one day, so age spares none of the files.
                   t.setting("media.auto_delete_days", "1");
                   ASSERT_TRUE(t.enforce(false).ok());
                 }},
        KeepCase{"ClearConversation",
                 [](KeepRuleTest& t) {
                   // The attachments all use the default conversation c1, so this one call reaches
                   // each of them.
                   ASSERT_TRUE(t.run([&](server::OutcomeCallback done) { t.janitor.clearConversation("c1", done); })
                                   .ok());
                 }},
        KeepCase{"LargestFilesDelete",
                 [](KeepRuleTest& t) {
                   // The list offers no delete for a kept file, and the worker refuses one all the same.
                   std::optional<std::vector<store::StoredFile>> listed;
                   const db::DbWatch watch = store::watchLargestFiles(
                       *t.database, store::kLargestFilesLimit,
                       [&](db::DbOutcome<std::vector<store::StoredFile>> rows) {
                         if (rows.ok()) listed = rows.take();
                       });
                   ASSERT_TRUE(test::pumpUntil([&] { return listed.has_value(); }, nullptr, test::kWaitGuardSeconds));
                   // The list has one entry per row, not per file, so the shared pin.jpg appears
                   // twice.
                   ASSERT_EQ(listed->size(), 6u);
                   for (const auto& file : *listed) {
                     EXPECT_EQ(file.kept, file.attachment.id != "plain") << file.attachment.id;
                     // The rfind call tests for the beginning "pin". It includes pin2, whose own
                     // row is not pinned: it counts as pinned because it shares its file with
                     // pin1.
                     EXPECT_EQ(file.pinned, file.attachment.id.rfind("pin", 0) == 0) << file.attachment.id;
                   }
                   const std::string refusal = core::translateText("Không xoá được: máy này vẫn cần tệp này");
                   // The ordinary file is the last in the list, so the four refusals come first
                   // and must not stop the delete that is allowed.
                   for (const fs::path& file : t.everyFile()) {
                     const server::Outcome outcome = t.deleteOne(file);
                     if (file == t.media("plain.jpg")) {
                       EXPECT_TRUE(outcome.ok()) << file;
                     } else {
                       ASSERT_FALSE(outcome.ok()) << file;
                       EXPECT_EQ(server::errorText(*outcome.failure), refusal) << file;
                     }
                   }
                 }}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

// The worker runs the janitor at its start and routes the storage requests to it.
class JanitorWorkerTest : public JanitorTest {
 protected:
  // The worker works on this fixture's database and folders, so it is stopped before they are
  // taken down. The handle is null when the test never got as far as starting one.
  void TearDown() override {
    if (handle && !handle->stopped()) server::test::stopAndWait(*handle);
  }
  // Sends the request through the worker's handle and waits for its answer, so the files and rows
  // can be checked right after the call.
  server::Outcome call(const char* kind, Json fields) {
    return run([&](server::OutcomeCallback done) { handle->call(server::makeRequest(kind, std::move(fields)), done); });
  }
  std::unique_ptr<server::WorkerHandle> handle;
};

TEST_F(JanitorWorkerTest, TheWorkersStartTrimsThumbnailsAndItsRequestsDeleteAndClear) {
  store({{.id = "t", .thumb = thumbs("t.jpg"), .thumbBytes = 10},
         {.id = "o", .original = media("o.jpg"), .originalBytes = 10},
         {.id = "c", .conversationId = "c9", .original = media("c.jpg"), .originalBytes = 10}});
  // Set before the worker starts, because the clean-up at its start has to find this limit already
  // in place; no request asks for the trimming checked below.
  setting("thumbs.cap_bytes", "0");
  handle = server::test::spawnAndWait(account.start());
  ASSERT_TRUE(handle);
  // Polled, since the start-up clean-up reports to nobody here and may still be running when the
  // handle is returned.
  EXPECT_TRUE(server::test::pollUntil([&] { return !fs::exists(thumbs("t.jpg")); }, nullptr, test::kWaitGuardSeconds));

  // The database lies in the account's data folder but outside its cache folders, so the path
  // check has to hold for requests that come through the worker too.
  const auto refused = call(server::request_kind::kDeleteDownloadedFile,
                            {{"path", (account.paths.dataFolder / "chat.db").string()}});
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(fs::exists(account.paths.dataFolder / "chat.db"));
  EXPECT_TRUE(call(server::request_kind::kDeleteDownloadedFile, {{"path", media("o.jpg").string()}}).ok());
  expectOriginalGone("o", media("o.jpg"));
  // This attachment is in c9 and not c1, so the request's conversationId has to reach the janitor
  // for the file to go.
  EXPECT_TRUE(call(server::request_kind::kClearConversationMedia, {{"conversationId", "c9"}}).ok());
  expectOriginalGone("c", media("c.jpg"));
  // By now there is nothing left to delete, and a clean-up on request still has to answer with
  // success.
  EXPECT_TRUE(call(server::request_kind::kMediaCleanup, Json::object()).ok());
}

}  // namespace
}  // namespace qv::chat

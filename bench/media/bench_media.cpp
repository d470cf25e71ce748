// 200 downloads of 1 MiB from the scripted server on loopback, five at a time: through the
// MediaDownloader (database rows, the media HTTP client streaming into ".part" files, SHA-256
// checked against the row, content-addressed placing) beside the same 200 fetched directly with
// libsoup, five at a time, streamed into files and hashed on GIO's thread pool. Both run in this process, one after
// the other, on the same main loop.
#include <gio/gio.h>
#include <glib.h>
#include <libsoup/soup.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_media_downloader.h"
#include "app/server/server_media_client.h"
#include "app/server/server_session_keeper.h"
#include "app/store/store_database.h"
#include "app/store/store_open.h"
#include "bench/support/bench_account.h"
#include "tests/server/test_server.h"

namespace qv::bench {
namespace {

// Fetches the same set of blobs in two ways and prints the ratio of the times. Direct keeps a few
// DirectFetch objects going, each passing through a chain of callbacks: send, open the file, read
// and write by turns, hash, and done, which starts the next. runDownloader stores attachment rows
// first, enqueues their ids, waits until no job is left and then checks the rows. The callbacks of
// Direct run on the main loop that pumpUntil turns, so its counters need no lock; hashing the file
// is the one step on another thread.
constexpr int kDownloads = 200;
constexpr int kRunning = 5;
constexpr std::size_t kBytes = 1'048'576;
// An upper limit for one read: a blob of 1 MiB takes at least 16 reads, then an empty one that
// marks its end.
constexpr gsize kChunk = 64 * 1024;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The scripted server's /blob/<n>?seed=<s>: byte i = (i * 31 + 7 + s) mod 256.
std::string blobSha256(int seed) {
  std::string bytes(kBytes, '\0');
  // With seed 3, byte 10 is (310 + 7 + 3) % 256 = 64. Byte 0 is 7 + seed, which differs for every
  // seed from 0 to 199, so no two blobs are equal.
  for (std::size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<char>((i * 31 + 7 + seed) % 256);
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), kBytes);
  std::string out = digest;
  g_free(digest);
  return out;
}

// Blocks in the main context until a source is ready, so the condition has to become true through
// something that wakes this loop, or the wait never ends. It is tested first, so a condition
// already met returns at once.
void pumpUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// ---- direct libsoup ----------------------------------------------------------------------

// One file to fetch and the SHA-256 it must have.
struct Download {
  std::string url;
  std::string sha;
};

struct Direct;

// The state of one transfer, passed as user data from callback to callback. pump creates it and
// done frees it; one operation is pending at a time, so no two steps touch it together. The
// streams stay null until opened, which lets done release just those that exist.
struct DirectFetch {
  Direct* owner = nullptr;
  GInputStream* input = nullptr;
  GOutputStream* output = nullptr;
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  std::string path;
  std::string expectedSha;
};

// The queue and its counters. Outside pump and done, next equals running + finished, and bad
// counts those among the finished that failed. The fetches point back here, so it must outlive
// them; runDirect sees to that by waiting until all have finished.
struct Direct {
  // The session allows more connections per host than kRunning, so pump's limit decides how many
  // transfers run at once.
  SoupSession* session = soup_session_new_with_options("max-conns", 32, "max-conns-per-host", 16, nullptr);
  std::vector<Download> downloads;
  std::filesystem::path folder;
  std::size_t next = 0;
  int running = 0;
  int finished = 0;
  int bad = 0;

  ~Direct() { g_object_unref(session); }

  void pump();
  void done(DirectFetch* fetch, bool ok);
};

// Declared ahead because the read and write callbacks start each other.
void onDirectWritten(GObject* source, GAsyncResult* result, gpointer data);

// The written file is hashed on a thread of GIO's pool, as the downloader hashes its files.
void hashInThread(DirectFetch* fetch) {
  // The callback runs in the main context the task was created in, not on the pool thread, so done
  // may change the counters and start new transfers.
  GTask* task = g_task_new(nullptr, nullptr, [](GObject*, GAsyncResult* result, gpointer data) {
    auto* fetch = static_cast<DirectFetch*>(data);
    const bool ok = g_task_propagate_boolean(G_TASK(result), nullptr);
    // Reading the digest closes the checksum to further updates, so it waits until the thread has
    // fed it the whole file.
    fetch->owner->done(fetch, ok && fetch->expectedSha == g_checksum_get_string(fetch->sum));
  }, fetch);
  // No destroy function, because the fetch is freed by done and not by the task.
  g_task_set_task_data(task, fetch, nullptr);
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer data, GCancellable*) {
    auto* fetch = static_cast<DirectFetch*>(data);
    FILE* file = std::fopen(fetch->path.c_str(), "rb");
    if (!file) return g_task_return_boolean(task, FALSE);
    std::vector<guchar> chunk(256 * 1024);
    std::size_t read = 0;
    // Zero ends the loop at the end of the file and on a read error alike; after an error the
    // digest covers too little and fails the comparison. A full blob takes four rounds of 256 KiB.
    while ((read = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
      g_checksum_update(fetch->sum, chunk.data(), static_cast<gssize>(read));
    }
    std::fclose(file);
    g_task_return_boolean(task, TRUE);
  });
  // The running task holds its own reference, so this one can go.
  g_object_unref(task);
}

// Three outcomes: null is a failed read and ends the transfer, an empty block is the end of the
// body, and anything else is written before the next read.
void onDirectRead(GObject* source, GAsyncResult* result, gpointer data) {
  auto* fetch = static_cast<DirectFetch*>(data);
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, nullptr);
  if (!bytes) return fetch->owner->done(fetch, false);
  gsize size = 0;
  g_bytes_get_data(bytes, &size);
  if (size == 0) {
    g_bytes_unref(bytes);
    g_input_stream_close(fetch->input, nullptr, nullptr);
    // Closing comes before hashing: g_file_replace may write to a temporary file and move it to
    // the path on close, so until then the path can still show the file of an earlier run.
    g_output_stream_close(fetch->output, nullptr, nullptr);
    return hashInThread(fetch);
  }
  g_output_stream_write_bytes_async(fetch->output, bytes, G_PRIORITY_DEFAULT, nullptr, onDirectWritten, fetch);
  g_bytes_unref(bytes);
}

void onDirectWritten(GObject* source, GAsyncResult* result, gpointer data) {
  auto* fetch = static_cast<DirectFetch*>(data);
  if (g_output_stream_write_bytes_finish(G_OUTPUT_STREAM(source), result, nullptr) < 0) {
    return fetch->owner->done(fetch, false);
  }
  // The next read waits for this write, so the bytes land in order and a transfer holds one chunk
  // at a time.
  g_input_stream_read_bytes_async(fetch->input, kChunk, G_PRIORITY_DEFAULT, nullptr, onDirectRead, fetch);
}

void onDirectSent(GObject* source, GAsyncResult* result, gpointer data) {
  auto* fetch = static_cast<DirectFetch*>(data);
  // An HTTP error answer yields a stream as well; its body then fails the hash comparison and is
  // counted as bad.
  fetch->input = soup_session_send_finish(SOUP_SESSION(source), result, nullptr);
  if (!fetch->input) return fetch->owner->done(fetch, false);
  GFile* file = g_file_new_for_path(fetch->path.c_str());
  // Replacing matters because the warm-up leaves direct-0 to direct-9 in the folder and the
  // measured run uses those names again.
  fetch->output = G_OUTPUT_STREAM(g_file_replace(file, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr));
  g_object_unref(file);
  if (!fetch->output) return fetch->owner->done(fetch, false);
  g_input_stream_read_bytes_async(fetch->input, kChunk, G_PRIORITY_DEFAULT, nullptr, onDirectRead, fetch);
}

// Fills the free places: the first call starts downloads 0 to 4, and from then on each done frees
// one place and starts one more until the list runs out.
void Direct::pump() {
  while (running < kRunning && next < downloads.size()) {
    auto* fetch = new DirectFetch;
    fetch->owner = this;
    fetch->path = (folder / ("direct-" + std::to_string(next))).string();
    fetch->expectedSha = downloads[next].sha;
    SoupMessage* message = soup_message_new("GET", downloads[next].url.c_str());
    ++next;
    ++running;
    soup_session_send_async(session, message, G_PRIORITY_DEFAULT, nullptr, onDirectSent, fetch);
    g_object_unref(message);
  }
}

// Every path of a transfer ends here, once. The counters change before pump is called, as it would
// otherwise find no free place and the queue would stall.
void Direct::done(DirectFetch* fetch, bool ok) {
  if (!ok) ++bad;
  if (fetch->input) g_object_unref(fetch->input);
  if (fetch->output) g_object_unref(fetch->output);
  g_checksum_free(fetch->sum);
  delete fetch;
  --running;
  ++finished;
  pump();
}

double runDirect(const std::vector<Download>& downloads, const std::filesystem::path& folder) {
  Direct direct;
  direct.downloads = downloads;
  direct.folder = folder;
  const auto start = Clock::now();
  direct.pump();
  // Failed transfers count as finished too, so the wait ends even when some go wrong.
  pumpUntil([&] { return direct.finished == static_cast<int>(downloads.size()); });
  const double ms = msSince(start);
  if (direct.bad) std::fprintf(stderr, "%d direct downloads failed\n", direct.bad);
  return ms;
}

// ---- through the downloader --------------------------------------------------------------

template <class T>
T await(const std::function<void(std::function<void(db::DbOutcome<T>)>)>& start) {
  std::optional<db::DbOutcome<T>> outcome;
  // Writes into a local of this function, which is still alive because the wait below lasts until
  // the outcome is there.
  start([&](db::DbOutcome<T> o) { outcome.emplace(std::move(o)); });
  pumpUntil([&] { return outcome.has_value(); });
  if (!outcome->ok()) {
    std::fprintf(stderr, "database: %s\n", outcome->error().c_str());
    std::exit(1);
  }
  return outcome->value();
}

double runDownloader(BenchAccount& account, const std::vector<Download>& downloads) {
  // Each object below is built on earlier ones, so the order of declaration also makes the
  // downloader go first and the database last.
  auto database = store::connectChatDatabase(account.database->connectPort());
  server::SessionKeeper keeper(account.session, server::SessionKeeper::Callbacks{});
  server::MediaClient media(keeper);
  chat::MediaDownloader downloader(*database, media, account.paths);

  store::MessagesCompanion message = store::MessagesCompanion::insert(
      "m1", "c1", "u2", store::MessageKind::file, 1, store::OptText(), store::OptText(), store::OptText(), store::MessageStatus::sent);
  await<std::int64_t>([&](auto done) { database->messagesDao().insert(message, done); });
  std::vector<store::AttachmentsCompanion> rows;
  for (std::size_t i = 0; i < downloads.size(); ++i) {
    store::AttachmentsCompanion row;
    row.id = "a" + std::to_string(i);
    row.messageId = std::string("m1");
    row.conversationId = std::string("c1");
    row.kind = store::AttachmentKind::file;
    row.name = store::OptText("file.bin");
    // enqueue passes just an id, so the address and the expected hash have to be in the row
    // beforehand.
    row.remoteUrl = store::OptText(downloads[i].url);
    row.sha256 = store::OptText(downloads[i].sha);
    rows.push_back(row);
  }
  await<store::Count>([&](auto done) { database->attachmentsDao().upsertAll(rows, done); });

  // The clock starts once the rows are stored, so the setup is left out and queueing is counted.
  const auto start = Clock::now();
  for (std::size_t i = 0; i < downloads.size(); ++i) {
    downloader.enqueue("a" + std::to_string(i), store::MediaVariant::original, chat::DownloadPriority::background);
  }
  // No jobs left does not mean that all succeeded, which is why each row's state is read
  // afterwards, outside the measured time.
  pumpUntil([&] { return downloader.jobCount() == 0; });
  const double ms = msSince(start);

  int notDone = 0;
  for (std::size_t i = 0; i < downloads.size(); ++i) {
    auto row = await<std::optional<store::AttachmentRow>>(
        [&](auto done) { database->attachmentsDao().findById("a" + std::to_string(i), done); });
    if (!row || row->state != store::AttachmentState::done) ++notDone;
  }
  if (notDone) std::fprintf(stderr, "%d downloads did not end done\n", notDone);
  downloader.close();
  return ms;
}

// Each with its own content, so no row can take another's file before its own transfer.
std::vector<Download> blobDownloads(const qv::test::TestServer& server, const std::vector<std::string>& shas,
                                    const std::string& tag) {
  std::vector<Download> downloads;
  for (int i = 0; i < kDownloads; ++i) {
    // The seed fixes the content and so the hash, shas[i]; the tag just makes the URL differ
    // between runs, as in "seed=3&warm" and "seed=3&media". One list of hashes thus serves all
    // three runs.
    downloads.push_back({server.url("blob/" + std::to_string(kBytes) + "?seed=" + std::to_string(i) + "&" + tag), shas[i]});
  }
  return downloads;
}

}  // namespace
}  // namespace qv::bench

int main() {
  using namespace qv::bench;
  // Declared first, since the account needs its address, and therefore still there when the
  // account is destroyed.
  qv::test::TestServer server;
  BenchAccount account(server.baseUrl(), "u1");
  std::vector<std::string> shas;
  // Worked out before any run, so generating the blobs here is in neither time.
  for (int i = 0; i < kDownloads; ++i) shas.push_back(blobSha256(i));
  const std::filesystem::path directFolder = account.paths.cacheFolder / "direct";
  std::filesystem::create_directories(directFolder);

  // A few fetches first, so both measured runs find the server's connections and code warm.
  std::vector<Download> warm = blobDownloads(server, shas, "warm");
  warm.resize(10);
  runDirect(warm, directFolder);
  const double through = runDownloader(account, blobDownloads(server, shas, "media"));
  const double direct = runDirect(blobDownloads(server, shas, "direct"), directFolder);
  std::printf("%d downloads of 1 MiB: %.0f ms vs direct libsoup: %.0f ms = %.2fx\n", kDownloads, through, direct,
              through / direct);
  return 0;
}

// One 256 MiB file sent through sendPickedFiles (hashed and copied into the media store on a
// background job, then written as a message) beside a plain GChecksum SHA-256 of the file plus
// g_file_copy, in the same run; and the longest the interface thread went without a turn meanwhile.
#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/session/session_chat_actions.h"
#include "app/session/session_local_files.h"
#include "app/store/store_database.h"
#include "app/store/store_open.h"
#include "bench/support/bench_account.h"
#include "tests/app/server/server_recording_worker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// This is 256 × 1,048,576 = 268,435,456 bytes, a whole multiple of the 1 MiB chunk, so
// writeBigFile ends exactly on this size. A size that is no multiple would be rounded up to the
// next full chunk. The result line spells out "256 MiB" by hand and has to change with it.
constexpr std::size_t kFileBytes = std::size_t{256} << 20;
constexpr int kRounds = 3;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each iteration sleeps until a source of the default main context is ready, and done is checked
// again only after that. The condition therefore has to be set by a callback dispatched on this
// context.
void runUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, true);
}

void writeBigFile(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> chunk(std::size_t{1} << 20);
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (std::size_t written = 0; written < kFileBytes; written += chunk.size()) {
    // The byte is the chunk's index: at written = 3 MiB it is 3, and the last chunk gets 255. The
    // 256 chunks use up every value of one byte, so a larger file would start repeating.
    chunk[0] = static_cast<char>(written >> 20);  // no two chunks alike
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  }
}

// The reference: the same two jobs done plainly, one after the other.
double plainHashAndCopy(const fs::path& source, const fs::path& target) {
  const auto start = Clock::now();
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  std::ifstream in(source, std::ios::binary);
  std::vector<char> chunk(std::size_t{1} << 20);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // After 256 full chunks the stream is still good, so a 257th read runs, gets 0 bytes and ends
    // the loop; the check keeps that empty read out of the hash.
    if (in.gcount() > 0) g_checksum_update(sum, reinterpret_cast<const guchar*>(chunk.data()), in.gcount());
  }
  // The text belongs to the checksum, so it is copied before the free.
  std::string digest = g_checksum_get_string(sum);
  g_checksum_free(sum);
  GFile* from = g_file_new_for_path(source.c_str());
  GFile* to = g_file_new_for_path(target.c_str());
  GError* error = nullptr;
  if (!g_file_copy(from, to, G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, &error)) {
    std::fprintf(stderr, "g_file_copy: %s\n", error->message);
    g_clear_error(&error);
  }
  g_object_unref(from);
  g_object_unref(to);
  const double ms = msSince(start);
  if (digest.size() != 64) std::fprintf(stderr, "unexpected digest %s\n", digest.c_str());
  return ms;
}

// Holds one round's figures, and in main the summary of all rounds.
struct Sent {
  double ms = 0;
  double longestStallMs = 0;
};

Sent throughSendPickedFiles(const qv::session::ChatActions& actions, const fs::path& source) {
  // A tick every millisecond: the longest gap between two is the longest stall of the loop.
  auto last = Clock::now();
  double longest = 0;
  // The ticker runs on the loop that runUntil turns, so a callback holding the thread for 40 ms
  // delays the next tick and shows up as a gap of about 40 ms. Even an idle loop reports about 1
  // ms, the interval itself.
  const guint ticker = g_timeout_add_full(
      G_PRIORITY_DEFAULT, 1,
      [](gpointer data) -> gboolean {
        auto* state = static_cast<std::pair<Clock::time_point*, double*>*>(data);
        const auto now = Clock::now();
        *state->second = std::max(*state->second, std::chrono::duration<double, std::milli>(now - *state->first).count());
        *state->first = now;
        return G_SOURCE_CONTINUE;
      },
      new std::pair<Clock::time_point*, double*>(&last, &longest),
      [](gpointer data) { delete static_cast<std::pair<Clock::time_point*, double*>*>(data); });
  std::optional<std::string> error;
  const auto start = Clock::now();
  // Restarting the gap here makes the first one include the sendPickedFiles call itself, which
  // runs before the loop turns.
  last = start;
  qv::session::sendPickedFiles(actions, "c1", {source.string()}, std::nullopt, std::nullopt,
                               [&](std::string e) { error = std::move(e); });
  // A value means the send has ended; an empty string in it counts as success.
  runUntil([&] { return error.has_value(); });
  const double ms = msSince(start);
  // The ticker points at last and longest on this stack frame, so it must go before the return;
  // removing it also frees the pair.
  g_source_remove(ticker);
  if (!error->empty()) std::fprintf(stderr, "sendPickedFiles: %s\n", error->c_str());
  return {ms, longest};
}

}  // namespace

int main() {
  qv::bench::BenchAccount account("http://127.0.0.1:9", "u1");
  auto database = qv::store::connectChatDatabase(account.database->connectPort());
  std::optional<bool> stored;
  database->client().execute("INSERT INTO conversations (id, type) VALUES ('c1', 0)", {},
                             [&](qv::db::DbOutcome<qv::db::DbChange> outcome) { stored = outcome.ok(); });
  runUntil([&] { return stored.has_value(); });
  std::unique_ptr<qv::server::WorkerHandle> worker;
  auto received = std::make_shared<qv::server::test::Received>();
  qv::server::WorkerHandle::spawnWith(qv::server::test::recordingBody(received),
                                      [&](std::unique_ptr<qv::server::WorkerHandle> made) { worker = std::move(made); });
  // ChatActions below is built from *worker, which stays null until the spawn callback has run.
  runUntil([&] { return worker != nullptr; });
  const qv::session::ChatActions actions(*database, *worker, account.paths, "u1");

  const fs::path source = account.paths.tmpFolder() / "big.bin";
  writeBigFile(source);
  const fs::path plainCopy = account.paths.cacheFolder / "plain-copy.bin";
  double plainBest = 1e18;
  Sent oursBest{1e18, 0};
  for (int round = 0; round < kRounds; ++round) {
    plainBest = std::min(plainBest, plainHashAndCopy(source, plainCopy));
    fs::remove(plainCopy);
    const Sent ours = throughSendPickedFiles(actions, source);
    oursBest.ms = std::min(oursBest.ms, ours.ms);
    // Times keep the best round but stalls the worst: 4, 9 and 6 ms give 9.
    oursBest.longestStallMs = std::max(oursBest.longestStallMs, ours.longestStallMs);
    fs::remove_all(account.paths.mediaRoot);  // so the next round copies again
  }
  std::printf("sendPickedFiles of one 256 MiB file: %.0f ms vs GChecksum SHA-256 + g_file_copy: %.0f ms = %.2fx "
              "(target at most 1.3x)\n",
              oursBest.ms, plainBest, oursBest.ms / plainBest);
  std::printf("interface thread's longest stall meanwhile: %.1f ms\n", oursBest.longestStallMs);
  fs::remove(source);
  return 0;
}

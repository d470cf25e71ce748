#include "bench/search/bench_search_typing.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/chat/search/search_local.h"
#include "bench/support/bench_sqlite.h"

namespace qv::bench {
namespace {

// When the next keystroke comes after the query reached the worker: it may land in any part of
// the query (the full-text index's own set-up first, then the rows), so several are tried.
constexpr gulong kKeystrokeGapsUs[] = {10'000, 30'000, 60'000, 120'000, 250'000};
constexpr int kQueryAloneRuns = 3;
constexpr int kPageSize = 50;

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The page read, from its request to its answer on this thread.
double timePageRead(store::ChatDatabase& database, const std::string& conversationId) {
  bool read = false;
  const gint64 start = g_get_monotonic_time();
  database.messagesDao().readPage(conversationId, kPageSize, [&](db::DbOutcome<std::vector<store::MessageRow>> rows) {
    if (!rows.ok() || rows.value().empty()) std::fprintf(stderr, "page read failed\n");
    read = true;
  });
  pump([&] { return read; });
  return millis(start, g_get_monotonic_time());
}

}  // namespace

TypingWait measureTypingWait(store::ChatDatabase& database, const std::string& text, const std::string& conversationId,
                             int runs) {
  TypingWait wait;
  std::vector<double> alone, query;
  for (int run = 0; run < kQueryAloneRuns; ++run) {
    bool found = false;
    const gint64 start = g_get_monotonic_time();
    chat::searchMessagesLocal(database.messagesDao(), text, [&](db::DbOutcome<std::vector<store::MessageSearchHit>> hits) {
      if (!hits.ok()) std::fprintf(stderr, "search failed: %s\n", hits.error().c_str());
      found = true;
    });
    pump([&] { return found; });
    query.push_back(millis(start, g_get_monotonic_time()));
  }
  std::vector<std::vector<double>> after(std::size(kKeystrokeGapsUs));
  for (int run = 0; run < runs; ++run) {
    for (std::size_t gap = 0; gap < std::size(kKeystrokeGapsUs); ++gap) {
      alone.push_back(timePageRead(database, conversationId));
      // The query starts, the next keystroke overtakes it, and the page read follows.
      db::DbCancel keystroke;
      chat::searchMessagesLocal(database.messagesDao(), text,
                                [](db::DbOutcome<std::vector<store::MessageSearchHit>>) {}, keystroke);
      g_usleep(kKeystrokeGapsUs[gap]);
      keystroke.cancel();
      after[gap].push_back(timePageRead(database, conversationId));
      // Whatever is left of the query ends before the next round.
      timePageRead(database, conversationId);
    }
  }
  wait.readAlone = medianOf(alone);
  wait.queryAlone = medianOf(query);
  for (const auto& times : after) wait.waited = std::max(wait.waited, medianOf(times) - wait.readAlone);
  return wait;
}

}  // namespace qv::bench

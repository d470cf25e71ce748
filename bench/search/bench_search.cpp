// The quick search's message search on a real encrypted file of 1,000,000 messages whose words
// come from a seeded vocabulary of 5,000 Vietnamese syllables (run it under
// tests/support/with-desktop or bare; it opens no window):
// - a two-word prefix query typed without diacritics that matches about 0.1 % of the messages,
//   200 times through the palette's search path without its debounce (searchMessagesLocal:
//   folding, the match expression, MessagesDao::searchFts on the database worker, typed hits);
// - the same statement with the same match expression, prepared once and stepped raw on a
//   connection of its own to the same file, every column read;
// - a two-letter query overtaken by the next keystroke, then a message page read: how long that
//   read waits beyond its own cost.
#include <glib.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/search/search_local.h"
#include "app/core/core_desktop_words.h"
#include "app/store/store_database.h"
#include "app/store/store_message_search.h"
#include "app/store/store_open.h"
#include "bench/search/bench_search_corpus.h"
#include "bench/search/bench_search_typing.h"
#include "bench/support/bench_sqlite.h"

namespace {

using namespace qv;
using namespace qv::bench;

constexpr int kRuns = 200;
constexpr int kWarmUpRuns = 10;
constexpr double kTargetShare = 0.001;
// Ranks tried for the two query words (frequent enough to meet about once in a thousand).
constexpr int kFirstRank = 4;
constexpr int kLastRank = 60;
constexpr int kTypingRuns = 5;  // for each moment the keystroke comes at

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::int64_t matchCount(sqlite3* db, const std::string& match) {
  sqlite3_stmt* count = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT count(*) FROM messages_fts WHERE messages_fts MATCH ?", -1, &count, nullptr), db);
  sqlite3_bind_text(count, 1, match.c_str(), -1, SQLITE_TRANSIENT);
  check(sqlite3_step(count), db);
  const std::int64_t n = sqlite3_column_int64(count, 0);
  sqlite3_finalize(count);
  return n;
}

// The two folded vocabulary words, typed as a user would, whose matches come nearest 0.1 %.
std::string chooseQuery(sqlite3* db, const std::vector<std::string>& vocabulary, std::int64_t& matches) {
  std::string best;
  double bestDistance = 1e9;
  for (int a = kFirstRank; a < kLastRank; a += 3) {
    for (int b = a + 1; b < kLastRank; b += 7) {
      const std::string text = core::foldSearchText(vocabulary[static_cast<std::size_t>(a)]) + " " +
                               core::foldSearchText(vocabulary[static_cast<std::size_t>(b)]);
      const std::int64_t n = matchCount(db, *store::buildFtsQuery(text));
      const double distance = std::fabs(std::log(static_cast<double>(std::max<std::int64_t>(n, 1)) /
                                                 (kTargetShare * kCorpusMessages)));
      if (distance < bestDistance) {
        bestDistance = distance;
        best = text;
        matches = n;
      }
    }
  }
  return best;
}

std::vector<double> rawRuns(sqlite3* db, const std::string& match, int runs, std::size_t& rows) {
  sqlite3_stmt* query = nullptr;
  const std::string sql(store::messageSearchSql());
  check(sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr), db);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const gint64 start = g_get_monotonic_time();
    sqlite3_bind_text(query, 1, match.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(query, 2, store::kMessageSearchLimit);
    rows = 0;
    const int columns = sqlite3_column_count(query);
    while (sqlite3_step(query) == SQLITE_ROW) {
      for (int c = 0; c < columns; ++c) sqlite3_column_text(query, c);
      ++rows;
    }
    sqlite3_reset(query);
    times.push_back(millis(start, g_get_monotonic_time()));
  }
  sqlite3_finalize(query);
  return times;
}

std::vector<double> paletteRuns(store::ChatDatabase& database, const std::string& text, int runs, std::size_t& rows) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    std::optional<std::size_t> found;
    const gint64 start = g_get_monotonic_time();
    chat::searchMessagesLocal(database.messagesDao(), text,
                              [&](db::DbOutcome<std::vector<store::MessageSearchHit>> hits) {
                                if (!hits.ok()) std::fprintf(stderr, "search failed: %s\n", hits.error().c_str());
                                found = hits.ok() ? hits.value().size() : 0;
                              });
    pump([&] { return found.has_value(); });
    times.push_back(millis(start, g_get_monotonic_time()));
    rows = *found;
  }
  return times;
}

// The first two letters of the most frequent word that has two, folded as the palette folds them.
std::string twoLetterQuery(const std::vector<std::string>& vocabulary) {
  for (const std::string& word : vocabulary) {
    const std::string folded = core::foldSearchText(word);
    if (g_utf8_strlen(folded.c_str(), -1) < 2) continue;
    const char* end = g_utf8_offset_to_pointer(folded.c_str(), 2);
    return std::string(folded.c_str(), end);
  }
  return "ng";
}

}  // namespace

int main() {
  SearchCorpus corpus = openSearchCorpus(kCorpusSeed);
  sqlite3* raw = openRaw(corpus.file, corpus.key);
  std::int64_t matches = 0;
  const std::string text = chooseQuery(raw, corpus.vocabulary, matches);
  const std::string match = *store::buildFtsQuery(text);
  std::printf("query \"%s\" matches %lld of %d messages (%.3f %%)\n", text.c_str(), static_cast<long long>(matches),
              kCorpusMessages, 100.0 * static_cast<double>(matches) / kCorpusMessages);

  auto worker = store::startDatabaseWorker(corpus.file, corpus.key);
  auto database = store::connectChatDatabase(worker->connectPort());
  std::size_t paletteRows = 0;
  std::size_t rawRows = 0;
  // Both sides warm their connection and the page cache first, then run in turns.
  paletteRuns(*database, text, kWarmUpRuns, paletteRows);
  rawRuns(raw, match, kWarmUpRuns, rawRows);
  std::vector<double> palette;
  std::vector<double> reference;
  for (int round = 0; round < 4; ++round) {
    for (double t : paletteRuns(*database, text, kRuns / 4, paletteRows)) palette.push_back(t);
    for (double t : rawRuns(raw, match, kRuns / 4, rawRows)) reference.push_back(t);
  }
  const std::string twoLetters = twoLetterQuery(corpus.vocabulary);
  const std::string twoLetterMatch = *store::buildFtsQuery(twoLetters);
  const std::int64_t twoLetterMatches = matchCount(raw, twoLetterMatch);
  sqlite3_close(raw);
  const TypingWait typing = measureTypingWait(*database, twoLetters, "conv0", kTypingRuns);
  database.reset();
  worker->shutDown();
  if (paletteRows != rawRows || rawRows == 0) {
    std::fprintf(stderr, "the palette found %zu rows, the raw statement %zu\n", paletteRows, rawRows);
    return 1;
  }
  const double p = median(palette);
  const double r = median(reference);
  std::printf("palette search median: %.3f ms vs raw SQL median: %.3f ms = %.2fx\n", p, r, p / r);
  std::printf("two-letter query \"%s\" matches %lld messages, takes %.1f ms when nobody overtakes it\n",
              twoLetters.c_str(), static_cast<long long>(twoLetterMatches), typing.queryAlone);
  std::printf("two-letter query while typing, next read waits: %.3f ms vs message page read alone: %.3f ms = %.2fx\n",
              typing.waited, typing.readAlone, typing.waited / typing.readAlone);
  return 0;
}

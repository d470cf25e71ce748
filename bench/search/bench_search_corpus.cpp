/*
 * Makes the message database that the search benchmark reads, or reuses the one cached by an
 * earlier run. The vocabulary is recomputed from the seed on every call, while the database and
 * its key are kept in the user's cache folder under a name holding seed and format. A build fills
 * a partial file inside one transaction, and only a finished file gets the final name. Text
 * depends on the seed alone, so equal seeds give equal messages; the key is generated anew for
 * each build.
 */
#include "bench/search/bench_search_corpus.h"

#include <glib.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include "app/core/core_desktop_words.h"
#include "app/core/core_private_files.h"
#include "app/store/store_key.h"
#include "app/store/store_migration.h"
#include "app/store/store_open.h"
#include "bench/support/bench_sqlite.h"

namespace qv::bench {
namespace {

// Raised when the way the file is made changes, so an older cache is not taken for it.
constexpr int kCorpusFormat = 1;
constexpr int kMinWords = 4;
constexpr int kMaxWords = 16;

// Adding, removing or reordering entries in these tables changes the vocabulary of every seed, so
// kCorpusFormat has to be raised with it.
const char* const kOnsets[] = {"",  "b",  "c",  "ch", "d",  "đ",  "g",  "gi", "h",  "k",  "kh", "l",  "m",
                               "n", "ng", "nh", "p",  "ph", "qu", "r",  "s",  "t",  "th", "tr", "v",  "x"};
// Each vowel with its six tones.
const char* const kVowels[][6] = {
    {"a", "à", "á", "ả", "ã", "ạ"}, {"ă", "ằ", "ắ", "ẳ", "ẵ", "ặ"}, {"â", "ầ", "ấ", "ẩ", "ẫ", "ậ"},
    {"e", "è", "é", "ẻ", "ẽ", "ẹ"}, {"ê", "ề", "ế", "ể", "ễ", "ệ"}, {"i", "ì", "í", "ỉ", "ĩ", "ị"},
    {"o", "ò", "ó", "ỏ", "õ", "ọ"}, {"ô", "ồ", "ố", "ổ", "ỗ", "ộ"}, {"ơ", "ờ", "ớ", "ở", "ỡ", "ợ"},
    {"u", "ù", "ú", "ủ", "ũ", "ụ"}, {"ư", "ừ", "ứ", "ử", "ữ", "ự"}, {"y", "ỳ", "ý", "ỷ", "ỹ", "ỵ"}};
const char* const kCodas[] = {"", "c", "ch", "m", "n", "ng", "nh", "p", "t", "i", "o", "u"};

// A uniform number in [0, 1) from the engine's raw output (the standard fixes mt19937's stream).
double unit(std::mt19937& rng) { return static_cast<double>(rng()) / 4294967296.0; }

std::filesystem::path cacheFolder() { return std::filesystem::path(g_get_user_cache_dir()) / "quorvel-bench"; }

void build(const std::filesystem::path& file, const std::string& key, const std::vector<std::string>& vocabulary,
           std::uint32_t seed) {
  {
    // The application's own code sets up the connection and the schema. The block closes this
    // connection before the raw one opens the file.
    db::DbConnection db(file.string());
    store::configureChatConnection(db, key);
    store::migrateChatSchema(db);
  }
  sqlite3* db = openRaw(file, key);
  // One transaction holds all the inserts; committing each row by itself would make a build of
  // this size far slower.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt* conversation = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO conversations (id, type, title, last_msg_at) VALUES (?, 0, ?, ?)", -1,
                           &conversation, nullptr), db);
  for (int i = 0; i < kCorpusConversations; ++i) {
    const std::string id = "conv" + std::to_string(i);
    const std::string title = "Hội thoại " + vocabulary[static_cast<std::size_t>(i % 500)] + " " + std::to_string(i);
    sqlite3_bind_text(conversation, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(conversation, 2, title.c_str(), -1, SQLITE_TRANSIENT);
    // Later conversations get earlier times, so conv0 is the most recent, one millisecond after
    // the last message.
    sqlite3_bind_int64(conversation, 3, 1'700'000'000'000 + kCorpusMessages - i);
    stepOnce(conversation, db);
  }
  sqlite3_finalize(conversation);

  // Zipf's law over the vocabulary: the word of rank r is drawn with weight 1 / r.
  std::vector<double> cumulative;
  double total = 0;
  // Running sums of the weights: 1, 1.5, 1.833 and so on. A draw scaled by the total picks the
  // first sum above it, so a scaled draw of 1.2 gives index 1, the word of rank 2.
  for (std::size_t r = 1; r <= vocabulary.size(); ++r) cumulative.push_back(total += 1.0 / static_cast<double>(r));
  std::mt19937 rng(seed + 1);
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT INTO messages (server_id, client_id, conversation_id, seq, sender_id, kind, body, "
                               "body_norm, status, created_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?, 2, ?)",
                           -1, &insert, nullptr), db);
  for (int i = 0; i < kCorpusMessages; ++i) {
    // Gives 4 to 16 words, both ends included. The order of the draws, length first and then one
    // per word, is part of what makes a seed repeatable.
    const int words = kMinWords + static_cast<int>(rng() % (kMaxWords - kMinWords + 1));
    std::string body;
    for (int w = 0; w < words; ++w) {
      const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), unit(rng) * total) - cumulative.begin();
      if (w > 0) body += ' ';
      body += vocabulary[std::min(static_cast<std::size_t>(at), vocabulary.size() - 1)];
    }
    const std::string server = "s" + std::to_string(i), client = "srv:" + server;
    const std::string conversationId = "conv" + std::to_string(i % kCorpusConversations);
    const std::string folded = core::foldSearchText(body);
    const std::int64_t at = 1'700'000'000'000 + i;
    sqlite3_bind_text(insert, 1, server.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, client.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, conversationId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, at);
    sqlite3_bind_text(insert, 5, "user1", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 7, folded.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 8, at);
    stepOnce(insert, db);
  }
  sqlite3_finalize(insert);
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  // Moves everything from the write-ahead log into the main file. The caller deletes the log and
  // renames only the main file, so rows left in the log would be lost.
  check(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
}

}  // namespace

std::vector<std::string> corpusVocabulary(std::uint32_t seed) {
  std::vector<std::string> all;
  for (const char* onset : kOnsets) {
    for (const auto& vowel : kVowels) {
      for (const char* coda : kCodas) {
        for (const char* toned : vowel) all.push_back(std::string(onset) + toned + coda);
      }
    }
  }
  std::mt19937 rng(seed);
  // A hand-written Fisher-Yates shuffle, since the standard does not fix how std::shuffle uses the
  // engine and libraries may differ. The resulting order matters beyond the choice of words: the
  // position becomes the rank, and so the frequency, in build.
  for (std::size_t i = all.size() - 1; i > 0; --i) std::swap(all[i], all[rng() % (i + 1)]);
  // The tables give 26 x 12 x 12 x 6 = 22,464 combinations, of which the first kCorpusWords after
  // the shuffle stay.
  all.resize(kCorpusWords);
  return all;
}

SearchCorpus openSearchCorpus(std::uint32_t seed) {
  SearchCorpus corpus;
  corpus.vocabulary = corpusVocabulary(seed);
  const std::filesystem::path folder = cacheFolder();
  core::makePrivateFolder(folder);
  const std::string name = "search-" + std::to_string(seed) + "-v" + std::to_string(kCorpusFormat);
  corpus.file = folder / (name + ".db");
  const std::filesystem::path keyFile = folder / (name + ".key");
  // A cached database is of use only with its key, so a missing or empty key file leads to a new
  // build.
  if (std::filesystem::exists(corpus.file) && std::filesystem::exists(keyFile)) {
    std::ifstream in(keyFile);
    std::getline(in, corpus.key);
    if (!corpus.key.empty()) return corpus;
  }
  std::printf("building %d messages into %s (once for this seed)...\n", kCorpusMessages, corpus.file.c_str());
  std::fflush(stdout);
  corpus.key = store::generateDbKey();
  const std::filesystem::path partial = folder / (name + ".part");
  std::error_code ignored;
  // Clears what an interrupted build left behind; a stale log beside a new file of the same name
  // could upset SQLite.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(partial.string() + suffix, ignored);
  build(partial, corpus.key, corpus.vocabulary, seed);
  // The key is written before the rename, so a first build that stops in between leaves no
  // database under the final name and the next run builds again.
  core::writePrivateFile(keyFile, corpus.key + "\n");
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(partial.string() + suffix, ignored);
  std::filesystem::rename(partial, corpus.file);
  return corpus;
}

}  // namespace qv::bench

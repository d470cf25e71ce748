// The local store on real encrypted files, each figure beside raw SQLCipher in the same run:
// - upsert of 100,000 realistic messages through MessagesDao (companions built from server
//   records, folded search text, full-text triggers), applied as chat sync applies realtime
//   batches: 500 messages per transaction, every insert its own request to the database worker;
//   beside raw prepared INSERTs of the same rows, also 500 per transaction, on one connection.
// - the newest 50 messages of one conversation in a file of 1,000,000 messages: a round trip
//   through MessagesDao::newest (worker, typed rows) beside the raw prepared SELECT stepped on a
//   connection of its own.
#include <glib.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/store/store_database.h"
#include "app/store/store_incoming.h"
#include "app/store/store_key.h"
#include "app/store/store_migration.h"
#include "app/store/store_open.h"
#include "bench/support/bench_sqlite.h"

namespace {

using namespace qv;
using namespace qv::store;
using namespace qv::bench;

// With these sizes, each insert path runs 200 transactions of 500 rows, and the big file holds
// 1,000 messages in each conversation, so a page of 50 can be filled many times over.
constexpr int kMessages = 100'000;
constexpr int kBatch = 500;
constexpr int kBigFile = 1'000'000;
constexpr int kConversations = 1'000;
constexpr int kQueryRuns = 301;  // odd, for a plain median

// Builds the record from i alone, so each run writes the same rows. For i = 234 that gives srv234
// in conv34 from user12 (234 % 37), with a reaction since 234 divides by 9. Server ids are
// distinct and seq rises with i.
IncomingMessage messageOf(int i) {
  IncomingMessage m;
  m.serverId = "srv" + std::to_string(i);
  m.clientId = "srv:" + m.serverId.value();
  m.conversationId = "conv" + std::to_string(i % 200);
  m.seq = 1'700'000'000'000 + i;
  m.senderId = "user" + std::to_string(i % 37);
  m.kind = MessageKind::text;
  m.body = messageBody(i);
  m.createdAt = *m.seq;
  m.status = MessageStatus::sent;
  if (i % 9 == 0) m.reactions = std::map<std::string, std::vector<std::string>>{{"👍", {"user1", "user2"}}};
  return m;
}

// The placeholders stand in the order of the bind calls in rawInserts, numbered from 1, so a
// column added or moved here has to be changed there too. local_id and sort_key are not named,
// which leaves their values to the schema.
const char kInsert[] =
    "INSERT INTO messages (server_id, client_id, conversation_id, seq, sender_id, kind, body, body_norm, reactions, "
    "status, created_at, deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so text must stay alive and
// unchanged until the statement has been stepped. An absent value becomes NULL, while a present
// but empty string stays empty text.
void bindText(sqlite3_stmt* s, int i, const std::optional<std::string>& text) {
  if (text) {
    sqlite3_bind_text(s, i, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
  } else {
    sqlite3_bind_null(s, i);
  }
}

// Raw prepared INSERTs of the rows the DAO path writes (companions made up front).
double rawInserts(const std::filesystem::path& path, const std::string& key, const std::vector<MessagesCompanion>& rows) {
  sqlite3* db = openRaw(path, key);
  sqlite3_stmt* insert = nullptr;
  check(sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr), db);
  // Opening the file and preparing the statement stay outside the measured time.
  gint64 start = g_get_monotonic_time();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i % kBatch == 0) check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    const MessagesCompanion& r = rows[i];
    bindText(insert, 1, r.serverId.value);
    bindText(insert, 2, r.clientId.value);
    bindText(insert, 3, r.conversationId.value);
    // The seq is dereferenced unchecked, so each row needs one.
    sqlite3_bind_int64(insert, 4, *r.seq.value);
    bindText(insert, 5, r.senderId.value);
    sqlite3_bind_int64(insert, 6, static_cast<int>(r.kind.value));
    bindText(insert, 7, r.body.value);
    bindText(insert, 8, r.bodyNorm.value);
    bindText(insert, 9, r.reactions.value);
    sqlite3_bind_int64(insert, 10, static_cast<int>(r.status.value));
    sqlite3_bind_int64(insert, 11, r.createdAt.value);
    sqlite3_bind_int64(insert, 12, r.deleted.value ? 1 : 0);
    stepOnce(insert, db);
    // The second condition closes a last, shorter batch: 1,200 rows would commit after indexes
    // 499, 999 and 1199.
    if (i % kBatch == kBatch - 1 || i + 1 == rows.size()) check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  double ms = millis(start, g_get_monotonic_time());
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return ms;
}

// The DAO path: server records to companions, one insert request each, 500 per transaction.
double daoInserts(ChatDatabase& database, const std::vector<IncomingMessage>& messages) {
  // The conversion to companions further down falls inside this time, whereas rawInserts receives
  // its rows ready made.
  gint64 start = g_get_monotonic_time();
  std::size_t next = 0;
  std::string failure;
  while (next < messages.size() && failure.empty()) {
    std::optional<std::string> committed;
    std::size_t end = std::min(messages.size(), next + kBatch);
    // The callbacks hold references to failure and committed on this stack, which is sound only
    // because the pump below waits for the outcome before the loop goes on.
    database.transaction([&, next, end](std::function<void(std::string)> finish) {
      // The count is on the heap and shared by the insert callbacks, as they can outlive this
      // lambda's own run. A batch holds at least one message here; with none, finish would never
      // be called.
      auto remaining = std::make_shared<std::size_t>(end - next);
      for (std::size_t i = next; i < end; ++i) {
        database.messagesDao().insert(toMessageCompanion(messages[i]), [remaining, finish, &failure](db::DbOutcome<std::int64_t> id) {
          if (!id.ok()) failure = id.error();
          // The last answer ends the transaction, whichever insert failed before it, so finish is
          // called once per batch. An empty string reports success.
          if (--*remaining == 0) finish(failure);
        });
      }
    }, [&](std::string error) { committed = error; });
    pump([&] { return committed.has_value(); });
    if (!committed->empty()) failure = *committed;
    next = end;
  }
  // A failed batch ends the program, so a partial run never yields a figure.
  if (!failure.empty()) {
    std::fprintf(stderr, "dao insert failed: %s\n", failure.c_str());
    std::exit(1);
  }
  return millis(start, g_get_monotonic_time());
}

void makeBigFile(const std::filesystem::path& path, const std::string& key) {
  {
    // The inner scope ends this connection once the schema is in place, before openRaw opens the
    // same file.
    db::DbConnection db(path.string());
    configureChatConnection(db, key);
    migrateChatSchema(db);
  }
  sqlite3* db = openRaw(path, key);
  sqlite3_stmt* insert = nullptr;
  // Bodies without search text: the full-text index plays no part in the newest-50 query.
  check(sqlite3_prepare_v2(db, "INSERT INTO messages (server_id, client_id, conversation_id, seq, sender_id, kind, body, "
                               "status, created_at) VALUES (?, ?, ?, ?, ?, 0, ?, 2, ?)", -1, &insert, nullptr), db);
  // One transaction spans all the rows, which spares a commit for each of them.
  check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
  for (int i = 0; i < kBigFile; ++i) {
    std::string server = "s" + std::to_string(i), client = "srv:s" + std::to_string(i);
    // Conversations are interleaved: conv500 gets i = 500, 1500 and so on up to 999500, so its 50
    // highest seq values come from i = 950500 to 999500, spread over the insert order.
    std::string conversation = "conv" + std::to_string(i % kConversations), body = messageBody(i);
    // These strings die at the end of each pass, so SQLite is told to take its own copies; the
    // literal sender below needs none.
    sqlite3_bind_text(insert, 1, server.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, client.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, conversation.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, 1'700'000'000'000 + i);
    sqlite3_bind_text(insert, 5, "user1", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 7, 1'700'000'000'000 + i);
    stepOnce(insert, db);
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// Sorts its own copy and takes the middle: 301 values give index 150. An even count gives the
// upper of the two middle values, and values must not be empty.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double rawNewest(const std::filesystem::path& path, const std::string& key, const std::string& conversation) {
  sqlite3* db = openRaw(path, key);
  sqlite3_stmt* query = nullptr;
  check(sqlite3_prepare_v2(db, "SELECT local_id, sort_key, server_id, client_id, conversation_id, seq, sender_id, kind, body, "
                               "body_norm, reply_to, reactions, status, created_at, edited_at, deleted, extra, reply_preview "
                               "FROM messages WHERE conversation_id = ? ORDER BY sort_key DESC, server_id DESC, local_id DESC LIMIT 50",
                           -1, &query, nullptr), db);
  std::vector<double> runs;
  for (int run = 0; run < kQueryRuns; ++run) {
    gint64 start = g_get_monotonic_time();
    sqlite3_bind_text(query, 1, conversation.c_str(), -1, SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
      // The bound matches the 18 selected columns. Reading them as text puts fetching the values,
      // and turning integers into text, into the figure.
      for (int c = 0; c < 18; ++c) sqlite3_column_text(query, c);
      ++rows;
    }
    // A statement that has been stepped refuses new bindings until it is reset, so the next run
    // depends on this.
    sqlite3_reset(query);
    runs.push_back(millis(start, g_get_monotonic_time()));
    if (rows != 50) std::exit(1);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return median(runs);
}

double daoNewest(ChatDatabase& database, const std::string& conversation) {
  std::vector<double> runs;
  for (int run = 0; run < kQueryRuns; ++run) {
    std::optional<std::size_t> rows;
    gint64 start = g_get_monotonic_time();
    database.messagesDao().readPage(conversation, 50, [&](db::DbOutcome<std::vector<MessageRow>> got) {
      // A failed read counts as zero rows, so it releases the pump and then fails the check for
      // 50.
      rows = got.ok() ? got.value().size() : 0;
    });
    pump([&] { return rows.has_value(); });
    runs.push_back(millis(start, g_get_monotonic_time()));
    if (*rows != 50) std::exit(1);
  }
  return median(runs);
}

}  // namespace

int main() {
  gchar* made = g_dir_make_tmp("qv-bench-store-XXXXXX", nullptr);
  std::filesystem::path dir = made;
  g_free(made);
  const std::string key = generateDbKey();

  std::vector<IncomingMessage> messages;
  std::vector<MessagesCompanion> companions;
  messages.reserve(kMessages);
  for (int i = 0; i < kMessages; ++i) {
    messages.push_back(messageOf(i));
    // Converted here, ahead of the clock in rawInserts.
    companions.push_back(toMessageCompanion(messages.back()));
  }

  {
    db::DbConnection db((dir / "raw.db").string());
    configureChatConnection(db, key);
    migrateChatSchema(db);
  }
  double raw = rawInserts(dir / "raw.db", key, companions);

  double dao = 0;
  {
    auto worker = startDatabaseWorker(dir / "dao.db", key);
    auto database = connectChatDatabase(worker->connectPort());
    dao = daoInserts(*database, messages);
    // The database goes before the worker whose port it is connected to.
    database.reset();
    worker->shutDown();
  }

  std::printf("building a file of %d messages...\n", kBigFile);
  std::fflush(stdout);
  makeBigFile(dir / "big.db", key);
  // Must be a name that makeBigFile writes, here conv500.
  const std::string conversation = "conv" + std::to_string(kConversations / 2);
  double rawQuery = rawNewest(dir / "big.db", key, conversation);
  double daoQuery = 0;
  {
    auto worker = startDatabaseWorker(dir / "big.db", key);
    auto database = connectChatDatabase(worker->connectPort());
    daoNewest(*database, conversation);  // warms the worker's connection and page cache
    daoQuery = daoNewest(*database, conversation);
    database.reset();
    worker->shutDown();
  }

  // The error_code overload reports a failed removal without throwing, so the figures are still
  // printed.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  // A ratio above 1 means the DAO path took longer than raw SQLite.
  std::printf("dao upsert of 100000 messages: %.0f ms vs raw prepared inserts: %.0f ms = %.2fx\n", dao, raw, dao / raw);
  std::printf("newest 50 of 1000000 messages: %.3f ms vs raw prepared select: %.3f ms = %.2fx\n", daoQuery, rawQuery,
              daoQuery / rawQuery);
  return 0;
}

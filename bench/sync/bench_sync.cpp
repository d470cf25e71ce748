// Chat sync on real encrypted files, each figure beside a reference measured in the same run:
// - 10,000 "message.new" events from the realtime socket applied with applyEvents in batches of
//   100, each batch one atomic request to the database worker as the sync controller sends it
//   (normalising, matching, the conversation's last message and unread count, a savepoint per
//   event); beside raw prepared upserts of the same message and conversation rows, also 100 per
//   transaction, on one connection, with the same full-text triggers.
// - the first load of a fresh account from the scripted server (bench_first_load).
#include <glib.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_events.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_migration.h"
#include "app/store/store_open.h"
#include "bench/support/bench_sqlite.h"
#include "bench/sync/bench_first_load.h"

namespace {

using namespace qv;
using namespace qv::bench;

// kEvents must stay a multiple of kBatch: appliedEvents expects exactly kBatch messages from each
// request, so a shorter last batch would end the run as failed.
constexpr int kEvents = 10'000;
constexpr int kBatch = 100;
constexpr int kConversations = 200;
constexpr std::int64_t kFirstTime = 1'714'525'200'000;  // 2024-05-01 08:00:00 +07:00
// No senderOf value equals this, so every event is someone else's message, in line with the raw
// statement's unconditional unread_count + 1.
constexpr char kSelf[] = "me";

// A batch of 100 consecutive events touches 100 different conversations, and each conversation
// gets 50 events over the run.
std::string conversationOf(int i) { return "conv" + std::to_string(i % kConversations); }
// 37 does not divide 200, so senders vary within a conversation: events 0, 200 and 400 of conv0
// come from user0, user15 and user30.
std::string senderOf(int i) { return "user" + std::to_string(i % 37); }
// Times rise by one second per event, so each event is the newest of its conversation and the raw
// path can overwrite the last message without comparing times.
std::int64_t timeOf(int i) { return kFirstTime + std::int64_t{i} * 1000; }

// The server's time text, UTC with milliseconds.
std::string isoTime(std::int64_t ms) {
  // strftime has no milliseconds, so they are split off and appended; gmtime_r keeps the "Z" true
  // whatever the machine's time zone. Event 0 gives "2024-05-01T01:00:00.000Z".
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char withMs[48];
  std::snprintf(withMs, sizeof withMs, "%s.%03dZ", text, static_cast<int>(ms % 1000));
  return withMs;
}

// Server and client ids are unique per i and equal those in rawUpserts, so both paths store the
// same messages.
RealtimeEvent eventOf(int i) {
  Json message = {{"id", "s" + std::to_string(i)},
                  {"conversation_id", conversationOf(i)},
                  {"sender_id", senderOf(i)},
                  {"message_type", "text"},
                  {"content", messageBody(i)},
                  {"created_at", isoTime(timeOf(i))},
                  {"metadata", {{"client_id", "cl-" + std::to_string(i)}}}};
  return RealtimeEvent{"message.new", conversationOf(i), Json{{"message", message}}};
}

// Both database files start from this same state. The key is handed over before the migration,
// since SQLCipher needs it before the first page is read or written.
void makeFile(const std::filesystem::path& path, const std::string& key) {
  db::DbConnection db(path.string());
  store::configureChatConnection(db, key);
  store::migrateChatSchema(db);
  db.exec("BEGIN");
  for (int c = 0; c < kConversations; ++c) {
    // The rows must exist beforehand: kUpdateConversation is a plain UPDATE, which would match
    // nothing and still report success.
    db.run("INSERT INTO conversations (id, type, title, member_count) VALUES (?, 1, ?, 2)",
           {conversationOf(c), "Nhóm " + std::to_string(c)});
  }
  db.exec("COMMIT");
}

// MAX keeps a status from going back: a stored 3 stays 3 against an incoming 2. With distinct
// client ids and no messages in the new file, each row here takes the insert branch.
const char kUpsertMessage[] =
    "INSERT INTO messages (server_id, client_id, conversation_id, seq, sender_id, kind, body, body_norm, status, "
    "created_at, deleted) VALUES (?, ?, ?, ?, ?, 0, ?, ?, 2, ?, 0) ON CONFLICT (client_id) DO UPDATE SET "
    "server_id = excluded.server_id, seq = excluded.seq, body = excluded.body, body_norm = excluded.body_norm, "
    "status = MAX(status, excluded.status), created_at = excluded.created_at";
const char kUpdateConversation[] =
    "UPDATE conversations SET last_msg_id = ?, last_msg_preview = ?, last_msg_sender = ?, last_msg_at = ?, "
    "unread_count = unread_count + 1 WHERE id = ?";

// SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call. The length
// is in bytes, not characters, which matters for Vietnamese text.
void bindText(sqlite3_stmt* s, int i, const std::string& text) {
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The rows the events write, made up front, upserted with two prepared statements.
double rawUpserts(const std::filesystem::path& path, const std::string& key) {
  sqlite3* db = openRaw(path, key);
  sqlite3_stmt* message = nullptr;
  sqlite3_stmt* conversation = nullptr;
  check(sqlite3_prepare_v2(db, kUpsertMessage, -1, &message, nullptr), db);
  check(sqlite3_prepare_v2(db, kUpdateConversation, -1, &conversation, nullptr), db);
  struct Row {
    std::string serverId, clientId, conversationId, senderId, body, bodyNorm;
    std::int64_t at;
  };
  // Bodies and their folded search text are built before the clock starts, so the reference figure
  // holds only binding, stepping and transactions.
  std::vector<Row> rows;
  rows.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) {
    std::string body = messageBody(i);
    rows.push_back({"s" + std::to_string(i), "cl-" + std::to_string(i), conversationOf(i), senderOf(i), body,
                    store::foldSearchText(body), timeOf(i)});
  }
  gint64 start = g_get_monotonic_time();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Transactions open at rows 0, 100, 200 and commit after 99, 199, 299; the second commit
    // condition closes a last batch that is not full.
    if (i % kBatch == 0) check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    const Row& r = rows[i];
    bindText(message, 1, r.serverId);
    bindText(message, 2, r.clientId);
    bindText(message, 3, r.conversationId);
    // The message's time serves as its seq too, which keeps seq rising within a conversation.
    sqlite3_bind_int64(message, 4, r.at);
    bindText(message, 5, r.senderId);
    bindText(message, 6, r.body);
    bindText(message, 7, r.bodyNorm);
    sqlite3_bind_int64(message, 8, r.at);
    stepOnce(message, db);
    bindText(conversation, 1, r.clientId);
    bindText(conversation, 2, r.body);
    bindText(conversation, 3, r.senderId);
    sqlite3_bind_int64(conversation, 4, r.at);
    bindText(conversation, 5, r.conversationId);
    stepOnce(conversation, db);
    if (i % kBatch == kBatch - 1 || i + 1 == rows.size()) check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  }
  double ms = millis(start, g_get_monotonic_time());
  // Statements are finalized before closing, because sqlite3_close refuses a connection that still
  // has some. The clock has already stopped, so closing costs are left out.
  sqlite3_finalize(message);
  sqlite3_finalize(conversation);
  sqlite3_close(db);
  return ms;
}

// The controller's path: each batch of events in one atomic request on the database worker.
double appliedEvents(db::DbClient& client) {
  std::vector<RealtimeEvent> events;
  events.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) events.push_back(eventOf(i));
  std::size_t warnings = 0;
  gint64 start = g_get_monotonic_time();
  for (std::size_t next = 0; next < events.size(); next += kBatch) {
    // Copying the events into the batch falls inside the timed part; building them does not.
    std::vector<RealtimeEvent> batch(events.begin() + next,
                                           events.begin() + std::min(events.size(), next + kBatch));
    // Filled by the completion callback while pump runs the main loop. Waiting here keeps one
    // batch in flight at a time and keeps the locals captured by reference alive until the request
    // is done.
    std::optional<db::DbOutcome<std::size_t>> outcome;
    client.run<std::size_t>([&warnings, batch = std::move(batch)](db::DbConnection& db) {
      chat::WriteContext context{db, kSelf, "https://chat.example.test", {}};
      chat::applyEvents(context, batch, [&warnings](const std::string&) { ++warnings; });
      return context.effects.touchedMessageIds.size();
    }, [&](db::DbOutcome<std::size_t> done) { outcome.emplace(std::move(done)); }, {}, true);
    pump([&] { return outcome.has_value(); });
    // A request can succeed yet touch fewer messages than it was given, so the count is checked as
    // well; otherwise skipped work would make the figure look fast.
    if (!outcome->ok() || outcome->value() != kBatch) {
      std::fprintf(stderr, "a batch failed: %s\n", outcome->ok() ? "not every event applied" : outcome->error().c_str());
      std::exit(1);
    }
  }
  double ms = millis(start, g_get_monotonic_time());
  if (warnings != 0) {
    std::fprintf(stderr, "%zu events were skipped\n", warnings);
    std::exit(1);
  }
  return ms;
}

// Each path gets its own file, so neither meets rows the other wrote. The ratio is applied over
// raw: 300 ms against 200 ms prints 1.50x.
void realtimeEvents(const std::filesystem::path& dir, const std::string& key) {
  makeFile(dir / "raw.db", key);
  makeFile(dir / "events.db", key);
  double raw = rawUpserts(dir / "raw.db", key);
  double applied = 0;
  {
    auto worker = store::startDatabaseWorker(dir / "events.db", key);
    auto client = worker->connect();
    applied = appliedEvents(*client);
    client.reset();
    worker->shutDown();
  }
  std::printf("%d events: %.0f ms vs raw upserts: %.0f ms = %.2fx\n", kEvents, applied, raw, applied / raw);
  std::fflush(stdout);
}

}  // namespace

int main() {
  gchar* made = g_dir_make_tmp("qv-bench-sync-XXXXXX", nullptr);
  std::filesystem::path dir = made;
  g_free(made);
  const std::string key = store::generateDbKey();

  realtimeEvents(dir, key);
  // Runs second, so the peak memory it prints also includes whatever realtimeEvents reached.
  firstLoadFigure();

  // The error_code overload does not throw, so a failed cleanup leaves the exit status at 0.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}

// The chat sync controller inside the real sync worker, with a real encrypted database and the
// scripted server on loopback: the first load, catch-ups, message pages, missing conversations and
// the manual full sync, seen from the requests the server got, the rows stored and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/sync/chat_link_sync_progress.h"
#include "app/server/server_api_body.h"
#include "app/server/server_worker_handle.h"
#include "app/store/store_database.h"
#include "app/store/store_sync_queries.h"
#include "tests/app/chat/sync/chat_sync_worker_test_support.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/server/test_server.h"

namespace qv::chat {
namespace {

using server::test::kWaitGuardSeconds;
using server::test::pollUntil;
using server::test::pumpUntil;
using server::test::readLines;
using server::test::SharedManualClock;

constexpr const char* kChatPath = "/api/v1/app/api-chat";

Json success(Json data) { return {{"status", "success"}, {"data", std::move(data)}}; }

// Times are wall-clock text without a zone; the tests expect them to be read at +07:00, so
// "2024-05-01 08:00:00" is 01:00 UTC. An empty lastAt leaves "last_message_at" out altogether
// rather than sending an empty string.
Json conversation(const std::string& id, const std::string& updatedAt, const std::string& lastAt = "") {
  Json c = {{"id", id}, {"type", "direct"}, {"name", "Hội thoại " + id}, {"updated_at", updatedAt}};
  if (!lastAt.empty()) c["last_message_at"] = lastAt;
  return c;
}

// Keys of extra are written last, so they add to or replace the standard ones; {{"total", 1200}}
// gives a listing that claims more conversations than it carries.
Json conversationPage(std::vector<Json> items, bool more, Json extra = Json::object()) {
  Json data = {{"conversations", items}, {"has_more", more}, {"delta_supported", true}};
  for (auto& [key, value] : extra.items()) data[key] = value;
  return success(data);
}

Json message(const std::string& id, const std::string& conversationId, const std::string& at) {
  return {{"id", id}, {"conversation_id", conversationId}, {"sender_id", "u9"}, {"content", "tin " + id},
          {"message_type", "text"}, {"created_at", at}};
}

Json messagePage(std::vector<Json> items, bool more, bool delta) {
  return success({{"messages", items}, {"has_more", more}, {"delta", delta}, {"delta_supported", true}});
}

// With times at 0 the "times" key is left out and the rule goes on answering. Rules with a count
// are listed ahead of the open-ended one for the same action, so the first answers differ from the
// later ones.
Json rule(const std::string& action, Json body, int times = 0, int status = 200) {
  Json r = {{"path", kChatPath}, {"action", action}, {"status", status}, {"body", std::move(body)}};
  if (times > 0) r["times"] = times;
  return r;
}

class ChatSyncControllerTest : public ::testing::Test {
 protected:
  // The account needs the server's address when it is built, which works because server is
  // declared before account.
  ChatSyncControllerTest() : account(server.baseUrl()) {}

  // Starting the worker sets off the first load at once, so a test has to script the server or set
  // its chat model before calling this. Afterwards database is the test's own connection to the
  // file the worker writes.
  void start() {
    handle = server::test::spawnAndWait(account.start());
    ASSERT_TRUE(handle);
    database = store::connectChatDatabase(account.database->connectPort());
  }
  void TearDown() override {
    // The worker is stopped while the test's connection still exists, then the connection goes.
    // handle is null when start() failed early, and a worker that has already stopped is not
    // stopped again.
    if (handle && !handle->stopped()) server::test::stopAndWait(*handle);
    database.reset();
  }

  std::vector<Json> bodiesOf(const std::string& action) { return test::chatBodiesOf(server, action); }
  // Waits for at least count requests, so a test that needs an exact number has to compare the
  // size itself once the traffic has settled.
  bool waitForRequests(const std::string& action, std::size_t count) {
    return pollUntil([&] { return bodiesOf(action).size() >= count; }, nullptr, kWaitGuardSeconds);
  }
  // T has to be named at the call, because it cannot be deduced from a lambda passed as a
  // std::function.
  template <class T>
  T read(std::function<T(db::DbConnection&)> work) {
    return test::readOn<T>(*database, std::move(work));
  }
  // The cursor's text, null when the scope has no row.
  Json cursor(const std::string& scope) {
    // A row without a cursor gives "" and a missing row gives null, so a test can tell a scope
    // that was written from one that was not.
    return read<Json>([scope](db::DbConnection& db) {
      const auto row = store::SettingsDao::readCursorOn(db, scope);
      return row ? Json(row->cursor.value_or("")) : Json(nullptr);
    });
  }
  bool socketConnected() { return test::socketConnected(*handle); }
  // Runs a full sync through the worker and gives every progress value it reported, its end last;
  // eachTurn runs on every loop turn while it lasts.
  std::vector<SyncProgress> fullSync(bool all, const std::function<void()>& eachTurn = {}) {
    // The listener holds its own share of the vector, so an event delivered after this function
    // has returned still finds a live object to write to.
    auto seen = std::make_shared<std::vector<SyncProgress>>();
    // Listening starts before the request is sent; the other way round, the first progress values
    // could be missed.
    handle->listenEvents([seen](const server::WorkerEvent& event) {
      if (event.kind == server::WorkerEventKind::syncProgress) seen->push_back(SyncProgress::fromJson(event.data));
    });
    handle->notify(server::makeRequest(server::request_kind::kFullSync, {{"all", all}}));
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The run counts as over when the newest value reported is no longer a
    // running one.
    EXPECT_TRUE(pumpUntil(
        [&] {
          // Called before the end is checked, so a test can move the manual clock here and let the
          // waits inside the sync run out.
          if (eachTurn) eachTurn();
          return !seen->empty() && !seen->back().running();
        },
        nullptr, kWaitGuardSeconds))
        << logAndRequests();
    // Keeps back() valid for callers when no progress came at all; the timeout has already been
    // reported as a failure by then.
    if (seen->empty()) seen->push_back(SyncProgress{});
    return *seen;
  }
  // Which of these conversations are stored, in id order.
  std::vector<std::string> storedConversations(std::vector<std::string> ids) {
    return read<std::vector<std::string>>([ids](db::DbConnection& db) {
      std::vector<std::string> stored;
      for (const auto& [id, row] : store::sync_queries::conversationsByIds(db, ids)) stored.push_back(id);
      return stored;
    });
  }
  // Text for failure messages: the log lines first, then the body of each request the server
  // received. Streamed after an assertion, it is built just when that assertion fails.
  std::string logAndRequests() {
    std::string all;
    for (const auto& line : readLines(account.appLog())) all += line + "\n";
    for (const auto& request : server.requests()) all += request.value("body", Json()).dump() + "\n";
    return all;
  }
  // Polls, since the worker writes the log while the test runs. Each turn scans the whole log from
  // its start, so a line written earlier also satisfies it; a text that may occur twice cannot
  // mark the second occurrence.
  bool logHolds(const std::string& text) {
    const bool held = pollUntil(
        [&] {
          for (const auto& line : readLines(account.appLog())) {
            if (line.find(text) != std::string::npos) return true;
          }
          return false;
        },
        nullptr, kWaitGuardSeconds);
    // The failure is recorded here with the full context, and the result is still returned so that
    // a caller can stop the test with ASSERT_TRUE.
    if (!held) ADD_FAILURE() << "no log line with " << text << "\n" << logAndRequests();
    return held;
  }

  // The reconnect back-off, the realtime batch timer and the request timeouts run on this clock,
  // which moves when a test calls advance. The declaration order of these members matters: they
  // are destroyed from the bottom up, so the connection and the handle go before the account, the
  // server and the clock they depend on.
  SharedManualClock manual;
  ScopedClock scoped{manual};
  qv::test::TestServer server;
  server::test::TestAccount account;
  std::unique_ptr<server::WorkerHandle> handle;
  std::unique_ptr<store::ChatDatabase> database;
};

TEST_F(ChatSyncControllerTest, AFreshDatabaseLoadsEveryPageThenTheMessagesOfTheThirtyNewest) {
  std::vector<Json> first, second;
  for (int i = 0; i < 50; ++i) first.push_back(conversation("c" + std::to_string(i), "2024-05-01 08:00:00"));
  for (int i = 50; i < 60; ++i) second.push_back(conversation("c" + std::to_string(i), "2024-05-01 07:00:00"));
  // The first listing answer says there is more and the second says there is not, which makes two
  // pages of 50 and 10. The message rule has no count, so it serves whichever conversations are
  // asked for.
  server.script(Json::array({rule("get_conversations", conversationPage(first, true), 1),
                             rule("get_conversations", conversationPage(second, false), 1),
                             rule("get_messages", messagePage({}, false, false))}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 60 hội thoại"));
  const auto pages = bodiesOf("get_conversations");
  // An exact count is sound here because the log line waited for above is written when the load
  // has finished.
  ASSERT_EQ(pages.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pages[i]["page"], i + 1);
    EXPECT_EQ(pages[i]["limit"], 50);
    EXPECT_EQ(pages[i]["unread_only"], "false");
    // A first load lists everything, so it sends no change time; that field marks a catch-up.
    EXPECT_FALSE(pages[i].contains("updated_after"));
  }
  // One request for each of 30 conversations out of the 60 stored, as an empty page with has_more
  // false needs no second request.
  EXPECT_EQ(bodiesOf("get_messages").size(), 30u);
  EXPECT_TRUE(cursor("bootstrap").is_string());
  // The newest updated_at of everything stored, 08:00 at +07:00.
  EXPECT_EQ(cursor("conversations"), "1714525200000");
}

TEST_F(ChatSyncControllerTest, AFailedFirstLoadKeepsItsPagesAndWritesNoBootstrap) {
  // Page one promises more and page two answers 500, so the load breaks off after it has already
  // received one conversation.
  server.script(Json::array({rule("get_conversations", conversationPage({conversation("a", "2024-05-01 08:00:00")}, true), 1),
                             rule("get_conversations", Json{{"message", "hỏng"}}, 1, 500)}));
  start();
  ASSERT_TRUE(waitForRequests("get_conversations", 2));
  // Seeing the second request arrive says nothing about when the first page's row can be read
  // through the test's own connection, so the row is polled for.
  ASSERT_TRUE(pollUntil(
      [&] {
        return read<bool>([](db::DbConnection& db) {
          return !store::sync_queries::conversationsByIds(db, {"a"}).empty();
        });
      },
      nullptr, kWaitGuardSeconds));
  // Without this mark the load does not count as done, although conversation "a" is already
  // stored.
  EXPECT_TRUE(cursor("bootstrap").is_null());
}

TEST_F(ChatSyncControllerTest, OnlyAReconnectionAfterTheFirstLoadCatchesUpFromTheChangeTime) {
  // Neither rule has a count, so the same listing answers both the first load and the catch-up,
  // and the two are told apart by their request bodies.
  server.script(Json::array({rule("get_conversations", conversationPage({conversation("a", "2024-05-01 08:00:00")}, false)),
                             rule("get_messages", messagePage({}, false, false))}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  ASSERT_TRUE(pumpUntil([&] { return socketConnected(); }, nullptr, kWaitGuardSeconds));
  // The first connection after a first load of this run asks nothing more.
  EXPECT_EQ(bodiesOf("get_conversations").size(), 1u);

  // The server may record the socket a moment after the client saw it connect.
  ASSERT_TRUE(pollUntil([&] { return server.dropSockets() == 1; }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(pollUntil(
      [&] {
        manual.advance(1'000);  // the reconnect back-off runs on the clock
        return bodiesOf("get_conversations").size() >= 2;
      },
      nullptr, kWaitGuardSeconds));
  const Json catchUp = bodiesOf("get_conversations")[1];
  // The change time is the stored updated_at turned into UTC: 08:00 at +07:00 becomes 01:00Z.
  EXPECT_EQ(catchUp["updated_after"], "2024-05-01T01:00:00.000Z");
  EXPECT_EQ(catchUp["page"], 1);
}

TEST_F(ChatSyncControllerTest, ADeltaWalkThatDoesNotMoveForwardEndsAtOnceWithALogLine) {
  // Has has_more set and holds the same single message whatever after_id was sent, so a client
  // that trusted has_more alone would keep asking.
  const Json stuck = messagePage({message("m9", "a", "2024-05-01 08:00:00")}, true, true);
  server.script(Json::array({rule("get_conversations", conversationPage({conversation("a", "2024-05-01 08:00:00")}, false)),
                             rule("get_messages", messagePage({message("m1", "a", "2024-05-01 07:00:00")}, false, true), 1),
                             rule("get_messages", stuck)}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  handle->notify(server::makeRequest(server::request_kind::kCatchUpConversation, {{"conversationId", "a"}}));
  // The page after m9 starts at m9 again: the walk stops there, not at its page limit.
  ASSERT_TRUE(logHolds("Đồng bộ nhanh của a dừng: máy chủ trả lại cùng một trang"));
  const auto asked = bodiesOf("get_messages");
  // One request from the first load, which stores m1, and two from the catch-up: after m1 comes
  // m9, and after m9 comes m9 again, which ends the walk.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1]["after_id"], "m1");
  EXPECT_EQ(asked[2]["after_id"], "m9");
}

TEST_F(ChatSyncControllerTest, TheFullSyncReportsItsListingAndStopsAfterEightNetworkFailures) {
  std::vector<Json> page;
  for (int i = 0; i < 50; ++i) page.push_back(conversation("c" + std::to_string(i), "2024-05-01 08:00:00",
                                                           "2024-05-01 08:00:00"));
  // The empty first answer goes to the first load, which therefore stores nothing and asks for no
  // messages. The second answer, with 50 conversations and a total of 1200, is left for the full
  // sync, and each message request then gets a 503.
  server.script(Json::array({rule("get_conversations", conversationPage({}, false), 1),
                             rule("get_conversations", conversationPage(page, false, {{"total", 1200}}), 1),
                             rule("get_messages", Json{{"message", "bận"}}, 0, 503)}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 0 hội thoại"));
  const std::vector<SyncProgress> seen = fullSync(false);
  // The listing text is an intermediate value that later stages replace, so it is searched for in
  // the whole sequence, while the outcome is read from the last value.
  const bool listed = std::any_of(seen.begin(), seen.end(), [](const SyncProgress& p) {
    return p.statusText() == "Đang tải danh sách hội thoại… 50/1.200";
  });
  EXPECT_TRUE(listed);
  EXPECT_EQ(seen.back().stage, SyncStage::failed);
  EXPECT_EQ(seen.back().statusText(), "Mất kết nối tới máy chủ — đã dừng, bấm đồng bộ lại sau.");
  // Fewer seen than the total: nothing is removed, and a failed run leaves no "last full" mark.
  EXPECT_EQ(seen.back().removed, 0);
  const bool lastFullWritten = read<bool>([](db::DbConnection& db) {
    return !db.query("SELECT 1 FROM settings WHERE setting_key = 'sync.last_full'").empty();
  });
  EXPECT_FALSE(lastFullWritten);
}

TEST_F(ChatSyncControllerTest, TwoEventsNamingOneUnknownConversationFetchItOnce) {
  // The detail of z is never answered, so its fetch is still under way when the second batch
  // names z again; y's fetch afterwards tells that the second batch's fetches have gone out.
  server.script(Json::array({{{"path", kChatPath}, {"action", "get_conversation_detail"}, {"silent", true}}}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 0 hội thoại"));
  // Both ends: a socket the server took but the worker had not yet seen come up may still be
  // dropped for a fresh attempt once the start-up's loads are done.
  ASSERT_TRUE(pollUntil([&] { return server.connectedSockets() == 1 && socketConnected(); }, nullptr,
                        kWaitGuardSeconds));
  // Sends one event and returns once the newest detail request names the given conversation. The
  // emptiness check has to come first, because back() on an empty vector is undefined.
  const auto deliverAlone = [&](const Json& payload, const std::string& conversationId) {
    ASSERT_EQ(server.emit("new_message", Json::array({payload})), 1);
    ASSERT_TRUE(pollUntil(
        [&] {
          manual.advance(50);  // the batch timer
          return !bodiesOf("get_conversation_detail").empty() &&
                 bodiesOf("get_conversation_detail").back()["conversation_id"] == conversationId;
        },
        nullptr, kWaitGuardSeconds))
        << logAndRequests();
  };
  deliverAlone(message("m1", "z", "2024-05-01 08:00:00"), "z");
  ASSERT_EQ(server.emit("new_message", Json::array({message("m2", "z", "2024-05-01 08:01:00")})), 1);
  // Both messages are stored although the detail of z has not arrived. Waiting for m2 makes sure
  // the second batch was processed before y is sent, so the two do not end up in one batch.
  ASSERT_TRUE(pollUntil(
      [&] {
        manual.advance(50);
        return read<bool>([](db::DbConnection& db) {
          return store::sync_queries::existingServerIds(db, {"m1", "m2"}).size() == 2;
        });
      },
      nullptr, kWaitGuardSeconds));
  deliverAlone(message("m3", "y", "2024-05-01 08:02:00"), "y");
  const auto asked = bodiesOf("get_conversation_detail");
  // Three events but two fetches: m1 asks for z, m2 finds that fetch still open and adds none, and
  // m3 asks for y.
  ASSERT_EQ(asked.size(), 2u) << logAndRequests();
  EXPECT_EQ(asked[0]["conversation_id"], "z");
  EXPECT_EQ(asked[1]["conversation_id"], "y");
}

TEST_F(ChatSyncControllerTest, ACompleteFullSyncRemovesWhatTheServerNoLongerListsButKeepsUnsentWork) {
  const auto model = [](std::vector<std::string> ids) {
    Json conversations = Json::array();
    for (const auto& id : ids) conversations.push_back(conversation(id, "2024-05-01 08:00:00", "2024-05-01 08:00:00"));
    return Json{{"conversations", conversations}, {"messages", Json::object()}, {"deltaSupported", true}};
  };
  server.setChatModel(model({"a", "b", "gone", "unsent"}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 4 hội thoại"));
  // A queued message in the outbox is the unsent work that has to protect its conversation from
  // removal.
  store::OutboxCompanion queued;
  queued.clientId = std::string("local-1");
  queued.conversationId = std::string("unsent");
  queued.payload = std::string("{}");
  queued.createdAt = std::int64_t{1};
  // Empty until the callback has run, so the wait can tell an answer still to come from an insert
  // that was refused.
  std::optional<bool> inserted;
  database->outboxDao().insert(queued, [&](db::DbOutcome<std::int64_t> r) { inserted = r.ok(); });
  ASSERT_TRUE(pumpUntil([&] { return inserted.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(*inserted);

  // Both "gone" and "unsent" drop out of the server's list here; the outbox row is what sets them
  // apart.
  server.setChatModel(model({"a", "b"}));
  const SyncProgress end = fullSync(true).back();
  EXPECT_EQ(end.stage, SyncStage::done) << end.statusText();
  // Four stored and two listed leaves two candidates, of which "unsent" is kept, so just one is
  // removed.
  EXPECT_EQ(end.removed, 1);
  EXPECT_EQ(storedConversations({"a", "b", "gone", "unsent"}), (std::vector<std::string>{"a", "b", "unsent"}));
  const bool lastFullWritten = read<bool>([](db::DbConnection& db) {
    return !db.query("SELECT 1 FROM settings WHERE setting_key = 'sync.last_full'").empty();
  });
  EXPECT_TRUE(lastFullWritten);
}

TEST_F(ChatSyncControllerTest, LeavingAConversationThroughTheWorkerDeletesItsRowOnlyOnceTheServerAgreed) {
  server.setChatModel({{"conversations", Json::array({conversation("a", "2024-05-01 08:00:00")})},
                       {"messages", Json::object()}});
  // The first attempt to leave is refused with 403 and the ones after it succeed, while the
  // listing keeps coming from the chat model.
  server.script(Json::array({rule("leave_conversation", Json{{"message", "Không được rời"}}, 1, 403),
                             rule("leave_conversation", success(Json::object()))}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  const auto leave = [&] {
    std::optional<server::Outcome> result;
    handle->call(server::makeRequest(server::request_kind::kLeaveConversation, {{"conversationId", "a"}}),
                 [&](server::Outcome outcome) { result = std::move(outcome); });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
    // The default outcome is for a timeout, when there is no result to return; the expectation
    // above has then already failed.
    return result.value_or(server::Outcome{});
  };
  const auto stored = [&] {
    return read<bool>([](db::DbConnection& db) { return !store::sync_queries::conversationsByIds(db, {"a"}).empty(); });
  };
  const server::Outcome refused = leave();
  ASSERT_TRUE(refused.failure);
  // Read straight after the outcome, without polling: by the time the worker answers, the row must
  // already be in its final state. The same holds for the deletion after the second attempt.
  EXPECT_TRUE(stored());
  EXPECT_TRUE(leave().ok());
  EXPECT_FALSE(stored());
}

// Builds a chat model with one conversation whose messages are one minute apart from midnight,
// with ids id-0, id-1 and so on. Message 79 is at 01:19. The count has to stay at or below 1440,
// or the hour passes 23.
Json modelWithMessages(const std::string& id, int count) {
  Json list = Json::array();
  for (int m = 0; m < count; ++m) {
    char at[32];
    std::snprintf(at, sizeof at, "2024-05-01 %02d:%02d:00", m / 60, m % 60);
    list.push_back(message(id + "-" + std::to_string(m), id, at));
  }
  return {{"conversations", Json::array({conversation(id, "2024-05-01 08:00:00", "2024-05-01 08:00:00")})},
          {"messages", {{id, list}}},
          {"deltaSupported", true}};
}

TEST_F(ChatSyncControllerTest, OlderMessagesAreAskedBeforeTheOldestStoredOneAndCounted) {
  server.setChatModel(modelWithMessages("a", 80));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  // The first load stored the newest 50: a-30 .. a-79.
  std::optional<server::Outcome> older;
  handle->call(server::makeRequest(server::request_kind::kLoadOlderMessages,
                                   {{"conversationId", "a"}, {"beforeSeq", std::int64_t{1714496400000} + 30 * 60'000}}),
               [&](server::Outcome outcome) { older = std::move(outcome); });
  ASSERT_TRUE(pumpUntil([&] { return older.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(older->ok()) << server::errorText(*older->failure);
  // Everything before a-30 is a-0 to a-29, which is 30 messages.
  EXPECT_EQ(older->value, 30);
  const auto asked = bodiesOf("get_messages");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back()["before_id"], "a-30");
}

// How many of the chat module's get_messages requests named the conversation.
std::size_t requestsFor(const std::vector<Json>& bodies, const std::string& conversationId) {
  return static_cast<std::size_t>(std::count_if(bodies.begin(), bodies.end(), [&](const Json& body) {
    // The empty default lets a body without a conversation id count as no match instead of
    // throwing.
    return body.value("conversation_id", "") == conversationId;
  }));
}

TEST_F(ChatSyncControllerTest, AnOpenedConversationIsCaughtUpOncePerConnection) {
  // The test keeps its own copy of the model and changes it step by step; the server sees a change
  // when setChatModel is called again.
  Json model = modelWithMessages("a", 10);
  server.setChatModel(model);
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  ASSERT_TRUE(pollUntil([&] { return socketConnected(); }, nullptr, kWaitGuardSeconds));
  // A conversation gets a message, and is read once opened: what it stores shows its catch-up ended.
  const auto addMessage = [&](const std::string& conversationId, const std::string& id) {
    Json added = modelWithMessages(conversationId, 1);
    // Has to run before the push below: indexing the messages by a new id creates the key, and the
    // conversation would then look known and be left out of the listing.
    if (!model["messages"].contains(conversationId)) model["conversations"].push_back(added["conversations"][0]);
    Json m = added["messages"][conversationId][0];
    m["id"] = id;
    // Later than any generated message, so the added one is the newest and lies beyond the last
    // stored id.
    m["created_at"] = "2024-05-01 09:00:00";
    model["messages"][conversationId].push_back(m);
    server.setChatModel(model);
  };
  const auto openAndWaitFor = [&](const std::string& conversationId, const std::string& id) {
    handle->notify(
        server::makeRequest(server::request_kind::kCatchUpConversation, {{"conversationId", conversationId}}));
    ASSERT_TRUE(pollUntil(
        [&] { return read<bool>([id](db::DbConnection& db) { return !store::sync_queries::existingServerIds(db, {id}).empty(); }); },
        nullptr, kWaitGuardSeconds))
        << logAndRequests();
    ASSERT_TRUE(socketConnected());  // the worker has finished with what it stored
  };
  // The first load has already asked for messages of "a", so what follows is counted from here
  // rather than from zero.
  const std::size_t before = requestsFor(bodiesOf("get_messages"), "a");
  addMessage("a", "a-new");
  openAndWaitFor("a", "a-new");
  ASSERT_EQ(requestsFor(bodiesOf("get_messages"), "a"), before + 1);
  // The ten generated messages are a-0 to a-9, so the catch-up continues after a-9.
  EXPECT_EQ(bodiesOf("get_messages").back()["after_id"], "a-9");

  // Opened again on the same connection: nothing is asked. A conversation opened after it tells
  // when a request for it would have gone out.
  addMessage("a", "a-later");
  handle->notify(server::makeRequest(server::request_kind::kCatchUpConversation, {{"conversationId", "a"}}));
  addMessage("b", "b-1");
  openAndWaitFor("b", "b-1");
  EXPECT_EQ(requestsFor(bodiesOf("get_messages"), "a"), before + 1);

  // After a reconnection it is read again.
  ASSERT_TRUE(pollUntil([&] { return server.dropSockets() == 1; }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(pollUntil(
      [&] {
        manual.advance(1'000);  // the reconnect back-off runs on the clock
        return server.connectedSockets() == 1 && socketConnected();
      },
      nullptr, kWaitGuardSeconds));
  // The server has had a-later since before the drop, and opening "a" then did not fetch it, so
  // its arrival shows that the new connection allows a fresh read.
  openAndWaitFor("a", "a-later");
}

// The lines of the log that hold every one of the texts.
std::vector<std::string> linesWith(const std::vector<std::string>& lines, std::initializer_list<std::string> texts) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (std::all_of(texts.begin(), texts.end(), [&](const std::string& t) { return line.find(t) != std::string::npos; })) {
      out.push_back(line);
    }
  }
  return out;
}

// COUNT(*) gives exactly one row even for an unknown conversation, so at(0) is valid. The fallback
// of -1 can never equal a real count.
std::int64_t storedMessagesOf(db::DbConnection& db, const std::string& conversationId) {
  return db.query("SELECT COUNT(*) AS n FROM messages WHERE conversation_id = ?", {conversationId})
      .at(0)
      .integer("n")
      .value_or(-1);
}

TEST_F(ChatSyncControllerTest, AnUnreadableMessageOrConversationIsSkippedWithOneLineAndTheRestStored) {
  Json model = modelWithMessages("a", 50);
  model["messages"]["a"][20]["attachments"] = "không phải danh sách";
  Json broken = conversation("c-hong", "2024-05-01 07:00:00");
  // A string where a list is expected makes the whole conversation unreadable, so two are listed
  // but the load reports one.
  broken["tags"] = "VIP";
  model["conversations"].push_back(broken);
  server.setChatModel(model);
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  EXPECT_EQ(read<std::int64_t>([](db::DbConnection& db) { return storedMessagesOf(db, "a"); }), 49);
  const auto lines = readLines(account.appLog());
  EXPECT_EQ(linesWith(lines, {"a-20"}).size(), 1u) << logAndRequests();
  // The same line as the one counted above: a single line names a-20 at all, and that line also
  // has to name the action, the list and the field at fault.
  EXPECT_EQ(linesWith(lines, {"a-20", "get_messages", "messages", "\"attachments\" is not a list"}).size(), 1u);
  EXPECT_EQ(linesWith(lines, {"c-hong"}).size(), 1u);
  EXPECT_EQ(linesWith(lines, {"c-hong", "get_conversations", "conversations", "\"tags\" is not a list"}).size(), 1u);
}

TEST_F(ChatSyncControllerTest, AnItemTheServerStillListsKeepsItsStoredCopyThroughAFullSyncWhenItCannotBeRead) {
  Json model = modelWithMessages("a", 3);
  // Puts b at index 1 and gone at index 2 of the list, behind a; the changes below address them by
  // position.
  for (const char* id : {"b", "gone"}) model["conversations"].push_back(conversation(id, "2024-05-01 07:00:00"));
  server.setChatModel(model);
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 3 hội thoại"));
  ASSERT_EQ(read<std::int64_t>([](db::DbConnection& db) { return storedMessagesOf(db, "a"); }), 3);

  // Now b and the middle message are unreadable, and "gone" is no longer listed.
  model["conversations"].erase(2);
  model["conversations"][1]["participants"] = "không phải danh sách";
  // The middle message, a-1, is still in the server's list but can no longer be read. It must not
  // be treated like a message that is absent, so all 3 stored rows have to remain.
  model["messages"]["a"][1]["deleted_for"] = 7;
  server.setChatModel(model);
  const SyncProgress end = fullSync(true).back();
  EXPECT_EQ(end.stage, SyncStage::done) << end.statusText();
  // Only "gone" is missing from the listing. b is listed with a field that cannot be read, which
  // is enough to keep its stored copy.
  EXPECT_EQ(end.removed, 1);
  EXPECT_EQ(storedConversations({"a", "b", "gone"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(read<std::int64_t>([](db::DbConnection& db) { return storedMessagesOf(db, "a"); }), 3);
}

TEST_F(ChatSyncControllerTest, ARealtimeBatchTheDatabaseRefusesIsReadAgainFromTheServer) {
  Json model = modelWithMessages("a", 3);
  server.setChatModel(model);
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  ASSERT_TRUE(pollUntil([&] { return server.connectedSockets() == 1 && socketConnected(); }, nullptr,
                        kWaitGuardSeconds));
  // The database refuses the event's copy of the message, not the server's.
  read<bool>([](db::DbConnection& db) {
    // An ordinary trigger belongs to the database rather than to the connection that made it, so
    // it also aborts the worker's insert.
    db.exec("CREATE TRIGGER refuse_boom BEFORE INSERT ON messages WHEN NEW.body = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    return true;
  });
  Json newest = message("a-3", "a", "2024-05-01 09:00:00");
  model["messages"]["a"].push_back(newest);
  server.setChatModel(model);
  // Changes the local copy after the model took its own, so the event says "boom" while the server
  // still answers "tin a-3".
  newest["content"] = "boom";
  const std::size_t before = bodiesOf("get_messages").size();
  ASSERT_EQ(server.emit("new_message", Json::array({newest})), 1);
  ASSERT_TRUE(pollUntil(
      [&] {
        manual.advance(50);  // the batch timer
        return read<bool>([](db::DbConnection& db) {
          const auto row = store::MessagesDao::findByClientIdOn(db, "srv:a-3");
          // The text decides which copy was stored: "tin a-3" can have come just from the server,
          // as the event carried "boom".
          return row && row->body == std::string("tin a-3");
        });
      },
      nullptr, kWaitGuardSeconds))
      << logAndRequests();
  const auto asked = bodiesOf("get_messages");
  ASSERT_EQ(asked.size(), before + 1);
  // The refused message left no row, so the newest stored one is still a-2 and the reload starts
  // after it.
  EXPECT_EQ(asked.back()["after_id"], "a-2");
  EXPECT_TRUE(logHolds("Không lưu được 1 sự kiện — tải lại 1 hội thoại"));
}

TEST_F(ChatSyncControllerTest, AFirstLoadThatFailsAfterTheSocketCameUpIsRetriedOnThatConnection) {
  // Page 1's answer wakes the socket; page 2 is never answered and times out once it is up.
  server.script(Json::array({rule("get_conversations", conversationPage({conversation("a", "2024-05-01 08:00:00")}, true), 1),
                             {{"path", kChatPath}, {"action", "get_conversations"}, {"silent", true}, {"times", 1}},
                             rule("get_conversations", conversationPage({conversation("a", "2024-05-01 08:00:00")}, false)),
                             rule("get_messages", messagePage({}, false, false))}));
  start();
  ASSERT_TRUE(waitForRequests("get_conversations", 2));
  // The connection has to be up before page two times out; otherwise the load could be retried by
  // the connection coming up, which is another case.
  ASSERT_TRUE(pollUntil([&] { return server.connectedSockets() == 1 && socketConnected(); }, nullptr,
                        kWaitGuardSeconds));
  manual.advance(server::kApiReceiveTimeoutMs + 1);
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  const auto pages = bodiesOf("get_conversations");
  // Page one, the unanswered page two, and then page one again. The retry starts the load over
  // instead of resuming, and it sends no change time because it is still a first load.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[2]["page"], 1);
  EXPECT_FALSE(pages[2].contains("updated_after"));
  EXPECT_TRUE(cursor("bootstrap").is_string());
  EXPECT_EQ(server.sockets().size(), 1u);  // the same connection all along
}

TEST_F(ChatSyncControllerTest, AConversationTheServerRateLimitsIsReadAgainAtTheEndAndCountedTwice) {
  server.setChatModel(modelWithMessages("a", 3));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  // Every re-send of the chat client is refused too, so the full sync meets the refusal.
  Json limited = rule("get_messages", Json{{"message", "chậm lại"}}, 4, 429);
  limited["headers"] = {{"Retry-After", "1"}};
  server.script(Json::array({limited}));
  const std::size_t before = bodiesOf("get_messages").size();
  // The client's cool-downs run on the clock until the read after the refusals has gone out.
  const std::vector<SyncProgress> seen = fullSync(true, [&] {
    // The clock stops moving once the fifth request has gone out, since request timeouts run on it
    // too and further steps could expire a read that is about to be answered.
    if (bodiesOf("get_messages").size() < before + 5) manual.advance(1'000);
  });
  EXPECT_TRUE(logHolds("Máy chủ giới hạn tần suất — tải lại a sau"));
  const SyncProgress& end = seen.back();
  EXPECT_EQ(end.stage, SyncStage::done) << end.statusText();
  // One conversation gives two units of work, the refused read and the read at the end. Both done
  // and total grow, so progress still ends at 2 of 2.
  EXPECT_EQ(end.done, 2);
  EXPECT_EQ(end.total, 2);
  EXPECT_EQ(end.failed, 0);
  // Searched from the back, because the last value of all belongs to the done stage and the final
  // messages value comes before it.
  const auto lastReading = std::find_if(seen.rbegin(), seen.rend(),
                                        [](const SyncProgress& p) { return p.stage == SyncStage::messages; });
  ASSERT_NE(lastReading, seen.rend());
  EXPECT_EQ(lastReading->fraction(), 1.0);
}

}  // namespace
}  // namespace qv::chat

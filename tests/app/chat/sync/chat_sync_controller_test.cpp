// The chat sync controller inside the real sync worker, with a real encrypted database and the
// scripted server on loopback: the first load, catch-ups, message pages, missing conversations and
// the manual full sync, seen from the requests the server got, the rows stored and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/chat/sync/chat_link_sync_progress.h"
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

Json conversation(const std::string& id, const std::string& updatedAt, const std::string& lastAt = "") {
  Json c = {{"id", id}, {"type", "direct"}, {"name", "Hội thoại " + id}, {"updated_at", updatedAt}};
  if (!lastAt.empty()) c["last_message_at"] = lastAt;
  return c;
}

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

Json rule(const std::string& action, Json body, int times = 0, int status = 200) {
  Json r = {{"path", kChatPath}, {"action", action}, {"status", status}, {"body", std::move(body)}};
  if (times > 0) r["times"] = times;
  return r;
}

class ChatSyncControllerTest : public ::testing::Test {
 protected:
  ChatSyncControllerTest() : account(server.baseUrl()) {}

  void start() {
    handle = server::test::spawnAndWait(account.start());
    ASSERT_TRUE(handle);
    database = store::connectChatDatabase(account.database->connectPort());
  }
  void TearDown() override {
    if (handle && !handle->stopped()) server::test::stopAndWait(*handle);
    database.reset();
  }

  std::vector<Json> bodiesOf(const std::string& action) { return test::chatBodiesOf(server, action); }
  bool waitForRequests(const std::string& action, std::size_t count) {
    return pollUntil([&] { return bodiesOf(action).size() >= count; }, nullptr, kWaitGuardSeconds);
  }
  template <class T>
  T read(std::function<T(db::DbConnection&)> work) {
    return test::readOn<T>(*database, std::move(work));
  }
  // The cursor's text, null when the scope has no row.
  Json cursor(const std::string& scope) {
    return read<Json>([scope](db::DbConnection& db) {
      const auto row = store::SettingsDao::readCursorOn(db, scope);
      return row ? Json(row->cursor.value_or("")) : Json(nullptr);
    });
  }
  bool socketConnected() { return test::socketConnected(*handle); }
  std::string logAndRequests() {
    std::string all;
    for (const auto& line : readLines(account.appLog())) all += line + "\n";
    for (const auto& request : server.requests()) all += request["body"].dump() + "\n";
    return all;
  }
  bool logHolds(const std::string& text) {
    const bool held = pollUntil(
        [&] {
          for (const auto& line : readLines(account.appLog())) {
            if (line.find(text) != std::string::npos) return true;
          }
          return false;
        },
        nullptr, kWaitGuardSeconds);
    if (!held) ADD_FAILURE() << "no log line with " << text << "\n" << logAndRequests();
    return held;
  }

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
  server.script(Json::array({rule("get_conversations", conversationPage(first, true), 1),
                             rule("get_conversations", conversationPage(second, false), 1),
                             rule("get_messages", messagePage({}, false, false))}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 60 hội thoại"));
  const auto pages = bodiesOf("get_conversations");
  ASSERT_EQ(pages.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pages[i]["page"], i + 1);
    EXPECT_EQ(pages[i]["limit"], 50);
    EXPECT_EQ(pages[i]["unread_only"], "false");
    EXPECT_FALSE(pages[i].contains("updated_after"));
  }
  EXPECT_EQ(bodiesOf("get_messages").size(), 30u);
  EXPECT_TRUE(cursor("bootstrap").is_string());
  // The newest updated_at of everything stored, 08:00 at +07:00.
  EXPECT_EQ(cursor("conversations"), "1714525200000");
}

TEST_F(ChatSyncControllerTest, AFailedFirstLoadKeepsItsPagesAndWritesNoBootstrap) {
  server.script(Json::array({rule("get_conversations", conversationPage({conversation("a", "2024-05-01 08:00:00")}, true), 1),
                             rule("get_conversations", Json{{"message", "hỏng"}}, 1, 500)}));
  start();
  ASSERT_TRUE(waitForRequests("get_conversations", 2));
  ASSERT_TRUE(pollUntil(
      [&] {
        return read<bool>([](db::DbConnection& db) {
          return !store::sync_queries::conversationsByIds(db, {"a"}).empty();
        });
      },
      nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(cursor("bootstrap").is_null());
}

TEST_F(ChatSyncControllerTest, OnlyAReconnectionAfterTheFirstLoadCatchesUpFromTheChangeTime) {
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
  EXPECT_EQ(catchUp["updated_after"], "2024-05-01T01:00:00.000Z");
  EXPECT_EQ(catchUp["page"], 1);
}

TEST_F(ChatSyncControllerTest, ADeltaWalkThatDoesNotMoveForwardEndsAtOnceWithALogLine) {
  const Json stuck = messagePage({message("m9", "a", "2024-05-01 08:00:00")}, true, true);
  server.script(Json::array({rule("get_conversations", conversationPage({conversation("a", "2024-05-01 08:00:00")}, false)),
                             rule("get_messages", messagePage({message("m1", "a", "2024-05-01 07:00:00")}, false, true), 1),
                             rule("get_messages", stuck)}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  handle->notify(server::makeRequest(server::request_kind::kCatchUpConversation, {{"conversationId", "a"}}));
  ASSERT_TRUE(logHolds("dừng"));
  const auto asked = bodiesOf("get_messages");
  ASSERT_GE(asked.size(), 2u);
  EXPECT_LE(asked.size(), 4u);
  EXPECT_EQ(asked[1]["after_id"], "m1");
}

TEST_F(ChatSyncControllerTest, TheFullSyncReportsItsListingAndStopsAfterEightNetworkFailures) {
  std::vector<Json> page;
  for (int i = 0; i < 50; ++i) page.push_back(conversation("c" + std::to_string(i), "2024-05-01 08:00:00",
                                                           "2024-05-01 08:00:00"));
  std::vector<SyncProgress> seen;
  server.script(Json::array({rule("get_conversations", conversationPage({}, false), 1),
                             rule("get_conversations", conversationPage(page, false, {{"total", 1200}}), 1),
                             rule("get_messages", Json{{"message", "bận"}}, 0, 503)}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 0 hội thoại"));
  handle->listenEvents([&](const server::WorkerEvent& event) {
    if (event.kind == server::WorkerEventKind::syncProgress) seen.push_back(SyncProgress::fromJson(event.data));
  });
  handle->notify(server::makeRequest(server::request_kind::kFullSync, {{"all", false}}));
  ASSERT_TRUE(pumpUntil([&] { return !seen.empty() && !seen.back().running(); }, nullptr, kWaitGuardSeconds));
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
  Json detail = conversation("z", "2024-05-01 08:00:00");
  server.script(Json::array({rule("get_conversation_detail", success({{"conversation", detail}}))}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 0 hội thoại"));
  ASSERT_TRUE(pollUntil([&] { return server.connectedSockets() == 1; }, nullptr, kWaitGuardSeconds));
  ASSERT_EQ(server.emit("new_message", Json::array({message("m1", "z", "2024-05-01 08:00:00")})), 1);
  ASSERT_EQ(server.emit("new_message", Json::array({message("m2", "z", "2024-05-01 08:01:00")})), 1);
  ASSERT_TRUE(pollUntil(
      [&] {
        manual.advance(50);  // the batch timer
        return read<bool>([](db::DbConnection& db) {
          return !store::sync_queries::conversationsByIds(db, {"z"}).empty() &&
                 store::sync_queries::existingServerIds(db, {"m1", "m2"}).size() == 2;
        });
      },
      nullptr, kWaitGuardSeconds))
      << logAndRequests();
  EXPECT_EQ(bodiesOf("get_conversation_detail").size(), 1u);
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
  store::OutboxCompanion queued;
  queued.clientId = std::string("local-1");
  queued.conversationId = std::string("unsent");
  queued.payload = std::string("{}");
  queued.createdAt = std::int64_t{1};
  std::optional<bool> inserted;
  database->outboxDao().insert(queued, [&](db::DbOutcome<std::int64_t> r) { inserted = r.ok(); });
  ASSERT_TRUE(pumpUntil([&] { return inserted.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_TRUE(*inserted);

  server.setChatModel(model({"a", "b"}));
  std::vector<SyncProgress> seen;
  handle->listenEvents([&](const server::WorkerEvent& event) {
    if (event.kind == server::WorkerEventKind::syncProgress) seen.push_back(SyncProgress::fromJson(event.data));
  });
  handle->notify(server::makeRequest(server::request_kind::kFullSync, {{"all", true}}));
  ASSERT_TRUE(pumpUntil([&] { return !seen.empty() && !seen.back().running(); }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(seen.back().stage, SyncStage::done) << seen.back().statusText();
  EXPECT_EQ(seen.back().removed, 1);
  const auto left = read<std::vector<std::string>>([](db::DbConnection& db) {
    std::vector<std::string> ids;
    for (const auto& [id, row] : store::sync_queries::conversationsByIds(db, {"a", "b", "gone", "unsent"})) {
      ids.push_back(id);
    }
    return ids;
  });
  EXPECT_EQ(left, (std::vector<std::string>{"a", "b", "unsent"}));
  const bool lastFullWritten = read<bool>([](db::DbConnection& db) {
    return !db.query("SELECT 1 FROM settings WHERE setting_key = 'sync.last_full'").empty();
  });
  EXPECT_TRUE(lastFullWritten);
}

TEST_F(ChatSyncControllerTest, LeavingAConversationThroughTheWorkerDeletesItsRowOnlyOnceTheServerAgreed) {
  server.setChatModel({{"conversations", Json::array({conversation("a", "2024-05-01 08:00:00")})},
                       {"messages", Json::object()}});
  server.script(Json::array({rule("leave_conversation", Json{{"message", "Không được rời"}}, 1, 403),
                             rule("leave_conversation", success(Json::object()))}));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  const auto leave = [&] {
    std::optional<server::Outcome> result;
    handle->call(server::makeRequest(server::request_kind::kLeaveConversation, {{"conversationId", "a"}}),
                 [&](server::Outcome outcome) { result = std::move(outcome); });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
    return result.value_or(server::Outcome{});
  };
  const auto stored = [&] {
    return read<bool>([](db::DbConnection& db) { return !store::sync_queries::conversationsByIds(db, {"a"}).empty(); });
  };
  const server::Outcome refused = leave();
  ASSERT_TRUE(refused.failure);
  EXPECT_TRUE(stored());
  EXPECT_TRUE(leave().ok());
  EXPECT_FALSE(stored());
}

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
  EXPECT_EQ(older->value, 30);
  const auto asked = bodiesOf("get_messages");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back()["before_id"], "a-30");
}

TEST_F(ChatSyncControllerTest, AnOpenedConversationIsCaughtUpOncePerConnection) {
  server.setChatModel(modelWithMessages("a", 10));
  start();
  ASSERT_TRUE(logHolds("Tải lần đầu xong: 1 hội thoại"));
  ASSERT_TRUE(pollUntil([&] { return socketConnected(); }, nullptr, kWaitGuardSeconds));
  const std::size_t before = bodiesOf("get_messages").size();
  for (int i = 0; i < 2; ++i) {
    handle->notify(server::makeRequest(server::request_kind::kCatchUpConversation, {{"conversationId", "a"}}));
    ASSERT_TRUE(waitForRequests("get_messages", before + 1));
    // The socket state call comes back after the catch-up was queued and served.
    ASSERT_TRUE(socketConnected());
  }
  EXPECT_EQ(bodiesOf("get_messages").size(), before + 1);
  EXPECT_EQ(bodiesOf("get_messages").back()["after_id"], "a-9");
}

}  // namespace
}  // namespace qv::chat

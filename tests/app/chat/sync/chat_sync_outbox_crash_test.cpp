// Queued messages survive the process being killed in the middle of sending them: a real account
// process (chat_outbox_crash_child) queues 100 texts and is killed with SIGKILL while the outbox
// sends them to the scripted server; started again, it sends the rest. The server's copy holds
// each message once, but its de-duplication by client id would hide a double send, so the send
// requests are counted per client id too: only the one message that may have been between the
// server's answer and the local write at the kill goes twice, with its own client id, and the
// local database ends with every message once, sent, under the id the server gave it.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "app/store/store_records.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/app/server/server_account_process.h"
#include "tests/server/test_server.h"

#ifndef QV_OUTBOX_CRASH_CHILD
#error "QV_OUTBOX_CRASH_CHILD names the account process"
#endif

namespace qv::chat {
namespace {

constexpr int kMessages = 100;
constexpr int kGuardSeconds = 60;

GSubprocess* startChild(const std::filesystem::path& folder, const std::string& server, const std::string& key,
                        int count) {
  GSubprocess* child =
      test::startAccountProcess(QV_OUTBOX_CRASH_CHILD, {folder.string(), server, key, std::to_string(count)});
  EXPECT_NE(child, nullptr);
  return child;
}

// The server's copies of conversation c1 by client id: text and server id.
std::map<std::string, std::pair<std::string, std::string>> storedByClientId(test::TestServer& server) {
  std::map<std::string, std::pair<std::string, std::string>> copies;
  const Json model = server.chatModel();
  for (const auto& message : model["messages"]["c1"]) {
    const std::string clientId = message["metadata"].value("client_id", "");
    EXPECT_FALSE(copies.count(clientId)) << "a second copy of " << clientId;
    copies[clientId] = {message.value("content", ""), message.value("id", "")};
  }
  return copies;
}

struct LocalMessage {
  std::string body;
  std::optional<std::string> serverId;
  std::int64_t status = -1;
};

// The messages and outbox rows the account's database holds once both runs are over.
std::map<std::string, LocalMessage> localMessages(const std::filesystem::path& folder, const std::string& key,
                                                  std::int64_t& outboxRows) {
  auto worker = store::startDatabaseWorker(folder / "data" / "chat.db", key);
  auto chat = store::connectChatDatabase(worker->connectPort());
  std::optional<std::map<std::string, LocalMessage>> read;
  chat->client().run<std::map<std::string, LocalMessage>>(
      [&outboxRows](db::DbConnection& db) {
        std::map<std::string, LocalMessage> out;
        for (const auto& row : db.query("SELECT client_id, body, server_id, status FROM messages")) {
          const std::string clientId = row.text("client_id").value_or("");
          EXPECT_FALSE(out.count(clientId)) << "a second row of " << clientId;
          out[clientId] = {row.text("body").value_or(""), row.text("server_id"), row.integer("status").value_or(-1)};
        }
        outboxRows = db.query("SELECT COUNT(*) AS n FROM outbox")[0].integer("n").value_or(-1);
        return out;
      },
      [&](db::DbOutcome<std::map<std::string, LocalMessage>> outcome) {
        EXPECT_TRUE(outcome.ok()) << outcome.error();
        read = outcome.ok() ? outcome.take() : std::map<std::string, LocalMessage>{};
      });
  EXPECT_TRUE(test::pumpUntil([&] { return read.has_value(); }, nullptr, kGuardSeconds));
  chat.reset();
  worker->shutDown();
  return read.value_or(std::map<std::string, LocalMessage>{});
}

std::map<std::string, int> sentTexts(test::TestServer& server) {
  std::map<std::string, int> texts;
  const Json model = server.chatModel();
  if (!model.contains("messages") || !model["messages"].contains("c1")) return texts;
  for (const auto& message : model["messages"]["c1"]) ++texts[message.value("content", "")];
  return texts;
}

TEST(OutboxCrash, MessagesQueuedBeforeAKillAreAllSentOnceAfterTheRestart) {
  test::TestServer server;
  server.setChatModel({{"conversations", Json::array({{{"id", "c1"}, {"type", "direct"}, {"name", "Một"}}})},
                       {"messages", Json::object()}});
  // Each send takes a while, so the kill lands in the middle of the queue.
  server.script(Json::array({{{"path", "/api/v1/app/api-chat"}, {"action", "send_message"}, {"delayMs", 20}}}));
  test::TempFolder folder{"qv-outbox-crash"};
  const std::string key = store::generateDbKey();

  GSubprocess* first = startChild(folder.path(), server.baseUrl(), key, kMessages);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(test::pollUntil(
      [&] { return std::filesystem::exists(folder.path() / "queued") && sentTexts(server).size() >= 20; }, nullptr,
      kGuardSeconds));
  g_subprocess_send_signal(first, SIGKILL);
  g_subprocess_wait(first, nullptr, nullptr);
  g_object_unref(first);
  ASSERT_LT(sentTexts(server).size(), static_cast<std::size_t>(kMessages)) << "killed before the end";

  GSubprocess* second = startChild(folder.path(), server.baseUrl(), key, 0);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(test::pollUntil([&] { return sentTexts(server).size() >= static_cast<std::size_t>(kMessages); }, nullptr,
                              kGuardSeconds));
  g_subprocess_wait(second, nullptr, nullptr);
  g_object_unref(second);

  const auto texts = sentTexts(server);
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) EXPECT_EQ(texts.at("tin " + std::to_string(i)), 1) << i;

  // Every send request, the server's de-duplicated ones included.
  const Json sends = server.control("GET", "/__control/sends");
  ASSERT_EQ(sends.size(), static_cast<std::size_t>(kMessages)) << sends.dump();
  std::vector<std::string> sentAgain;
  for (const auto& [clientId, count] : sends.items()) {
    EXPECT_LE(count.get<int>(), 2) << clientId;
    if (count.get<int>() > 1) sentAgain.push_back(clientId);
  }
  EXPECT_LE(sentAgain.size(), 1u) << "only the message in flight at the kill may go again: " << Json(sentAgain).dump();

  const auto copies = storedByClientId(server);
  std::int64_t outboxRows = -1;
  const auto local = localMessages(folder.path(), key, outboxRows);
  EXPECT_EQ(outboxRows, 0);
  ASSERT_EQ(local.size(), static_cast<std::size_t>(kMessages));
  for (const auto& [clientId, message] : local) {
    EXPECT_TRUE(sends.contains(clientId)) << clientId;
    ASSERT_TRUE(copies.count(clientId)) << clientId;
    EXPECT_EQ(copies.at(clientId).first, message.body) << clientId;
    EXPECT_EQ(message.serverId, copies.at(clientId).second) << clientId;
    EXPECT_EQ(message.status, static_cast<int>(store::MessageStatus::sent)) << clientId;
  }
}

}  // namespace
}  // namespace qv::chat

// The message walks that delete stored rows: the conversation found empty on the server, the
// first page's reconcile and the cut below ten pages that never met the stored history. Run by
// the real sync worker's full sync against the scripted server's chat model, into the encrypted
// database; messages still being sent survive each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_link_sync_progress.h"
#include "tests/app/chat/sync/chat_sync_worker_fixture.h"

namespace qv::chat {
namespace {

using server::test::kWaitGuardSeconds;
using server::test::pumpUntil;

// 2024-05-01 00:00:00 at +07:00, the server's zone for times without one; message i of a
// conversation is i seconds later.
constexpr std::int64_t kMidnight = 1714496400000;
std::int64_t seqOf(int i) { return kMidnight + std::int64_t{i} * 1000; }

std::string serverTimeOf(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "2024-05-01 %02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
  return text;
}

// count messages on the server, named "<conversation>-<i>", oldest first.
Json serverMessages(const std::string& conversationId, int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back({{"id", conversationId + "-" + std::to_string(i)}, {"conversation_id", conversationId},
                    {"sender_id", "u9"}, {"content", "tin " + std::to_string(i)}, {"message_type", "text"},
                    {"created_at", serverTimeOf(i)}});
  }
  return list;
}

// A stored message: a server one when serverId is given, else one still being sent; each with
// one file row.
struct Stored {
  std::string clientId;
  std::optional<std::string> serverId;
  int at = 0;  // as message i of the conversation
};

struct Conversation {
  std::string id;
  int onServer = 0;  // messages the server holds
  std::vector<Stored> stored;
  std::vector<std::string> kept;  // client ids left after the sync, with their file rows
};

class MessagePruneTest : public test::ChatSyncWorkerTest {
 protected:
  void insertStored(const std::string& conversationId, const Stored& row) {
    read<bool>([conversationId, row](db::DbConnection& db) {
      auto message = store::MessagesCompanion::insert(row.clientId, conversationId, "u9", store::MessageKind::text,
                                                      seqOf(row.at), store::OptText("đã lưu"), store::OptText("da luu"), {},
                                                      row.serverId ? store::MessageStatus::sent
                                                                   : store::MessageStatus::sending);
      message.seq = store::OptInt(seqOf(row.at));
      message.serverId = row.serverId;
      store::MessagesDao::insertOn(db, message);
      store::AttachmentsCompanion file;
      file.id = row.clientId + ":file";
      file.messageId = row.clientId;
      file.conversationId = conversationId;
      file.kind = store::AttachmentKind::file;
      store::AttachmentsDao::upsertAllOn(db, {file});
      return true;
    });
  }
  // client id -> number of file rows, for the conversation's stored messages.
  std::map<std::string, std::size_t> left(const std::string& conversationId) {
    return read<std::map<std::string, std::size_t>>([conversationId](db::DbConnection& db) {
      std::map<std::string, std::size_t> out;
      for (const auto& row : db.query("SELECT client_id FROM messages WHERE conversation_id = ?", {conversationId})) {
        const std::string clientId = row.text("client_id").value_or("");
        out[clientId] = store::AttachmentsDao::forMessageOn(db, clientId).size();
      }
      return out;
    });
  }
};

TEST_F(MessagePruneTest, AFullSyncDeletesOnlyServerMessagesTheServerNoLongerHasAndKeepsMessagesBeingSent) {
  const std::vector<Conversation> cases = {
      // Empty on the server: every stored server message goes.
      {"empty", 0, {{"e-1", "e-s1", 10}, {"e-2", "e-s2", 20}, {"e-local", std::nullopt, 15}}, {"e-local"}},
      // 60 on the server: page 1 holds 10..59 and more follow, so the range is (10, 59]; a
      // message at exactly 10 is not in it.
      {"range",
       60,
       {{"r-gone", "r-x", 30}, {"r-edge", "r-y", 10}, {"r-local", std::nullopt, 30}},
       {"r-edge", "r-local"}},
      // 550 on the server: ten pages (50..549) never meet the stored ones, so what is older than
      // page 10's oldest message (50) goes, and the rows from 50 on stay.
      {"deep",
       550,
       {{"d-old", "d-x", 10}, {"d-edge", "d-y", 50}, {"d-local", std::nullopt, 1}},
       {"d-edge", "d-local"}},
  };
  server.setChatModel({{"conversations", Json::array()}, {"messages", Json::object()}});
  startWorker();
  ASSERT_TRUE(server::test::waitForChatStart(server));

  Json conversations = Json::array(), messages = Json::object();
  for (const auto& c : cases) {
    for (const auto& row : c.stored) insertStored(c.id, row);
    conversations.push_back({{"id", c.id}, {"type", "direct"}, {"name", c.id}, {"updated_at", "2024-05-01 08:00:00"}});
    messages[c.id] = serverMessages(c.id, c.onServer);
  }
  server.setChatModel({{"conversations", conversations}, {"messages", messages}});
  std::vector<SyncProgress> seen;
  handle->listenEvents([&](const server::WorkerEvent& event) {
    if (event.kind == server::WorkerEventKind::syncProgress) seen.push_back(SyncProgress::fromJson(event.data));
  });
  handle->notify(server::makeRequest(server::request_kind::kFullSync, {{"all", true}}));
  ASSERT_TRUE(pumpUntil([&] { return !seen.empty() && !seen.back().running(); }, nullptr, kWaitGuardSeconds));
  ASSERT_EQ(seen.back().stage, SyncStage::done) << seen.back().statusText();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto stored = left(c.id);
    for (const auto& row : c.stored) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), row.clientId) != c.kept.end();
      EXPECT_EQ(stored.count(row.clientId), kept ? 1u : 0u) << row.clientId;
      if (kept && stored.count(row.clientId)) {
        EXPECT_EQ(stored.at(row.clientId), 1u) << row.clientId << " keeps its file row";
      }
    }
    // Messages that went took their file rows along.
    const auto orphans = read<std::int64_t>([id = c.id](db::DbConnection& db) {
      return db.query("SELECT COUNT(*) AS n FROM attachments WHERE conversation_id = ? AND message_id NOT IN "
                      "(SELECT client_id FROM messages)",
                      {id})[0]
          .integer("n")
          .value_or(-1);
    });
    EXPECT_EQ(orphans, 0);
  }
  // The server's messages read by the walks are stored: all of page 1 of "range", and the ten
  // pages of "deep".
  EXPECT_EQ(left("range").count("srv:range-10"), 1u);
  EXPECT_EQ(left("deep").count("srv:deep-50"), 1u);
  EXPECT_EQ(left("deep").count("srv:deep-49"), 0u);
}

}  // namespace
}  // namespace qv::chat

// An own message sent from elsewhere while a picture of the same conversation waits in the
// outbox: the real sync worker with its encrypted database, the scripted server on loopback
// (the socket's event and the outbox's calls) and a manual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/session/session_chat_actions.h"
#include "app/session/session_local_files.h"
#include "app/store/store_queue_queries.h"
#include "tests/app/chat/sync/chat_sync_worker_fixture.h"

namespace qv::chat {
namespace {

using server::test::kWaitGuardSeconds;
using server::test::pumpUntil;

constexpr const char* kChatPath = "/api/v1/app/api-chat";
constexpr const char* kPicture = "ảnh.png";
const std::string kPictureBytes = "picture bytes, not decoded here";

Json chatRule(const std::string& action, int status, Json body, std::optional<int> times = std::nullopt) {
  Json rule = {{"path", kChatPath}, {"action", action}, {"status", status}, {"body", std::move(body)}};
  if (times) rule["times"] = *times;
  return rule;
}

// The server's form of one picture message of the user's, with the picture named and sized as
// the one queued here.
Json ownPicture(const std::string& id, const std::string& userId, const std::string& file) {
  return {{"id", id},
          {"conversation_id", "c1"},
          {"sender_id", userId},
          {"message_type", "image"},
          {"content", ""},
          {"created_at", "2024-05-01 08:00:00"},
          {"attachments", Json::array({{{"type", "image"},
                                        {"url", "/files/" + file},
                                        {"file_name", kPicture},
                                        {"file_size", kPictureBytes.size()}}})}};
}

class OwnEchoTest : public test::ChatSyncWorkerTest {
 protected:
  OwnEchoTest() { server.setChatModel({{"conversations", Json::array()}, {"messages", Json::object()}}); }
  void TearDown() override {
    if (handle && !handle->stopped()) server::test::stopAndWait(*handle);
    chatActions.reset();
    ChatSyncWorkerTest::TearDown();
  }

  std::optional<store::MessageRow> byServerId(const std::string& id) {
    return read<std::optional<store::MessageRow>>(
        [id](db::DbConnection& db) { return store::MessagesDao::findByServerIdOn(db, id); });
  }
  std::optional<store::MessageRow> byClientId(const std::string& id) {
    return read<std::optional<store::MessageRow>>(
        [id](db::DbConnection& db) { return store::MessagesDao::findByClientIdOn(db, id); });
  }
  std::vector<store::AttachmentRow> filesOf(const std::string& clientId) {
    return read<std::vector<store::AttachmentRow>>(
        [clientId](db::DbConnection& db) { return store::AttachmentsDao::forMessageOn(db, clientId); });
  }
  std::optional<store::OutboxRow> outboxRow(const std::string& clientId) {
    return read<std::optional<store::OutboxRow>>(
        [clientId](db::DbConnection& db) { return store::queue_queries::outboxRow(db, clientId); });
  }

  std::unique_ptr<session::ChatActions> chatActions;
};

TEST_F(OwnEchoTest, AnOwnPictureFromElsewhereLeavesTheQueuedPictureItsFileAndArrivesAsItsOwnMessage) {
  const std::string self = account.session.userId;
  Json sentCopy = ownPicture("m-sent", self, "f-1.png");
  // The first upload fails and waits a second for its retry: meanwhile the picture sent from
  // elsewhere arrives.
  server.script(Json::array({chatRule("upload_system_file", 500, {{"status", "error"}}, 1),
                             chatRule("upload_system_file", 200, {{"status", "success"}, {"data", {{"file", {{"id", "f-1"}}}}}}),
                             chatRule("send_system_images", 200, {{"status", "success"}, {"data", {{"message", sentCopy}}}})}));
  read<bool>([](db::DbConnection& db) {
    db.run("INSERT INTO conversations (id, type) VALUES ('c1', 0)");
    return true;
  });
  startWorker();
  chatActions = std::make_unique<session::ChatActions>(*database, *handle, account.paths, self);
  const qv::test::TempFolder picked{"qv-picked"};
  std::ofstream(picked.path() / kPicture, std::ios::binary) << kPictureBytes;
  std::optional<std::string> error;
  session::sendPickedFiles(*chatActions, "c1", {(picked.path() / kPicture).string()}, std::nullopt, std::nullopt,
                           [&](std::string e) { error = std::move(e); });
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
  ASSERT_EQ(*error, "");
  const std::string local = read<std::string>([](db::DbConnection& db) {
    return db.query("SELECT client_id FROM messages")[0].text("client_id").value_or("");
  });
  ASSERT_TRUE(until([&] { return outboxRow(local) && outboxRow(local)->attempts == 1; }));
  const std::vector<store::AttachmentRow> queued = filesOf(local);
  ASSERT_EQ(queued.size(), 1u);
  ASSERT_TRUE(queued[0].localPath);

  // The socket (re)connects once the first load is done; an event pushed before may find none.
  ASSERT_TRUE(logHolds("Tải lần đầu xong"));
  ASSERT_TRUE(until([&] { return server.connectedSockets() == 1 && test::socketConnected(*handle); }));
  ASSERT_EQ(server.emit("new_message", Json::array({ownPicture("m-elsewhere", self, "other.png")})), 1);
  // The batch timer, kept short of the upload's retry.
  std::int64_t advanced = 0;
  ASSERT_TRUE(until([&] {
    if (advanced < 900) {
      manual.advance(10);
      advanced += 10;
    }
    return byServerId("m-elsewhere").has_value();
  }));
  EXPECT_EQ(byServerId("m-elsewhere")->clientId, "srv:m-elsewhere");
  EXPECT_FALSE(byClientId(local)->serverId);
  EXPECT_EQ(filesOf(local), queued);
  const auto elsewhere = filesOf("srv:m-elsewhere");
  ASSERT_EQ(elsewhere.size(), 1u);
  EXPECT_EQ(elsewhere[0].id, "m-elsewhere:0");
  EXPECT_FALSE(elsewhere[0].localPath);

  // The retry uploads the queued file and sends it; the server's copy takes over the local file.
  ASSERT_TRUE(until([&] {
    manual.advance(100);
    return !outboxRow(local) && byClientId(local)->serverId == std::optional<std::string>("m-sent");
  }));
  const auto sent = test::chatBodiesOf(server, "send_system_images");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["image_ids"], Json::array({"f-1"}));
  EXPECT_EQ(sent[0]["metadata"], Json({{"client_id", local}}));
  EXPECT_EQ(byClientId(local)->status, store::MessageStatus::sent);
  ASSERT_TRUE(until([&] { return filesOf(local).size() == 1 && filesOf(local)[0].id == "m-sent:0"; }));
  EXPECT_EQ(filesOf(local)[0].localPath, queued[0].localPath);
  EXPECT_EQ(filesOf("srv:m-elsewhere").size(), 1u);
  EXPECT_FALSE(filesOf("srv:m-elsewhere")[0].localPath);
}

}  // namespace
}  // namespace qv::chat

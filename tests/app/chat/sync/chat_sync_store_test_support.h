// The store steps of chat sync over a real database worker and an encrypted file: each step runs
// in one atomic request on the worker, as the sync controller runs it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_store.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "tests/app/store/store_test_support.h"

namespace qv::chat::test {

using store::test::await;
using store::test::TempFolder;
using store::test::valueOf;

inline constexpr char kSelf[] = "me";
inline constexpr char kBaseUrl[] = "https://chat.example.test";

class ChatSyncStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    worker_ = store::startDatabaseWorker(dir_.file("chat.db"), store::generateDbKey());
    database_ = store::connectChatDatabase(worker_->connectPort());
  }
  void TearDown() override {
    database_.reset();
    worker_->shutDown();
  }

  // Runs the step in one transaction and returns what it left for after the commit; a step that
  // throws fails the test with the error and rolls back.
  StoreEffects write(const std::function<void(WriteContext&)>& step) {
    auto outcome = await<StoreEffects>([&](auto done) {
      database_->client().run<StoreEffects>([step](db::DbConnection& db) {
        WriteContext context{db, kSelf, kBaseUrl, {}};
        step(context);
        return std::move(context.effects);
      }, done, {}, true);
    });
    return valueOf(std::move(outcome));
  }

  // The error text of a step that throws (its transaction rolled back), empty when it succeeded.
  std::string writeError(const std::function<void(WriteContext&)>& step) {
    auto outcome = await<int>([&](auto done) {
      database_->client().run<int>([step](db::DbConnection& db) {
        WriteContext context{db, kSelf, kBaseUrl, {}};
        step(context);
        return 0;
      }, done, {}, true);
    });
    return outcome.ok() ? std::string() : outcome.error();
  }

  template <class T>
  T read(std::function<T(db::DbConnection&)> query) {
    return valueOf(await<T>([&](auto done) { database_->client().run<T>(query, done); }));
  }

  std::optional<store::MessageRow> message(const std::string& clientId) {
    return read<std::optional<store::MessageRow>>(
        [clientId](db::DbConnection& db) { return store::MessagesDao::findByClientIdOn(db, clientId); });
  }
  std::vector<store::MessageRow> messagesOf(const std::string& conversationId) {
    return valueOf(await<std::vector<store::MessageRow>>(
        [&](auto done) { database_->messagesDao().readPage(conversationId, 1000, done); }));
  }
  std::vector<store::AttachmentRow> attachmentsOf(const std::string& clientId) {
    return read<std::vector<store::AttachmentRow>>(
        [clientId](db::DbConnection& db) { return store::AttachmentsDao::forMessageOn(db, clientId); });
  }
  std::optional<store::ConversationRow> conversation(const std::string& id) {
    return read<std::optional<store::ConversationRow>>(
        [id](db::DbConnection& db) { return store::ConversationsDao::findByIdOn(db, id); });
  }
  void enqueueIntent(const std::string& kind, const std::string& target, Json payload) {
    valueOf(await<std::int64_t>([&](auto done) { database_->intentsDao().enqueue(kind, target, payload, done); }));
  }
  // A stored payload that is not JSON, as a damaged file may hold.
  void damageIntentPayload(const std::string& kind, const std::string& target, const std::string& text) {
    valueOf(await<db::DbChange>([&](auto done) {
      database_->client().execute("UPDATE pending_intents SET payload = ? WHERE kind = ? AND target = ?",
                                  {text, kind, target}, done);
    }));
  }

  TempFolder dir_;
  std::unique_ptr<store::DatabaseWorkerHandle> worker_;
  std::unique_ptr<store::ChatDatabase> database_;
};

// A text message from the server, stored under "srv:" and its id unless a client id is given.
inline store::IncomingMessage serverText(const std::string& serverId, const std::string& body, std::int64_t at,
                                         const std::string& sender = "u1", const std::string& conversation = "c1") {
  store::IncomingMessage m;
  m.serverId = serverId;
  m.clientId = "srv:" + serverId;
  m.conversationId = conversation;
  m.senderId = sender;
  m.body = body;
  m.createdAt = at;
  m.seq = at;
  m.status = store::MessageStatus::sent;
  return m;
}

inline store::IncomingAttachment picture(const std::string& id, store::OptText thumbUrl = std::nullopt) {
  store::IncomingAttachment a;
  a.id = id;
  a.kind = store::AttachmentKind::image;
  a.mime = std::string("image/jpeg");
  a.url = std::string(kBaseUrl) + "/files/" + id + ".jpg";
  a.thumbUrl = std::move(thumbUrl);
  return a;
}

inline store::IncomingConversation groupOf(const std::string& id, std::vector<std::string> participantIds = {}) {
  store::IncomingConversation c;
  c.id = id;
  c.type = store::ConversationType::group;
  c.title = "Nhóm " + id;
  for (auto& user : participantIds) c.participants.push_back({user, "Tên " + user, std::nullopt});
  c.memberCount = static_cast<std::int64_t>(c.participants.size());
  return c;
}

}  // namespace qv::chat::test

// ChatDatabase: one thread's view of the account database over its own client connection to
// the database worker, with the table list and the seven data-access objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/store/store_daos.h"
#include "app/store/store_schema.h"

namespace qv::store {

class ChatDatabase {
 public:
  explicit ChatDatabase(std::unique_ptr<db::DbClient> client);
  ~ChatDatabase();
  ChatDatabase(const ChatDatabase&) = delete;
  ChatDatabase& operator=(const ChatDatabase&) = delete;

  int schemaVersion() const { return kSchemaVersion; }
  // The table names in table-list order, and the entity list (tables, then indexes).
  static std::vector<std::string> tableList();
  static std::vector<std::string> entityList();

  ConversationsDao& conversationsDao();
  MessagesDao& messagesDao();
  AttachmentsDao& attachmentsDao();
  OutboxDao& outboxDao();
  SettingsDao& settingsDao();
  IntentsDao& intentsDao();
  ApiCacheDao& apiCacheDao();

  // Raw statements and watched queries of this connection.
  db::DbClient& client() { return *client_; }

  // Runs body inside one transaction that holds the connection: body gets a finish function and
  // calls it once, with "" to commit or an error to roll back; done gets "" or the error.
  void transaction(std::function<void(std::function<void(std::string error)> finish)> body,
                   std::function<void(std::string error)> done);

 private:
  std::unique_ptr<db::DbClient> client_;
  std::unique_ptr<ConversationsDao> conversations_;
  std::unique_ptr<MessagesDao> messages_;
  std::unique_ptr<AttachmentsDao> attachments_;
  std::unique_ptr<OutboxDao> outbox_;
  std::unique_ptr<SettingsDao> settings_;
  std::unique_ptr<IntentsDao> intents_;
  std::unique_ptr<ApiCacheDao> apiCache_;
};

}  // namespace qv::store

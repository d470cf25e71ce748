// The conversation operations the interface asks the worker for (leave, rename, members, new
// conversations, detail) and the refresh of the filter catalogues. Server calls start at once,
// so several can be in flight; a conversation the server sends back is normalised and handed to
// the store step, which the controller runs on its serial chain, and the result follows that
// store. Nothing is caught: every failure is the request's. Worker thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/sync/chat_sync_api.h"
#include "app/chat/sync/chat_sync_result.h"
#include "app/store/store_database.h"
#include "app/store/store_incoming.h"

namespace qv::chat {

// Stores one conversation in one transaction (the controller's storeConversations on its chain).
using ConversationStoreStep = std::function<void(store::IncomingConversation, SyncCallback<bool>)>;

class ChatOperations {
 public:
  ChatOperations(ChatSyncApi& api, store::ChatDatabase& database, ConversationStoreStep storeConversation);
  ~ChatOperations();
  ChatOperations(const ChatOperations&) = delete;
  ChatOperations& operator=(const ChatOperations&) = delete;

  // The conversations row goes only once the server agreed.
  void leaveConversation(const std::string& conversationId, SyncCallback<bool> done);
  // These store the answer's "conversation" when it is a map; without one nothing changes here.
  void renameConversation(const std::string& conversationId, const std::string& name, SyncCallback<bool> done);
  void removeMember(const std::string& conversationId, const std::string& userId, SyncCallback<bool> done);
  void addMembers(const std::string& conversationId, const std::vector<std::string>& userIds,
                  SyncCallback<bool> done);
  // The answer must hold the new "conversation" map; it is stored and its id is the result.
  void createDirect(const std::string& userId, SyncCallback<std::string> done);
  void createGroup(const std::string& name, const std::vector<std::string>& participantIds,
                   SyncCallback<std::string> done);
  // The detail map (the data's "conversation", else the data itself): kept under
  // store::conversationDetailKey, stored with its settings, and given back.
  void conversationDetail(const std::string& conversationId, SyncCallback<Json> done);
  void refreshCatalogs(SyncCallback<bool> done);

 private:
  // The action's answer data (answerData); an answer it cannot read fails as malformedAnswer.
  void callForData(const std::string& action, const Json& params, SyncCallback<Json> done);
  // An operation whose answer may carry the changed conversation.
  void changeConversation(const std::string& action, const Json& params, SyncCallback<bool> done);
  void createConversation(const std::string& action, const Json& params, SyncCallback<std::string> done);
  // Normalises and stores one conversation payload; gives its id.
  void store(const Json& payload, bool withSettings, SyncCallback<std::string> done);

  ChatSyncApi& api_;
  store::ChatDatabase& database_;
  ConversationStoreStep storeConversation_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat

// The chat operations of the open account that the chat screens share, made from the account's
// database, its sync worker, its folders and the signed-in user's id (chatActionsProvider in
// session_holders.h gives each account scope its own). Interface thread only.
#pragma once

#include <string>

#include "app/core/core_account_paths.h"

namespace qv::server {
class WorkerHandle;
}
namespace qv::store {
class ChatDatabase;
}

namespace qv::session {

class ChatActions {
 public:
  // database and worker must outlive the actions (the account scope goes before its session).
  ChatActions(store::ChatDatabase& database, server::WorkerHandle& worker, core::AccountPaths paths,
              std::string userId);

  store::ChatDatabase& database() const { return *database_; }
  server::WorkerHandle& worker() const { return *worker_; }
  const core::AccountPaths& paths() const { return paths_; }
  const std::string& userId() const { return userId_; }

  // Asks the sync worker, one way, to bring the conversation up to date (it skips one it caught
  // up recently); a conversation's message list calls it when it opens. Returns at once and
  // never fails.
  void catchUpConversation(const std::string& conversationId) const;

 private:
  store::ChatDatabase* database_;
  server::WorkerHandle* worker_;
  core::AccountPaths paths_;
  std::string userId_;
};

}  // namespace qv::session

/*
 * Runs conversation requests against the chat server and brings the local database in line with
 * the answers. The public operations go through callForData, most of them by way of
 * changeConversation or createConversation, which pass a returned conversation on to store. Each
 * step is a callback that either forwards the failure to done and stops, or starts the next step.
 * When the object is destroyed, steps still waiting on it end without calling done.
 */
#include "app/chat/sync/chat_sync_operations.h"

#include <utility>

#include "app/chat/sync/chat_sync_catalogs.h"
#include "app/chat/sync/chat_sync_normalize.h"

namespace qv::chat {

namespace {

// The map under key, none when absent or of another kind.
const Json* mapField(const Json& data, const char* key) {
  // The pointer leads into data and is good only as long as data is. The callers pass it straight
  // to store, which normalises the payload before it returns, so nothing keeps the pointer.
  const auto it = data.find(key);
  return it != data.end() && it->is_object() ? &*it : nullptr;
}

// Forwards a failure of another result type.
template <class To, class From>
bool forwardFailure(SyncResult<From>& result, const SyncCallback<To>& done) {
  // True means done has been called and the caller must return. The failure is moved out, so
  // result must not be read for it afterwards.
  if (result.ok()) return false;
  done(SyncResult<To>::failed(std::move(*result.failure)));
  return true;
}

// out = read(); a PayloadError fails done as an answer that cannot be read.
template <class T, class Out, class Read>
bool readAnswer(Out& out, Read read, const SyncCallback<T>& done) {
  // Only read runs inside the try, so a PayloadError thrown by a later step is not taken for a bad
  // answer. It runs at once, which is why callers may capture locals by reference. After false,
  // done has already been called.
  try {
    out = read();
    return true;
  } catch (const PayloadError&) {
    done(SyncResult<T>::failed(malformedAnswer()));
    return false;
  }
}

}  // namespace


// The api and the database are held by reference and must outlive this object.
ChatOperations::ChatOperations(ChatSyncApi& api, store::ChatDatabase& database, ConversationStoreStep storeConversation)
    : api_(api), database_(database), storeConversation_(std::move(storeConversation)) {}

// Callbacks hold only weak pointers to alive_, which expire when the member goes with the object.
ChatOperations::~ChatOperations() { *alive_ = false; }

void ChatOperations::callForData(const std::string& action, const Json& params, SyncCallback<Json> done) {
  std::weak_ptr<bool> alive = alive_;
  api_.chat().call(action, params, [alive, done = std::move(done)](server::Outcome outcome) {
    // This check also covers the callers' own lambdas: they use this without a test, because done
    // is not reached once the object is gone.
    if (alive.expired()) return;
    if (!outcome.ok()) {
      done(SyncResult<Json>::failed(std::move(*outcome.failure)));
      return;
    }
    Json data;
    if (readAnswer(data, [&] { return answerData(outcome.value); }, done)) done(SyncResult<Json>::of(std::move(data)));
  });
}

// A payload that cannot be normalised fails here, before anything is handed to the store step.
void ChatOperations::store(const Json& payload, bool withSettings, SyncCallback<std::string> done) {
  store::IncomingConversation conversation;
  const auto normalize = [&] { return normalizeConversation(payload, api_.baseUrl(), api_.userId(), withSettings); };
  if (!readAnswer(conversation, normalize, done)) return;
  // The id is copied first because the conversation is moved into the store step below.
  std::string id = conversation.id;
  std::weak_ptr<bool> alive = alive_;
  storeConversation_(std::move(conversation), [alive, id, done = std::move(done)](SyncResult<bool> stored) {
    if (alive.expired() || forwardFailure(stored, done)) return;
    done(SyncResult<std::string>::of(id));
  });
}

void ChatOperations::leaveConversation(const std::string& conversationId, SyncCallback<bool> done) {
  std::weak_ptr<bool> alive = alive_;
  callForData("leave_conversation", {{"conversation_id", conversationId}},
              [this, alive, conversationId, done = std::move(done)](SyncResult<Json> left) {
                if (forwardFailure(left, done)) return;
                // Reached only after the server's success, so a refused request leaves the local
                // row in place. The number of deleted rows is not looked at: an absent row is a
                // success too. If the deletion itself fails, done reports a failure although the
                // server has already carried out the leave.
                database_.conversationsDao().deleteById(conversationId, [alive, done](db::DbOutcome<store::Count> deleted) {
                  if (alive.expired()) return;
                  if (!deleted.ok()) {
                    done(SyncResult<bool>::failed(databaseFailure(deleted.error())));
                    return;
                  }
                  done(SyncResult<bool>::of(true));
                });
              });
}

void ChatOperations::changeConversation(const std::string& action, const Json& params, SyncCallback<bool> done) {
  callForData(action, params, [this, done = std::move(done)](SyncResult<Json> answered) {
    if (forwardFailure(answered, done)) return;
    const Json* conversation = mapField(*answered.value, "conversation");
    // The server accepted the change but sent no conversation map, so the result is a success and
    // the local copy stays as it was.
    if (conversation == nullptr) {
      done(SyncResult<bool>::of(true));
      return;
    }
    // Settings are left out here; only conversationDetail stores a conversation with them.
    store(*conversation, false, [done](SyncResult<std::string> stored) {
      if (forwardFailure(stored, done)) return;
      done(SyncResult<bool>::of(true));
    });
  });
}

void ChatOperations::createConversation(const std::string& action, const Json& params, SyncCallback<std::string> done) {
  callForData(action, params, [this, done = std::move(done)](SyncResult<Json> answered) {
    if (forwardFailure(answered, done)) return;
    const Json* conversation = mapField(*answered.value, "conversation");
    // Unlike in changeConversation this is a failure, because the caller is owed the new id and it
    // can come only from this map.
    if (conversation == nullptr) {
      done(SyncResult<std::string>::failed(malformedAnswer()));
      return;
    }
    store(*conversation, false, done);
  });
}

void ChatOperations::renameConversation(const std::string& conversationId, const std::string& name,
                                        SyncCallback<bool> done) {
  changeConversation("update_conversation_info", {{"conversation_id", conversationId}, {"name", name}}, std::move(done));
}

void ChatOperations::removeMember(const std::string& conversationId, const std::string& userId, SyncCallback<bool> done) {
  changeConversation("remove_conversation_member", {{"conversation_id", conversationId}, {"user_id", userId}},
                     std::move(done));
}

void ChatOperations::addMembers(const std::string& conversationId, const std::vector<std::string>& userIds,
                                SyncCallback<bool> done) {
  changeConversation("add_conversation_members", {{"conversation_id", conversationId}, {"user_ids", userIds}},
                     std::move(done));
}

void ChatOperations::createDirect(const std::string& userId, SyncCallback<std::string> done) {
  createConversation("create_direct_conversation", {{"target_user_id", userId}}, std::move(done));
}

void ChatOperations::createGroup(const std::string& name, const std::vector<std::string>& participantIds,
                                 SyncCallback<std::string> done) {
  createConversation("create_conversation",
                     {{"participant_ids", participantIds}, {"name", name}, {"conversation_type", "group"}},
                     std::move(done));
}

// Three steps run in order: the server call, writing the raw detail to the settings, and storing
// the normalised conversation. A failure in one keeps the later ones from starting. The steps are
// separate, so when the last one fails the detail written before it remains.
void ChatOperations::conversationDetail(const std::string& conversationId, SyncCallback<Json> done) {
  std::weak_ptr<bool> alive = alive_;
  callForData("get_conversation_detail", {{"conversation_id", conversationId}},
              [this, alive, conversationId, done = std::move(done)](SyncResult<Json> answered) {
                if (forwardFailure(answered, done)) return;
                Json detail;
                if (!readAnswer(detail, [&] { return detailConversationOf(*answered.value); }, done)) return;
                database_.settingsDao().write(
                    store::conversationDetailKey(conversationId), detail.dump(),
                    [this, alive, detail, done](db::DbOutcome<store::Count> saved) {
                      // The write finishes later, so the object may be gone by now, and store
                      // below needs it.
                      if (alive.expired()) return;
                      if (!saved.ok()) {
                        done(SyncResult<Json>::failed(databaseFailure(saved.error())));
                        return;
                      }
                      // The detail is captured by value, since the local one ends with the outer
                      // callback long before the store answers.
                      store(detail, true, [detail, done](SyncResult<std::string> stored) {
                        if (forwardFailure(stored, done)) return;
                        done(SyncResult<Json>::of(detail));
                      });
                    });
              });
}

void ChatOperations::refreshCatalogs(SyncCallback<bool> done) {
  callForData("get_conversation_filters_meta", Json::object(), [this, done = std::move(done)](SyncResult<Json> answered) {
    if (forwardFailure(answered, done)) return;
    Json catalogs;
    // An answer that cannot be read ends here, so the catalogues already stored are not
    // overwritten by it.
    if (!readAnswer(catalogs, [&] { return filterCatalogsOf(*answered.value); }, done)) return;
    writeCatalogs(database_.settingsDao(), catalogs, done);
  });
}

}  // namespace qv::chat

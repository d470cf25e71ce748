// The data-access objects of the account database. Every operation is asynchronous: it runs on
// the database worker and answers on the calling thread's context; watched operations push a
// new result after each commit that touched their tables. Every statement binds its values.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/store/store_incoming.h"
#include "app/store/store_message_search.h"
#include "app/store/store_records.h"
#include "app/store/store_schema.h"
#include "platform/db/platform_db_worker.h"

namespace qv::store {

template <class T>
using Done = std::function<void(db::DbOutcome<T>)>;
using Count = std::int64_t;

// Helpers of the DAOs, run on the worker's connection.
namespace sql {
// INSERT of exactly the map's columns; the new row id.
std::int64_t insertRow(db::DbConnection& db, std::string_view table, const ColumnMap& map);
// UPDATE of exactly the map's columns where the condition holds; an empty map changes nothing.
Count updateRow(db::DbConnection& db, std::string_view table, const ColumnMap& map,
                const std::string& where, const db::DbArgs& whereArgs);
// INSERT, or on a clash of the key an update of the map's other columns.
void upsertRow(db::DbConnection& db, std::string_view table, const ColumnMap& map,
               const std::vector<std::string_view>& key);
// upsertRow by "id" of each companion, each refused first when it lacks a required column.
template <class Companion>
void upsertAllById(db::DbConnection& db, std::string_view table, const std::vector<Companion>& rows) {
  for (const auto& row : rows) {
    ColumnMap map = row.toColumnMap();
    validateInsert(table, map, [&row] { return row.toString(); });
    upsertRow(db, table, map, {"id"});
  }
}
// Runs work inside a savepoint of the open transaction: released when work returns, rolled back
// to its start (and released) when work throws, which then rethrows.
void withSavepoint(db::DbConnection& db, const std::function<void()>& work);
}  // namespace sql

// One picture or file of a conversation's gallery with its message's time (epoch ms).
struct GalleryItem {
  AttachmentRow attachment;
  std::int64_t messageAt = 0;
  bool operator==(const GalleryItem&) const = default;
};

struct AttachmentKindUsage {
  AttachmentKind kind = AttachmentKind::file;
  std::int64_t localBytes = 0;
  std::int64_t thumbBytes = 0;
  std::int64_t count = 0;
  bool operator==(const AttachmentKindUsage&) const = default;
};

enum class MediaVariant { thumb, original };

class MessagesDao {
 public:
  explicit MessagesDao(db::DbClient& client) : client_(client) {}
  void insert(MessagesCompanion row, Done<std::int64_t> done);
  void updateByLocalId(std::int64_t localId, MessagesCompanion row, Done<Count> done);
  void deleteByLocalId(std::int64_t localId, Done<Count> done);
  void findByServerId(std::string serverId, Done<std::optional<MessageRow>> done);
  void findByClientId(std::string clientId, Done<std::optional<MessageRow>> done);
  void findUnsentEcho(IncomingMessage copy, Done<std::optional<MessageRow>> done);
  void setReactionsByServerId(std::string serverId, OptText reactions, Done<Count> done);
  void setStatusByClientId(std::string clientId, MessageStatus status, Done<Count> done);
  // Deletes the conversation's server messages with lower < seq <= upper whose server id is not
  // in keep, each with its attachments, all in one transaction; the number of messages deleted.
  void pruneMissingFromPage(std::string conversationId, std::set<std::string> keep, std::int64_t lower,
                            std::int64_t upper, Done<Count> done);
  // The name chat sync knows it by.
  void deleteMissingInRange(std::string conversationId, std::set<std::string> keep, std::int64_t lower,
                            std::int64_t upper, Done<Count> done) {
    pruneMissingFromPage(std::move(conversationId), std::move(keep), lower, upper, std::move(done));
  }
  // The conversation's server messages with a seq below seq, with their attachments, in one
  // transaction; rows not yet confirmed by the server stay.
  void pruneBelowSeq(std::string conversationId, std::int64_t seq, Done<Count> done);
  void pruneBefore(std::string conversationId, std::int64_t createdAt, Done<Count> done);
  // The newest pageSize messages of a conversation, newest first (sort_key, then server_id, then
  // local_id, all descending), read once or watched.
  void readPage(std::string conversationId, int pageSize, Done<std::vector<MessageRow>> done);
  db::DbWatch watchPage(std::string conversationId, int pageSize, Done<std::vector<MessageRow>> onRows);
  // The stored message with that server id, none while there is none; watched.
  db::DbWatch watchByServerId(std::string serverId, Done<std::optional<MessageRow>> onRow);
  // How many of the conversation's messages have a seq below beforeSeq, counted up to limit.
  void countOlder(std::string conversationId, std::int64_t beforeSeq, int limit, Done<Count> done);
  // One read of the messages that are not deleted whose folded body matches the full-text
  // expression (buildFtsQuery), newest first, at most kMessageSearchLimit, each with its
  // conversation's title (store_message_search.cpp). Once cancel is cancelled (a search overtaken
  // by the next keystroke), the read stops on the worker and done is never called.
  void searchFts(std::string matchExpression, Done<std::vector<MessageSearchHit>> done, db::DbCancel cancel = {});
  // The conversation's messages that are not deleted and whose body holds "http://" or
  // "https://" (any letter case), newest first, at most limit when given; watched.
  db::DbWatch watchLinkMessages(std::string conversationId, std::optional<int> limit,
                                Done<std::vector<MessageRow>> onRows);

  // The worker-side forms, for work that runs in one unit there (chat sync's transactions).
  static std::int64_t insertOn(db::DbConnection& db, const MessagesCompanion& row);
  static Count updateByLocalIdOn(db::DbConnection& db, std::int64_t localId, const MessagesCompanion& row);
  static std::optional<MessageRow> findByServerIdOn(db::DbConnection& db, const std::string& serverId);
  static std::optional<MessageRow> findByClientIdOn(db::DbConnection& db, const std::string& clientId);
  // The local row that a server copy without client id stands for (store_dao_message_echo.cpp):
  // the oldest row (smallest local_id) of the copy's conversation, sender and kind that has no
  // server id and did not fail; for a text, the one with the same body (none matching none);
  // for any other kind, the one whose files are all uploaded and agree with the copy's in
  // count, order, names and sizes.
  static std::optional<MessageRow> findUnsentEchoOn(db::DbConnection& db, const IncomingMessage& copy);
  // The row and the attachment rows that point at its client id.
  static Count deleteWithAttachmentsOn(db::DbConnection& db, const MessageRow& row);
  static Count setReactionsByServerIdOn(db::DbConnection& db, const std::string& serverId, const OptText& reactions);
  // No body, no search text, deleted; nothing else of the row changes.
  static Count markDeletedByServerIdOn(db::DbConnection& db, const std::string& serverId);
  // The sender's messages of the conversation created up to readUpTo that the server accepted
  // (sent or delivered) become seen; no status moves back.
  static Count applyReadReceiptOn(db::DbConnection& db, const std::string& conversationId,
                                  const std::string& senderId, std::int64_t readUpTo);
  // The conversation's server messages created up to createdAt, with their attachments.
  static Count pruneBeforeOn(db::DbConnection& db, const std::string& conversationId, std::int64_t createdAt);

 private:
  db::DbClient& client_;
};

class AttachmentsDao {
 public:
  explicit AttachmentsDao(db::DbClient& client) : client_(client) {}
  void forMessage(std::string messageClientId, Done<std::vector<AttachmentRow>> done);
  void deleteForMessage(std::string messageClientId, Done<Count> done);
  void upsertAll(std::vector<AttachmentsCompanion> rows, Done<Count> done);
  void markDownloaded(std::string id, MediaVariant variant, std::string path, std::int64_t bytes, Done<Count> done);
  void reuseDownloadedCopies(std::vector<std::string> ids, Done<Count> done);
  // The media downloader's reads and writes of one row (store_dao_attachment_media.cpp).
  void findById(std::string id, Done<std::optional<AttachmentRow>> done);
  void setVariantState(std::string id, MediaVariant variant, AttachmentState state, Done<Count> done);
  static std::optional<AttachmentRow> findByIdOn(db::DbConnection& db, const std::string& id);
  // The row with that id, or none; watched.
  db::DbWatch watchById(std::string id, Done<std::optional<AttachmentRow>> onRow);
  // The attachments of a conversation's messages that are not deleted, newest message first:
  // images and videos when media, else files and audio; at most limit when given. Watched over
  // attachments and messages.
  db::DbWatch watchGallery(std::string conversationId, bool media, std::optional<std::int64_t> limit,
                           Done<std::vector<GalleryItem>> onItems);
  // last_access_at = at for every row of ids (the media cache keeps recently used files).
  void touchAccess(std::vector<std::string> ids, std::int64_t at, Done<Count> done);
  static Count setVariantStateOn(db::DbConnection& db, const std::string& id, MediaVariant variant,
                                 AttachmentState state);
  static Count reuseDownloadedCopiesOn(db::DbConnection& db, const std::vector<std::string>& ids);
  void setImageSize(std::string id, std::int64_t width, std::int64_t height, Done<Count> done);
  // Not yet downloaded originals of messages that are not deleted, newest message first: of the
  // given kinds up to maxBytes (an unknown size counts as 0), at most limit; none without kinds.
  void backfillCandidates(std::vector<AttachmentKind> kinds, std::int64_t maxBytes, std::int64_t limit,
                          Done<std::vector<std::string>> done);
  // Not yet downloaded, not failed originals whose address contains one of the host fragments,
  // of messages created since then, newest first, at most limit.
  void expiringRemoteIds(std::vector<std::string> hostFragments, std::int64_t since, std::int64_t limit,
                         Done<std::vector<std::string>> done);
  db::DbWatch usageByKind(std::optional<std::string> conversationId, Done<std::vector<AttachmentKindUsage>> onUsage);


  // The attachments of these messages (by client id), in table order; watched.
  db::DbWatch watchForMessages(std::vector<std::string> messageClientIds, Done<std::vector<AttachmentRow>> onRows);

  static std::vector<AttachmentRow> forMessageOn(db::DbConnection& db, const std::string& messageClientId);
  static void upsertAllOn(db::DbConnection& db, const std::vector<AttachmentsCompanion>& rows);
  // upsertAllOn, then a failed thumbnail of a backup-hosted file ("/chat-backup/" in its
  // thumbnail URL) that has no thumbnail file becomes eligible for download again.
  static void upsertFromServerOn(db::DbConnection& db, const std::vector<AttachmentsCompanion>& rows);
  static Count markDownloadedOn(db::DbConnection& db, const std::string& id, MediaVariant variant,
                                const std::string& path, std::int64_t bytes);
  static Count deleteByIdOn(db::DbConnection& db, const std::string& id);

 private:
  db::DbClient& client_;
};

// What the conversation list shows; every empty set, false flag and absent value adds no condition.
// Conditions join with AND; the values of one set join with OR.
struct ConversationListQuery {
  std::set<std::string> kinds;        // inbox kinds; "personal" and "pinned" have their own rules
  std::set<std::string> threadTypes;  // "group", "individual" (personal Zalo account conversations)
  std::set<std::string> labels;       // label names, matched in their JSON form
  std::set<std::string> channels;     // channel ids; kInternalChannel for the internal conversations
  bool unreadOnly = false;
  std::optional<ConversationType> type;
  bool pinnedOnly = false;
  std::optional<std::string> label;  // the selected label, matched as written
  bool operator==(const ConversationListQuery&) const = default;
};
inline constexpr const char* kInternalChannel = "__internal__";

class ConversationsDao {
 public:
  explicit ConversationsDao(db::DbClient& client) : client_(client) {}
  void recent(int count, Done<std::vector<ConversationRow>> done);
  void upsertAll(std::vector<ConversationsCompanion> rows, Done<Count> done);
  void upsertUsers(std::vector<UsersCompanion> rows, Done<Count> done);
  void setLabels(std::string id, OptText labels, Done<Count> done);
  void setMuted(std::string id, bool muted, Done<Count> done);
  void setPinned(std::string id, bool pinned, Done<Count> done);
  void setPinnedKeepTime(std::string id, bool pinned, Done<Count> done);
  void setHiddenAt(std::string id, OptInt at, Done<Count> done);
  void hideAndClear(std::string id, std::int64_t at, Done<Count> done);
  void setDraft(std::string id, OptText draft, Done<Count> done);
  void replaceMembers(std::string conversationId, std::map<std::string, std::int64_t> roles, Done<Count> done);
  void membersByConversation(std::vector<std::string> conversationIds,
                             Done<std::map<std::string, std::map<std::string, std::int64_t>>> done);
  void allIds(Done<std::vector<std::string>> done);
  // Only the conversations row: its members, messages and attachments stay.
  void deleteById(std::string id, Done<Count> done);
  // Members of a conversation that have a user row, with their role; role descending, then name.
  db::DbWatch watchMembers(std::string conversationId, Done<std::vector<std::pair<UserRow, std::int64_t>>> onMembers);
  // The list's conversations, pinned first (latest pin first), then by last message, newest
  // first; a hidden conversation only once a message newer than its hiding is stored.
  db::DbWatch watchList(ConversationListQuery query, Done<std::vector<ConversationRow>> onRows);
  // The row with that id, none while it is not stored.
  void findById(std::string id, Done<std::optional<ConversationRow>> done);
  db::DbWatch watchById(std::string id, Done<std::optional<ConversationRow>> onRow);
  db::DbWatch watchUser(std::string userId, Done<std::optional<UserRow>> onRow);

  using MemberRoles = std::map<std::string, std::int64_t>;
  static std::optional<ConversationRow> findByIdOn(db::DbConnection& db, const std::string& id);
  static void upsertAllOn(db::DbConnection& db, const std::vector<ConversationsCompanion>& rows);
  static void upsertUsersOn(db::DbConnection& db, const std::vector<UsersCompanion>& rows);
  static Count setLabelsOn(db::DbConnection& db, const std::string& id, const OptText& labels);
  static Count setMutedOn(db::DbConnection& db, const std::string& id, bool muted);
  static Count setPinnedOn(db::DbConnection& db, const std::string& id, bool pinned);
  static Count setPinnedKeepTimeOn(db::DbConnection& db, const std::string& id, bool pinned);
  static Count setHiddenAtOn(db::DbConnection& db, const std::string& id, OptInt at);
  static Count hideAndClearOn(db::DbConnection& db, const std::string& id, std::int64_t at);
  // No unread messages, and the read mark moved forward to seq (never back).
  static Count markReadUpToOn(db::DbConnection& db, const std::string& id, std::int64_t seq);
  // At least one unread message.
  static Count markUnreadOn(db::DbConnection& db, const std::string& id);
  static Count replaceMembersOn(db::DbConnection& db, const std::string& conversationId, const MemberRoles& roles);
  static std::map<std::string, MemberRoles> membersByConversationOn(db::DbConnection& db,
                                                                   const std::vector<std::string>& conversationIds);
  // The last-message fields, unless the stored last message is newer and another one.
  static Count updateLastMessageOn(db::DbConnection& db, std::int64_t at, const std::string& conversationId,
                                   const std::string& messageKey, const std::string& preview,
                                   const std::string& senderId);
  static Count incrementUnreadOn(db::DbConnection& db, const std::string& conversationId);
  // Only the conversation row: its messages, attachments and members stay.
  static Count deleteByIdOn(db::DbConnection& db, const std::string& id);

 private:
  db::DbClient& client_;
};

// The outbox rows by state: failed ones, and every other one as queued.
struct OutboxCounts {
  Count queued = 0;
  Count failed = 0;
  Count total() const { return queued + failed; }
  bool operator==(const OutboxCounts&) const = default;
};

class OutboxDao {
 public:
  explicit OutboxDao(db::DbClient& client) : client_(client) {}
  void insert(OutboxCompanion row, Done<std::int64_t> done);
  void retryNetworkFailuresNow(Done<Count> done);
  db::DbWatch watchPendingCount(Done<Count> onCount);
  db::DbWatch countByState(OutboxState state, Done<Count> onCount);
  db::DbWatch watchCounts(Done<OutboxCounts> onCounts);
  // last_error of the message's outbox row, none without a row or an error; watched.
  db::DbWatch watchLastError(std::string clientId, Done<OptText> onError);

 private:
  db::DbClient& client_;
};

class IntentsDao {
 public:
  // The seven conversation kinds.
  static const std::vector<std::string>& conversationKinds();

  explicit IntentsDao(db::DbClient& client) : client_(client) {}
  // Replaces any intent of the same kind and target. created_at is now, or one more than the
  // newest stored creation time when that is not earlier, so intents queued in the same
  // millisecond keep their order and a replaced intent never shares its predecessor's time.
  void enqueue(std::string kind, std::string target, Json payload, Done<std::int64_t> done);
  void pendingConversationIntents(std::vector<std::string> conversationIds, Done<std::vector<IntentRow>> done);
  void pendingReactionIntents(Done<std::vector<IntentRow>> done);
  void markFailed(IntentRow intent, std::int64_t attempts, OptInt nextRetryAt, OptText lastError, Done<Count> done);
  void remove(IntentRow intent, Done<Count> done);
  void removeIfUnchanged(IntentRow intent, Done<Count> done);
  void removeByKindTarget(std::string kind, std::string target, Done<Count> done);
  void deleteIntent(std::string kind, std::string target, Done<Count> done) {
    removeByKindTarget(std::move(kind), std::move(target), std::move(done));
  }
  void retryNetworkFailuresNow(Done<Count> done);
  db::DbWatch watchCount(Done<Count> onCount);

  static std::vector<IntentRow> pendingConversationIntentsOn(db::DbConnection& db,
                                                             const std::vector<std::string>& conversationIds);
  static std::vector<IntentRow> pendingReactionIntentsOn(db::DbConnection& db);
  // enqueue inside the caller's unit of work; the row's created_at.
  static std::int64_t enqueueOn(db::DbConnection& db, const std::string& kind, const std::string& target,
                                const Json& payload);
  static Count removeByKindTargetOn(db::DbConnection& db, const std::string& kind, const std::string& target);
  static Count removeIfUnchangedOn(db::DbConnection& db, const IntentRow& intent);

 private:
  db::DbClient& client_;
};

// The settings key of a conversation's cached detail.
inline std::string conversationDetailKey(const std::string& conversationId) { return "conv.detail." + conversationId; }

class SettingsDao {
 public:
  explicit SettingsDao(db::DbClient& client) : client_(client) {}
  void read(std::string key, Done<OptText> done);
  void write(std::string key, std::string value, Done<Count> done);
  db::DbWatch watchValue(std::string key, Done<OptText> onValue);
  void setCursor(std::string scope, OptText cursor, Done<Count> done);
  void readCursor(std::string scope, Done<std::optional<SyncCursorRow>> done);
  // Deletes the "bootstrap" marker: chat sync loads everything again at its next start.
  void resetChatBootstrap(Done<Count> done);

  static Count setCursorOn(db::DbConnection& db, const std::string& scope, const OptText& cursor);
  static std::optional<SyncCursorRow> readCursorOn(db::DbConnection& db, const std::string& scope);

 private:
  db::DbClient& client_;
};

class ApiCacheDao {
 public:
  // Rows older than this (by use) are dropped; at most kMaxRows stay.
  static constexpr std::int64_t kMaxAgeMs = 30LL * 24 * 60 * 60 * 1000;
  static constexpr std::int64_t kMaxRows = 2000;

  explicit ApiCacheDao(db::DbClient& client) : client_(client) {}
  // The row as it was, then its used_at is set to now.
  void get(std::string key, Done<std::optional<ApiCacheRow>> done);
  void put(std::string key, std::string body, Done<Count> done);
  void remove(std::string key, Done<Count> done);
  void prune(Done<Count> done);
  // Starts one prune per run of the program; its failure is ignored.
  void pruneOnce();

 private:
  db::DbClient& client_;
  bool prunedThisRun_ = false;
};

}  // namespace qv::store

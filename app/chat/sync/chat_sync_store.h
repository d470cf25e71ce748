// Storing what the server sent: messages with their attachments and senders, conversations with
// their users and members, and the overlays of what this machine has not told the server yet.
// Everything here runs on the database worker's thread, inside the caller's transaction (the
// controller wraps each page, batch or operation in one DbClient::run with atomic set); a
// database error throws and rolls the caller's transaction back as a whole.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/store/store_incoming.h"
#include "platform/db/platform_db_connection.h"

namespace qv::chat {

// What a store step leaves for the controller to schedule once its transaction has committed.
struct StoreEffects {
  std::vector<std::string> newThumbIds;  // stored image and video attachments with a preview URL
  std::vector<store::IncomingAttachment> autoDownloadCandidates;
  std::set<std::string> avatarUserIds;
  std::set<std::string> avatarConversationIds;
  std::set<std::string> missingConversationIds;  // named by a message or event, not stored
  std::set<std::string> touchedMessageIds;       // server ids of messages an event wrote
  // Warnings for the "sync" log: stored data that was skipped because it could not be read.
  std::vector<std::string> warnings;
};

struct WriteContext {
  db::DbConnection& db;
  std::string selfId;   // the signed-in user
  std::string baseUrl;  // the account's server address, for relative media URLs
  StoreEffects effects;
};

// True when a new row was inserted, false when a stored one was updated.
bool upsertMessage(WriteContext& context, const store::IncomingMessage& message);
// The messages and their senders, then the pending reaction toggles over their server ids.
void writeMessagePage(WriteContext& context, const std::vector<store::IncomingMessage>& messages);
// The message and its sender; for a new message also the conversation's last message and unread count.
void applyIncomingMessage(WriteContext& context, const store::IncomingMessage& message, bool isNew);
void applyPendingReactions(WriteContext& context, const std::vector<std::string>& messageServerIds);
// The attachment rows made when an own message was sent (local ids, no remote URL) hand their
// files to the server's attachments, paired by position, and are removed.
void adoptLocalAttachments(WriteContext& context, const std::string& messageKey,
                           const std::vector<store::IncomingAttachment>& incoming);
// The conversations with their users and members, then the pending intents over them.
void storeConversations(WriteContext& context, const std::vector<store::IncomingConversation>& conversations);
// storeConversations, then the "conversations" cursor moved forward to the page's newest updatedAt.
void storeConversationPage(WriteContext& context, const std::vector<store::IncomingConversation>& conversations);
// The pending conversation intents of these conversations applied again over the server's copy;
// an intent whose payload cannot be read is skipped with a warning.
void overlayPendingIntents(WriteContext& context, const std::vector<std::string>& conversationIds);

// Emoji to user ids from a stored reactions text; entries that are not lists are skipped, and
// no text or text that is not a JSON object gives an empty map.
std::map<std::string, std::vector<std::string>> decodeStringListMap(const store::OptText& text);

std::string messagePreviewText(store::MessageKind kind, const store::OptText& body, bool deleted,
                               const store::OptText& firstAttachmentName);

}  // namespace qv::chat

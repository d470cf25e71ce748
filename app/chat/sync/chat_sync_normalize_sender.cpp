/*
 * Works out the sender id of a server message and, where the payload describes one, the person
 * behind it. messageSenderOf first settles whether the message is automated or outgoing, since
 * those two flags decide which sources may be used. It then looks for a person, through
 * externalGroupSender or normalizeUser, and last picks the id from a fixed order of fallbacks, so
 * the id is set even when no person is found.
 */
#include "app/chat/sync/chat_sync_normalize_sender.h"

#include "app/chat/sync/chat_sync_normalize.h"
#include "app/chat/sync/chat_sync_normalize_read.h"

namespace qv::chat {
namespace {

// Ids the channels give to messages of the channel account itself.
bool isOwnerSelfId(const store::OptText& id) { return id == "zalo_owner_self" || id == "oa_system"; }

// A member of a Zalo group, known only by the uid in the metadata; none without a uid.
std::optional<store::IncomingUser> externalGroupSender(const Json& metadata, const std::string& conversationId,
                                                       const std::string& baseUrl) {
  // The uid is looked for in the metadata first and then in its "sender_info". With conversation
  // "c1" and uid "77" the id becomes "ext:c1:77", so the same uid in another conversation is
  // another person.
  const Json& info = readMap(fieldOf(metadata, "sender_info"));
  store::OptText uid = firstText(metadata, {"from_user_id", "uid_from"});
  if (!uid) uid = readText(fieldOf(info, "user_id"));
  if (!uid) return std::nullopt;
  store::IncomingUser person;
  person.id = "ext:" + conversationId + ":" + *uid;
  person.name = readText(fieldOf(metadata, "from_display_name"));
  if (!person.name) person.name = firstText(info, {"display_name", "name"});
  if (!person.name) person.name = readText(fieldOf(metadata, "sender_display_name"));
  // Each source goes through avatarText on its own, so a "no-avatar" picture in one does not hide
  // a real one in the next.
  store::OptText avatar = avatarText(fieldOf(metadata, "from_avatar"));
  if (!avatar) avatar = avatarText(fieldOf(metadata, "sender_avatar"));
  if (!avatar) avatar = avatarText(fieldOf(info, "avatar_url"));
  if (!avatar) avatar = avatarText(fieldOf(info, "avatar"));
  if (avatar) person.avatarUrl = absolutizeUrl(baseUrl, *avatar);
  return person;
}

}  // namespace

MessageSender messageSenderOf(const Json& payload, const std::string& conversationId, const std::string& baseUrl,
                              const std::string& selfId) {
  const Json& metadata = readMap(fieldOf(payload, "metadata"));
  const Json& senderInfo =
      fieldOf(payload, "sender_info").is_object() ? fieldOf(payload, "sender_info") : readMap(fieldOf(payload, "sender"));
  const store::OptText payloadSenderId = readId(fieldOf(payload, "sender_id"));
  const store::OptText rawSenderId = payloadSenderId ? payloadSenderId : readId(fieldOf(senderInfo, "id"));

  const bool ownerSelf = isTrueAt(senderInfo, "is_owner_self") ||
                         isTrueAt(readMap(fieldOf(metadata, "sender_info")), "is_owner_self") || isOwnerSelfId(rawSenderId);
  bool outgoing = isTrueAt(metadata, "is_outgoing") || isTrueAt(payload, "is_outgoing") ||
                  isTrueAt(metadata, "is_from_oa_tool") || isTrueAt(payload, "is_from_oa_tool");
  bool botReply = false;
  for (const char* key : {"is_ai_response", "is_bot_rule", "is_flow_bot", "is_auto_reply", "is_offline_auto"}) {
    botReply = botReply || isTrueAt(metadata, key);
  }
  // Only the "is_outgoing" of the metadata counts together with a bot flag; the one on the payload
  // makes a message outgoing but not automated.
  const bool automated = (isTrueAt(metadata, "is_outgoing") && botReply) || ownerSelf;
  outgoing = outgoing || automated;

  MessageSender sender;
  if (!automated) {
    // A named sender or an outgoing message is not looked up as a group member; it goes on to
    // normalizeUser below.
    if (!outgoing && !payloadSenderId && isTrueAt(metadata, "is_group")) {
      sender.person = externalGroupSender(metadata, conversationId, baseUrl);
    }
    if (!sender.person) sender.person = normalizeUser(senderInfo, baseUrl);
  }
  // For an automated message the payload's "sender_id" is passed over and no person was looked up,
  // so its id is "app_sender_id" or else selfId.
  if (payloadSenderId && !automated) {
    sender.id = *payloadSenderId;
  } else if (sender.person) {
    sender.id = sender.person->id;
  } else if (const auto appSender = readText(fieldOf(metadata, "app_sender_id"))) {
    sender.id = *appSender;
  } else if (outgoing) {
    sender.id = selfId;
  } else {
    // The customer of a one-to-one channel conversation.
    sender.id = "ext:" + conversationId;
  }
  return sender;
}

}  // namespace qv::chat

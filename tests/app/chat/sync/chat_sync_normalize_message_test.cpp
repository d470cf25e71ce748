// Server messages into incoming records: ids, senders, bodies, calls, attachments and cards.
#include <gtest/gtest.h>

#include "app/chat/sync/chat_sync_normalize.h"
#include "platform/clock/platform_clock.h"

namespace qv::chat {
namespace {

using store::AttachmentKind;
using store::MessageKind;
using store::MessageStatus;

constexpr const char* kMessageBase = "https://chat.example.vn";
// The user's id as text. Payloads may carry it as the number 42, and the two forms have to match.
constexpr const char* kMessageSelf = "42";

// A message of conversation c1 with id m1 and the given fields over them.
Json messageWith(const char* fields) {
  // The base names no sender, so a test that adds none gets the fallback sender "ext:c1". Its time
  // has no zone and is read at +07:00.
  Json payload = {{"id", "m1"}, {"conversation_id", "c1"}, {"created_at", "2024-05-01 08:00:00"}};
  // Fields replace whole top-level keys and are not merged into nested objects. They can overwrite
  // an id but not remove it, so tests that need a missing key parse a complete payload themselves.
  payload.update(Json::parse(fields));
  return payload;
}

store::IncomingMessage normalized(const char* fields) { return normalizeMessage(messageWith(fields), kMessageBase, kMessageSelf); }

TEST(NormalizeMessage, IdsInTheirFormsAndTheClientIdFromTheMetadata) {
  const auto m = normalizeMessage(Json::parse(R"({"_id": {"$oid": "65ab"}, "conversation": 9, "content": "chào"})"),
                                  kMessageBase, kMessageSelf);
  EXPECT_EQ(m.serverId, "65ab");
  EXPECT_EQ(m.conversationId, "9");
  // Without a client id in the metadata, one is built from the server id with the prefix "srv:",
  // so the same server message gets the same client id each time it is read.
  EXPECT_EQ(m.clientId, "srv:65ab");
  EXPECT_EQ(m.body, "chào");
  EXPECT_EQ(m.kind, MessageKind::text);
  EXPECT_EQ(normalized(R"({"metadata": {"client_id": "cl-7"}})").clientId, "cl-7");
}

TEST(NormalizeMessage, UnreadablePayloadsThrow) {
  // A blank id counts as missing. Lists given in another form (attachments, deleted_for,
  // images_data) reject the message, and so does a payload that isn't an object.
  for (const char* payload : {R"({"conversation_id": "c1"})", R"({"id": "m1"})", R"({"id": " ", "conversation_id": "c1"})",
                              R"({"id": "m1", "conversation_id": "c1", "attachments": {"url": "a"}})",
                              R"({"id": "m1", "conversation_id": "c1", "deleted_for": "42"})",
                              R"({"id": "m1", "conversation_id": "c1", "metadata": {"images_data": {"url": "a"}}})",
                              R"([1, 2])"}) {
    EXPECT_THROW(normalizeMessage(Json::parse(payload), kMessageBase, kMessageSelf), PayloadError) << payload;
  }
  // "images_data" is only read when the message names no file.
  EXPECT_NO_THROW(normalized(R"({"file_url": "/a.png", "metadata": {"images_data": "x"}})"));
}

TEST(NormalizeMessage, SenderRules) {
  struct Case {
    const char* name;
    const char* fields;
    std::string senderId;
    // An empty personId means that the message must carry no person record at all, only a sender
    // id.
    std::optional<std::string> personId, personName, personAvatar;
  };
  // The rows show which source wins. The automated reply takes its app sender u9, and the bot's
  // own info is dropped because it describes someone else. Signs of the channel account, or of an
  // outgoing message without a sender, give the user's id. A group member without a sender id
  // becomes "ext:<conversation>:<member>", such as "ext:c1:777", so equal member ids in two
  // conversations stay apart. With no hint at all the sender is "ext:c1".
  const Case cases[] = {
      {"a named sender", R"({"sender_id": "u2", "sender_info": {"id": "u2", "name": "An", "avatar": "/a.png"}})", "u2",
       "u2", "An", "https://chat.example.vn/a.png"},
      {"the person from \"sender\" when there is no sender id", R"({"sender": {"user_id": "u5", "username": "bo"}})",
       "u5", "u5", "bo", std::nullopt},
      {"an automated reply with its app sender",
       R"({"sender_id": "bot", "sender_info": {"id": "bot"},
           "metadata": {"is_outgoing": true, "is_auto_reply": true, "app_sender_id": "u9"}})",
       "u9", std::nullopt, std::nullopt, std::nullopt},
      {"an automated reply without one is the user's",
       R"({"sender_id": "bot", "metadata": {"is_outgoing": true, "is_ai_response": true}})", kMessageSelf, std::nullopt,
       std::nullopt, std::nullopt},
      {"the channel account itself", R"({"sender_id": "zalo_owner_self"})", kMessageSelf, std::nullopt, std::nullopt,
       std::nullopt},
      {"the channel account by its sender info", R"({"sender_info": {"id": "p1", "is_owner_self": true}})", kMessageSelf,
       std::nullopt, std::nullopt, std::nullopt},
      {"the channel account by the metadata", R"({"metadata": {"sender_info": {"is_owner_self": true}}})", kMessageSelf,
       std::nullopt, std::nullopt, std::nullopt},
      {"outgoing without a sender is the user's", R"({"is_from_oa_tool": true})", kMessageSelf, std::nullopt, std::nullopt,
       std::nullopt},
      {"a member of an external group",
       R"({"metadata": {"is_group": true, "from_user_id": "777", "from_display_name": " Lan ",
                        "from_avatar": "https://x/no-avatar.png", "sender_avatar": "/s.png"}})",
       "ext:c1:777", "ext:c1:777", "Lan", "https://chat.example.vn/s.png"},
      {"a group member named only in the metadata's sender info",
       R"({"metadata": {"is_group": true, "sender_info": {"user_id": 5, "name": "Minh", "avatar_url": "a.png"}}})",
       "ext:c1:5", "ext:c1:5", "Minh", "https://chat.example.vn/a.png"},
      {"a group member with a sender id keeps it",
       R"({"sender_id": "u3", "metadata": {"is_group": true, "from_user_id": "777"}})", "u3", std::nullopt,
       std::nullopt, std::nullopt},
      {"the customer of a one-to-one channel chat", R"({})", "ext:c1", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto m = normalized(c.fields);
    EXPECT_EQ(m.senderId, c.senderId) << c.name;
    // Both sides must agree on whether there is a person before either optional is dereferenced
    // below; a mismatch ends the test here.
    ASSERT_EQ(m.sender.has_value(), c.personId.has_value()) << c.name;
    if (!m.sender) continue;
    EXPECT_EQ(m.sender->id, *c.personId) << c.name;
    EXPECT_EQ(m.sender->name, c.personName) << c.name;
    EXPECT_EQ(m.sender->avatarUrl, c.personAvatar) << c.name;
  }
}

TEST(NormalizeMessage, TimesDeletionStatusAndReactions) {
  const auto m = normalized(R"({"edited_at": "2024-05-01T08:00:00Z", "deleted_for": [42],
                                "reactions": {"👍": ["u1", 7], "x": 3}, "status": "Read"})");
  EXPECT_EQ(m.createdAt, 1714525200000);
  // The order of messages follows their time: seq is the creation time in milliseconds, also when
  // that time had to be filled in.
  EXPECT_EQ(m.seq, m.createdAt);
  EXPECT_TRUE(m.timeKnown);
  EXPECT_EQ(m.editedAt, 1714550400000);
  // The number 42 in deleted_for matches the user's id "42", since ids are compared as text.
  EXPECT_TRUE(m.deleted);
  ASSERT_TRUE(m.reactions);
  // The entry "x" is dropped because its value isn't a list, and the number 7 becomes the text
  // "7".
  EXPECT_EQ(*m.reactions, (std::map<std::string, std::vector<std::string>>{{"👍", {"u1", "7"}}}));
  // "Read" is not a status the normalizer knows, so the status stays unset instead of being
  // guessed.
  EXPECT_EQ(m.status, std::nullopt);

  // An unreadable created_at falls back to the current time. The clock is pinned so that the
  // expected value is exact, and timeKnown is false so that callers can tell this time from a
  // server time.
  ManualClock manual(1'700'000'000'123);
  ScopedClock scoped(manual);
  const auto untimed = normalizeMessage(Json::parse(R"({"id": "m2", "conversation_id": "c1", "created_at": "x"})"),
                                        kMessageBase, kMessageSelf);
  EXPECT_EQ(untimed.createdAt, 1'700'000'000'123);
  EXPECT_EQ(untimed.seq, untimed.createdAt);
  EXPECT_FALSE(untimed.timeKnown);

  struct Case {
    const char* fields;
    bool deleted;
    std::optional<MessageStatus> status;
  };
  // A deletion for another user ("7") doesn't hide the message, but a recall does. The text "true"
  // isn't taken as a boolean. A read_at makes the message seen even when its text is no time, and
  // it outranks the "sent" status. An empty reactions object gives no reactions, the same as a
  // missing one.
  for (const Case& c : {Case{R"({"deleted_for": ["7", "42"]})", true, std::nullopt},
                        Case{R"({"deleted_for": ["7"], "is_recalled": true})", true, std::nullopt},
                        Case{R"({"is_deleted": "true"})", false, std::nullopt},
                        Case{R"({"read_at": "hôm nay", "status": "sent"})", false, MessageStatus::seen},
                        Case{R"({"status": "seen"})", false, MessageStatus::seen},
                        Case{R"({"status": "delivered"})", false, MessageStatus::delivered},
                        Case{R"({"status": "failed", "reactions": {}})", false, MessageStatus::failed}}) {
    const auto n = normalized(c.fields);
    EXPECT_EQ(n.deleted, c.deleted) << c.fields;
    EXPECT_EQ(n.status, c.status) << c.fields;
    EXPECT_EQ(n.reactions, std::nullopt) << c.fields;
  }
}

TEST(NormalizeMessage, CaptionsThatRepeatTheAttachmentsAreDropped) {
  struct Case {
    const char* fields;
    std::optional<std::string> body;
  };
  // A placeholder caption is dropped only when the message has an attachment that shows the same
  // thing. The count inside it isn't compared: "[3 ảnh]" goes although there are two pictures.
  // "[Sticker]" goes only for the sticker type. An empty text becomes no body beside a file but
  // stays "" without one, and a real caption keeps its outer spaces.
  const Case cases[] = {
      {R"({"content": "[3 ảnh]", "message_type": "image", "attachments": [{"url": "/a.jpg"}, {"url": "/b.jpg"}]})",
       std::nullopt},
      {R"({"content": "[3 ảnh]"})", "[3 ảnh]"},
      {R"({"content": " 📷 Photo ", "file_url": "/a.jpg"})", std::nullopt},
      {R"({"content": "bao-gia.pdf", "attachments": [{"url": "/f", "file_name": "bao-gia.pdf"}]})", std::nullopt},
      {R"({"content": "[Sticker]", "message_type": "sticker", "file_url": "/s.png"})", std::nullopt},
      {R"({"content": "[Sticker]", "message_type": "text", "file_url": "/s.png"})", "[Sticker]"},
      {R"({"content": "", "file_url": "/a.jpg"})", std::nullopt},
      {R"({"content": ""})", ""},
      {R"({"content": " xem ảnh nhé ", "file_url": "/a.jpg"})", " xem ảnh nhé "},
      {R"({"content": null})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(normalized(c.fields).body, c.body) << c.fields;
}

TEST(NormalizeMessage, CallsCarryTheirFlagsInTheBody) {
  struct Case {
    const char* fields;
    std::string body;
  };
  // The body is three flags and a text, split by bars. The first flag is 1 for video and the third
  // for a missed call. The second is 1 for calls known by their content word or by file_metadata,
  // and 0 for callvideo and callaudio. In file_metadata, call_state outranks "answered": "missed"
  // gives 1 although answered is true. The content words themselves are not repeated as text.
  const Case cases[] = {
      {R"({"content": "  MissedCall "})", "0|1|1|"},
      {R"({"content": "videocall", "message_type": "text"})", "1|1|0|"},
      {R"({"message_type": "callvideo", "content": "Gọi video", "metadata": {"answered": false}})", "1|0|1|Gọi video"},
      {R"({"message_type": "callaudio", "metadata": {"answered": true}})", "0|0|0|"},
      {R"({"message_type": "callaudio", "metadata": {"call_type": "video"}})", "1|0|0|"},
      {R"({"content": "Cuộc gọi", "file_metadata": {"zalo_bubble_call": true, "call_state": "missed", "call_type": "video"},
           "metadata": {"answered": true}})",
       "1|1|1|Cuộc gọi"},
      {R"({"file_metadata": {"zalo_bubble_call": true, "call_state": "ended"}, "metadata": {"answered": false}})",
       "0|1|0|"},
  };
  for (const Case& c : cases) {
    const auto m = normalized(c.fields);
    EXPECT_EQ(m.kind, MessageKind::call) << c.fields;
    EXPECT_EQ(m.body, c.body) << c.fields;
  }
  // The plain "call" type has no flags to derive, so its content is stored unchanged.
  EXPECT_EQ(normalized(R"({"message_type": "call", "content": "gọi lại nhé"})").body, "gọi lại nhé");
}

TEST(NormalizeMessage, KindByMessageTypeAndAttachments) {
  // Builds attachments with nothing but a kind set, which is all that the choice of the message
  // kind looks at here.
  const auto ofKinds = [](std::initializer_list<AttachmentKind> kinds) {
    std::vector<store::IncomingAttachment> out;
    for (const AttachmentKind kind : kinds) out.emplace_back().kind = kind;
    return out;
  };
  const std::vector<store::IncomingAttachment> none;
  const auto pictures = ofKinds({AttachmentKind::image, AttachmentKind::image});
  const auto mixed = ofKinds({AttachmentKind::image, AttachmentKind::video});
  struct Case {
    const char* type;
    // A reference, so the vectors have to be named locals that outlive the table; a temporary
    // would be gone before the loop reads it.
    const std::vector<store::IncomingAttachment>& attachments;
    MessageKind kind;
  };
  // A picture type gives image only if the attachments are all images; the mixed list makes it a
  // file. Names are matched with their case, so "Image" is an unknown type. Unknown types become
  // file when there are attachments and text when there are none, as "link" shows.
  const Case cases[] = {
      {"text", pictures, MessageKind::text},      {"image", pictures, MessageKind::image},
      {"images", mixed, MessageKind::file},       {"video", none, MessageKind::video},
      {"audio", none, MessageKind::file},         {"document", none, MessageKind::file},
      {"sticker", none, MessageKind::sticker},    {"call", none, MessageKind::call},
      {"notification", none, MessageKind::system}, {"Image", pictures, MessageKind::file},
      {"link", none, MessageKind::text},
  };
  for (const Case& c : cases) EXPECT_EQ(messageKindOf(c.type, c.attachments), c.kind) << c.type;
  // The type may also come under "type" when message_type is missing.
  EXPECT_EQ(normalized(R"({"type": "system"})").kind, MessageKind::system);
}

TEST(NormalizeMessage, ListedAttachmentsReadEveryAlternativeKey) {
  const auto m = normalized(R"({"message_type": "image", "attachments": [
      {"url": "/full.jpg", "thumbnail": "http://localhost:3000/t.jpg?s=1", "file_name": " a.jpg ", "size": "2048",
       "metadata": {"mime_type": "image/jpeg", "width": 640, "height": 480.0}},
      "not a map",
      {"full_url": "https://cdn.example.com/v.mp4", "url": "/ignored", "type": "VIDEO", "thumb": "",
       "file_size": 10, "width": 30},
      {"file_url": "/d.pdf", "mime_type": "application/pdf", "original_name": "d.pdf", "thumbnail_url": "/t.png"},
      {"url": "/x.bin", "file_type": "null"}]})");
  // Five entries give four records, because the plain text entry is skipped. The check has to stop
  // the test here, since the indexes below would otherwise run past the end.
  ASSERT_EQ(m.attachments.size(), 4u);
  const auto& photo = m.attachments[0];
  EXPECT_EQ(photo.id, "m1:0");
  EXPECT_EQ(photo.kind, AttachmentKind::image);
  EXPECT_EQ(photo.mime, "image/jpeg");
  EXPECT_EQ(photo.name, "a.jpg");
  // Sizes may come as text, and 480.0 below is accepted as a whole number.
  EXPECT_EQ(photo.size, 2048);
  EXPECT_EQ(photo.width, 640);
  EXPECT_EQ(photo.height, 480);
  EXPECT_EQ(photo.url, "https://chat.example.vn/full.jpg");
  // The localhost address is replaced by the server's base, while the path and the query are kept.
  EXPECT_EQ(photo.thumbUrl, "https://chat.example.vn/t.jpg?s=1");
  EXPECT_EQ(photo.durationMs, std::nullopt);
  // Ids count every entry of the list, the skipped one too.
  const auto& video = m.attachments[1];
  EXPECT_EQ(video.id, "m1:2");
  // The type is read without regard to case, so "VIDEO" works here, unlike the message type.
  EXPECT_EQ(video.kind, AttachmentKind::video);
  // full_url is preferred to url when both are present.
  EXPECT_EQ(video.url, "https://cdn.example.com/v.mp4");
  EXPECT_EQ(video.thumbUrl, std::nullopt);  // the first preview key present is empty
  EXPECT_EQ(video.size, 10);
  EXPECT_EQ(video.width, 30);
  const auto& document = m.attachments[2];
  EXPECT_EQ(document.id, "m1:3");
  EXPECT_EQ(document.kind, AttachmentKind::file);
  // The PDF does name a thumbnail_url, but it isn't kept for an attachment of kind file.
  EXPECT_EQ(document.thumbUrl, std::nullopt);
  EXPECT_EQ(document.name, "d.pdf");
  // Neither a type nor a MIME type: the message type decides.
  EXPECT_EQ(m.attachments[3].kind, AttachmentKind::image);
  // The type says image, but the list also holds a video and a document, so the message as a whole
  // becomes a file.
  EXPECT_EQ(m.kind, MessageKind::file);
}

TEST(NormalizeMessage, TheSingleFileFormAndItsFallbacks) {
  const auto file = normalized(R"({"message_type": "file", "file_url": "uploads/r.mp3", "file_type": "audio",
      "original_name": "r.mp3", "file_name": "other", "file_size": 99,
      "file_metadata": {"mime_type": "audio/mpeg", "duration": "12", "width": 1}})");
  ASSERT_EQ(file.attachments.size(), 1u);
  const auto& a = file.attachments[0];
  EXPECT_EQ(a.id, "m1:0");
  EXPECT_EQ(a.kind, AttachmentKind::audio);
  // original_name wins over file_name.
  EXPECT_EQ(a.name, "r.mp3");
  EXPECT_EQ(a.size, 99);
  // The duration arrives in seconds, here as text, and is stored in milliseconds: "12" becomes
  // 12000.
  EXPECT_EQ(a.durationMs, 12000);
  EXPECT_EQ(a.width, 1);
  EXPECT_EQ(a.url, "https://chat.example.vn/uploads/r.mp3");
  EXPECT_EQ(a.thumbUrl, std::nullopt);

  struct Case {
    const char* fields;
    std::optional<std::string> url, thumb;
  };
  // The address expected for a sticker: the number in the CDN file name "46991.png" becomes the
  // eid parameter of the image host. It is built from the normalizer's own constants, so the test
  // follows them if they change.
  const std::string sticker =
      std::string("https://") + kStickerImageHost + kStickerImagePath + "?eid=46991&size=130";
  // A picture known only by its preview uses that address for both fields, and of several
  // images_data entries only the first is read. An empty thumbnail_url in file_metadata still
  // counts as present, so it hides the top-level "/pt.jpg"; without it that one is used.
  const Case cases[] = {
      {R"({"message_type": "image", "metadata": {"image_data": {"thumbnail": "/i.jpg"}}})",
       "https://chat.example.vn/i.jpg", "https://chat.example.vn/i.jpg"},
      {R"({"message_type": "image", "metadata": {"images_data": [{"thumb": "/j.jpg"}, {"url": "/k.jpg"}]}})",
       "https://chat.example.vn/j.jpg", "https://chat.example.vn/j.jpg"},
      {R"({"file_url": "/v.mp4", "file_type": "video", "thumbnail_url": "/pt.jpg", "file_metadata": {"thumbnail_url": ""}})",
       "https://chat.example.vn/v.mp4", std::nullopt},
      {R"({"file_url": "/v.mp4", "file_type": "video", "thumbnail_url": "/pt.jpg"})", "https://chat.example.vn/v.mp4",
       "https://chat.example.vn/pt.jpg"},
  };
  for (const Case& c : cases) {
    const auto m = normalized(c.fields);
    ASSERT_EQ(m.attachments.size(), 1u) << c.fields;
    EXPECT_EQ(m.attachments[0].url, c.url) << c.fields;
    EXPECT_EQ(m.attachments[0].thumbUrl, c.thumb) << c.fields;
  }
  Json stickerPayload = messageWith(R"({"message_type": "sticker", "content": "[Sticker]"})");
  // Set on the parsed payload and not in the literal, because the host comes from a constant.
  stickerPayload["file_metadata"]["zalo_sticker_static_png"] = std::string("https://") + kStickerCdnHost + "/p/46991.png";
  const auto stickerMessage = normalizeMessage(stickerPayload, kMessageBase, kMessageSelf);
  ASSERT_EQ(stickerMessage.attachments.size(), 1u);
  // The attachment is an ordinary image; only the message kind says that it is a sticker.
  EXPECT_EQ(stickerMessage.attachments[0].kind, AttachmentKind::image);
  EXPECT_EQ(stickerMessage.attachments[0].url, sticker);
  EXPECT_EQ(stickerMessage.attachments[0].thumbUrl, sticker);
  EXPECT_EQ(stickerMessage.kind, MessageKind::sticker);
  EXPECT_EQ(stickerMessage.body, std::nullopt);
  EXPECT_TRUE(normalized(R"({"message_type": "image", "metadata": {"images_data": []}})").attachments.empty());
  // An empty list falls through to the single file form, whose blank address counts as no file.
  EXPECT_TRUE(normalized(R"({"attachments": [], "file_url": " "})").attachments.empty());
}

TEST(NormalizeMessage, ReplyPreviewKeepsOnlyWhatIsKnown) {
  const auto m = normalized(R"({"reply_to_message": {"id": {"$oid": "m0"}, "sender_name": "Người dùng",
                                 "content": "hi", "message_type": "text", "is_deleted": true}})");
  EXPECT_EQ(m.replyTo, "m0");
  // The preview is compact JSON compared as exact text, so the order of its keys matters. "Người
  // dùng" is a placeholder name and is left out, as is "Unknown" below.
  EXPECT_EQ(m.replyPreview, R"({"t":"hi","k":"text","d":true})");
  const auto named = normalized(R"({"reply_to": "m5", "reply_to_message": {"id": "m0", "sender_name": "Hà"}})");
  // An explicit reply_to wins over the id inside reply_to_message.
  EXPECT_EQ(named.replyTo, "m5");
  EXPECT_EQ(named.replyPreview, R"({"n":"Hà"})");
  const auto bare = normalized(R"({"reply_to_message": {"sender_name": "Unknown", "is_recalled": false}})");
  EXPECT_EQ(bare.replyTo, std::nullopt);
  // A false recall flag adds nothing, so no field is left and there is no preview at all, not an
  // empty object.
  EXPECT_EQ(bare.replyPreview, std::nullopt);
}

TEST(NormalizeMessage, CardsOfSpecialMessageTypes) {
  struct Case {
    const char* fields;
    std::optional<std::string> extra;
  };
  // A location card takes the fields of metadata.location, keeps their nulls and exists even
  // without data. An order card takes the metadata itself, less nulls and bookkeeping keys such as
  // client_id and staff_actor. With no special message type the metadata's own type can select a
  // card; a "card" key there replaces the name, so task_approval comes out as "override". Other
  // types, such as "greeting", give none. Keys come out in alphabetical order, which the text
  // comparison relies on.
  const Case cases[] = {
      {R"({"message_type": "location", "metadata": {"location": {"lat": 10.5, "name": null}}})",
       R"({"card":"location","lat":10.5,"name":null})"},
      {R"({"message_type": "location"})", R"({"card":"location"})"},
      {R"({"message_type": "order", "metadata": {"order_id": 7, "client_id": "c", "staff_actor": "s", "note": null}})",
       R"({"card":"order","order_id":7})"},
      {R"({"metadata": {"type": "task_approval", "card": "override", "sent_from_app": true, "task": {"id": 1}}})",
       R"({"card":"override","task":{"id":1},"type":"task_approval"})"},
      {R"({"metadata": {"type": "greeting"}})", std::nullopt},
      {R"({"message_type": "text"})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(normalized(c.fields).extra, c.extra) << c.fields;
}

}  // namespace
}  // namespace qv::chat

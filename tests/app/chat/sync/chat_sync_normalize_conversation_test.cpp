// Server conversations into incoming records: types, titles, avatars, people and the user's flags.
#include <gtest/gtest.h>

#include "app/chat/sync/chat_sync_normalize.h"

namespace qv::chat {
namespace {

using store::ConversationType;

// The base ends in a slash here, while the message tests use one without. Payload paths come as
// "/b.png" and as "g.png", and the expected URLs have exactly one slash after the host for both.
constexpr const char* kConversationBase = "https://chat.example.vn/";
// The signed-in user's id. It matches the first person of kTwoPeople, so the title and avatar of a
// direct conversation have to come from the second one, u2.
constexpr const char* kConversationSelf = "u1";

// The conversation of a payload, with the id c1 when it names none.
store::IncomingConversation normalizedConversation(const std::string& payload, bool withSettings = false) {
  Json json = Json::parse(payload);
  // "_id" counts as an id too, so a payload that carries only that form keeps it and the test can
  // see it being read. Payloads that must fail for lack of an id can't go through this helper.
  if (!json.contains("id") && !json.contains("_id")) json["id"] = "c1";
  return normalizeConversation(json, kConversationBase, kConversationSelf, withSettings);
}

// Only u2 has an avatar, so a result of "/b.png" shows that the other person's picture was taken.
constexpr const char* kTwoPeople =
    R"("participants": [{"id": "u1", "name": "Tôi"}, {"id": "u2", "name": "Bình", "avatar": "/b.png"}])";

// Joins two fragments of JSON members into one object. The comma is added only when fields isn't
// empty: with("") gives {"participants": [...]}, which would not parse with a leading comma.
std::string with(const char* fields, const char* more = kTwoPeople) {
  return std::string("{") + fields + (fields[0] != '\0' ? ", " : "") + more + "}";
}

TEST(NormalizeConversation, TypesFromTheRawType) {
  struct Case {
    const char* payload;
    ConversationType type;
  };
  // A blank "conversation_type" counts as absent, so " " falls through to "type" and gives group.
  // With neither key the conversation is direct.
  for (const Case& c : {Case{R"({"conversation_type": "group"})", ConversationType::group},
                        Case{R"({"type": "channel"})", ConversationType::group},
                        Case{R"({"type": "external_channel"})", ConversationType::business},
                        Case{R"({"type": "direct"})", ConversationType::direct},
                        Case{R"({"conversation_type": " ", "type": "group"})", ConversationType::group},
                        Case{R"({})", ConversationType::direct}}) {
    EXPECT_EQ(normalizedConversation(c.payload).type, c.type) << c.payload;
  }
}

TEST(NormalizeConversation, Titles) {
  struct Case {
    std::string payload;
    std::optional<std::string> title;
  };
  // The "Chat với" prefix goes whatever its case, accents or spacing, unless nothing would be
  // left. A direct conversation prefers the other person's name over the server's, then the user's
  // own name, then "name". An unnamed group is titled from its members: the user and the nameless
  // u3 are skipped and u5 is not reached, giving "An, Chi". With no other named member there is no
  // title.
  const Case cases[] = {
      {R"({"type": "group", "name": "Chat với Khách 01"})", "Khách 01"},
      {R"({"type": "group", "name": "CHAT VỚI  Khách 02"})", "Khách 02"},
      {R"({"type": "group", "title": "chat voi An"})", "An"},
      {R"({"type": "group", "name": "Chat với"})", "Chat với"},
      {with(R"("type": "direct", "name": "Tên máy chủ")"), "Bình"},
      {R"({"type": "direct", "name": "X", "participants": [{"id": "u1", "name": "Tôi"}]})", "Tôi"},
      {R"({"type": "direct", "name": "X", "participants": [{"id": "u1"}]})", "X"},
      {with(R"("type": "group")",
            R"("participants": [{"id": "u1", "name": "Tôi"}, {"id": "u2", "name": "An"}, {"id": "u3"},
                                {"id": "u4", "name": "Chi"}, {"id": "u5", "name": "Dũng"}])"),
       "An, Chi"},
      {R"({"type": "external_channel", "metadata": {"user_detail": {"name": "Chat với Khách Zalo"}}})", "Khách Zalo"},
      {R"({"type": "group", "participants": [{"id": "u1", "name": "Tôi"}]})", std::nullopt},
      {R"({"type": "group", "participants": ["u2"]})", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(normalizedConversation(c.payload).title, c.title) << c.payload;
}

TEST(NormalizeConversation, AvatarsByKind) {
  struct Case {
    std::string payload;
    std::optional<std::string> avatar;
  };
  // The conversation's own picture beats the other person's, and a "no-avatar" value counts as
  // none in either case, so the next key is tried. A group without a picture gets none and doesn't
  // borrow a member's. For the Zalo group thread the metadata's group avatar wins over the
  // top-level one.
  const Case cases[] = {
      {with(R"("type": "direct")"), "https://chat.example.vn/b.png"},
      {with(R"("type": "direct", "avatar": "https://x/no-avatar.svg", "avatar_url": "/own.png")"),
       "https://chat.example.vn/own.png"},
      {R"({"type": "group", "metadata": {"group_avatar_url": "g.png"}})", "https://chat.example.vn/g.png"},
      {with(R"("type": "group")"), std::nullopt},
      {R"({"type": "external_channel", "avatar": "/p.png",
           "metadata": {"channel_type": "person_zalo", "thread_type": 1, "group_avatar": "/zg.png"}})",
       "https://chat.example.vn/zg.png"},
      {R"({"type": "external_channel",
           "metadata": {"user_detail": {"picture": "/ud.png"}, "channel_user_avatar": "/cu.png"}})",
       "https://chat.example.vn/ud.png"},
      {R"({"type": "external_channel", "metadata": {"channel_user_avatar": "NO-AVATAR", "avatar": "/m.png"}})",
       "https://chat.example.vn/m.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalizedConversation(c.payload).avatarUrl, c.avatar) << c.payload;
}

TEST(NormalizeConversation, PeopleLastMessageAndCounts) {
  const auto c = normalizedConversation(with(R"("_id": {"$oid": "c9"}, "last_message": "missedcall", "last_message_at": "2024-05-01 08:00:00",
      "last_message_by": {"id": "u7", "name": "Khách"}, "unread_count": "3", "is_muted": true, "tags": ["vip", 2],
      "updated_at": "2024-05-01T08:00:00Z", "created_by": {"$oid": "u2"})",
                                 R"("participants": [{"id": "u1"}, {"id": "u2", "is_external": true}, "x",
                                                     {"name": "no id", "is_external": true}])"));
  EXPECT_EQ(c.id, "c9");
  // Only entries that are objects with an id count, which leaves u1 and u2. The last sender, u7,
  // is added to the participants below but isn't counted as a member.
  EXPECT_EQ(c.memberCount, 2);
  ASSERT_EQ(c.participants.size(), 3u);
  EXPECT_EQ(c.participants[2].id, "u7");
  EXPECT_EQ(c.participants[2].name, "Khách");
  // The entry marked external but without an id is dropped here as well.
  EXPECT_EQ(c.externalIds, std::vector<std::string>{"u2"});
  EXPECT_EQ(c.lastMsgPreview, "📞 Cuộc gọi nhỡ");
  EXPECT_EQ(c.lastMsgSender, "u7");
  // A time without a zone is read at +07:00, so 08:00 is 01:00 UTC. The updated_at checked below
  // has the same clock time with a "Z" and is therefore 25,200,000 ms (7 hours) later.
  EXPECT_EQ(c.lastMsgAt, 1714525200000);
  EXPECT_EQ(c.unreadCount, 3);
  EXPECT_TRUE(c.muted);
  EXPECT_EQ(c.tags, (std::vector<std::string>{"vip", "2"}));
  EXPECT_EQ(c.updatedAt, 1714550400000);
  EXPECT_EQ(c.creatorId, "u2");

  const auto known = normalizedConversation(with(R"("last_message_preview": "chào", "last_message": "x", "last_message_by": {"id": "u2"})"));
  EXPECT_EQ(known.lastMsgPreview, "chào");
  // u2 is already listed, so being the last sender doesn't add a second entry.
  EXPECT_EQ(known.participants.size(), 2u);
  const auto bare = normalizedConversation("{}");
  EXPECT_TRUE(bare.tags.empty());
  // A missing count stays unknown instead of becoming 0, so it can be told apart from a count the
  // server did send.
  EXPECT_EQ(bare.unreadCount, std::nullopt);
  EXPECT_EQ(bare.lastMsgPreview, std::nullopt);
  EXPECT_FALSE(bare.muted);
}

TEST(NormalizeConversation, TheUsersSettingsOnlyWhenAsked) {
  const char* payload = R"({"unread_count": 0, "settings": {"marked_unread": true, "is_pinned": true,
      "notifications_enabled": false, "hidden_at": "2024-05-01 08:00:00", "cleared_at": "x"}})";
  const auto read = normalizedConversation(payload, true);
  EXPECT_TRUE(read.hasSettings);
  // marked_unread lifts a count of 0 to 1. It works as a minimum: the 5 below stays 5, and a
  // missing count becomes 1.
  EXPECT_EQ(read.unreadCount, 1);
  EXPECT_EQ(read.pinned, true);
  EXPECT_FALSE(read.notificationsEnabled);
  EXPECT_EQ(read.hiddenAt, 1714525200000);
  // The unreadable time "x" gives no value and doesn't reject the conversation.
  EXPECT_EQ(read.clearedAt, std::nullopt);

  const auto unread = normalizedConversation(R"({"unread_count": 5, "settings": {"marked_unread": true}})", true);
  EXPECT_EQ(unread.unreadCount, 5);
  // Once settings are read, a missing is_pinned means false and missing notifications_enabled
  // means true.
  EXPECT_EQ(unread.pinned, false);
  EXPECT_TRUE(unread.notificationsEnabled);
  EXPECT_EQ(normalizedConversation(R"({"settings": {"marked_unread": true}})", true).unreadCount, 1);

  const auto ignored = normalizedConversation(payload, false);
  EXPECT_FALSE(ignored.hasSettings);
  EXPECT_EQ(ignored.unreadCount, 0);
  // Without the settings, pinned is unknown and not false, and marked_unread no longer touches the
  // count.
  EXPECT_EQ(ignored.pinned, std::nullopt);
  EXPECT_EQ(ignored.hiddenAt, std::nullopt);
  // Settings that are not an object are ignored, unlike participants or tags of the wrong type,
  // which throw.
  EXPECT_FALSE(normalizedConversation(R"({"settings": "on"})", true).hasSettings);
}

TEST(NormalizeConversation, ChannelsAndInboxKinds) {
  struct Case {
    const char* payload;
    std::optional<std::string> inboxKind, channelId, channelType;
  };
  // A given inbox_kind wins. Otherwise a group is internal unless its metadata names a non-empty
  // channel type, and an internal_work scope keeps it internal even with a channel id. Channel id
  // and type are filled in only for external channels, where the metadata's values beat the
  // top-level ones: "m1" over "p1".
  const Case cases[] = {
      {R"({"type": "group", "inbox_kind": "custom", "channel_id": "ch"})", "custom", std::nullopt, std::nullopt},
      {R"({"type": "group"})", "internal_group", std::nullopt, std::nullopt},
      {R"({"type": "group", "metadata": {"channel_id": 5, "group_scope": "internal_work"}})", "internal_group",
       std::nullopt, std::nullopt},
      {R"({"type": "group", "metadata": {"channel_type": "zalo"}})", "group", std::nullopt, std::nullopt},
      {R"({"type": "group", "metadata": {"channel_type": ""}})", "internal_group", std::nullopt, std::nullopt},
      {R"({"type": "external_channel", "channel_id": "p1", "channel": "facebook"})", "personal", "p1", "facebook"},
      {R"({"type": "external_channel", "channel_id": "p1",
           "metadata": {"channel_id": "m1", "channel_type": "person_zalo", "is_group": true}})",
       "group", "m1", "person_zalo"},
      {R"({"type": "direct", "channel_id": "p1"})", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto conversation = normalizedConversation(c.payload);
    EXPECT_EQ(conversation.inboxKind, c.inboxKind) << c.payload;
    EXPECT_EQ(conversation.channelId, c.channelId) << c.payload;
    EXPECT_EQ(conversation.channelType, c.channelType) << c.payload;
  }
}

TEST(NormalizeConversation, UnreadablePayloadsThrow) {
  for (const char* payload : {R"({"name": "không id"})", R"({"id": "c1", "participants": {"id": "u2"}})",
                              R"({"id": "c1", "tags": "vip"})", R"("c1")"}) {
    // Calls the normalizer directly, because the helper would add the id that the first payload
    // has to lack.
    EXPECT_THROW(normalizeConversation(Json::parse(payload), kConversationBase, kConversationSelf), PayloadError) << payload;
  }
  // Null lists count as absent; only a present value of the wrong type is refused.
  EXPECT_NO_THROW(normalizedConversation(R"({"participants": null, "tags": null})"));
}

}  // namespace
}  // namespace qv::chat

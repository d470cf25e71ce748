// The demo's chat data read by the client's own normalizer, as served by the scripted server
// under --demo: every conversation and message shows something real, and the data covers every
// kind of message the client has, so the demo and the client cannot drift apart unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/chat/sync/chat_sync_normalize.h"
#include "tests/server/test_server.h"

namespace qv::chat {
namespace {

using store::ConversationType;
using store::MessageKind;

constexpr const char* kSelf = "1";

// baseUrl is kept next to the normalized rows because attachment addresses are built on it and are
// checked against it after the server is gone.
struct DemoData {
  std::string baseUrl;
  std::vector<store::IncomingConversation> conversations;
  std::vector<store::IncomingMessage> messages;
};

// The server lives just for the length of this call, so the tests work on normalized copies and
// look for attached files on disk instead of requesting them.
DemoData demoData() {
  test::TestServer server({.fixtures = "", .demo = true, .tlsDir = ""});
  const Json model = server.chatModel();
  DemoData data{server.baseUrl(), {}, {}};
  for (const Json& c : model.at("conversations")) data.conversations.push_back(normalizeConversation(c, data.baseUrl, kSelf, true));
  // The model groups messages by conversation id; they are flattened here because the checks look
  // at each message by itself.
  for (const auto& [id, list] : model.at("messages").items()) {
    for (const Json& m : list) data.messages.push_back(normalizeMessage(m, data.baseUrl, kSelf));
  }
  return data;
}

// A brace or the bare word "null" suggests that JSON was shown as it came instead of being turned
// into readable text.
bool looksRaw(const std::string& text) { return text.find('{') != std::string::npos || text == "null"; }

TEST(DemoData, EveryConversationHasATitleATimeAndATextPreview) {
  const DemoData data = demoData();
  // Without this the loop below would pass on an empty list without checking anything.
  ASSERT_FALSE(data.conversations.empty());
  for (const store::IncomingConversation& c : data.conversations) {
    EXPECT_TRUE(c.title && !c.title->empty()) << c.id;
    EXPECT_TRUE(c.lastMsgAt.has_value()) << c.id;
    // Fatal, unlike the checks before it, because the next lines dereference the preview.
    ASSERT_TRUE(c.lastMsgPreview.has_value()) << c.id;
    EXPECT_FALSE(c.lastMsgPreview->empty()) << c.id;
    EXPECT_FALSE(looksRaw(*c.lastMsgPreview)) << c.id << ": " << *c.lastMsgPreview;
    if (c.type == ConversationType::group) {
      EXPECT_GT(c.memberCount, 0) << c.id;
    }
  }
}

TEST(DemoData, EveryMessageShowsATextAFileACardOrACall) {
  const DemoData data = demoData();
  // The demo's files lie beside the fixtures directory, under the same parent.
  const std::filesystem::path files = std::filesystem::path(test::TestServer::fixturesDir()).parent_path() / "demo" / "files";
  for (const store::IncomingMessage& m : data.messages) {
    const std::string id = m.serverId.value_or("?");
    EXPECT_TRUE(m.timeKnown) << id;
    const bool body = m.body && !m.body->empty() && !looksRaw(*m.body);
    // One of the four is enough, so a message with an empty body passes when it has an attachment,
    // a card or is a call.
    EXPECT_TRUE(body || !m.attachments.empty() || m.extra || m.kind == MessageKind::call) << id;
    for (const store::IncomingAttachment& a : m.attachments) {
      // Served by the demo server itself, from a file the demo carries.
      ASSERT_TRUE(a.url.has_value()) << id;
      ASSERT_EQ(a.url->rfind(data.baseUrl + "files/", 0), 0u) << *a.url;
      // The 6 is the length of "files/", so the base address followed by "files/a.png" leaves
      // "a.png" to look up in the demo directory.
      EXPECT_TRUE(std::filesystem::is_regular_file(files / a.url->substr(data.baseUrl.size() + 6))) << *a.url;
    }
  }
}

TEST(DemoData, CoversEveryKindOfConversationAndMessage) {
  const DemoData data = demoData();
  std::set<ConversationType> types;
  bool pinned = false, unread = false;
  for (const store::IncomingConversation& c : data.conversations) {
    types.insert(c.type);
    pinned = pinned || c.pinned == true;
    unread = unread || c.unreadCount.value_or(0) > 0;
  }
  // Compared as whole sets, so a type missing from the demo fails and so does one not listed here.
  EXPECT_EQ(types, (std::set<ConversationType>{ConversationType::direct, ConversationType::group, ConversationType::business}));
  EXPECT_TRUE(pinned);
  EXPECT_TRUE(unread);

  std::set<MessageKind> kinds;
  bool reply = false, reactions = false, link = false, location = false, card = false;
  for (const store::IncomingMessage& m : data.messages) {
    kinds.insert(m.kind);
    reply = reply || (m.replyTo && m.replyPreview);
    reactions = reactions || m.reactions.has_value();
    link = link || (m.body && m.body->find("https://") != std::string::npos);
    const std::string extra = m.extra.value_or("");
    // extra is searched as text, so this depends on the normalizer writing the key and value
    // without a space between them.
    location = location || extra.find(R"("card":"location")") != std::string::npos;
    // Any extra that is not a location counts as a card, so the location and card checks need two
    // different messages.
    card = card || (!extra.empty() && extra.find(R"("card":"location")") == std::string::npos);
  }
  EXPECT_EQ(kinds, (std::set<MessageKind>{MessageKind::text, MessageKind::image, MessageKind::file, MessageKind::call}));
  EXPECT_TRUE(reply);
  EXPECT_TRUE(reactions);
  EXPECT_TRUE(link);
  EXPECT_TRUE(location);
  EXPECT_TRUE(card);
}

}  // namespace
}  // namespace qv::chat

// The assistant chat's messages through a first load, a send, chunks, the answer and a failure,
// and what the new-session dialog offers and returns, without windows or a server.
#include <gtest/gtest.h>

#include "app/ai/assist/chat/chat_messages.h"
#include "app/ai/assist/chat/chat_new_session_rules.h"

namespace qv::ai {
namespace {

// Feeds JSON payloads into the chat's message list and reads back its messages, session and
// streamed buffers. The calls have an order: a first load creates the list, beginSend appends the
// user's message and a streaming placeholder, takeChunk gathers text in a buffer, flushStreamed
// copies that buffer into the placeholder, and finish or fail settles the placeholder. The chunk
// helper builds the payload of one streamed event and leaves the status key out when none is
// given. The last test checks the plain functions behind the new-session dialog.
Json chunk(const Json& session, const std::string& accumulated, const Json& status = nullptr) {
  Json payload{{"session_id", session}, {"accumulated", accumulated}};
  if (!status.is_null()) payload["status"] = status;
  return payload;
}

TEST(AssistantChatMessages, TheFirstLoadIsTakenOnceWithoutChips) {
  AssistantChatMessages chat;
  // Three items go in and two come out, since "x" is not an object. The number 5 is kept as the
  // text "5".
  EXPECT_TRUE(chat.applyFirstLoad(Json::parse(R"({"session": {"title": "Đơn"},
    "messages": [{"role": "user", "content": "Chào"}, {"role": "bot", "content": 5}, "x"]})")));
  ASSERT_TRUE(chat.messages);
  ASSERT_EQ(chat.messages->size(), 2u);
  EXPECT_TRUE((*chat.messages)[0].fromUser());
  EXPECT_FALSE((*chat.messages)[1].fromUser());
  EXPECT_EQ((*chat.messages)[1].content, "5");
  EXPECT_EQ((*chat.session)["title"], "Đơn");
  EXPECT_FALSE(chat.applyFirstLoad(Json::parse(R"({"messages": []})"))) << "later values never replace the list";
  EXPECT_EQ(chat.messages->size(), 2u);

  AssistantChatMessages empty;
  // A null body still counts as the first load: the list exists and is empty, while the session
  // stays unset.
  EXPECT_TRUE(empty.applyFirstLoad(nullptr));
  EXPECT_TRUE(empty.messages && empty.messages->empty());
  EXPECT_FALSE(empty.session);
}

TEST(AssistantChatMessages, ASendStreamsIntoThePlaceholderAndTheAnswerReplacesIt) {
  AssistantChatMessages chat;
  chat.applyFirstLoad(Json::object());
  // Blank text starts no send, so the next call can still succeed. That one is stored trimmed, as
  // the front message shows.
  EXPECT_FALSE(chat.beginSend("   "));
  ASSERT_TRUE(chat.beginSend("  Hôm nay có bao nhiêu đơn?  "));
  EXPECT_FALSE(chat.beginSend("lần hai")) << "one send at a time";
  ASSERT_EQ(chat.messages->size(), 2u);
  EXPECT_EQ(chat.messages->front().content, "Hôm nay có bao nhiêu đơn?");
  EXPECT_TRUE(chat.messages->back().streaming);

  // Session ids are compared as text: the number 7 and the string "7" both match "7", while 8 is
  // refused.
  EXPECT_FALSE(chat.takeChunk("7", chunk(8, "khác"))) << "another session's chunk";
  EXPECT_TRUE(chat.takeChunk("7", chunk(7, "Hôm")));
  // The accumulated value is the whole text so far and replaces the buffer: "Hôm" and then "Hôm
  // nay" leaves "Hôm nay", not the two joined.
  EXPECT_TRUE(chat.takeChunk("7", chunk("7", "Hôm nay")));
  EXPECT_TRUE(chat.takeChunk("7", chunk(7, "", "Đang tra đơn…")));
  EXPECT_EQ(chat.streamedText, "Hôm nay") << "an empty accumulated keeps the text";
  EXPECT_EQ(chat.streamedStatus, "Đang tra đơn…");
  EXPECT_EQ(chat.messages->back().content, "") << "nothing shows before the flush";
  EXPECT_TRUE(chat.flushStreamed());
  EXPECT_EQ(chat.messages->back().content, "Hôm nay");
  EXPECT_FALSE(chat.flushStreamed()) << "nothing new";

  // The final content replaces the streamed "Hôm nay". Source 42 becomes text, the trace item 3 is
  // dropped because it is not an object, and a call without args or duration reads as "" and 0 ms.
  chat.finish(Json::parse(R"({"content": "12 đơn", "rag_sources": ["Chính sách", 42],
    "tool_trace": [{"name": "orders.search", "args": "{}", "duration_ms": 120, "ok": true},
                   {"name": "stock.check", "ok": false}, 3],
    "session": {"title": "Đơn hôm nay"}})"));
  chat.sending = false;
  const AssistantMessage& answer = chat.messages->back();
  EXPECT_FALSE(answer.streaming);
  EXPECT_EQ(answer.content, "12 đơn");
  EXPECT_EQ(answer.sources, (std::vector<std::string>{"Chính sách", "42"}));
  ASSERT_EQ(answer.toolTrace.size(), 2u);
  EXPECT_EQ(toolCallTooltip(answer.toolTrace[0]), "orders.search({}) · 120 ms");
  EXPECT_EQ(toolCallTooltip(answer.toolTrace[1]), "stock.check() · 0 ms");
  EXPECT_FALSE(answer.toolTrace[1].ok);
  EXPECT_EQ((*chat.session)["title"], "Đơn hôm nay");
  EXPECT_FALSE(chat.takeChunk("7", chunk(7, "muộn"))) << "a chunk after the answer";
}

TEST(AssistantChatMessages, AFailureShowsOnlyItsTextAndAnAnswerWithoutContentIsEmpty) {
  AssistantChatMessages chat;
  chat.applyFirstLoad(Json::object());
  chat.beginSend("a");
  chat.takeChunk("1", chunk(1, "một phần"));
  // Flushed first, so the failure meets a placeholder that already holds partial text.
  chat.flushStreamed();
  chat.fail("Máy chủ lỗi");
  EXPECT_EQ(chat.messages->back().error, "Máy chủ lỗi");
  EXPECT_FALSE(chat.messages->back().streaming);
  EXPECT_EQ(chat.messages->front().content, "a");

  AssistantChatMessages bare;
  bare.applyFirstLoad(Json::object());
  bare.beginSend("b");
  // An answer without content gives an empty message and no error, so it is not shown as a
  // failure.
  bare.finish(Json::object());
  EXPECT_EQ(bare.messages->back().content, "");
  EXPECT_FALSE(bare.messages->back().error);
}

TEST(NewAssistantSession, OnlyActiveAgentsAreOfferedAndOnlyNonEmptyEntriesReturned) {
  EXPECT_TRUE(offeredSessionAgents(Json::object()).empty());
  const Json bootstrap = Json::parse(R"({"agents": [
    {"id": 1, "name": "Lan", "role": "sales", "is_active": true, "kb_count": 2, "tools_count": 0},
    {"id": 2, "name": "Minh", "role": "support", "is_active": false},
    {"id": 3, "name": "Hoa", "role": "vip", "is_active": true, "kb_count": 0, "tools_count": 4}, 7]})");
  // Of the four items, Minh is inactive and 7 is not an object, so Lan and Hoa remain in their
  // listed order.
  const std::vector<Json> agents = offeredSessionAgents(bootstrap);
  ASSERT_EQ(agents.size(), 2u);
  // A tools_count of 0 reads as all tools, while a kb_count of 0 is printed as 0. The role "sales"
  // has a label; "vip" has none and is printed as it is.
  EXPECT_EQ(sessionAgentLine(agents[0]), "Sales — Tư vấn & chốt đơn · 2 kho tri thức · mọi công cụ");
  EXPECT_EQ(sessionAgentLine(agents[1]), "vip · 0 kho tri thức · 4 công cụ");
  EXPECT_TRUE(newSessionParams("", "", "   ").empty());
  // The title is trimmed and an empty provider adds no key at all, rather than a key with an empty
  // value.
  EXPECT_EQ(newSessionParams("3", "", " Kho "), (std::map<std::string, std::string>{{"agent_id", "3"}, {"title", "Kho"}}));
  EXPECT_EQ(newSessionParams("", "9", ""), (std::map<std::string, std::string>{{"provider_id", "9"}}));
}

}  // namespace
}  // namespace qv::ai

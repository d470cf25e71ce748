// Join requests: what each socket event does to the pending list, and decisions posted to the
// scripted server over a real account (held, taken, refused), with the events relayed by the
// account's worker.
#include <gtest/gtest.h>

#include "app/calls/room/calls_room_provider.h"
#include "app/session/session_account.h"
#include "app/session/session_holders.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::calls {
namespace {

// Builds the smallest complete payload. The update replaces whole top-level keys and does not
// merge inside them, so an extra "user" must bring its own id: with {"id": "u7", "name": "An"} the
// generated name is gone.
Json requestPayload(const std::string& callId, const std::string& userId, Json extra = Json::object()) {
  Json payload = {{"call_id", callId}, {"user", {{"id", userId}, {"name", "Người " + userId}}}};
  payload.update(extra);
  return payload;
}

// Keeps the controller's order, so comparing the result checks order, membership and duplicates at
// once.
std::vector<std::string> keys(const JoinRequestsController& controller) {
  std::vector<std::string> out;
  for (const JoinRequest& r : controller.requests()) out.push_back(r.key());
  return out;
}

TEST(JoinRequest, APayloadGivesItsFieldsAndDefaults) {
  // The numeric call id 7 is accepted and becomes text, giving the key "7/u2".
  const auto full = JoinRequest::fromPayload({{"call_id", 7},
                                              {"user", {{"id", "u2"}, {"name", "An"}, {"avatar", "https://x/a.png"}}},
                                              {"conversation_name", "Nhóm bán hàng"},
                                              {"is_member", true},
                                              {"call_type", "audio"}});
  ASSERT_TRUE(full);
  EXPECT_EQ(full->key(), "7/u2");
  EXPECT_EQ(full->name, "An");
  EXPECT_EQ(full->avatarUrl, "https://x/a.png");
  EXPECT_EQ(full->conversationName, "Nhóm bán hàng");
  EXPECT_TRUE(full->isMember);
  EXPECT_FALSE(full->isVideo);

  // Holds the defaults and the strict cases together: a numeric user id is accepted, a relative
  // avatar path is dropped, the text "true" does not count as a boolean, and a missing call_type
  // means video.
  const auto bare = JoinRequest::fromPayload({{"call_id", "c1"}, {"user", {{"id", 9}, {"avatar", "/a.png"}}},
                                              {"is_member", "true"}});
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->name, "Thành viên");
  EXPECT_FALSE(bare->avatarUrl.has_value());
  EXPECT_EQ(bare->conversationName, "");
  EXPECT_FALSE(bare->isMember);
  EXPECT_TRUE(bare->isVideo);

  // In turn: no call id, no user, an empty user id, and a payload that is not an object. Each
  // gives no request at all, not a partly filled one.
  for (const Json& broken : {Json{{"user", {{"id", "u1"}}}}, Json{{"call_id", "c1"}},
                             Json{{"call_id", "c1"}, {"user", {{"id", ""}}}}, Json("text")}) {
    EXPECT_FALSE(JoinRequest::fromPayload(broken)) << broken.dump();
  }
}

TEST(JoinRequestsController, EachSocketEventChangesThePendingListAsItsRuleSays) {
  // Socket events change only the list, so the controller needs neither of its collaborators here.
  JoinRequestsController controller(nullptr, nullptr);
  const auto on = [&](const char* name, const Json& payload) { controller.onSocketEvent(name, payload); };
  on("call:join_request", requestPayload("c1", "u1"));
  on("call:join_request", requestPayload("c1", "u2"));
  on("call:join_request", requestPayload("c2", "u1"));
  // The key joins call and user, so one user may wait on two calls, as u1 does on c1 and c2.
  EXPECT_EQ(keys(controller), (std::vector<std::string>{"c1/u1", "c1/u2", "c2/u1"}));
  // Asking again moves the request to the end, once.
  on("call:join_request", requestPayload("c1", "u1", {{"call_type", "audio"}}));
  // The newer payload also replaces the old one: the entry that moved to the end is now an audio
  // request.
  EXPECT_EQ(keys(controller), (std::vector<std::string>{"c1/u2", "c2/u1", "c1/u1"}));
  EXPECT_FALSE(controller.requests().back().isVideo);
  // Without a user, a user id or a call id nothing changes.
  on("call:join_request", {{"call_id", "c1"}});
  on("call:join_request", requestPayload("", "u5"));
  on("call:join_decided", {{"call_id", "c1"}});
  EXPECT_EQ(keys(controller), (std::vector<std::string>{"c1/u2", "c2/u1", "c1/u1"}));
  on("call:join_decided", {{"call_id", "c2"}, {"user_id", "u1"}});
  // Only the decided pair leaves. The same user's request on c1 stays, because the call id is
  // compared as well.
  EXPECT_EQ(keys(controller), (std::vector<std::string>{"c1/u2", "c1/u1"}));
  on("call:join_request", requestPayload("c3", "u4"));
  // An ended call takes every request of its own, here both u2 and u1, and leaves c3 alone.
  on("call:ended", {{"call_id", "c1"}});
  EXPECT_EQ(keys(controller), (std::vector<std::string>{"c3/u4"}));
  // The returned list is what remains after the removal, which is empty once the last request
  // goes.
  EXPECT_EQ(controller.remove("c3/u4"), std::vector<JoinRequest>{});
}

TEST(JoinDecision, BothIdsAreOneSegmentEachAndTheExceptionWordGoes) {
  JoinRequest request;
  request.callId = "c1";
  request.userId = "u7";
  EXPECT_EQ(joinDecisionPath(request), "calls/c1/join-requests/u7/decide");
  request.callId = "../x";
  request.userId = "..";
  // Escaping turns the slash into %2F but leaves dots as they are, so ".." still stands as a path
  // segment of its own. Escaping alone is therefore not enough, and decide() refuses this pair of
  // ids.
  EXPECT_EQ(joinDecisionPath(request), "calls/..%2Fx/join-requests/../decide");
  // Such a decision is refused before anything is sent (there is no client to send with here).
  JoinRequestsController controller(nullptr, nullptr);
  // The outer optional tells whether the callback ran; the inner one is empty on success and holds
  // the text to show on failure.
  std::optional<std::optional<std::string>> answer;
  controller.decide(request, true, [&](std::optional<std::string> text) { answer = text; });
  // Checked without iterating the context, so a refusal of this kind must call back before
  // decide() returns.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "Mã cuộc gọi không hợp lệ");
  EXPECT_EQ(withoutExceptionWord("ApiException: không có quyền"), "không có quyền");
  // The word is removed with or without a colon after it, but only at the start of the text, as
  // the next case shows.
  EXPECT_EQ(withoutExceptionWord("SocketException mất mạng"), "mất mạng");
  EXPECT_EQ(withoutExceptionWord("Lỗi ApiException: x"), "Lỗi ApiException: x");
}

// Uses the controller of a real session, so events and decisions pass through the account's socket
// and client instead of being handed in directly.
class JoinRequestsServerTest : public ::testing::Test {
 protected:
  // A failed assertion in SetUp keeps the test body from running, so the tests can rely on an open
  // session.
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }
  JoinRequestsController& controller() { return *fixture_.scope->read(joinRequestsProvider); }

  shell::test::ShellFixture fixture_;
};

TEST_F(JoinRequestsServerTest, ADecisionIsDecidingUntilTheServerAnswersAndOnlyASuccessDropsTheRequest) {
  JoinRequestsController& requests = controller();
  // An event emitted before the account's socket is connected would have no one to reach, and the
  // waits below would run out.
  ASSERT_TRUE(qv::test::pollUntil([&] { return fixture_.server.connectedSockets() > 0; }, nullptr, 30));
  fixture_.server.emit("call:join_request", Json::array({requestPayload("c1", "u7", {{"user", {{"id", "u7"}, {"name", "An"}}}})}));
  fixture_.server.emit("call:join_request", Json::array({requestPayload("c1", "u8")}));
  ASSERT_TRUE(qv::test::pumpUntil([&] { return requests.requests().size() == 2; }, nullptr, 30));
  // Counts only decision posts, so whatever else the session sends does not disturb the numbers.
  const auto decisions = [&] {
    std::vector<Json> posted;
    for (const Json& r : fixture_.server.requests()) {
      if (r.value("path", "").find("/join-requests/") != std::string::npos) posted.push_back(r);
    }
    return posted;
  };

  // The hold keeps the answer for u7 back until the test releases it by that name, which makes the
  // deciding state last long enough to examine. The decision for u8 is refused at once.
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/call/calls/c1/join-requests/u7/decide"}, {"hold", "u7"}},
                                      Json{{"path", "/api/v1/call/calls/c1/join-requests/u8/decide"},
                                           {"status", 403},
                                           {"body", {{"status", "error"}, {"message", "Không có quyền duyệt"}}}}}));
  std::optional<std::optional<std::string>> answer;
  requests.decide(requests.requests().front(), true, [&](std::optional<std::string> text) { answer = text; });
  // Waits for the post to reach the server, so that the checks below see a decision that is sent
  // but not answered.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return decisions().size() == 1; }, nullptr, 30));
  // Unanswered: the request stays, deciding, and a second press sends nothing.
  EXPECT_EQ(keys(requests), (std::vector<std::string>{"c1/u7", "c1/u8"}));
  EXPECT_TRUE(requests.isDeciding("c1/u7"));
  EXPECT_FALSE(requests.isDeciding("c1/u8"));
  // This second press asks for the opposite. The checks after the release, one post with approve
  // true, show that it was neither sent nor kept for later.
  requests.decide(requests.requests().front(), false);
  fixture_.server.control("POST", "/__control/release", {{"hold", "u7"}});
  ASSERT_TRUE(qv::test::pumpUntil([&] { return answer.has_value(); }, nullptr, 30));
  // The callback ran with no text, which is how success is reported.
  EXPECT_EQ(*answer, std::nullopt);
  EXPECT_EQ(keys(requests), (std::vector<std::string>{"c1/u8"}));
  EXPECT_FALSE(requests.isDeciding("c1/u7"));
  const std::vector<Json> posted = decisions();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["path"], "/api/v1/call/calls/c1/join-requests/u7/decide");
  EXPECT_EQ(posted[0]["body"]["action"], "decide");
  EXPECT_EQ(posted[0]["body"]["approve"], true);

  // A refused decision keeps the request, no longer deciding, so it can be decided again.
  answer.reset();
  requests.decide(requests.requests().front(), false, [&](std::optional<std::string> text) { answer = text; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return answer.has_value(); }, nullptr, 30));
  ASSERT_TRUE(answer->has_value());
  EXPECT_FALSE(answer->value().empty());
  // Stripping the word again changes nothing, so the text already reaches the callback without it.
  EXPECT_EQ(withoutExceptionWord(answer->value()), answer->value());
  EXPECT_EQ(keys(requests), (std::vector<std::string>{"c1/u8"}));
  EXPECT_FALSE(requests.isDeciding("c1/u8"));

  // The call's end takes a request that is being decided, and the late answer brings nothing back.
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/call/calls/c1/join-requests/u8/decide"}, {"hold", "u8"}}}));
  answer.reset();
  requests.decide(requests.requests().front(), true, [&](std::optional<std::string> text) { answer = text; });
  // True without iterating the context: the mark is set inside decide(), before any answer can
  // arrive.
  ASSERT_TRUE(requests.isDeciding("c1/u8"));
  // A request for another call is added first, so the list after the end of c1 shows that only c1
  // was cleared.
  fixture_.server.emit("call:join_request", Json::array({requestPayload("c2", "u1")}));
  fixture_.server.emit("call:ended", Json::array({Json{{"call_id", "c1"}}}));
  ASSERT_TRUE(qv::test::pumpUntil([&] { return keys(requests) == std::vector<std::string>{"c2/u1"}; }, nullptr, 30));
  EXPECT_FALSE(requests.isDeciding("c1/u8"));
  // The third post follows the approved u7 and the refused u8. It must have arrived before the
  // release, or there would be no held answer to let go.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return decisions().size() == 3; }, nullptr, 30));
  fixture_.server.control("POST", "/__control/release", {{"hold", "u8"}});
  ASSERT_TRUE(qv::test::pumpUntil([&] { return answer.has_value(); }, nullptr, 30));
  // The callback still runs for a request that is gone, but the late success must not touch the
  // list.
  EXPECT_EQ(keys(requests), (std::vector<std::string>{"c2/u1"}));
  fixture_.server.emit("call:ended", Json::array({Json{{"call_id", "c2"}}}));
  ASSERT_TRUE(qv::test::pumpUntil([&] { return requests.requests().empty(); }, nullptr, 30));
}

}  // namespace
}  // namespace qv::calls

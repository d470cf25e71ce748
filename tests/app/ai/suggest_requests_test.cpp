// The suggestion of a conversation against the scripted server over a real account: what
// "suggest_reply" is sent with, what an answer, an empty answer and a failure leave, that only the
// newest request publishes, and the automatic trigger on a manual clock.
#include <gtest/gtest.h>

#include "app/ai/assist/suggest/suggest_auto_trigger.h"
#include "app/ai/assist/suggest/suggest_notifier.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::ai {
namespace {

using shell::test::ShellFixture;

// A successful answer with one option that carries the given text. The context mixes a string, a
// null and a number on purpose: one test below expects it to be read as "Nguyễn Thị Hoa" and "3".
Json suggestBody(const std::string& text) {
  return {{"status", "success"},
          {"data",
           {{"options", {{{"label", "A"}, {"text", text}, {"sources", {1}}}}},
            {"knowledge", {{{"no", 1}, {"title", "Bảng giá"}}}},
            {"provider", {{"name", "Claude"}, {"model", "sonnet"}}},
            {"context", {"Nguyễn Thị Hoa", nullptr, 3}}}}};
}

class SuggestRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }

  std::shared_ptr<ReplySuggestionNotifier> notifier(const std::string& id = "c1") {
    return fixture_.scope->read(replySuggestionProvider(id));
  }
  // Counts the calls of all conversations, "c-other" included. The login token is removed so that
  // a body can be compared as a whole with what a test wrote.
  std::vector<Json> suggestCalls() {
    std::vector<Json> out;
    for (const Json& request : fixture_.server.requests()) {
      const Json body = request.value("body", Json::object());
      // value() throws on JSON that is not an object, so other bodies are passed over first.
      if (!body.is_object() || body.value("action", "") != "suggest_reply") continue;
      out.push_back(body);
      out.back().erase("tokenLoginApp");
    }
    return out;
  }
  // Runs the main loop until loading ends or the guard time is up. It holds at once if nothing was
  // requested, so call it after fetch().
  bool settled(const std::shared_ptr<ReplySuggestionNotifier>& n) {
    return qv::test::pumpUntil([&] { return !n->value().loading; }, nullptr, server::test::kWaitGuardSeconds);
  }
  void script(const Json& rules) { fixture_.server.script(rules); }
  // A call of another conversation, answered from the fixture after what was released before it.
  void waitBehindHeldAnswers() {
    auto other = notifier("c-other");
    other->fetch();
    ASSERT_TRUE(settled(other));
  }

  // Installed before the account opens, so the account's timers run on it too.
  server::test::SharedManualClock clock_{1'790'000'000'000};
  // Members are destroyed in reverse order, so the account closes while the manual clock is still
  // in place. Keep clock_, scoped_ and fixture_ in this order.
  ScopedClock scoped_{clock_};
  ShellFixture fixture_;
};

TEST_F(SuggestRequestsTest, TheCallCarriesOnlyWhatWasAskedFor) {
  struct Case {
    SuggestionRequest request;
    Json want;
  };
  // Fields that say nothing are left out: a false force, a missing message id and an extra of
  // blanks. A real extra is trimmed, so "  báo giá 250k " is sent as "báo giá 250k".
  const std::vector<Case> cases{
      {{}, {{"action", "suggest_reply"}, {"conversation_id", "c1"}}},
      {{.force = true, .extra = "  báo giá 250k ", .messageId = std::string("m9")},
       {{"action", "suggest_reply"}, {"conversation_id", "c1"}, {"message_id", "m9"}, {"force", true},
        {"extra", "báo giá 250k"}}},
      {{.force = false, .extra = "   "}, {{"action", "suggest_reply"}, {"conversation_id", "c1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.dump());
    // The notifier is the same in each round; clearing the recorded requests is what makes one
    // call the expected count.
    fixture_.server.reset();
    auto n = notifier();
    n->fetch(c.request);
    ASSERT_TRUE(settled(n));
    const std::vector<Json> calls = suggestCalls();
    ASSERT_EQ(calls.size(), 1u);
    // "_slow" only sets the time-out: it is never sent.
    EXPECT_EQ(calls[0], c.want);
  }
}

TEST_F(SuggestRequestsTest, TheFixtureGivesThreeOptionsAndDropsTheCitationOfSnippetSeven) {
  auto n = notifier();
  n->fetch({.messageId = std::string("m1")});
  // Read before the main loop runs again, so loading and the asked id have to be set by fetch()
  // itself.
  EXPECT_TRUE(n->value().loading);
  EXPECT_EQ(n->value().forMessageId, std::optional<std::string>("m1"));
  ASSERT_TRUE(settled(n));
  const ReplySuggestionState& s = n->value();
  ASSERT_EQ(s.options.size(), 3u);
  EXPECT_EQ(s.options[0].sources, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.options[1].sources, (std::vector<int>{1}));
  EXPECT_TRUE(s.options[2].sources.empty());
  EXPECT_EQ(s.facts.size(), 2u);
  EXPECT_EQ(s.knowledge.size(), 2u);
  EXPECT_EQ(s.providerLabel, "Claude · sonnet");
  // The id named in the answer replaces the asked "m1".
  EXPECT_EQ(s.forMessageId, std::optional<std::string>("403"));
  EXPECT_FALSE(s.context.empty());
  EXPECT_FALSE(s.error);
}

TEST_F(SuggestRequestsTest, AnAnswerWithoutOptionsIsAnErrorThatKeepsTheRest) {
  // An option with an empty text does not count, so this list of one is treated like an empty one.
  script(Json::array({{{"path", "/api/v1/app/api-ai"},
                       {"action", "suggest_reply"},
                       {"status", 200}, {"body",
                        {{"status", "success"},
                         {"data", {{"options", {{{"text", ""}}}}, {"summary", "Khách hỏi giá"}, {"knowledge", Json::array()}}}}}}}));
  auto n = notifier();
  n->fetch({.messageId = std::string("m1")});
  ASSERT_TRUE(settled(n));
  EXPECT_EQ(n->value().error, std::optional<std::string>("AI không trả về phương án nào"));
  EXPECT_TRUE(n->value().options.empty());
  EXPECT_EQ(n->value().summary, "Khách hỏi giá");
  // An empty knowledge list still means that the search took place.
  EXPECT_TRUE(n->value().knowledgeSearched);
  // Without "for_message_id" the asked id stands.
  EXPECT_EQ(n->value().forMessageId, std::optional<std::string>("m1"));
}

TEST_F(SuggestRequestsTest, AFailureShowsItsTextAndKeepsTheEarlierOptions) {
  // Both answers have status 200; the failure is told by "status": "error" in the body. The first
  // rule serves one call, so the second fetch meets the error.
  script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"times", 1}, {"status", 200},
                       {"body", suggestBody("Dạ em chào chị")}},
                      {{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"status", 200},
                       {"body", {{"status", "error"}, {"message", "Máy chủ AI đang bận"}}}}}));
  auto n = notifier();
  n->fetch();
  ASSERT_TRUE(settled(n));
  ASSERT_EQ(n->value().options.size(), 1u);
  EXPECT_EQ(n->value().context, (std::vector<std::string>{"Nguyễn Thị Hoa", "3"}));
  n->fetch({.force = true});
  EXPECT_FALSE(n->value().error) << "a new request clears the last error";
  ASSERT_TRUE(settled(n));
  ASSERT_TRUE(n->value().error);
  EXPECT_NE(n->value().error->find("Máy chủ AI đang bận"), std::string::npos) << *n->value().error;
  EXPECT_EQ(n->value().options.size(), 1u);
}

TEST_F(SuggestRequestsTest, OnlyTheNewestRequestPublishesAndClearDropsWhatIsOnItsWay) {
  script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"times", 1}, {"hold", "first"}, {"status", 200},
                       {"body", suggestBody("Câu trả lời cũ")}},
                      {{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"times", 1}, {"status", 200},
                       {"body", suggestBody("Câu trả lời mới")}}}));
  auto n = notifier();
  n->fetch();
  // The first request has to reach the server before the second is made, so that it is the one to
  // take the held rule.
  ASSERT_TRUE(qv::test::pollUntil([&] { return suggestCalls().size() == 1; }, nullptr, server::test::kWaitGuardSeconds));
  n->fetch({.force = true});
  ASSERT_TRUE(settled(n));
  ASSERT_EQ(n->value().options.size(), 1u);
  EXPECT_EQ(n->value().options[0].text, "Câu trả lời mới");
  fixture_.server.control("POST", "/__control/release", {{"hold", "first"}});
  // The held answer comes and goes without a trace: another call's answer comes after it.
  waitBehindHeldAnswers();
  EXPECT_EQ(n->value().options[0].text, "Câu trả lời mới");

  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-ai"}, {"action", "suggest_reply"}, {"times", 1},
                                       {"hold", "late"}, {"status", 200}, {"body", suggestBody("Sau khi đóng")}}}),
                         true);
  // The fetch raises the counter by one and the clear by one more, so it ends above before + 1. An
  // answer that belongs to an older count is not published.
  const int before = n->requestCounter();
  n->fetch();
  // The fourth call: the held one, the one that replaced it, the one for "c-other", and now the
  // late one. Clearing earlier could come before the request is under way.
  ASSERT_TRUE(qv::test::pollUntil([&] { return suggestCalls().size() == 4; }, nullptr, server::test::kWaitGuardSeconds));
  n->clear();
  EXPECT_GT(n->requestCounter(), before + 1);
  EXPECT_EQ(n->value(), ReplySuggestionState{});
  fixture_.server.control("POST", "/__control/release", {{"hold", "late"}});
  waitBehindHeldAnswers();
  EXPECT_EQ(n->value(), ReplySuggestionState{});
}

// The trigger over holders of the test's own, on a manual clock.
using Messages = std::optional<std::vector<store::MessageRow>>;
// The holders are constants; the values the tests set are kept in the fixture's scope. Here
// nullopt stands for messages not loaded yet.
const StateHolder<Messages> testMessages{"testMessages", std::nullopt};
const StateHolder<bool> testSwitch{"testSwitch", true};
const StateHolder<chat::MemberList> testMembers{"testMembers", {}};
const StateHolder<std::string> testSelf{"testSelf", "1"};

// Without a server id the row is a message the server has not confirmed. The client id is derived
// from localId, so rows in one list need different ones.
store::MessageRow message(const std::string& sender, std::optional<std::string> serverId, std::int64_t localId) {
  store::MessageRow row{};
  row.localId = localId;
  row.clientId = "k" + std::to_string(localId);
  row.senderId = sender;
  row.serverId = std::move(serverId);
  row.kind = store::MessageKind::text;
  return row;
}

class SuggestTriggerTest : public SuggestRequestsTest {
 protected:
  // The base opens the account and with it the scope used here. User "7" becomes a member before
  // the trigger starts, so that messages from "7" count as a colleague's and not as the
  // customer's.
  void SetUp() override {
    SuggestRequestsTest::SetUp();
    Scope& s = *fixture_.scope;
    store::UserRow staff{};
    staff.id = "7";
    s.set(testMembers, chat::MemberList{{staff, 0}});
    trigger_ = std::make_unique<ReplySuggestionAutoTrigger>(
        s, "c1", ReplySuggestionAutoTrigger::Sources{testMessages, testSwitch, testMembers, testSelf});
    trigger_->start();
  }
  // The trigger works on the fixture's scope, so it is dropped before the fixture goes.
  void TearDown() override { trigger_.reset(); }
  void show(std::vector<store::MessageRow> newestFirst) { fixture_.scope->set(testMessages, Messages(std::move(newestFirst))); }
  // Moves the clock on; a fired trigger has asked by the time this returns. The requests made so
  // far (each fetch and clear raises the counter by one).
  int after(std::int64_t ms) {
    clock_.advance(ms);
    qv::test::drainContext();
    return notifier()->requestCounter();
  }

  std::unique_ptr<ReplySuggestionAutoTrigger> trigger_;
};

TEST_F(SuggestTriggerTest, ABurstOfCustomerMessagesAsksOnceForTheNewest) {
  show({message("c", "m1", 1)});
  EXPECT_EQ(after(800), 0);
  show({message("c", "m2", 2), message("c", "m1", 1)});
  // The second message comes at 800 ms, so the question is due at 800 + 1200 = 2000. Now it is
  // 1900, well past the 1200 at which the first message alone would have been due.
  EXPECT_EQ(after(1100), 0) << "the second message starts the wait again";
  ASSERT_EQ(after(100), 1);
  EXPECT_EQ(trigger_->lastAsked(), std::optional<std::string>("m2"));
  ASSERT_TRUE(qv::test::pollUntil([&] { return suggestCalls().size() == 1; }, nullptr, server::test::kWaitGuardSeconds));
  EXPECT_EQ(suggestCalls()[0].value("message_id", ""), "m2");
  EXPECT_FALSE(suggestCalls()[0].contains("force"));
}

TEST_F(SuggestTriggerTest, NothingIsAskedForMessagesThatAreNotTheCustomers) {
  // The customer's "m2" is in the list, but a newer message from the user stands in front of it,
  // so it is not asked about. The next list does the same with a colleague's message.
  show({message("1", "m3", 3), message("c", "m2", 2)});
  show({message("7", "m4", 4), message("c", "m2", 2)});
  show({message("c", std::nullopt, 5)});
  EXPECT_FALSE(trigger_->waiting());
  EXPECT_EQ(after(2000), 0);
  // Once the server gave it an id, it is asked about.
  show({message("c", "m5", 5)});
  EXPECT_EQ(after(1200), 1);
}

TEST_F(SuggestTriggerTest, TheSwitchDecidesAndTurningItOnAsksForTheNewestMessage) {
  fixture_.scope->set(testSwitch, false);
  show({message("c", "m1", 1)});
  EXPECT_EQ(after(2000), 0);
  fixture_.scope->set(testSwitch, true);
  // "m1" came while the switch was off. Turning it on looks at the list already shown, so no new
  // message is needed.
  EXPECT_EQ(after(1200), 1);
  // Already asked about: switching off and on again asks nothing more.
  fixture_.scope->set(testSwitch, false);
  fixture_.scope->set(testSwitch, true);
  EXPECT_EQ(after(2000), 1);
}

TEST_F(SuggestTriggerTest, AClosedSuggestionIsNotAskedForAgainForTheSameMessage) {
  show({message("c", "m1", 1)});
  ASSERT_EQ(after(1200), 1);
  ASSERT_TRUE(settled(notifier()));
  // Clearing also forgets which message the suggestion was for, so what prevents another request
  // here is the trigger's own memory of the last id it asked about.
  notifier()->clear();
  // A new list (a reaction, a page loaded) for the same customer message.
  show({message("c", "m1", 1), message("1", "m0", 0)});
  EXPECT_FALSE(trigger_->waiting());
  EXPECT_EQ(after(2000), 2) << "only the clear";
}

TEST_F(SuggestTriggerTest, ANewTriggerSkipsAMessageWhoseSuggestionIsShown) {
  // The id is "403" because the fixture's answer names that message, so the shown suggestion
  // belongs to the message in the list.
  show({message("c", "403", 1)});
  ASSERT_EQ(after(1200), 1);
  ASSERT_TRUE(settled(notifier()));
  ASSERT_EQ(notifier()->value().forMessageId, std::optional<std::string>("403"));
  // A fresh trigger remembers no asked message. It therefore starts to wait, and finds when the
  // time is up that the notifier already shows options for "403".
  trigger_ = std::make_unique<ReplySuggestionAutoTrigger>(
      *fixture_.scope, "c1", ReplySuggestionAutoTrigger::Sources{testMessages, testSwitch, testMembers, testSelf});
  trigger_->start();
  show({message("c", "403", 1), message("1", "m0", 0)});
  EXPECT_TRUE(trigger_->waiting());
  EXPECT_EQ(after(2000), 1) << "the options for it are still shown";
}

}  // namespace
}  // namespace qv::ai

// The care tickets list and a ticket's actions against the scripted server (answers from
// tests/server/fixtures/api-care) over a real account.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/channels/care/care_ticket_detail.h"
#include "app/channels/care/care_ticket_list.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/care/care_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::care {
namespace {

using shell::test::kWaitGuardSeconds;
using shell::test::ShellFixture;
using test::careBodies;
using test::careFailure;
using test::careRule;
using test::someTickets;

// Drives the ticket list, a single ticket and the staff search over a real session, and checks
// both the state they expose and the request bodies the server recorded. A test scripts its
// answers, acts, pumps until the loading or busy flag clears, and only then reads results. Rules
// with a hold keep an answer back until a POST to /__control/release, which fixes the order in
// which competing answers arrive. Bodies are compared as whole objects where an extra parameter
// would matter. The ticket tests derive from this fixture and add recorders for the callbacks.
class CareStateTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the unchecked dereference in scope()
  // is not reached without a session.
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }
  Scope& scope() { return *fixture_.scope; }
  bool waitFor(const std::function<bool()>& condition) {
    return qv::test::pumpUntil(condition, nullptr, kWaitGuardSeconds);
  }
  std::vector<Json> bodies(const std::string& action) { return careBodies(fixture_.server, action); }
  // ASSERT_TRUE returns from this helper alone: a wait that runs out marks the test failed, but
  // the caller goes on to its next line.
  void settle(CareTicketList& list) { ASSERT_TRUE(waitFor([&] { return !list.loading(); })); }
  void script(Json rules) { fixture_.server.script(std::move(rules)); }

  ShellFixture fixture_;
};

TEST_F(CareStateTest, TheFiltersGiveThePageParameters) {
  CareTicketList list(scope(), {});
  struct Step {
    const char* what;
    std::function<void()> act;
    Json expected;
  };
  // The steps share one list, so each body carries the filters left by the steps before it: the
  // complaint flag set in the sixth is still there when the seventh picks "closed". An empty
  // status leaves the key out, choosing "unassigned" replaces "mine", and choosing it again clears
  // the scope.
  const std::vector<Step> steps{
      {"a fresh visit", [&] { list.reload(); }, {{"page", 1}, {"per_page", 30}, {"status", "waiting"}}},
      {"Tất cả", [&] { list.setStatus(""); }, {{"page", 1}, {"per_page", 30}}},
      {"Của tôi", [&] { list.toggleScope("mine"); }, {{"page", 1}, {"per_page", 30}, {"mine", "1"}}},
      {"then Chưa giao", [&] { list.toggleScope("unassigned"); }, {{"page", 1}, {"per_page", 30}, {"unassigned", "1"}}},
      {"Chưa giao again", [&] { list.toggleScope("unassigned"); }, {{"page", 1}, {"per_page", 30}}},
      {"Khiếu nại", [&] { list.toggleComplaints(); }, {{"page", 1}, {"per_page", 30}, {"complaint", "1"}}},
      {"Đã đóng", [&] { list.setStatus("closed"); }, {{"page", 1}, {"per_page", 30}, {"status", "closed"}, {"complaint", "1"}}},
  };
  for (const Step& step : steps) {
    // Counting before the act and expecting exactly one more request catches both a filter that
    // does not reload and one that loads twice.
    const std::size_t before = bodies("tickets").size();
    step.act();
    settle(list);
    ASSERT_EQ(bodies("tickets").size(), before + 1) << step.what;
    EXPECT_EQ(bodies("tickets").back(), step.expected) << step.what;
  }
  // Nothing is scripted in this test, so the two rows come from the server's fixture answer.
  EXPECT_EQ(list.tickets().size(), 2u);
  EXPECT_EQ(list.filters().scope, "all");
}

TEST_F(CareStateTest, TypingPausesBeforeOneSearchAndBlanksSendNoQuery) {
  CareTicketList list(scope(), {});
  // The first load finishes on the real clock; the manual clock goes in afterwards, so from there
  // the typing pause moves only through advance().
  list.reload();
  settle(list);
  ManualClock manual;
  ScopedClock installed(manual);
  list.setSearch("h");
  manual.advance(100);
  list.setSearch("ho");
  manual.advance(100);
  list.setSearch("hoa");
  // The keys came at 0, 100 and 200 ms, so this reaches 549. A pause counted from the first key
  // would have ended at 350; each key has to restart it, and the request leaves at 550.
  manual.advance(349);
  EXPECT_EQ(bodies("tickets").size(), 1u) << "nothing before the pause ends";
  manual.advance(1);
  settle(list);
  ASSERT_EQ(bodies("tickets").size(), 2u);
  EXPECT_EQ(bodies("tickets").back().value("q", ""), "hoa");
  // Blanks still count as a change and reload after the pause, but the trimmed text is empty, so
  // the body has no q at all.
  list.setSearch("   ");
  manual.advance(350);
  settle(list);
  ASSERT_EQ(bodies("tickets").size(), 3u);
  EXPECT_FALSE(bodies("tickets").back().contains("q"));
}

TEST_F(CareStateTest, AnAnswerWithoutTotalOrHasMoreEndsPaging) {
  // Thirty rows fill a whole page (per_page is 30), so a list that guessed from the row count
  // would expect another page. Without has_more it must stop, and the total falls back to the 30
  // rows received.
  script(Json::array({careRule("tickets", {{"tickets", someTickets(1, 30)}})}));
  CareTicketList list(scope(), {});
  list.reload();
  settle(list);
  EXPECT_EQ(list.tickets().size(), 30u);
  EXPECT_EQ(list.total(), 30);
  EXPECT_FALSE(list.hasMore());
  EXPECT_EQ(list.footer(), CareListFooter::end);
  EXPECT_EQ(list.footerText(), "Đã hiện 30 / 30 ticket");
  // Standing exactly at the end would start the next page if hasMore() were true.
  list.scrolledTo(1000, 1000);
  EXPECT_FALSE(list.loading()) << "no page after the end";
}

TEST_F(CareStateTest, PagesLoadNearTheEndAndAFailedSecondPageKeepsTheRows) {
  // The page number picks the rule: page 1 gives 30 of 45 rows, page 2 fails. The match is written
  // as text although the body carries the page as a number.
  script(Json::array(
      {careRule("tickets", {{"tickets", someTickets(1, 30)}, {"total", 45}, {"has_more", true}}, {{"match", {{"page", "1"}}}}),
       careFailure("tickets", "Máy chủ bận", {{"match", {{"page", "2"}}}})}));
  CareTicketList list(scope(), {});
  list.reload();
  settle(list);
  ASSERT_TRUE(list.hasMore());
  // The distance left is end minus position: 1000 - 600 = 400 px loads nothing, while 1000 - 701 =
  // 299 px falls under the 300 px limit and does.
  list.scrolledTo(600, 1000);
  EXPECT_FALSE(list.loading()) << "300 px or more from the end: no page yet";
  list.scrolledTo(701, 1000);
  // Loading and its footer are read before settle(), so they must be set within scrolledTo()
  // itself.
  EXPECT_TRUE(list.loading());
  EXPECT_EQ(list.footer(), CareListFooter::loading);
  settle(list);
  ASSERT_EQ(bodies("tickets").size(), 2u);
  EXPECT_EQ(bodies("tickets").back().value("page", 0), 2);
  EXPECT_EQ(list.tickets().size(), 30u) << "the rows stay";
  // The failure ends paging, so further scrolling does not repeat the failing request; the rows
  // and the total of the first page stay, hence 30 / 45.
  EXPECT_FALSE(list.hasMore());
  ASSERT_TRUE(list.error());
  EXPECT_FALSE(list.error()->empty());
  EXPECT_EQ(list.footerText(), "Đã hiện 30 / 45 ticket");
}

TEST_F(CareStateTest, APageAnswerAfterAFilterChangeIsIgnored) {
  // A fresh list asks for "waiting", so the first rule catches the opening load and holds its
  // three rows back.
  script(Json::array({careRule("tickets", {{"tickets", someTickets(1, 3)}}, {{"match", {{"status", "waiting"}}}, {"hold", "old"}}),
                      careRule("tickets", {{"tickets", someTickets(100, 1)}}, {{"match", {{"status", "open"}}}})}));
  CareTicketList list(scope(), {});
  list.reload();
  // The first request must have reached the server before the filter changes, or there would be no
  // old answer in flight to ignore.
  ASSERT_TRUE(waitFor([&] { return bodies("tickets").size() == 1; }));
  list.setStatus("open");
  // This returns while the old answer is still held, so loading() has to follow the newest request
  // only.
  settle(list);
  fixture_.server.control("POST", "/__control/release", {{"hold", "old"}});
  // Lets the released answer arrive before the check. Had it been applied, the list would show
  // tickets 1 to 3 instead of 100.
  shell::test::finishLoads(fixture_);
  ASSERT_EQ(list.tickets().size(), 1u);
  EXPECT_EQ(careTicketId(list.tickets()[0]), "100");
}

TEST_F(CareStateTest, AnAnswerForAListThatIsGoneIsDropped) {
  script(Json::array({careRule("tickets", {{"tickets", someTickets(1, 3)}}, {{"hold", "late"}})}));
  int changes = 0;
  auto list = std::make_unique<CareTicketList>(scope(), [&] { ++changes; });
  list->reload();
  ASSERT_TRUE(waitFor([&] { return bodies("tickets").size() == 1; }));
  list.reset();
  // Read after the list is destroyed, so notifications from the reload itself are not counted; the
  // late answer must add none.
  const int before = changes;
  fixture_.server.control("POST", "/__control/release", {{"hold", "late"}});
  shell::test::finishLoads(fixture_);
  EXPECT_EQ(changes, before);
}

class CareDetailTest : public CareStateTest {
 protected:
  // Opens ticket 501 and waits for its first answer, so afterwards the server has exactly one
  // "ticket" body; later counts of 1 or 2 tell whether an action reloaded it.
  void openDetail() {
    detail_ = std::make_unique<CareTicketDetail>(
        scope(), "501", [] {}, [&] { ++done_; },
        [&](const std::string& text, bool error) { notices_.push_back({text, error}); });
    detail_->load();
    ASSERT_TRUE(waitFor([&] { return detail_->data().has_value(); }));
  }
  void waitIdle() { ASSERT_TRUE(waitFor([&] { return !detail_->busy(); })); }

  std::unique_ptr<CareTicketDetail> detail_;
  // Counts the callback that runs after a successful action; a failed one leaves it at 0.
  int done_ = 0;
  // Each notice is kept as its text and whether it is an error, in the order they were shown.
  std::vector<std::pair<std::string, bool>> notices_;
};

TEST_F(CareDetailTest, TheAnswerReadsAsTheDetailShowsIt) {
  openDetail();
  EXPECT_TRUE(detail_->canEdit());
  EXPECT_FALSE(detail_->isMine()) << "an empty assignee is nobody's";
  std::vector<std::string> others;
  for (const Json& status : detail_->otherStatuses()) others.push_back(status.value("value", ""));
  EXPECT_EQ(others, (std::vector<std::string>{"in_progress", "resolved"}));
  EXPECT_EQ(detail_->thread().size(), 3u);

  // The copy starts from the loaded answer, so each scripted variant differs in one field only.
  Json mine = *detail_->data();
  mine["ticket"]["assignee"] = {{"id", "1"}, {"name", "Tôi"}};
  script(Json::array({careRule("ticket", mine)}));
  detail_->load();
  ASSERT_TRUE(waitFor([&] { return detail_->isMine(); })) << "assignee \"1\" is me 1";
  Json locked = mine;
  // A missing can_edit must read as no permission, not as the default of an editable ticket.
  locked.erase("can_edit");
  script(Json::array({careRule("ticket", locked)}));
  detail_->load();
  ASSERT_TRUE(waitFor([&] { return !detail_->canEdit(); }));
}

TEST_F(CareDetailTest, AReplyIsSentTrimmedClearedAndFollowedByTheReloads) {
  openDetail();
  int cleared = 0;
  // Blank text is refused before anything is sent: the call returns false, one error notice
  // appears and the clearing callback does not run.
  EXPECT_FALSE(detail_->reply("   ", [&] { ++cleared; }));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_.back(), (std::pair<std::string, bool>{"Chưa nhập nội dung trả lời", true}));
  EXPECT_TRUE(bodies("ticket_reply").empty());

  EXPECT_TRUE(detail_->reply("  Đã gửi bù hàng \n", [&] { ++cleared; }));
  EXPECT_TRUE(detail_->busy());
  detail_->reply("again", [&] { ++cleared; });  // a second tap while sending does nothing
  waitIdle();
  ASSERT_EQ(bodies("ticket_reply").size(), 1u);
  EXPECT_EQ(bodies("ticket_reply")[0],
            (Json{{"ticket_id", "501"}, {"content", "Đã gửi bù hàng"}, {"response_type", "answer"}}));
  EXPECT_EQ(notices_.back(), (std::pair<std::string, bool>{"Đã gửi trả lời", false}));
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(bodies("ticket").size(), 2u) << "the ticket loads again";
  EXPECT_EQ(done_, 1) << "then the list and the counts";
}

TEST_F(CareDetailTest, AFailedActionKeepsTheTextAndReloadsNothing) {
  openDetail();
  // The action fails on the server, so the callback that clears the field must not run and the
  // typed text survives for another try.
  script(Json::array({careFailure("ticket_reply", "Không gửi được")}));
  int cleared = 0;
  detail_->setResponseType("request_info");
  detail_->reply("Xin chờ", [&] { ++cleared; });
  waitIdle();
  EXPECT_EQ(bodies("ticket_reply")[0].value("response_type", ""), "request_info");
  ASSERT_FALSE(notices_.empty());
  EXPECT_TRUE(notices_.back().second);
  EXPECT_FALSE(notices_.back().first.empty());
  EXPECT_EQ(cleared, 0);
  EXPECT_EQ(bodies("ticket").size(), 1u);
  EXPECT_EQ(done_, 0);
}

TEST_F(CareDetailTest, AssignmentClaimAndStatusSendTheirParametersAndNotices) {
  openDetail();
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* action;
    Json params;
    std::string notice;
  };
  // claim() sends me=1 instead of a user id. A numeric id 7 goes out as the text "7", and an empty
  // id is a real request that removes the assignee, unlike the nullopt further down.
  const std::vector<Case> cases{
      {"claim", [&] { detail_->claim(); }, "ticket_assign", {{"me", "1"}}, "Bạn đã nhận xử lý ticket này"},
      {"a colleague", [&] { detail_->assign(Json{{"id", 7}, {"name", "Trần Minh"}}); }, "ticket_assign",
       {{"user_id", "7"}}, "Đã giao cho Trần Minh"},
      {"no one", [&] { detail_->assign(Json{{"id", ""}}); }, "ticket_assign", {{"user_id", ""}}, "Đã bỏ phân công"},
      {"a status", [&] { detail_->setStatus(Json{{"value", "resolved"}}); }, "ticket_status", {{"status", "resolved"}},
       "Đã lưu"},
  };
  for (const Case& c : cases) {
    c.act();
    waitIdle();
    Json expected = c.params;
    expected["ticket_id"] = "501";
    EXPECT_EQ(bodies(c.action).back(), expected) << c.what;
    EXPECT_EQ(notices_.back(), (std::pair<std::string, bool>{c.notice, false})) << c.what;
  }
  const std::size_t sent = bodies("ticket_assign").size();
  detail_->assign(std::nullopt);  // the picker closed without a choice
  shell::test::finishLoads(fixture_);
  EXPECT_EQ(bodies("ticket_assign").size(), sent);

  // careRule puts this message inside data and leaves the envelope's message empty, so the notice
  // is taken from the data.
  script(Json::array({careRule("ticket_status", {{"message", "Đã chuyển trạng thái"}})}));
  detail_->setStatus(Json{{"value", "in_progress"}});
  waitIdle();
  EXPECT_EQ(notices_.back().first, "Đã chuyển trạng thái") << "the server's message without a text of our own";
}

TEST_F(CareStateTest, OnlyTheLatestStaffSearchFillsThePicker) {
  // Only the query "tr" is held; the blank search that follows is answered at once from the
  // fixture.
  script(Json::array({careRule("staff", {{"users", Json::array({{{"id", 1}, {"name", "Cũ"}}})}},
                               {{"match", {{"q", "tr"}}}, {"hold", "slow"}})}));
  int changes = 0;
  CareStaffSearch search(scope(), [&] { ++changes; });
  search.search(" tr ");
  ASSERT_TRUE(waitFor([&] { return careBodies(fixture_.server, "staff").size() == 1; }));
  search.search("   ");
  ASSERT_TRUE(waitFor([&] { return search.people().has_value(); }));
  EXPECT_EQ(careBodies(fixture_.server, "staff")[0], (Json{{"q", "tr"}}));
  EXPECT_EQ(careBodies(fixture_.server, "staff")[1], Json::object()) << "no q for blanks";
  fixture_.server.control("POST", "/__control/release", {{"hold", "slow"}});
  shell::test::finishLoads(fixture_);
  // The fixture answer has two people and the held one a single person, so the size shows which
  // answer filled the picker.
  ASSERT_EQ(search.people()->size(), 2u) << "the earlier search's late answer is dropped";
  EXPECT_EQ(search.people()->at(0).value("name", ""), "Trần Minh");
}

}  // namespace
}  // namespace qv::care

// The QR panel inside the login screen against the scripted server: the ticket and its
// countdown, polling every 2 s on the manual clock, expiry told by the server or reached on the
// clock, a fresh code, approval handing the session over, the whole card in a short window, and
// screenshots in both themes.
#include "app/signin/signin_qr_panel.h"

#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/ui_kit/ui_kit_controls.h"
#include "tests/app/signin/signin_test_support.h"

namespace qv::signin {
namespace {

using auth::QrPhase;

// Clicks the login screen into QR mode and judges the panel by its accessors, by the texts on
// screen and by the requests the scripted server has logged. Opening the panel asks for a ticket
// at once, so a test that needs a special ticket scripts it before openQr(), and a special poll
// answer before the tick that fetches it. Time for the panel passes only through clock_, while the
// answers travel in real time. That is why a test first advances the clock and then waits for the
// request, the phase or the ticket.
constexpr const char* kCreatePath = "/api/v1/app/auth/qr/create";
constexpr const char* kPollPath = "/api/v1/app/auth/qr/poll";

// The helpers check with EXPECT rather than ASSERT where they return a value, because ASSERT
// returns from a void function only.
class QrPanelTest : public SigninTest {
 protected:
  // Reuses the screen a test has already made, so state such as an error on it is still there when
  // the mode changes; otherwise it makes one. The returned reference belongs to the screen and
  // ends when the screen leaves QR mode.
  QrLoginPanel& openQr() {
    LoginScreen& screen = screen_ ? *screen_ : makeScreen();
    Gtk::Widget* segment = test::findByName(screen_, "Mã QR");
    EXPECT_TRUE(segment);
    if (segment) {
      EXPECT_TRUE(test::click(*segment));
    }
    EXPECT_TRUE(screen.qrMode());
    EXPECT_TRUE(screen.qrPanel());
    // An error ends the wait as well as a ticket does, so a test of a refused ticket can use the
    // same helper.
    EXPECT_TRUE(waitFor([&] { return screen.qrPanel()->ticket().has_value() || screen.qrPanel()->error(); }));
    return *screen.qrPanel();
  }

  // Filters the server's whole log anew on each call. The counts therefore add up over a test, and
  // the order is kept: [0] is the first request to the path, back() the latest.
  Json requestsTo(const std::string& path) {
    Json found = Json::array();
    for (const Json& r : server_.requests()) {
      if (r.value("path", "") == path) found.push_back(r);
    }
    return found;
  }

  // One poll tick: the 2 s timer fires and its answer arrives.
  void tickPoll(QrLoginPanel& panel, std::size_t pollsBefore) {
    clock_->advance(2000);
    // Compares with the count from before the tick, since the log is never emptied here. The wait
    // ends when the request is logged, which can be before the panel has handled the answer, so
    // tests that need the outcome wait for the phase too.
    EXPECT_TRUE(waitFor([&] { return requestsTo(kPollPath).size() > pollsBefore; }));
    test::waitForIdle();
    (void)panel;
  }
};

// The ticket carries no expires_in, so the panel has to supply a lifetime itself. The manual clock
// stands still while the ticket travels, which lets the test compare exact texts: 119 s reads
// 1:59, and one second later 1:58.
TEST_F(QrPanelTest, ATicketWithoutLifetimeCountsDownFrom119) {
  server_.script(Json::array({{{"path", kCreatePath}, {"status", 200}, {"body", {{"qr_token", "q1"}, {"poll_token", "p1"}}}}}));
  QrLoginPanel& panel = openQr();
  ASSERT_TRUE(panel.ticket());
  EXPECT_EQ(panel.ticket()->qrText, server_.baseUrl() + "app-qr-login?t=q1");
  ASSERT_TRUE(panel.codeView());
  EXPECT_TRUE(panel.codeView()->code()) << "the ticket is drawn as a code";
  ASSERT_TRUE(panel.countdown());
  EXPECT_EQ(panel.countdown()->get_text(), "Mã hết hạn sau 1:59");
  clock_->advance(1000);
  EXPECT_EQ(panel.countdown()->get_text(), "Mã hết hạn sau 1:58");
  EXPECT_TRUE(panel.polling());
}

// Nothing is scripted, so the ticket and the pending answers are the server's own, with its
// fixture poll token.
TEST_F(QrPanelTest, PollsEveryTwoSecondsWithThePollToken) {
  QrLoginPanel& panel = openQr();
  EXPECT_TRUE(requestsTo(kPollPath).empty()) << "the first poll comes 2 s after the code shows";
  clock_->advance(1999);
  test::waitForIdle();
  EXPECT_TRUE(requestsTo(kPollPath).empty());
  // The clock stands at 1999 ms. This tick moves it to 3999 and passes the poll due at 2000; the
  // next moves it to 5999 and passes the one due at 4000. That makes two polls, not three.
  tickPoll(panel, 0);
  tickPoll(panel, 1);
  Json polls = requestsTo(kPollPath);
  ASSERT_EQ(polls.size(), 2u);
  EXPECT_EQ(polls[0]["body"], Json({{"poll_token", "poll-fixture-token"}}));
  EXPECT_EQ(panel.phase(), QrPhase::waiting);
}

TEST_F(QrPanelTest, ASlowPollIsNeverOverlappedByTheNext) {
  QrLoginPanel& panel = openQr();
  // The 600 ms pass in real time, not on clock_, so the manual clock can run through further ticks
  // while this answer is still out.
  server_.script(Json::array({{{"path", kPollPath}, {"status", 200}, {"delayMs", 600}, {"body", {{"state", "pending"}}}}}));
  clock_->advance(2000);
  ASSERT_TRUE(waitFor([&] { return requestsTo(kPollPath).size() == 1; }));
  clock_->advance(2000);  // a tick while the first poll is still out
  clock_->advance(2000);
  test::waitForIdle();
  // The delayed answer comes; the skipped ticks are not queued.
  EXPECT_TRUE(panel.pollInFlight());
  ASSERT_TRUE(waitFor([&] { return !panel.pollInFlight(); }));
  test::waitForIdle();
  // Two ticks passed during the slow poll. Had they been queued, the count would rise to 3 once
  // the answer came.
  EXPECT_EQ(requestsTo(kPollPath).size(), 1u);
  EXPECT_TRUE(panel.polling());
  // An empty script takes the slow answer away, so the next poll is answered at once.
  server_.script(Json::array());
  tickPoll(panel, 1);
  EXPECT_EQ(requestsTo(kPollPath).size(), 2u);
}

TEST_F(QrPanelTest, AnswersThatEndTheCodeShowItExpiredUntilANewOne) {
  struct Case {
    const char* name;
    int status;
    Json body;
  };
  // The 410 row says approved in its body, so the status has to win over the body. The last row is
  // approved but brings no tokens, so there is nothing to sign in with.
  const std::vector<Case> cases = {
      {"HTTP 410", 410, {{"state", "approved"}}},
      {"used", 200, {{"code", "qr_used"}}},
      {"approved without tokens", 200, {{"state", "approved"}}},
  };
  QrLoginPanel* panel = &openQr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.script(Json::array({{{"path", kPollPath}, {"status", c.status}, {"body", c.body}}}));
    // Each round adds two polls, the one that ends the code and one with the new ticket, so this
    // is 0, 2 and 4 over the three rounds.
    const std::size_t before = requestsTo(kPollPath).size();
    tickPoll(*panel, before);
    ASSERT_TRUE(waitFor([&] { return panel->phase() == QrPhase::expired; }));
    EXPECT_FALSE(panel->polling());
    EXPECT_TRUE(shows("Mã QR đã hết hạn"));
    EXPECT_FALSE(panel->countdown()) << "the countdown shows only while waiting";
    // Two poll periods, enough for a timer left running to show itself.
    clock_->advance(4000);
    test::waitForIdle();
    EXPECT_EQ(requestsTo(kPollPath).size(), before + 1) << "no poll after expiry";

    // "Lấy mã mới" asks for a new ticket and polls again.
    server_.script(Json::array({{{"path", kCreatePath}, {"status", 200}, {"body", {{"qr_token", "q2"}, {"poll_token", "p-new"}}}}}));
    // Taken before the click, so exactly one new ticket request can be proved whatever earlier
    // rounds added.
    const std::size_t creates = requestsTo(kCreatePath).size();
    ASSERT_TRUE(test::click(*test::findByText(screen_, "Lấy mã mới")));
    ASSERT_TRUE(waitFor([&] { return panel->ticket().has_value() && panel->phase() == QrPhase::waiting; }));
    EXPECT_EQ(requestsTo(kCreatePath).size(), creates + 1);
    EXPECT_TRUE(panel->polling());
    server_.script(Json::array());
    tickPoll(*panel, before + 1);
    // The latest poll must carry the new ticket's token; one left over from the ended code would
    // ask about the wrong ticket.
    EXPECT_EQ(requestsTo(kPollPath).back()["body"], Json({{"poll_token", "p-new"}}));
  }
}

TEST_F(QrPanelTest, TheLocalClockEndsATicketWithoutAsking) {
  server_.script(Json::array({{{"path", kCreatePath}, {"status", 200}, {"body", {{"qr_token", "q"}, {"poll_token", "p"}, {"expires_in", 3}}}}}));
  QrLoginPanel& panel = openQr();
  tickPoll(panel, 0);  // 2 s: still valid
  clock_->advance(2000);  // 4 s: past the end
  test::waitForIdle();
  EXPECT_EQ(panel.phase(), QrPhase::expired);
  // The ticket ends at 3 s and the second poll would be due at 4 s. The server was never told to
  // report an end, so the expiry can come only from the clock, and it must come before that poll
  // is sent.
  EXPECT_EQ(requestsTo(kPollPath).size(), 1u);
  EXPECT_TRUE(shows("Mã QR đã hết hạn"));
}

TEST_F(QrPanelTest, ScannedShowsThePersonAndApprovedSignsIn) {
  QrLoginPanel& panel = openQr();
  // The first answer serves one poll because of its times value; after that the second entry
  // answers the same path.
  server_.script(Json::array({{{"path", kPollPath}, {"times", 1}, {"status", 200}, {"body", {{"state", "scanned"}, {"user", {{"name", "Lan Nguyễn"}}}}}},
                              {{"path", kPollPath},
                               {"status", 200},
                               {"body",
                                {{"state", "approved"},
                                 {"profile", {{"id", 42}, {"name", "Lan Nguyễn"}, {"phone", "0901234567"}}},
                                 {"auth", {{"access_token", "a-qr"}, {"refresh_token", "r-qr"}, {"expires_in", 600}}}}}}}));
  tickPoll(panel, 0);
  ASSERT_TRUE(waitFor([&] { return panel.phase() == QrPhase::scanned; }));
  EXPECT_TRUE(shows("Lan Nguyễn"));
  EXPECT_TRUE(shows("Xác nhận trên điện thoại…"));
  settle();
  screenshot("qr-scanned");
  // A scan only names the person. The session is handed over after the approval, not before.
  EXPECT_TRUE(signedIn_.empty());

  tickPoll(panel, 1);
  ASSERT_TRUE(waitFor([&] { return !signedIn_.empty(); }));
  EXPECT_TRUE(panel.done());
  EXPECT_FALSE(panel.polling());
  ASSERT_EQ(signedIn_.size(), 1u);
  EXPECT_EQ(signedIn_[0].baseUrl, server_.baseUrl());
  EXPECT_EQ(signedIn_[0].userId, "42");
  EXPECT_EQ(signedIn_[0].email, "0901234567") << "the phone stands in for a missing e-mail";
  EXPECT_EQ(signedIn_[0].accessToken, "a-qr");
  // Three poll periods without a further request.
  clock_->advance(6000);
  test::waitForIdle();
  EXPECT_EQ(requestsTo(kPollPath).size(), 2u) << "no poll after approval";
}

TEST_F(QrPanelTest, ARefusedTicketOffersToTryAgain) {
  server_.script(Json::array({{{"path", kCreatePath}, {"status", 404}, {"body", Json::object()}}}));
  QrLoginPanel& panel = openQr();
  const std::string text = "Máy chủ chưa hỗ trợ đăng nhập bằng QR. Hãy dùng mật khẩu.";
  EXPECT_EQ(panel.error(), text);
  EXPECT_TRUE(shows(text));
  // Without this the 404 would answer the retry too.
  server_.script(Json::array());
  ASSERT_TRUE(test::click(*test::findByText(screen_, "Thử lại")));
  ASSERT_TRUE(waitFor([&] { return panel.ticket().has_value(); }));
  EXPECT_FALSE(panel.error());
}

TEST_F(QrPanelTest, SwitchingModesClearsTheErrorAndStopsPolling) {
  LoginScreen& screen = makeScreen();
  // Submitting the empty form sets an error without a request, which gives the mode change
  // something to clear.
  screen.submit();
  ASSERT_TRUE(screen.error());
  openQr();
  EXPECT_FALSE(screen.error());
  screen.setQrMode(false);
  EXPECT_FALSE(screen.qrPanel()) << "leaving QR mode removes the panel and its timers";
  // Three periods, in which a timer that outlived the panel would have polled.
  clock_->advance(6000);
  test::waitForIdle();
  EXPECT_TRUE(requestsTo(kPollPath).empty());
}

TEST_F(QrPanelTest, AShortWindowShowsTheWholeCardWithAReadableCode) {
  struct Case {
    int height;
    bool normalSize;
  } cases[] = {{700, false}, {780, false}, {1000, true}};
  QrLoginPanel& panel = openQr();
  // The card and its scroller are found by walking up from the panel, so the test does not depend
  // on how many boxes lie between them.
  Gtk::Widget* card = &panel;
  while (card && !dynamic_cast<ui::GlassPanel*>(card)) card = card->get_parent();
  ASSERT_TRUE(card);
  Gtk::Widget* scroller = card;
  while (scroller && !dynamic_cast<Gtk::ScrolledWindow*>(scroller)) scroller = scroller->get_parent();
  ASSERT_TRUE(scroller);
  auto* scroll = static_cast<Gtk::ScrolledWindow*>(scroller);
  // One panel goes through all the heights, from short to tall, so the code must also grow back to
  // its normal size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    window().resize(1000, c.height);
    ASSERT_TRUE(waitFor([&] { return window().get_allocated_height() == c.height; }));
    settle();
    int x = 0, y = 0;
    ASSERT_TRUE(card->translate_coordinates(*scroll, 0, 0, x, y));
    EXPECT_GE(y, 0) << "the card's top is in view";
    EXPECT_LE(y + card->get_allocated_height(), scroll->get_allocated_height()) << "the card's bottom is in view";
    auto adjustment = scroll->get_vadjustment();
    // The content is no taller than the visible page, so the scroller has no range to move
    // through.
    EXPECT_LE(adjustment->get_upper(), adjustment->get_page_size()) << "nothing to scroll";
    int windowX = 0, windowY = 0;
    ASSERT_TRUE(card->translate_coordinates(window(), 0, 0, windowX, windowY));
    EXPECT_GE(windowY, 0);
    EXPECT_LE(windowY + card->get_allocated_height(), c.height);
    EXPECT_NEAR(windowX + card->get_allocated_width() / 2, window().get_allocated_width() / 2, 1) << "centred";
    ASSERT_TRUE(panel.codeView());
    const int code = panel.codeView()->get_allocated_height();
    EXPECT_GE(code, 160) << "phones still read it";
    EXPECT_EQ(panel.codeView()->get_allocated_width(), code);
    // The three finder patterns reach the view's corners: the code is drawn at the whole size.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{code - 2, 1}, std::pair{1, code - 2}}) {
      // One pixel inside each corner: with a code of 188 the far points are at 186, the last pixel
      // being 187. The fourth corner is left out because a QR code has no finder pattern there.
      const std::array<int, 3> rgb = test::pixelAt(*panel.codeView(), x, y);
      EXPECT_LT(std::max({rgb[0], rgb[1], rgb[2]}), 90) << "dark module at " << x << "," << y;
    }
    // 188 is the normal box of 220 less an inset of 16 on both sides.
    if (c.normalSize) EXPECT_EQ(code, 188) << "a tall window keeps the normal size";
    else EXPECT_LT(code, 188) << "a short window shrinks the code";
    int codeX = 0, codeY = 0;
    ASSERT_TRUE(panel.codeView()->translate_coordinates(*card, 0, 0, codeX, codeY));
    EXPECT_NEAR(codeX + code / 2, card->get_allocated_width() / 2, 1) << "the code is centred in the card";
    test::saveScreenshot(window(), test::screenshotPath("qr-window-" + std::to_string(c.height)));
  }
}

TEST_F(QrPanelTest, ScreenshotsInLightAndDarkThemes) {
  struct Case {
    int hour;
    const char* name;
  } cases[] = {{15, "qr-light"}, {1, "qr-dark"}};
  for (const Case& c : cases) {
    startAt(c.hour, 10);
    // Drops the state and its folder, so the second screen starts from nothing the first one
    // saved.
    state_.reset();
    folder_ = qv::test::TempFolder("signin");
    makeScreen();
    QrLoginPanel& panel = openQr();
    ASSERT_TRUE(panel.codeView());
    // The icon arrives after the code does, and a screenshot taken earlier would lack it.
    EXPECT_TRUE(waitFor([&] { return panel.codeView() && panel.codeView()->hasIcon(); })) << "the brand icon loads";
    settle();
    EXPECT_TRUE(test::saveScreenshot(window(), test::screenshotPath(c.name)));
  }
}

}  // namespace
}  // namespace qv::signin

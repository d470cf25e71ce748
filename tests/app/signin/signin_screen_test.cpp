// The login screen in a real window against the scripted server: the form's checks, a
// successful sign-in, the refusal texts, the server picker and its dialog, the saved accounts,
// the greeting that follows the clock, and screenshots in both themes.
#include <gdk/gdkkeysyms.h>
#include <gtkmm/drawingarea.h>

#include "app/core/core_server_address.h"

#include "tests/app/signin/signin_test_support.h"

namespace qv::signin {
namespace {

using core::StoredSession;

// Works the login screen through its fields, buttons and menus and compares three things: what the
// screen reports, what state_ has stored and what reached the scripted server. A finished sign-in
// lands in signedIn_, so an empty list proves that nobody was signed in. The screen reads its
// start values when it is made, so the clock, the saved accounts, the theme and the backdrop have
// to be set before makeScreen(). Values the screen holds itself are checked directly, while drawn
// texts, focus and server answers are waited for.
const std::string kBothNeeded = "Vui lòng nhập tài khoản và mật khẩu.";

// Builds a saved session. With ready it gets a token and can sign in as it is; without one the
// person has to enter the password again.
StoredSession account(const std::string& base, const std::string& id, const std::string& name, const std::string& email,
                      bool ready) {
  StoredSession s;
  s.baseUrl = base;
  s.userId = id;
  s.name = name;
  s.email = email;
  if (ready) s.legacyToken = "legacy-" + id;
  return s;
}

using LoginScreenTest = SigninTest;

// A login of spaces alone counts as empty. All four rows use one screen, and the error must be set
// again, or still stand, after each click.
TEST_F(LoginScreenTest, EmptyFieldsAskForBothAndSendNothing) {
  LoginScreen& screen = makeScreen();
  struct Case {
    const char* login;
    const char* password;
  } cases[] = {{"", ""}, {"lan@example.vn", ""}, {"", "secret"}, {"    ", "secret"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.login + "' / '" + c.password + "'");
    screen.loginEntry().set_text(c.login);
    screen.passwordEntry().set_text(c.password);
    ASSERT_TRUE(test::click(screen.submitButton()));
    EXPECT_EQ(screen.error(), kBothNeeded);
    // The error is set by the click itself, but the notice may need some turns of the main loop to
    // appear.
    EXPECT_TRUE(waitFor([&] { return shows(kBothNeeded); }));
    EXPECT_FALSE(screen.busy());
  }
  // Checked after the loop, so it covers all four attempts at once.
  EXPECT_TRUE(loginRequests().empty()) << server_.requests().dump();
  EXPECT_TRUE(signedIn_.empty());
}

TEST_F(LoginScreenTest, ASuccessfulLoginSignsInAndRemembersServerAndLogin) {
  LoginScreen& screen = makeScreen();
  // The spaces around the login are there on purpose: neither the request nor the remembered login
  // below may contain them.
  ASSERT_TRUE(test::typeText(screen.loginEntry(), "  lan@example.vn "));
  ASSERT_TRUE(test::pressKey(screen.loginEntry(), GDK_KEY_Return));
  EXPECT_TRUE(screen.passwordEntry().has_focus()) << "Enter in the login field moves on to the password";
  ASSERT_TRUE(test::typeText(screen.passwordEntry(), "secret"));
  ASSERT_TRUE(test::pressKey(screen.passwordEntry(), GDK_KEY_Return));

  ASSERT_TRUE(waitFor([&] { return !signedIn_.empty(); }));
  ASSERT_EQ(signedIn_.size(), 1u);
  EXPECT_EQ(signedIn_[0].baseUrl, server_.baseUrl());
  EXPECT_EQ(signedIn_[0].userId, "42");
  EXPECT_EQ(signedIn_[0].accessToken, "fixture-access-token");
  EXPECT_TRUE(signedIn_[0].isUsable());
  EXPECT_FALSE(screen.busy());
  EXPECT_FALSE(screen.error());

  Json sent = loginRequests();
  // Enter was pressed in both fields, but only the one in the password field sends a request.
  ASSERT_EQ(sent.size(), 1u);
  // The body is form-encoded, so the @ travels as %40.
  EXPECT_NE(sent[0]["text"].get<std::string>().find("email=lan%40example.vn&password=secret"), std::string::npos)
      << sent[0]["text"];
  // The server used becomes the current one and the first in the list, and the login is stored
  // under that server.
  EXPECT_EQ(state_->currentServer(), server_.baseUrl());
  EXPECT_EQ(state_->servers().front(), server_.baseUrl());
  EXPECT_EQ(state_->lastLoginFor(server_.baseUrl()), "lan@example.vn");
}

TEST_F(LoginScreenTest, TheNextScreenStartsWithTheLastLoginAndFocusInThePassword) {
  // The state is loaded by hand so that it can be filled before the screen reads it.
  state_ = loadState();
  bool saved = false;
  state_->setCurrentServer(server_.baseUrl());
  state_->rememberLastLogin(server_.baseUrl(), "lan@example.vn", [&](const std::string&) { saved = true; });
  // The save reports back through its callback, which writes to the local variable saved. The test
  // must not go on, or end, before that has happened.
  ASSERT_TRUE(waitFor([&] { return saved; }));
  LoginScreen& screen = makeScreen();
  EXPECT_EQ(screen.loginEntry().get_text(), "lan@example.vn");
  // With the login filled in, the password is the next thing to type, so the focus starts there.
  EXPECT_TRUE(waitFor([&] { return screen.passwordEntry().has_focus(); }));
  EXPECT_FALSE(screen.accountsChip()) << "no saved account, no chip";
}

TEST_F(LoginScreenTest, RefusalsAndFailuresReachTheRedNotice) {
  LoginScreen& screen = makeScreen();
  struct Case {
    const char* name;
    int status;
    Json body;
    std::string shown;
  };
  // The second row is refused with status 200: a good HTTP status is not enough, the body has to
  // agree. The first row shows that the server's own message comes before the built-in texts.
  const std::vector<Case> cases = {
      {"server message", 401, {{"message", "Sai mật khẩu rồi"}}, "Sai mật khẩu rồi"},
      {"refused without message", 200, {{"data", {{"status", "error"}}}},
       "Đăng nhập không thành công, vui lòng kiểm tra tài khoản và mật khẩu."},
      {"no login API", 404, Json::object(), "Không tìm thấy API đăng nhập — địa chỉ máy chủ có đúng không?"},
      {"server error", 503, Json::object(), "Máy chủ đang lỗi (503), vui lòng thử lại sau."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.script(Json::array({{{"path", "/api/v1/app/api"}, {"status", c.status}, {"body", c.body}}}));
    screen.loginEntry().set_text("lan@example.vn");
    screen.passwordEntry().set_text("wrong");
    screen.submit();
    // submit() sets the busy state before it returns, so this needs no wait.
    EXPECT_TRUE(screen.busy());
    EXPECT_FALSE(screen.submitButton().get_sensitive()) << "no second sign-in while one runs";
    ASSERT_TRUE(waitFor([&] { return !screen.busy(); }));
    EXPECT_EQ(screen.error(), c.shown);
    // error() is the value the screen holds; this checks that the same text is also on screen.
    EXPECT_TRUE(waitFor([&] { return shows(c.shown); }));
  }
  EXPECT_TRUE(signedIn_.empty());
  EXPECT_FALSE(state_->lastLoginFor(server_.baseUrl())) << "a failed login stores nothing";
}

// Tries to start a second login in two ways while the first is out. The button is not the only way
// in, so locking it alone would not be enough.
TEST_F(LoginScreenTest, EnterWhileBusyStartsNoSecondLogin) {
  LoginScreen& screen = makeScreen();
  // The delay keeps the first login open long enough for the attempts below.
  server_.script(Json::array({{{"path", "/api/v1/app/api"}, {"delayMs", 600}, {"status", 401}, {"body", {{"message", "Không"}}}}}));
  screen.loginEntry().set_text("lan@example.vn");
  screen.passwordEntry().set_text("secret");
  screen.submit();
  ASSERT_TRUE(screen.busy());
  EXPECT_FALSE(screen.loginEntry().get_sensitive());
  EXPECT_FALSE(screen.passwordEntry().get_sensitive());
  screen.submit();
  // A locked entry gets no key events, so the signal that Enter would cause is sent directly.
  g_signal_emit_by_name(screen.passwordEntry().gobj(), "activate");
  ASSERT_TRUE(waitFor([&] { return !screen.busy(); }));
  EXPECT_EQ(loginRequests().size(), 1u);
  // The fields open again after a refusal, so the person can correct the entry.
  EXPECT_TRUE(screen.passwordEntry().get_sensitive());
}

TEST_F(LoginScreenTest, AnUnreachableServerGivesTheConnectionText) {
  LoginScreen& screen = makeScreen();
  // A port nothing listens on: the connection is refused at once.
  const int port = qv::test::closedLoopbackPort();

  // The server comes first, because choosing one clears the password field.
  screen.selectServer("http://127.0.0.1:" + std::to_string(port) + "/");
  screen.loginEntry().set_text("lan@example.vn");
  screen.passwordEntry().set_text("secret");
  screen.submit();
  ASSERT_TRUE(waitFor([&] { return !screen.busy(); }));
  EXPECT_EQ(screen.error(), "Không kết nối được máy chủ. Kiểm tra lại địa chỉ hoặc mạng.");
}

TEST_F(LoginScreenTest, ASignInTheRootCannotFinishIsShown) {
  LoginScreen& screen = makeScreen();
  // The server accepts this login; the failure comes afterwards, from the side that takes the
  // session over. The screen puts its own words before the reason and must leave the busy state,
  // so the person can try again.
  signInFailure_ = "ổ đĩa đầy";
  screen.loginEntry().set_text("lan@example.vn");
  screen.passwordEntry().set_text("secret");
  screen.submit();
  ASSERT_TRUE(waitFor([&] { return !screen.busy(); }));
  EXPECT_EQ(screen.error(), "Không đăng nhập được: ổ đĩa đầy");
}

// Follows one dialog from opening to Enter. It starts with the screen's own server, split into
// scheme and host, and what it ends with must reach the screen, the state and the texts shown.
TEST_F(LoginScreenTest, TheServerDialogNormalisesWhatIsTypedOrPasted) {
  LoginScreen& screen = makeScreen();
  // Something to clear: the check near the end proves that the new server emptied this field.
  screen.passwordEntry().set_text("typed");
  screen.addServer();
  ServerAddressDialog* dialog = screen.serverDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitFor([&] { return dialog->get_mapped(); }));
  EXPECT_EQ(dialog->scheme(), "http") << "the scripted server runs on http";
  EXPECT_EQ(dialog->field().get_text(), "127.0.0.1:" + std::to_string(server_.port()));
  EXPECT_EQ(dialog->statusText(), "Không mã hoá — chỉ nên dùng trong mạng nội bộ");

  // Invalid texts keep the dialog open with the example domain.
  for (const char* bad : {"", "   ", "chat congty.vn"}) {
    dialog->field().set_text(bad);
    dialog->submit();
    EXPECT_EQ(dialog->error(), std::string("Tên miền chưa hợp lệ, ví dụ: ") + kExampleDomain) << "'" << bad << "'";
    // The line that otherwise describes the scheme shows the error while there is one.
    EXPECT_EQ(dialog->statusText(), *dialog->error());
  }
  dialog->field().set_text("x");
  EXPECT_FALSE(dialog->error()) << "typing clears the error";

  // Set to https first, so that the pasted http address has something to switch back.
  dialog->picker().choose("https");
  EXPECT_EQ(dialog->statusText(), "Kết nối được mã hoá");
  // A pasted URL with the scheme in capitals switches the picker and leaves the host part.
  dialog->field().set_text("  HTTP://Chat.Example.COM:0/  ");
  EXPECT_EQ(dialog->scheme(), "http");
  EXPECT_EQ(dialog->field().get_text(), "Chat.Example.COM:0/");
  ASSERT_TRUE(test::waitForFrame(*dialog));
  test::waitForIdle();
  EXPECT_TRUE(test::saveScreenshot(*dialog, test::screenshotPath("server-dialog")));
  ASSERT_TRUE(test::pressKey(dialog->field(), GDK_KEY_Return));
  // Lets the closing finish. The dialog pointer from above must not be used after this.
  test::waitForIdle();

  EXPECT_FALSE(screen.serverDialog());
  EXPECT_EQ(screen.server(), "http://Chat.Example.COM/");
  EXPECT_EQ(state_->currentServer(), "http://Chat.Example.COM/");
  EXPECT_EQ(screen.passwordEntry().get_text(), "") << "a server choice clears the password";
  EXPECT_TRUE(shows("Chat.Example.COM"));
}

// The text typed here is a valid address, so only the cancelling keeps it from being taken.
TEST_F(LoginScreenTest, CancellingTheDialogChangesNothing) {
  LoginScreen& screen = makeScreen();
  const std::string before = screen.server();
  screen.addServer();
  ASSERT_TRUE(screen.serverDialog());
  screen.serverDialog()->field().set_text("other.congty.vn");
  screen.serverDialog()->cancel();
  test::waitForIdle();
  EXPECT_FALSE(screen.serverDialog());
  EXPECT_EQ(screen.server(), before);
}

// Choosing a server puts it first, and the list is cut to ten. With the eleven chosen here s1
// falls off the end, which leaves s11 down to s2.
TEST_F(LoginScreenTest, TheServerListKeepsTheTenMostRecent) {
  LoginScreen& screen = makeScreen();
  for (int i = 1; i <= 11; ++i) screen.selectServer("https://s" + std::to_string(i) + ".congty.vn/");
  std::vector<std::string> expected;
  for (int i = 11; i >= 2; --i) expected.push_back("https://s" + std::to_string(i) + ".congty.vn/");
  EXPECT_EQ(state_->servers(), expected);

  // The menu lists the screen's server first, each saved one once, then the add entry.
  Gtk::Button* picker = nullptr;
  for (Gtk::Widget* w : test::findAllByName(screen_, "Máy chủ")) {
    // The caption has the same name as the picker, so the first match that is a button is taken.
    if (!picker) picker = dynamic_cast<Gtk::Button*>(w);
  }
  ASSERT_TRUE(picker);
  ASSERT_TRUE(test::click(*picker));
  ASSERT_TRUE(waitFor([&] { return screen.serverMenu()->is_visible(); }));
  // s11 is both the screen's server and a saved one, and still has a single row.
  EXPECT_EQ(test::findAllByText(screen.serverMenu(), "s11.congty.vn").size(), 1u);
  EXPECT_EQ(test::findAllByName(screen.serverMenu(), "Xoá khỏi danh sách").size(), 10u);
  EXPECT_TRUE(test::findByName(screen.serverMenu(), "Thêm máy chủ khác…"));
  settle();
  screenshot("login-server-menu");
  ASSERT_TRUE(test::click(*test::findByName(screen.serverMenu(), "s8.congty.vn")));
  EXPECT_EQ(screen.server(), "https://s8.congty.vn/");
  // Choosing a saved server moves it to the front rather than adding it again, so the list now
  // begins s8, s11, s10, s9.
  EXPECT_EQ(state_->servers().front(), "https://s8.congty.vn/");

  // Removing another server leaves the screen's; removing the screen's picks the next.
  screen.removeServer("https://s9.congty.vn/");
  EXPECT_EQ(screen.server(), "https://s8.congty.vn/");
  screen.removeServer("https://s8.congty.vn/");
  // With s9 and s8 gone, s11 is first again and becomes the screen's server; ten less two leaves
  // eight.
  EXPECT_EQ(screen.server(), "https://s11.congty.vn/");
  EXPECT_EQ(state_->servers().size(), 8u);
}

// The list never ends up empty: the default address takes the place of the last one removed, both
// on the screen and in the state.
TEST_F(LoginScreenTest, RemovingTheOnlyServerBringsBackTheDefault) {
  LoginScreen& screen = makeScreen();
  screen.removeServer(server_.baseUrl());
  EXPECT_EQ(screen.server(), core::defaultServerUrl());
  EXPECT_EQ(state_->servers(), std::vector<std::string>{core::defaultServerUrl()});
}

TEST_F(LoginScreenTest, TheLockTellsHttpFromHttps) {
  LoginScreen& screen = makeScreen();
  EXPECT_TRUE(test::findByText(screen_, "127.0.0.1:" + std::to_string(server_.port())));
  // Finds the lock by its tooltip: the first label whose tip begins with the word for connection.
  // find() == 0 means at the very start, and with no match the empty result fails the comparison.
  auto lockTip = [&] {
    for (Gtk::Widget* w : test::findAllByRole(screen_, ATK_ROLE_LABEL)) {
      if (w->get_has_tooltip() && w->get_tooltip_text().find("Kết nối") == 0) return std::string(w->get_tooltip_text());
    }
    return std::string();
  };
  EXPECT_EQ(lockTip(), "Kết nối không mã hoá (HTTP)");
  screen.selectServer("https://chat.congty.vn/");
  EXPECT_EQ(lockTip(), "Kết nối mã hoá (HTTPS)");
}

// Goes through the accounts menu with both kinds of account. One that can sign in is handed over
// as it is; one that cannot only fills in the form.
TEST_F(LoginScreenTest, SavedAccountsAreOfferedAndCanBeRemoved) {
  const std::string base = server_.baseUrl();
  const StoredSession ready = account(base, "1", "Lan Nguyễn", "lan@example.vn", true);
  // This one has no name and sits on another server, so its row has to show the e-mail, and
  // picking it has to change the server.
  const StoredSession stale = account("https://old.congty.vn/", "2", "", "minh@congty.vn", false);
  // Seeded before the screen is made, since the chip is there from the start only when accounts
  // are saved.
  seedAccounts({ready, stale, account(base, "3", "Chi", "chi@example.vn", true),
                account(base, "4", "Dũng", "dung@example.vn", true)});
  LoginScreen& screen = makeScreen();
  ASSERT_TRUE(screen.accountsChip());
  EXPECT_TRUE(test::findByText(screen.accountsChip(), "4 tài khoản"));

  ASSERT_TRUE(test::click(*screen.accountsChip()));
  ASSERT_TRUE(waitFor([&] { return screen.accountsMenu()->is_visible(); }));
  EXPECT_TRUE(test::findByText(screen.accountsMenu(), "old.congty.vn · cần nhập lại mật khẩu"));
  // Each of the four rows has its own remove button, the one that needs a password included.
  EXPECT_EQ(test::findAllByName(screen.accountsMenu(), "Xoá khỏi máy này").size(), 4u);
  settle();
  screenshot("login-accounts-menu");

  // A stale account: its server, its e-mail, the password field, no request.
  ASSERT_TRUE(test::click(*test::findByName(screen.accountsMenu(), "minh@congty.vn")));
  EXPECT_EQ(screen.server(), "https://old.congty.vn/");
  EXPECT_EQ(screen.loginEntry().get_text(), "minh@congty.vn");
  EXPECT_FALSE(screen.qrMode());
  EXPECT_TRUE(waitFor([&] { return screen.passwordEntry().has_focus(); }));
  EXPECT_TRUE(signedIn_.empty());

  // A ready account signs in unchanged.
  screen.pickAccount(ready);
  // No wait is needed: a ready account is handed over within the call, without asking the server.
  ASSERT_EQ(signedIn_.size(), 1u);
  EXPECT_EQ(signedIn_[0], ready);
  EXPECT_FALSE(screen.busy());

  screen.removeAccount(stale);
  EXPECT_EQ(state_->accounts().size(), 3u);
  ASSERT_TRUE(screen.accountsChip());
  EXPECT_TRUE(test::findByText(screen.accountsChip(), "3 tài khoản"));
  screen.removeAccount(ready);
  // With the stale and the ready account gone, the first one left is Chi, so this leaves only
  // Dũng.
  screen.removeAccount(state_->accounts()[0]);
  ASSERT_TRUE(screen.accountsChip());
  EXPECT_TRUE(test::findByText(screen.accountsChip(), "Dũng")) << "one account: its name";
}

// The message is given when the screen is made and shows without any attempt to sign in.
TEST_F(LoginScreenTest, TheRootsMessageShowsAboveTheForm) {
  makeScreen(std::string("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại."));
  EXPECT_TRUE(shows("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại."));
}

TEST_F(LoginScreenTest, ThePasswordCanBeShownAndHidden) {
  LoginScreen& screen = makeScreen();
  EXPECT_FALSE(screen.passwordEntry().get_visibility());
  Gtk::Widget* eye = test::findByName(screen_, "Hiện mật khẩu");
  ASSERT_TRUE(eye);
  ASSERT_TRUE(test::click(*eye));
  EXPECT_FALSE(screen.obscured());
  EXPECT_TRUE(screen.passwordEntry().get_visibility());
  // The button is named after what it will do next, so its name changes with the state, and a
  // search for the old name would no longer find it.
  EXPECT_TRUE(test::findByName(screen_, "Ẩn mật khẩu"));
}

// The screen is made ten seconds before a slot ends, so one short step of the clock crosses the
// hour while the screen is open.
TEST_F(LoginScreenTest, TheGreetingFollowsTheClock) {
  startAt(10, 59, 50);
  LoginScreen& screen = makeScreen();
  EXPECT_EQ(screen.greeting().text, "Chào buổi sáng");
  EXPECT_EQ(screen.greeting().wallpaper, core::ChatWallpaper::suong);
  EXPECT_EQ(screen.brightness(), ui::Brightness::light);
  EXPECT_EQ(screen.clockLine(), "10:59  ·  Thứ Ba, 10 tháng 3  ·  Sương");

  clock_->advance(15'000);  // 11:00:05
  // The greeting itself has changed by the time advance() returns; only the text on screen is
  // waited for.
  EXPECT_EQ(screen.greeting().text, "Buổi trưa vui vẻ");
  EXPECT_EQ(screen.greeting().wallpaper, core::ChatWallpaper::lua);
  EXPECT_EQ(screen.clockLine(), "11:00  ·  Thứ Ba, 10 tháng 3  ·  Lụa");
  EXPECT_TRUE(waitFor([&] { return shows("Buổi trưa vui vẻ"); }));
}

// Each row starts five seconds before the hour and moves 15 seconds on: 21:59:55 becomes 22:00:10,
// and 4:59:55 becomes 5:00:10.
TEST_F(LoginScreenTest, LateAtNightTheScreenTurnsDarkAndAtFiveLightAgain) {
  struct Case {
    int hour, minute;
    const char* after;
    ui::Brightness brightness;
  } cases[] = {{21, 59, "Khuya rồi, nghỉ sớm nhé", ui::Brightness::dark},
               {4, 59, "Chào buổi sáng", ui::Brightness::light}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    startAt(c.hour, c.minute, 55);
    // A new state and folder for each row, so the second screen does not start from what the first
    // one stored.
    state_.reset();
    folder_ = qv::test::TempFolder("signin");
    LoginScreen& screen = makeScreen();
    // Makes sure the starting theme is the other one, or the checks after the step would prove
    // nothing.
    EXPECT_NE(screen.brightness(), c.brightness);
    clock_->advance(15'000);
    EXPECT_EQ(screen.greeting().text, c.after);
    EXPECT_EQ(screen.brightness(), c.brightness);
    // The screen's own value could change while its widgets kept the old theme, so one of them is
    // asked as well.
    EXPECT_EQ(ui::brightnessOf(screen.submitButton()), c.brightness) << "the whole screen follows";
  }
}

// The greeting and slogan stand on the page: over a scene they take the scene's side (a day scene
// is light in the dark theme too), over the plain page the theme's.
TEST_F(LoginScreenTest, TheTextsOnThePageStayReadableOverTheScene) {
  // Named after the ground they stand on: the light palette's text colour for a light ground,
  // white for a dark one.
  const Gdk::RGBA onLight = ui::AppPalette::light().text.rgba(), onDark = ui::status::white.rgba();
  struct Case {
    ui::Brightness theme;
    bool scene;
    int hour;
    Gdk::RGBA expected;
  } cases[] = {{ui::Brightness::dark, true, 9, onLight},  {ui::Brightness::dark, true, 23, onDark},
               {ui::Brightness::light, true, 9, onLight}, {ui::Brightness::dark, false, 9, onDark},
               {ui::Brightness::light, false, 9, onLight}};
  // The first and the fourth row differ only in the scene: both have the dark theme at 9:00, but
  // the day scene calls for the dark text and the plain page for white.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + (c.scene ? " over a scene" : " over the page") +
                 (c.theme == ui::Brightness::dark ? ", dark theme" : ", light theme"));
    ui::installAppTheme(c.theme);
    startAt(c.hour, 0);
    // Any widget can play the scene here, as the colour depends on there being one and on the
    // hour, not on what is drawn. It is a managed widget, so the container it is put in owns it. A
    // null function means the plain page.
    backdrop_ = c.scene ? std::function<Gtk::Widget*(core::ChatWallpaper)>(
                              [](core::ChatWallpaper) { return Gtk::make_managed<Gtk::DrawingArea>(); })
                        : nullptr;
    LoginScreen& screen = makeScreen();
    auto* slogan = dynamic_cast<Gtk::Label*>(test::findByText(&screen, "Cả đội cùng làm, doanh nghiệp cùng lớn"));
    ASSERT_NE(slogan, nullptr);
    // Reads the colour that the style really resolves to in the label's present state, not the
    // name of a style class.
    EXPECT_EQ(slogan->get_style_context()->get_color(slogan->get_state_flags()), c.expected);
  }
}

TEST_F(LoginScreenTest, ScreenshotsInLightAndDarkThemes) {
  struct Case {
    int hour;
    const char* name;
  } cases[] = {{9, "login-light"}, {23, "login-dark"}};
  // One account that can sign in and one that needs its password, so both kinds are saved when the
  // pictures are taken.
  const StoredSession ready = account(server_.baseUrl(), "1", "Lan Nguyễn", "lan@example.vn", true);
  const StoredSession other = account(server_.baseUrl(), "2", "Trần Minh", "minh@example.vn", false);
  for (const Case& c : cases) {
    startAt(c.hour, 30);
    // The order counts: the old state goes, the folder is replaced, and only then are the accounts
    // seeded for the new screen.
    state_.reset();
    folder_ = qv::test::TempFolder("signin");
    seedAccounts({ready, other});
    LoginScreen& screen = makeScreen(std::nullopt);
    screen.loginEntry().set_text("lan@example.vn");
    // Any text will do, but it cannot be empty: the form would then stop with its own error and
    // never ask the server.
    screen.passwordEntry().set_text("x");
    // A refusal, so the red notice shows too.
    server_.script(Json::array({{{"path", "/api/v1/app/api"}, {"status", 401}, {"body", {{"message", "Sai mật khẩu."}}}}}));
    screen.submit();
    // The notice comes with the server's answer, so the picture has to wait for the end of the
    // attempt.
    ASSERT_TRUE(waitFor([&] { return !screen.busy(); }));
    settle();
    test::waitForIdle();
    EXPECT_TRUE(test::saveScreenshot(window(), test::screenshotPath(c.name)));
  }
}

}  // namespace
}  // namespace qv::signin

// The connect dialog in real windows over a real account against the scripted server (which
// answers the channel module from tests/server/fixtures/api-channel unless a test scripts it),
// with the real URL launcher plug-in and a recording "xdg-open", on the manual clock.
#include <gtkmm/checkbutton.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "app/channels/channels_connect.h"
#include "app/channels/channels_list.h"
#include "app/channels/channels_ui_connect_browser.h"
#include "app/channels/channels_ui_connect_dialog.h"
#include "app/channels/channels_ui_connect_form.h"
#include "app/channels/channels_ui_connect_pending.h"
#include "app/channels/channels_ui_connect_zalo.h"
#include "app/ui_kit/ui_kit_assets.h"
#include "app/ui_kit/ui_kit_choice_card.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/channels/channels_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/ui/ui_engine_view.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::channels {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::channelRule;

// Where the dialog is opened from: any widget under a view of the account.
class Opener : public View {
 protected:
  Gtk::Widget* build() override { return Gtk::make_managed<Gtk::Label>("kênh"); }
};

// Ids count up from 100, so channelsList(7) holds channels 100 to 106. The browser test reads only
// how many there are, against the five of its baseline.
Json channelsList(int count) {
  Json channels = Json::array();
  for (int i = 0; i < count; ++i) channels.push_back({{"id", 100 + i}, {"name", "Kênh " + std::to_string(i)}});
  return {{"channels", channels}};
}

Json refusal(const char* action, int status, const std::string& message, Json extra = Json::object()) {
  Json rule{{"path", "/api/v1/app/api-channel"},
            {"action", action},
            {"status", status},
            {"body", {{"status", "error"}, {"message", message}}}};
  // update() replaces whole top-level keys and does not merge nested objects, so an extra "body"
  // must bring its own status and message, while {"times", 1} only adds to the rule.
  rule.update(extra);
  return rule;
}

// Its helpers look the dialog and its widgets up afresh on each call and keep no pointer to them,
// so a test may close the dialog and open it again as often as it likes.
class ConnectDialogTest : public shell::test::ShellUiTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function; the wrapper makes this
    // one stop as well, before a view is built on a half-made window.
    ASSERT_NO_FATAL_FAILURE(ShellUiTest::SetUp());
    ui::setAssetsFolder(QV_TEST_ASSETS_DIR);
    opener_ = Gtk::make_managed<Opener>();
    showView(opener_);
  }
  void TearDown() override {
    // The dialog goes first, while the window, the scope and the scripted server are still up,
    // because closing it can itself send a request, as an unlinked QR session does.
    closeDialog();
    ShellUiTest::TearDown();
  }

  // held: a request is held by the server, so the loads are not waited for.
  void open(const std::string& section, std::optional<int> width = std::nullopt, bool held = false) {
    // The width is set before the dialog is opened, so the choice between menu and pane at opening
    // is already made for that width.
    if (width) sizeTo(*width);
    showChannelConnectDialog(*opener_, section);
    ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return dialog() != nullptr; }));
    settle();
    advance(300);
    if (!held) shell::test::finishLoads(fixture_);
    settle();
  }
  // Matches the window's title, which stays "Thêm kết nối" while the heading read by title()
  // changes with the pane. The mapped check passes over a window that is hidden but not yet
  // destroyed. Returns null when no dialog is up, and waits for nothing.
  Gtk::Window* dialog() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (w != &window() && w->get_mapped() && w->get_title() == "Thêm kết nối") return w;
    }
    return nullptr;
  }
  void closeDialog() {
    // Having no dialog is not a failure: TearDown calls this after tests that have already closed
    // theirs.
    if (!dialog()) return;
    Gtk::Widget* close = maybeNamed("connect-close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(click(*close));
    // Waits until the window is gone; otherwise the next open() in the same test could take the
    // old dialog for the new one.
    EXPECT_TRUE(qv::test::waitUntil([&] { settle(); return dialog() == nullptr; })) << "the dialog closes";
    settle();
  }
  // Answers at once, with null for no dialog or no such mapped widget, which makes it the one to
  // use for checking that something is absent. named() would wait for it and then record a
  // failure. A widget in a hidden pane counts as absent.
  Gtk::Widget* maybeNamed(const std::string& name) {
    Gtk::Window* shown = dialog();
    if (!shown) return nullptr;
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*shown)) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  // Waits for the widget to appear. If it never does, the failure is recorded with the name and
  // the main window stands in, so that there is a reference to return; a caller that casts it to a
  // label or an entry then gets std::bad_cast, which ends the test.
  Gtk::Widget& named(const std::string& name) {
    Gtk::Widget* found = nullptr;
    EXPECT_TRUE(qv::test::waitUntil([&] { settle(); return (found = maybeNamed(name)) != nullptr; })) << name;
    return found ? *found : window();
  }
  void tap(const std::string& name) {
    // ASSERT returns only from this helper, so a failed tap marks the test as failed but the test
    // body runs on.
    ASSERT_TRUE(click(named(name))) << name;
    settle();
    advance(200);
  }
  // Finds the pane by its type, taking the first mapped one. The pane belongs to the dialog, so
  // the tests use the reference only while that pane is shown and fetch a new one after switching
  // or reopening.
  template <class Pane>
  Pane& pane() {
    Pane* found = nullptr;
    EXPECT_TRUE(qv::test::waitUntil([&] {
      settle();
      // The dialog may not be up yet in an early round; the empty list then simply lets the wait
      // go on.
      auto panes = dialog() ? mappedOfType<Pane>(*dialog()) : std::vector<Pane*>{};
      return !panes.empty() && (found = panes.front()) != nullptr;
    }));
    return *found;
  }
  std::string title() { return dynamic_cast<Gtk::Label&>(named("connect-title")).get_text(); }
  bool shows(const std::string& text) { return dialog() && findByText(dialog(), text) != nullptr; }
  bool waitToShow(const std::string& text) {
    return qv::test::waitUntil([&] { settle(); return shows(text); });
  }
  std::vector<Json> bodiesOf(const std::string& action) { return test::channelBodies(fixture_.server, action); }
  void script(Json rules) {
    fixture_.server.script(std::move(rules));
  }
  // Moves the manual clock on by ms in 1 s steps, letting answers arrive between them.
  void pass(int ms) {
    for (int passed = 0; passed < ms; passed += 1000) {
      // The last step takes what is left: 2500 ms goes as 1000, 1000 and 500, so the clock never
      // moves past the time asked for.
      clock_.advance(std::min(1000, ms - passed));
      qv::test::drainContext();
      settle();
    }
  }
  void saveDialog(const std::string& name) {
    ASSERT_NE(dialog(), nullptr);
    advance(300);
    EXPECT_TRUE(qv::test::saveScreenshot(*dialog(), qv::test::screenshotPath(name)));
  }

  // Borrowed: the label's view is a managed widget that its container owns.
  Opener* opener_ = nullptr;
};

TEST_F(ConnectDialogTest, OpenedOnPendingItShowsThePendingPaneAndNarrowsBelow760) {
  open("pending");
  EXPECT_EQ(title(), "Thêm kết nối");
  pane<PendingChannelsView>();
  auto& pending = dynamic_cast<Gtk::Button&>(named("connect-entry-pending"));
  // The menu entry is a button whose child is the card, and the card holds the chosen mark.
  auto* card = dynamic_cast<ui::ChoiceCard*>(pending.get_child());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->chosen());
  EXPECT_FALSE(dynamic_cast<ui::ChoiceCard*>(dynamic_cast<Gtk::Button&>(named("connect-entry-facebook")).get_child())
                   ->chosen());
  // The menu is reached as the entry's grandparent, so this check breaks if another box is put
  // between the two.
  EXPECT_EQ(named("connect-entry-pending").get_parent()->get_parent()->get_allocated_width(), 220)
      << "the menu is 220 px wide";
  closeDialog();

  // The two sides of the limit: at 760 the pane stands beside the menu, at 759 only the menu shows
  // although the dialog was opened on "pending".
  for (const auto& [width, narrow] : {std::pair{760, false}, std::pair{759, true}}) {
    open("pending", width);
    EXPECT_EQ(maybeNamed("connect-pending-pane") == nullptr, narrow) << width;
    EXPECT_NE(maybeNamed("connect-entry-facebook"), nullptr) << "the menu shows at " << width;
    closeDialog();
  }
  // In the narrow layout an entry swaps the menu for its pane and the heading takes the pane's
  // name; the back button undoes both.
  open("pending", 759);
  tap("connect-entry-facebook");
  EXPECT_EQ(title(), "Kết nối Facebook");
  pane<BrowserConnectView>();
  EXPECT_EQ(maybeNamed("connect-entry-facebook"), nullptr) << "the pane alone";
  EXPECT_EQ(named("connect-back").get_tooltip_text(), "Quay lại");
  tap("connect-back");
  EXPECT_EQ(title(), "Thêm kết nối");
  EXPECT_NE(maybeNamed("connect-entry-facebook"), nullptr);
  tap("connect-entry-pending");
  // The same section was headed "Thêm kết nối" in the wide layout above; only the narrow one names
  // the pane here.
  EXPECT_EQ(title(), "Chờ kích hoạt");
}

TEST_F(ConnectDialogTest, NarrowAndWideBrowserPaneScreenshots) {
  // One width on each side of the 760 limit, so the pictures show the pane alone and the pane
  // beside the menu.
  for (int width : {600, 900}) {
    open("pending", width);
    tap("connect-entry-facebook");
    pane<BrowserConnectView>();
    saveDialog("connect-browser-" + std::to_string(width) + "-light");
    closeDialog();
  }
}

TEST_F(ConnectDialogTest, TheSummarysPlatformsReplaceTheCatalogue) {
  struct Case {
    Json platforms;  // null: a summary without the list
    std::vector<std::string> entries;
    bool beta;
  };
  // The first two cases differ only in the type of "beta": the boolean true puts up the mark, the
  // string "true" does not. The third has no list and gets the built-in eleven platforms, in this
  // order.
  const Case cases[] = {
      {Json::parse(R"([{"id": "zalo_oa", "name": "Zalo OA", "beta": true}])"), {"zalo_oa"}, true},
      {Json::parse(R"([{"id": "zalo_oa", "name": "Zalo OA", "beta": "true"}])"), {"zalo_oa"}, false},
      {Json(), {"zalo_oa", "zalo_cn", "facebook", "instagram", "threads", "tiktok", "whatsapp", "telegram", "youtube",
                "google_location", "website"}, true},
  };
  for (const Case& c : cases) {
    Json summary = {{"channels", Json::array()}};
    if (!c.platforms.is_null()) summary["platforms"] = c.platforms;
    script(Json::array({channelRule("bootstrap", summary)}));
    // The script is in place before the invalidation, so that the reload is answered by this
    // case's summary. The listener lives to the end of the round, and so stays on while the dialog
    // is open.
    scope().invalidate(channelsSummaryProvider);
    auto watch = scope().listen(channelsSummaryProvider, [](const std::optional<Json>&) {});
    ASSERT_TRUE(qv::test::waitUntil([&] {
      settle();
      const std::optional<Json> loaded = scope().read(channelsSummaryProvider);
      // The null case waits for a summary without the key, the other two for one that has it.
      return loaded && loaded->contains("platforms") == !c.platforms.is_null();
    }));
    open("pending");
    std::vector<std::string> entries;
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(*dialog())) {
      const std::string name = w->get_name();
      // "connect-entry-" is 14 characters long, so "connect-entry-facebook" gives "facebook". The
      // pending entry is in the menu too but is no platform, hence left out. Names are gathered in
      // widget order, so the comparison below checks the order as well as the set.
      if (name.rfind("connect-entry-", 0) == 0 && name != "connect-entry-pending") entries.push_back(name.substr(14));
    }
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(shows("Beta"), c.beta) << c.platforms.dump();
    closeDialog();
  }
}

// The browser connection, with the URL launcher plug-in and a recording opener.
class BrowserConnectTest : public ConnectDialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ConnectDialogTest::SetUp());
    plugins_.emplace();
    plugins_->add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
    opener_program_.emplace("xdg-open");
  }
  // The reverse of SetUp: the dialog is closed while the plug-in and the recording program are
  // still there, and only then are those two taken down.
  void TearDown() override {
    ConnectDialogTest::TearDown();
    opener_program_.reset();
    plugins_.reset();
  }
  std::optional<std::string> recorded() const { return opener_program_->recorded(); }

  // Optional because both are made in SetUp, after the base fixture is ready, and not when the
  // test object is constructed.
  std::optional<qv::test::PluginHostView> plugins_;
  std::optional<qv::test::RecordingProgram> opener_program_;
};

TEST_F(BrowserConnectTest, TheLinkOpensOnceAndTheNewChannelsAreFoundBySilentChecks) {
  const std::string url = "https://connect.example.test/facebook?state=a1";
  script(Json::array({channelRule("web_link", {{"url", url}})}));
  open("facebook");
  BrowserConnectView& browser = pane<BrowserConnectView>();
  EXPECT_TRUE(shows("Kết nối Facebook"));
  tap("connect-browser-open");
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return recorded().has_value(); }));
  EXPECT_EQ(*recorded(), "1\n" + url + "\n");
  EXPECT_EQ(bodiesOf("web_link"), (std::vector<Json>{{{"platform", "facebook"}}}));
  // The count taken when the link is opened; later counts are measured against it, so seven
  // channels mean 7 - 5 = 2 new ones.
  EXPECT_EQ(browser.baseline(), 5) << "the fixture's list";
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return browser.waiting(); }));
  EXPECT_TRUE(browser.checking());

  // Before anything changed: the manual check says so and the pane keeps waiting.
  tap("connect-browser-done");
  EXPECT_TRUE(waitToShow("Chưa thấy kênh mới — hoàn tất bước trên trình duyệt rồi thử lại."));
  EXPECT_TRUE(browser.waiting());

  script(Json::array({channelRule("list", channelsList(7))}));
  const std::size_t before = bodiesOf("list").size();
  // Four seconds on the manual clock are enough for a silent check to go out; nobody taps the
  // button this time.
  pass(4000);
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return browser.doneText().has_value(); }));
  EXPECT_EQ(*browser.doneText(),
            "Đã thêm 2 kênh mới. Kênh mới nằm ở mục \"Chờ kích hoạt\" nếu cần bật.");
  EXPECT_TRUE(shows(*browser.doneText()));
  EXPECT_FALSE(browser.checking()) << "the checks stop";
  // Taken only once the pane reports the new channels. Another 8 s, twice the time that brought
  // the check, must then leave this number as it is, and finishLoads lets a request already on its
  // way be counted first.
  const std::size_t after = bodiesOf("list").size();
  EXPECT_GT(after, before);
  pass(8000);
  shell::test::finishLoads(fixture_);
  EXPECT_EQ(bodiesOf("list").size(), after) << "no count after the channels were found";
  EXPECT_FALSE(browser.checking());
}

TEST_F(BrowserConnectTest, ALinkThatIsMissingOrNotAWebAddressOpensNothing) {
  struct Case {
    Json answer;
    std::string snack;
  };
  // Both requests succeed. The first answer has no address at all, the second has one that is not
  // a web address, and each has its own message; afterwards the pane must be idle, with its button
  // back for another try.
  const Case cases[] = {
      {Json{{"ok", true}}, "Không tạo được link"},
      {Json{{"url", "ftp://files.example.test/x"}}, "Không mở được liên kết"},
  };
  for (const Case& c : cases) {
    script(Json::array({channelRule("web_link", c.answer)}));
    open("instagram");
    BrowserConnectView& browser = pane<BrowserConnectView>();
    tap("connect-browser-open");
    EXPECT_TRUE(waitToShow(c.snack)) << c.snack;
    EXPECT_FALSE(browser.waiting());
    EXPECT_FALSE(browser.busy());
    EXPECT_FALSE(browser.checking());
    EXPECT_NE(maybeNamed("connect-browser-open"), nullptr) << "idle again";
    // No value means that the recording program was never started, which is stronger than having
    // been started with another address.
    EXPECT_FALSE(recorded().has_value());
    closeDialog();
  }
}

// Replaces the whole content in one go, with no key presses; the search test uses typeText where
// the typing itself matters. A widget that is not an entry throws std::bad_cast.
void typeInto(Gtk::Widget& entry, const std::string& text) {
  auto& typed = dynamic_cast<Gtk::Entry&>(entry);
  typed.grab_focus();
  typed.set_text(text);
}

TEST_F(ConnectDialogTest, AFormSendsNothingUntilItsRequiredFieldsAreFilled) {
  open("whatsapp");
  ChannelFormConnectView& form = pane<ChannelFormConnectView>();
  // Everything is filled in except the business account id, so the message must name exactly that
  // field.
  typeInto(named("connect-form-name"), "Shop");
  typeInto(named("connect-form-phone_number_id"), "10987");
  typeInto(named("connect-form-access_token"), "EAAG-secret");
  EXPECT_FALSE(dynamic_cast<Gtk::Entry&>(named("connect-form-access_token")).get_visibility()) << "hidden";
  tap("connect-form-submit");
  ASSERT_TRUE(waitToShow("Nhập whatsapp business account id"));
  EXPECT_EQ(form.formError(), "Nhập whatsapp business account id");
  // Lets a request that was wrongly sent reach the server before the bodies are counted; without
  // it the empty list could just mean "not yet".
  shell::test::finishLoads(fixture_);
  EXPECT_TRUE(bodiesOf("connect_whatsapp").empty());

  tap("connect-entry-telegram");
  ChannelFormConnectView& telegram = pane<ChannelFormConnectView>();
  EXPECT_FALSE(dynamic_cast<Gtk::Entry&>(named("connect-form-bot_token")).get_visibility()) << "hidden";
  script(Json::array({channelRule("connect_telegram", {{"message", "Đã kết nối bot"}})}));
  // Values are trimmed before they are sent: "  123:abc  " goes out as "123:abc". A name of blanks
  // becomes "" and its key is still sent.
  typeInto(named("connect-form-bot_token"), "  123:abc  ");
  typeInto(named("connect-form-name"), "   ");
  tap("connect-form-submit");
  ASSERT_TRUE(waitToShow("Đã kết nối bot"));
  EXPECT_EQ(bodiesOf("connect_telegram"), (std::vector<Json>{{{"bot_token", "123:abc"}, {"name", ""}}}));
  // The answer carried only a message, so the form has no code to show or copy.
  EXPECT_EQ(telegram.embedCode(), std::nullopt);
}

TEST_F(ConnectDialogTest, AWebsiteShowsItsEmbedCodeAndCopiesExactlyIt) {
  // Has angle brackets and quotes on purpose: if the label took it for markup, or the copy escaped
  // it, the exact comparisons below would fail.
  const std::string code = "<script src=\"https://chat.example.test/w.js\" data-id=\"42\"></script>";
  script(Json::array({channelRule("create_website", {{"data", {{"embed_code", code}}}})}));
  open("website");
  ChannelFormConnectView& form = pane<ChannelFormConnectView>();
  EXPECT_TRUE(shows("Tạo khung chat Website"));
  typeInto(named("connect-form-name"), " Cửa hàng ");
  tap("connect-form-submit");
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return form.doneText().has_value(); }));
  // The name loses its outer spaces but keeps the inner one, and the display name that nobody
  // touched is sent as an empty string.
  EXPECT_EQ(bodiesOf("create_website"), (std::vector<Json>{{{"name", "Cửa hàng"}, {"display_name", ""}}}));
  EXPECT_EQ(dynamic_cast<Gtk::Label&>(named("connect-form-embed")).get_text(), code);
  tap("connect-form-copy");
  EXPECT_TRUE(waitToShow("Đã chép mã nhúng"));
  EXPECT_TRUE(qv::test::waitUntil([&] { return qv::test::clipboardOfTheDisplay() == code; }));
  saveDialog("connect-form-light");
}

// Only the first channel says that it is connected; the other two lack the key and count as not
// connected. The last entry is not an object and must yield no row, so the list has three
// channels, not four.
const Json kPendingItems = Json::parse(R"({"items": [
  {"id": 1, "name": "Zalo Bán Hàng", "channel_type": "zalo", "subtitle": "0909", "is_connected": true},
  {"id": 2, "name": "Trang Mới", "channel_type": "facebook", "subtitle": "Cửa hàng"},
  {"id": 3, "name": "Zalo CSKH", "channel_type": "zalo", "subtitle": "0912"},
  "không phải kênh"]})");

class PendingPaneTest : public ConnectDialogTest {
 protected:
  PendingChannelsView& openPending() {
    script(Json::array({channelRule("pending", kPendingItems), channelRule("bulk", {{"ok", true}})}));
    // The order matters: rules first, then the invalidation, then the dialog, so that the pane
    // loads these items and not a list kept from earlier.
    scope().invalidate(pendingChannelsProvider);
    open("pending");
    PendingChannelsView& shown = pane<PendingChannelsView>();
    // Row 3 is the last valid item, so once it is mapped the rows before it can be tapped too.
    EXPECT_TRUE(qv::test::waitUntil([&] { settle(); return maybeNamed("connect-pending-row-3") != nullptr; }));
    return shown;
  }
  std::string activateLabel() {
    auto& button = dynamic_cast<Gtk::Button&>(named("connect-pending-activate"));
    return button.get_label();
  }
};

TEST_F(PendingPaneTest, ThreeTickedGoInTickingOrderAndNoMessageSaysActivated) {
  PendingChannelsView& pending = openPending();
  // The line is put together from the platform's display name, the subtitle and, for a channel
  // without a connection, a closing note. Channel 1 is connected, so its line below ends after the
  // subtitle.
  EXPECT_TRUE(shows("Facebook Messenger · Cửa hàng · chưa kết nối"));
  EXPECT_TRUE(shows("Zalo OA · 0909"));
  EXPECT_EQ(activateLabel(), "Kích hoạt");
  EXPECT_FALSE(named("connect-pending-activate").get_sensitive());
  // Ticked in an order other than the list's 1, 2, 3, so the request below can only match if the
  // ticking order is kept. The ids go out as strings although the items hold numbers.
  for (const char* id : {"3", "1", "2"}) tap(std::string("connect-pending-row-") + id);
  EXPECT_EQ(activateLabel(), "Kích hoạt 3 kênh");
  // Nobody touched this box: it turns on by itself once each row is ticked.
  EXPECT_TRUE(dynamic_cast<Gtk::CheckButton&>(named("connect-pending-all")).get_active());
  tap("connect-pending-activate");
  // The server's answer was a bare ok, so this text is the app's own fallback.
  ASSERT_TRUE(waitToShow("Đã kích hoạt"));
  EXPECT_EQ(bodiesOf("bulk"), (std::vector<Json>{{{"op", "activate"}, {"ids", {"3", "1", "2"}}}}));
  EXPECT_TRUE(pending.selection().ids().empty());
}

TEST_F(PendingPaneTest, UntickingSelectAllUnderASearchLeavesTheHiddenTicks) {
  PendingChannelsView& pending = openPending();
  tap("connect-pending-row-1");
  tap("connect-pending-row-2");
  // Typed without accents and in lower case, it still finds "Zalo Bán Hàng" and leaves out "Zalo
  // CSKH", which shares only the first word.
  ASSERT_TRUE(qv::test::typeText(named("connect-pending-search"), "zalo ban hang"));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return pending.visibleCount() == 1; }));
  EXPECT_EQ(pending.visibleItem(0).value("name", ""), "Zalo Bán Hàng");
  EXPECT_EQ(maybeNamed("connect-pending-row-2"), nullptr);
  // The box speaks for the visible rows only: row 1 is the one left and it is ticked. Unticking it
  // therefore takes away 1 and keeps 2, which the search has hidden.
  ASSERT_TRUE(dynamic_cast<Gtk::CheckButton&>(named("connect-pending-all")).get_active());
  tap("connect-pending-all");
  EXPECT_EQ(pending.selection().ids(), (std::vector<std::string>{"2"}));
  EXPECT_EQ(activateLabel(), "Kích hoạt 1 kênh");
}

TEST_F(PendingPaneTest, Screenshots) {
  openPending();
  tap("connect-pending-row-1");
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    // The theme is changed under the open dialog, so the second picture also shows that widgets
    // already built follow it.
    ui::installAppTheme(theme);
    settle();
    saveDialog(std::string("connect-dialog-") + (theme == ui::Brightness::light ? "light" : "dark"));
  }
}

// A QR picture of our own making: a 2 x 2 grey PNG, given as a data URL.
constexpr const char* kQrPng =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAAAAABX3VL4AAAADElEQVR4nGNg+A+EAAYAAf+T0eSJAAAAAElFTkSuQmCC";

class ZaloQrTest : public ConnectDialogTest {
 protected:
  ZaloPersonalLinkView& openQr(Json rules, bool held = false) {
    // The rules must be in place before the dialog opens, because this pane asks for a session by
    // itself, without a tap. A test that holds that first request passes held, or open() would
    // wait for an answer that cannot come.
    script(std::move(rules));
    open("zalo_cn", std::nullopt, held);
    return pane<ZaloPersonalLinkView>();
  }
  std::string statusLine() { return dynamic_cast<Gtk::Label&>(named("connect-zalo-status")).get_text(); }
  std::string note() { return dynamic_cast<Gtk::Label&>(named("connect-zalo-note")).get_text(); }
  std::vector<Json> cancels() { return bodiesOf("zalo_cn_cancel"); }
};

TEST_F(ZaloQrTest, TheSessionCountsDownPollsEvery2sAndCancelsWhenLeftUnlinked) {
  ZaloPersonalLinkView& qr = openQr(Json::array({channelRule("zalo_cn_start", {{"link_token", "tok-1"}}),
                                                  channelRule("zalo_cn_status", {{"link_phase", "waiting"},
                                                                                 {"qr_image_base64", kQrPng}})}));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return qr.state().linkToken == "tok-1"; }));
  // The first status request follows the token directly; the 2 s interval applies from the second
  // one on.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return bodiesOf("zalo_cn_status").size() == 1; }));
  EXPECT_EQ(bodiesOf("zalo_cn_start"), (std::vector<Json>{Json::object()}));
  EXPECT_EQ(bodiesOf("zalo_cn_status")[0], (Json{{"link_token", "tok-1"}}));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return statusLine() == "Sẵn sàng — quét bằng app Zalo"; }));
  // The start answer named no lifetime, so the countdown begins from the default of ten minutes.
  EXPECT_EQ(note(), "Phiên QR ~10 phút (còn 10:00). Hết hạn → Tải lại QR.");
  EXPECT_TRUE(qr.picture());
  EXPECT_NE(maybeNamed("connect-zalo-image"), nullptr);
  saveDialog("connect-zalo-qr-light");
  pass(2000);
  EXPECT_TRUE(qv::test::waitUntil([&] { settle(); return bodiesOf("zalo_cn_status").size() == 2; })) << "one poll in 2 s";
  // Worked out from the session's real expiry, because opening the dialog, the screenshot and the
  // 2 s above may have used up some of it. With 597 s left it would pass 52 s, leaving 545 s,
  // which is 9 x 60 + 5 and reads 9:05.
  pass(static_cast<int>(*qr.state().expiresAtMs - qv::nowMillis() - 545'000));
  EXPECT_TRUE(qv::test::waitUntil([&] { settle(); return note() == "Phiên QR ~10 phút (còn 9:05). Hết hạn → Tải lại QR."; }))
      << note() << " with 545 s left";
  EXPECT_TRUE(qr.polling());
  closeDialog();
  ASSERT_TRUE(qv::test::waitUntil([&] { return cancels().size() == 1; }));
  EXPECT_EQ(cancels()[0], (Json{{"link_token", "tok-1"}}));
}

TEST_F(ZaloQrTest, ALinkedStatusNeedsItsChannelAndThenNothingIsCancelled) {
  ZaloPersonalLinkView& qr = openQr(Json::array(
      {channelRule("zalo_cn_start", {{"link_token", "tok-2"}, {"ttl_seconds", 120}}),
       channelRule("zalo_cn_status", {{"effective_linked", true}, {"link_phase", "linked"}}, {{"times", 1}}),
       channelRule("zalo_cn_status", {{"effective_linked", true}, {"channel_db_id", 9}, {"link_phase", "waiting"}})}));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return bodiesOf("zalo_cn_status").size() == 1; }));
  settle();
  EXPECT_FALSE(qr.state().linked) << "no channel yet";
  pass(2000);
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return qr.state().linked; }));
  EXPECT_TRUE(waitToShow("Kênh đã được tạo. Tin nhắn Zalo sẽ đồng bộ về Quorvel sau ít phút."));
  EXPECT_FALSE(qr.polling());
  closeDialog();
  // As the cancel would be sent on closing, anything still on its way has to arrive before the
  // empty list proves that none was sent.
  shell::test::finishLoads(fixture_);
  EXPECT_TRUE(cancels().empty());
}

TEST_F(ZaloQrTest, ARefusedPollExpiresTheSessionAndATimeOutTextKeepsPolling) {
  ZaloPersonalLinkView& qr = openQr(Json::array(
      {channelRule("zalo_cn_start", {{"link_token", "tok-3"}}),
       refusal("zalo_cn_status", 200, "Hết thời gian chờ sau 4000 ms", {{"times", 1}, {"body", {{"status", "error"}, {"message", "Hết thời gian chờ sau 4000 ms"}, {"code", 500}}}}),
       refusal("zalo_cn_status", 404, "Phiên không hợp lệ")}));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return qr.state().error.has_value(); }));
  EXPECT_EQ(*qr.state().error, "Hết thời gian chờ sau 4000 ms");
  EXPECT_TRUE(shows("Hết thời gian chờ sau 4000 ms"));
  EXPECT_TRUE(qr.polling()) << "a time-out text keeps polling";
  pass(2000);
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return qr.state().expired; }));
  EXPECT_EQ(statusLine(), "Phiên QR đã hết hạn — bấm «Tải lại QR»");
  EXPECT_FALSE(qr.polling());
  const std::size_t polls = bodiesOf("zalo_cn_status").size();
  // Two polling intervals, so a timer left running would have sent at least one more request.
  pass(4000);
  shell::test::finishLoads(fixture_);
  EXPECT_EQ(bodiesOf("zalo_cn_status").size(), polls) << "polling stopped";
  EXPECT_NE(maybeNamed("connect-zalo-reload-over"), nullptr);
}

TEST_F(ZaloQrTest, AStartWithoutTokenSaysSoAndClosingDuringAStartCancelsItsToken) {
  ZaloPersonalLinkView& qr = openQr(Json::array({channelRule("zalo_cn_start", {{"ok", true}})}));
  ASSERT_TRUE(waitToShow("Máy chủ không trả về mã liên kết"));
  EXPECT_EQ(qr.state().linkToken, std::nullopt);
  EXPECT_TRUE(named("connect-zalo-reload").get_sensitive());
  closeDialog();
  // Without a token there is no session on the server to give up, so closing sends nothing.
  EXPECT_TRUE(cancels().empty());

  openQr(Json::array({channelRule("zalo_cn_start", {{"link_token", "tok-late"}}, {{"hold", "start"}})}), true);
  // The count covers the whole test: the first dialog's start is one, the held one is the second.
  // Only when it has reached the server is the dialog closed.
  ASSERT_TRUE(qv::test::waitUntil([&] { return bodiesOf("zalo_cn_start").size() == 2; }));
  closeDialog();
  fixture_.server.control("POST", "/__control/release", {{"hold", "start"}});
  // The answer arrives after the pane is gone, so the token is learned too late to be used and
  // must still be cancelled. The context is drained by hand to let the late answer in.
  ASSERT_TRUE(qv::test::waitUntil([&] { qv::test::drainContext(); return cancels().size() == 1; }));
  EXPECT_EQ(cancels()[0], (Json{{"link_token", "tok-late"}}));
  EXPECT_TRUE(bodiesOf("zalo_cn_status").empty());
}

}  // namespace
}  // namespace qv::channels

// The mailbox in a real window over a real account against the scripted server: the folder
// chips and the list, the reader with its attachments and a body whose remote picture is fetched
// only after "Hiện ảnh", the narrow layout, the composer's reply with its request and the
// refresh 6 s later, the account switcher and the Google account card.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <ctime>

#include "app/documents/common/documents_common_refresh.h"
#include "app/documents/documents_browse.h"
#include "app/documents/mail/mail_account_card.h"
#include "app/documents/mail/mail_body.h"
#include "app/documents/mail/mail_box.h"
#include "app/documents/mail/mail_box_layout.h"
#include "app/documents/mail/mail_list.h"
#include "app/documents/mail/mail_reader.h"
#include "app/documents/mail/mail_workspace.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/support/temp/test_recording_program.h"
#include "tests/support/ui/ui_engine_view.h"
#include "url_launcher/url_launcher_plugin.h"
#include "app/documents/common/documents_common_resume.h"

namespace qv::documents {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// sent() keeps only requests to this path and tells them apart by the action in their body. The
// connect link is asked for on another path, so the last test counts those requests itself.
constexpr const char* kConnectPath = "/api/v1/app/api-connect";

// Default account of open(). Its id equals the one in the Connection that open() selects, and it
// comes back as account_id "7" in the request bodies the tests compare.
const Json kAccount{{"id", "7"}, {"email", "me@congty.vn"}, {"provider", "gmail"}, {"kind", "gmail"}};

// A test puts a host on screen, through open() or by hand for the account cards, acts on widgets
// found by name or text, and then reads the outcome from a provider in scope() or from the
// requests the server recorded. Server answers arrive later, so a check that depends on one goes
// through waitFor().
class MailBoxUiTest : public shell::test::ShellUiTest {
 protected:
  // The expected times, such as 16:05, are local ones, so the zone is pinned before the base class
  // builds anything. The old value is copied into a string first, because setenv may invalidate
  // the pointer that getenv returned.
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) zoneBefore_ = zone;
    setenv("TZ", "Asia/Ho_Chi_Minh", 1);
    // The C library takes up a changed TZ for its local time only through this call, so it follows
    // the setenv here and the restore in TearDown().
    tzset();
    ShellUiTest::SetUp();
  }
  // The shell is taken down while the test zone still holds, and only then does the zone go back.
  // A TZ that was unset before is removed again rather than given a value.
  void TearDown() override {
    ShellUiTest::TearDown();
    if (zoneBefore_) {
      setenv("TZ", zoneBefore_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  // Size and selected connection are set before the workspace is built, so it finds both in place
  // when it first reads them. The connection stays gmail with id "7" whatever account is passed,
  // so an account given here should keep that id. A width of 700 gives the narrow layout, the
  // default 1320 the one with list and reader together.
  void open(int width = 1320, std::vector<AccountPair> pairs = {}, const Json& account = kAccount) {
    sizeTo(width, 840);
    scope().set(selectedConnectionProvider, std::optional<Connection>(Connection{"gmail", "7"}));
    host_ = &showInHost(dynamic_cast<View*>(buildMailWorkspace(account, {}, std::move(pairs))));
  }
  void finishLoads() { settleLoads(); }
  // Gives the bodies sent with one action, in the order the server recorded them. The three keys
  // erased are the envelope of the call, so a test can compare the rest as a whole: a mail_folders
  // body is left as just account_id "7". The erasing works on a copy and leaves the server's
  // record as it was.
  std::vector<Json> sent(const std::string& action) {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") != kConnectPath) continue;
      Json body = request.value("body", Json::object());
      // A body that is no object has no action to read, so that is tested before value() is called
      // on it.
      if (!body.is_object() || body.value("action", "") != action) continue;
      for (const char* key : {"action", "tokenLoginApp", "id"}) body.erase(key);
      found.push_back(std::move(body));
    }
    return found;
  }
  // Matches method and exact path in the server's record, so it tells whether a picture was really
  // requested, not whether it was drawn.
  bool fetched(const std::string& path) {
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("method", "") == "GET" && request.value("path", "") == path) return true;
    }
    return false;
  }
  // Looks only through what mappedOfType yields under root and returns the first match. Several
  // tests expect nullptr as proof that a button is not offered, so a misspelt name would make such
  // a check pass for the wrong reason.
  Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root)) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  Gtk::Widget* named(const std::string& name) { return named(*host_, name); }
  bool shows(const std::string& text) { return findByText(host_, text) != nullptr; }
  // Asks the scripted server until done holds: its records reach this loop as no event.
  bool waitFor(const std::function<bool()>& done) {
    // The timer's work is only to wake the main loop every 20 ms, so that the condition below is
    // tried again although no event announces the server's records.
    sigc::connection tick = Glib::signal_timeout().connect([] { return true; }, 20);
    const bool ok = qv::test::waitUntil([&] {
      // Loads are settled before each try, so done() looks at widgets that already reflect the
      // answers received so far. If the limit of 15000 runs out, the result is false and the
      // caller's ASSERT reports it.
      finishLoads();
      return done();
    }, 15000);
    // A timeout whose slot returns true keeps firing until it is disconnected, so without this
    // each wait would leave one more timer behind.
    tick.disconnect();
    return ok;
  }
  // Returns nullptr while the list has no such message. Callers look the tile up again instead of
  // keeping the pointer, so a list rebuilt in between does no harm.
  MailMessageTile* tile(const std::string& id) {
    for (MailMessageTile* t : mappedOfType<MailMessageTile>(*host_)) {
      if (t->messageId() == id) return t;
    }
    return nullptr;
  }
  // Waits for the tile, clicks it, then waits until both the reader and its subject are there, so
  // the caller can read the message at once. A failed ASSERT returns from this helper only; the
  // calling test carries on with its next line.
  void openMessage(const std::string& id) {
    ASSERT_TRUE(waitFor([&] { return tile(id) != nullptr; })) << id;
    ASSERT_TRUE(click(*tile(id)));
    ASSERT_TRUE(waitFor([&] { return !mappedOfType<MailReader>(*host_).empty() && named("mail-reader-subject"); }));
  }

  // Set by open() or directly by the card tests. named(), tile() and openMessage() dereference it,
  // so one of the two must have happened first.
  ui::MessageBarHost* host_ = nullptr;
  // Holds no value when TZ was not set before the test, which TearDown() takes as the sign to
  // remove the variable.
  std::optional<std::string> zoneBefore_;
};

TEST_F(MailBoxUiTest, TheChipsFollowTheFoldersAndAChipOpensItsFolderAndClosesTheMessage) {
  open();
  ASSERT_TRUE(waitFor([&] { return shows("Hộp thư đến  5"); }));
  EXPECT_TRUE(shows("Đã gửi"));
  EXPECT_TRUE(shows("Gắn sao"));
  EXPECT_TRUE(shows("Hoá đơn  2"));
  EXPECT_FALSE(shows("Updates")) << "a system folder outside the fixed labels is hidden";
  // The wait above has seen the inbox count, which comes with the folders' answer, so at least one
  // mail_folders request is recorded and front() has an element.
  EXPECT_EQ(sent("mail_folders").front(), (Json{{"account_id", "7"}}));
  EXPECT_EQ(sent("mail_messages").front(), (Json{{"account_id", "7"}, {"folder", "INBOX"}}));
  ASSERT_TRUE(waitFor([&] { return shows("Hợp đồng & báo giá — tháng 7"); })) << "the subject's references decoded";
  EXPECT_TRUE(shows("Chọn một thư để đọc"));

  // A message has to be open before the chip is clicked; otherwise the check below, that no
  // message is selected, would hold without the chip doing anything.
  openMessage("m1");
  ASSERT_TRUE(click(*named("mail-folder-SENT")));
  finishLoads();
  EXPECT_EQ(scope().read(mailFolderProvider), "SENT");
  EXPECT_EQ(scope().read(selectedMailMessageProvider), std::nullopt);
  // The emptiness test guards back(). The last request is the one to look at, since the earlier
  // ones were for INBOX.
  ASSERT_TRUE(waitFor([&] { return !sent("mail_messages").empty() && sent("mail_messages").back().value("folder", "") == "SENT"; }));
}

TEST_F(MailBoxUiTest, ASearchGoesOutOnEnterOnlyAndSpacesSendNoQuery) {
  open();
  // The name belongs to the search box as a whole; the entry that takes the keys is reached
  // through it.
  auto* box = dynamic_cast<ui::SearchBox*>(named("mail-search"));
  ASSERT_NE(box, nullptr);
  Gtk::Entry* search = &box->entry();
  // The count before typing is the baseline: it must stay the same after the three letters and
  // grow only after Enter.
  const std::size_t before = sent("mail_messages").size();
  ASSERT_TRUE(qv::test::typeText(*search, "lan"));
  finishLoads();
  EXPECT_EQ(sent("mail_messages").size(), before) << "typing alone does not search";
  ASSERT_TRUE(qv::test::pressKey(*search, GDK_KEY_Return));
  ASSERT_TRUE(waitFor([&] { return sent("mail_messages").size() > before; }));
  EXPECT_EQ(sent("mail_messages").back(), (Json{{"account_id", "7"}, {"folder", "INBOX"}, {"q", "lan"}}));
  const std::size_t searched = sent("mail_messages").size();
  // set_text replaces the earlier "lan". The provider then keeps the three spaces as they are, and
  // it is the request that leaves the query out.
  search->set_text("   ");
  ASSERT_TRUE(qv::test::pressKey(*search, GDK_KEY_Return));
  finishLoads();
  EXPECT_EQ(scope().read(mailSearchProvider), "   ");
  // No "q": the folder's answer kept in the cache shows, and nothing with a query goes out.
  ASSERT_TRUE(waitFor([&] { return shows("Hợp đồng & báo giá — tháng 7"); }));
  // searched is the count right after the "lan" request, and so the index of the first later one.
  // If the cache answered and nothing was sent, the loop has no turns, which is a valid outcome
  // too.
  for (std::size_t i = searched; i < sent("mail_messages").size(); ++i) EXPECT_FALSE(sent("mail_messages")[i].contains("q"));
}

TEST_F(MailBoxUiTest, TheReaderShowsTheMessageSafelyAndFetchesItsPictureOnlyWhenAsked) {
  open();
  openMessage("m1");
  EXPECT_EQ(sent("mail_message").back(), (Json{{"account_id", "7"}, {"message_id", "m1"}, {"folder", "INBOX"}}));
  EXPECT_TRUE(shows("Hợp đồng & báo giá — tháng 7"));
  // The reader writes day and month without leading zeros, while a reply's quote writes the same
  // moment as 16:05 03/07/2025. Both depend on the zone set in SetUp().
  EXPECT_TRUE(shows("16:05 3/7/2025"));
  EXPECT_TRUE(shows("TỆP ĐÍNH KÈM (2)")) << "the item that is no map is skipped";
  EXPECT_TRUE(shows("hop-dong.pdf"));
  EXPECT_TRUE(shows("bao-gia.xlsx"));
  auto* recipients = dynamic_cast<Gtk::Label*>(named("mail-reader-recipients"));
  ASSERT_NE(recipients, nullptr);
  EXPECT_EQ(recipients->get_text(), "tới Tôi <me@congty.vn>, B <b@khach.vn> · cc b@khach.vn; c@khach.vn");
  EXPECT_NE(named("mail-reply-all"), nullptr);
  EXPECT_NE(named("mail-open-web"), nullptr);
  EXPECT_NE(named("mail-body-card"), nullptr);

  auto bodies = mappedOfType<ui::RichHtmlView>(*host_);
  // Exactly one body must exist before it is indexed, and its inner view is checked for null
  // before its text is read. The text compared is what the view shows, not the HTML it was given.
  ASSERT_EQ(bodies.size(), 1u);
  ASSERT_NE(bodies[0]->body(), nullptr);
  const std::string text = bodies[0]->body()->shownText();
  EXPECT_NE(text.find("Trân trọng"), std::string::npos) << text;
  EXPECT_EQ(text.find("alert"), std::string::npos) << "an unclosed script never survives: " << text;
  EXPECT_TRUE(shows("Đã chặn ảnh từ xa trong thư này."));
  // A picture request already under way gets the chance to reach the server here; without this the
  // negative check that follows could pass merely by being early.
  finishLoads();
  EXPECT_FALSE(fetched("/files/site-photo.png")) << "no remote picture before consent";

  ASSERT_TRUE(click(*named("mail-show-pictures")));
  ASSERT_TRUE(waitFor([&] { return fetched("/files/site-photo.png"); }));
  EXPECT_FALSE(shows("Đã chặn ảnh từ xa trong thư này."));
}

// At 700 px the list and the reader take each other's place, so each step checks that one is there
// and the other gone.
TEST_F(MailBoxUiTest, ANarrowBodyShowsTheListOrTheReaderWithItsBackButton) {
  open(700);
  EXPECT_FALSE(shows("Chọn một thư để đọc"));
  openMessage("m2");
  EXPECT_TRUE(mappedOfType<MailMessageList>(*host_).empty());
  EXPECT_TRUE(shows("(không tiêu đề)")) << "a subject of spaces";
  // Message m2 offers no reply to all and shows no time, whereas m1 has both in the reader, so
  // these two checks cover the optional parts of the header.
  EXPECT_EQ(named("mail-reply-all"), nullptr);
  EXPECT_EQ(named("mail-reader-time"), nullptr);
  ASSERT_NE(named("mail-reader-back"), nullptr);
  ASSERT_TRUE(click(*named("mail-reader-back")));
  finishLoads();
  // The back button works by clearing the selected message, and with no selection the narrow
  // layout returns to the list.
  EXPECT_EQ(scope().read(selectedMailMessageProvider), std::nullopt);
  EXPECT_FALSE(mappedOfType<MailMessageList>(*host_).empty());
}

TEST_F(MailBoxUiTest, AReplyGoesOutWithTheQuoteAndTheThreadAndRefreshesSixSecondsLater) {
  open();
  openMessage("m1");
  ASSERT_TRUE(click(*named("mail-reply")));
  ui::FormDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // The composer is a toplevel window of its own and not a child of host_, so it is searched for
    // among all toplevels, and only a visible one counts.
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      if (auto* d = dynamic_cast<ui::FormDialog*>(w); d && d->get_visible()) dialog = d;
    }
    return dialog != nullptr;
  }));
  auto* to = dynamic_cast<Gtk::Entry*>(named(*dialog, "mail-compose-to"));
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(to->get_text(), "lan@khach.vn");
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(named(*dialog, "mail-compose-subject"))->get_text(),
            "Re: Hợp đồng & báo giá — tháng 7") << "the subject's references decoded, not sent as written";
  // The first submit has no text typed yet: it must be refused with a message, and the dialog
  // stays usable for the second one.
  dialog->submit();
  finishLoads();
  EXPECT_EQ(dialog->error(), std::optional<std::string>("Nhập nội dung thư"));
  // The named widget wraps the editor, so the text view that takes the typing is looked up inside
  // it.
  auto views = mappedOfType<Gtk::TextView>(*named(*dialog, "mail-compose-body"));
  ASSERT_FALSE(views.empty());
  ASSERT_TRUE(qv::test::typeText(*views.front(), "Đã nhận"));
  finishLoads();
  // Read just before the submit that succeeds, so the later step of one can be put down to this
  // reply.
  const int counter = scope().read(documentsRefreshProvider);
  dialog->submit();
  ASSERT_TRUE(waitFor([&] { return !sent("mail_send").empty(); }));
  const Json request = sent("mail_send").front();
  EXPECT_EQ(request.value("to", ""), "lan@khach.vn");
  EXPECT_EQ(request.value("thread_id", ""), "t1");
  EXPECT_EQ(request.value("account_id", ""), "7");
  const std::string body = request.value("body_html", "");
  EXPECT_NE(body.find("Đã nhận"), std::string::npos) << body;
  // The sender's name goes into HTML and must be escaped there: Lan <Anh> & Co is written as Lan
  // &lt;Anh&gt; &amp; Co, or the name in angle brackets would be taken for a tag.
  EXPECT_NE(body.find("Vào 16:05 03/07/2025, Lan &lt;Anh&gt; &amp; Co &lt;lan@khach.vn&gt; đã viết:"), std::string::npos) << body;
  EXPECT_EQ(body.find("alert"), std::string::npos) << "the quote passed the sanitiser";
  ASSERT_TRUE(waitFor([&] { return shows("Đang gửi thư… thư sẽ xuất hiện trong mục Đã gửi."); }));
  // The two steps enclose the delay of 6000 ms: after 5990 the counter has not moved, after 20
  // more, at 6010, it has gone up exactly once.
  advance(5990);
  EXPECT_EQ(scope().read(documentsRefreshProvider), counter);
  advance(20);
  EXPECT_EQ(scope().read(documentsRefreshProvider), counter + 1);
}

TEST_F(MailBoxUiTest, TheCompanyMailboxHasNoWebClientAndSyncsOnAsk) {
  // The id stays "7" to agree with the connection that open() selects; what makes this the company
  // mailbox is the kind and provider.
  open(1320, {}, Json{{"id", "7"}, {"email", "lan@congty.vn"}, {"kind", "internal"}, {"provider", "imap"}});
  EXPECT_TRUE(shows("Email nội bộ"));
  EXPECT_FALSE(shows("Gmail"));
  EXPECT_EQ(named("mail-open-gmail"), nullptr);
  ASSERT_TRUE(click(*named("mail-sync")));
  ASSERT_TRUE(waitFor([&] { return shows("Đang đồng bộ hộp thư — lát nữa bấm làm mới."); }));
  EXPECT_EQ(sent("mail_sync").front(), (Json{{"account_id", "7"}}));
  // The web button belongs to the reader, so a message must be open before its absence means
  // anything. The same message does show the button under the Gmail account.
  openMessage("m1");
  EXPECT_EQ(named("mail-open-web"), nullptr);
}

TEST_F(MailBoxUiTest, TheSwitcherChoosesByTheFirstColonOnly) {
  open(1320, {{"drive", Json{{"id", "d1"}, {"email", "drive@congty.vn"}}}, {"gmail", kAccount}});
  Gtk::Widget* switcher = named("mail-account-switcher");
  ASSERT_NE(switcher, nullptr);
  // An entry reads as kind, colon, id, and the id may hold colons itself. Cut at the first colon
  // this gives gmail and a:b; cut at the last it would give gmail:a and b.
  chooseSwitcherEntry(*switcher, "gmail:a:b");
  EXPECT_EQ(scope().read(selectedConnectionProvider), std::optional<Connection>(Connection{"gmail", "a:b"}));
  chooseSwitcherEntry(*switcher, "drive:d1");
  EXPECT_EQ(scope().read(selectedConnectionProvider), std::optional<Connection>(Connection{"drive", "d1"}));
}

TEST_F(MailBoxUiTest, TheGoogleAccountCardListsAccountsAndOffersAConnectOnlyWithTheRight) {
  const Json hub{{"can_mail", true},
                 {"mail_accounts", Json::array({Json{{"id", 4}, {"email", "x@congty.vn"}, {"provider", "imap"},
                                                     {"is_default", true}, {"unread_total", 3}, {"sync_status", "error"}}})}};
  auto* card = dynamic_cast<View*>(buildGoogleAccountCard(hub, "gmail"));
  // The card is built outside any workspace, so the test hands it the scope itself, before the
  // card is put into the host and shown.
  card->setScope(&scope());
  host_ = Gtk::make_managed<ui::MessageBarHost>();
  host_->add(*card);
  show(*host_);
  finishLoads();
  EXPECT_TRUE(shows("x@congty.vn"));
  EXPECT_TRUE(shows("IMAP"));
  EXPECT_TRUE(shows("Mặc định"));
  EXPECT_TRUE(shows("3 chưa đọc"));
  EXPECT_TRUE(shows("Hộp thư của bạn"));
  EXPECT_TRUE(shows("Thêm hộp thư Gmail"));
  EXPECT_NE(named("google-account-connect"), nullptr);

  // This hub has no can_mail, so the connect button gives way to the reason. The account already
  // connected is still listed with its disconnect button, and a storage quota of 0 does not keep
  // it from being drawn.
  auto* without = dynamic_cast<View*>(buildGoogleAccountCard(Json{{"drive_accounts", Json::array({Json{{"id", 1}, {"email", "d@congty.vn"}, {"storage_quota", 0}}})}}, "drive"));
  without->setScope(&scope());
  // The remove() without an argument is that of a container with a single child, so the first card
  // has to leave before the second can be added.
  host_->remove();
  host_->add(*without);
  without->show_all();
  finishLoads();
  EXPECT_TRUE(shows("Tài khoản chưa có quyền \"Email\" — nhờ quản trị viên cấp quyền để kết nối Google Drive."));
  EXPECT_TRUE(shows("d@congty.vn"));
  EXPECT_TRUE(shows("Ngắt"));
  EXPECT_EQ(named("google-account-connect"), nullptr);
}

TEST_F(MailBoxUiTest, TheCardsConnectButtonOpensTheGmailLinkAndMarksTheReturn) {
  qv::test::PluginHostView plugins;
  plugins.add("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
  // Created before the click, so that the xdg-open started by the launcher plugin is the one that
  // records its arguments.
  qv::test::RecordingProgram opener("xdg-open");
  auto* card = dynamic_cast<View*>(buildGoogleAccountCard(Json{{"can_mail", true}}, "gmail"));
  card->setScope(&scope());
  host_ = Gtk::make_managed<ui::MessageBarHost>();
  host_->add(*card);
  show(*host_);
  finishLoads();
  EXPECT_TRUE(shows("Kết nối Gmail")) << "no account listed yet";
  auto* button = dynamic_cast<Gtk::Button*>(named("google-account-connect"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(click(*button));
  ASSERT_TRUE(waitFor([&] { return resumeMarkSet(scope(), ResumeMark::googleAccountCard); }));
  ASSERT_TRUE(waitFor([&] { return opener.recorded().has_value(); }));
  EXPECT_NE(opener.recorded()->find("https://accounts.example/o/oauth2?state=gmail"), std::string::npos);
  int asked = 0;
  // These requests use the api-ai path, which sent() skips, so they are counted by hand. One click
  // must ask for the link exactly once.
  for (const Json& request : fixture_.server.requests()) {
    if (request.value("path", "") == "/api/v1/app/api-ai" &&
        request.value("body", Json::object()).value("action", "") == "gmail_connect_link") {
      ++asked;
    }
  }
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(waitFor([&] {
    // Looked up on each try instead of reusing the earlier pointer, so the wait also holds if the
    // card has replaced its button. The button must end up clickable again.
    auto* again = dynamic_cast<Gtk::Button*>(named("google-account-connect"));
    return again && again->get_sensitive();
  }));
}

}  // namespace
}  // namespace qv::documents

// The signing home and its history in real windows over a real account against the scripted
// server: the refusal, the counts, the certificates' menu and its two server actions, what the
// history sends for its chips and search (on the test clock), and how its entries show and act.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/filechooser.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/window.h>

#include <fstream>

#include "app/approvals/connector/connector_card.h"
#include "app/approvals/signing/signing_certificates_card.h"
#include "app/approvals/signing/signing_dialog.h"
#include "app/approvals/signing/signing_history.h"
#include "app/approvals/signing/signing_history_view.h"
#include "app/approvals/signing/signing_home.h"
#include "app/documents/common/documents_common_refresh.h"
#include "app/documents/documents_ui_module_page.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "file_chooser/file_chooser_plugin.h"
#include "tests/app/documents/documents_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::signing {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// The requests read here share this path, so the action is what tells them apart, both in the
// scripted rules and in bodies().
constexpr const char* kDocumentPath = "/api/v1/app/api-document";
constexpr int kGuardMs = 15000;

// Wraps data in the envelope of a successful answer. A refusal by the server needs an envelope of
// its own, as the test of the failed action writes it.
Json success(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }
Json rule(const char* action, Json data) {
  return Json{{"path", kDocumentPath}, {"action", action}, {"status", 200}, {"body", success(std::move(data))}};
}

// One id is a number and the other a string, which lets the tests see that each goes back in the
// type it came in. The order matters too: popCertificateMenu(0) means the default certificate and
// popCertificateMenu(1) the other.
const Json kCertificates = Json::array({
    {{"id", 7}, {"name", "Chữ ký công ty"}, {"method", "pfx"}, {"is_default", true}},
    {{"id", "c-8"}, {"name", "USB Token cá nhân"}, {"method", "usb_token"}, {"is_default", false}},
});

// Holds the page under test and the ways to find things in it. The lookups start from host_, so
// open() must run first, or a test must set host_ itself as the side menu's test does.
class SigningHomeTest : public shell::test::ShellUiTest {
 protected:
  // An assertion that fails ends its test early and can leave a dialog open. Those not yet
  // finished are closed here, before the base class takes its own parts down.
  void TearDown() override {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<ui::SelfClosingWindow*>(top); dialog && !dialog->finished()) {
        // A delete event is what a window gets when the user closes it, so the dialog goes through
        // its normal closing. The event is zeroed and only its type is set, and the cast works
        // because GdkEvent is a union that begins with the same fields.
        GdkEventAny event{};
        event.type = GDK_DELETE;
        dialog->event(reinterpret_cast<GdkEvent*>(&event));
      }
    }
    settle();
    ShellUiTest::TearDown();
  }
  // The home over the given "sign_info" answer (the history from its fixture).
  void open(const Json& info, int width = 1320) {
    // The answer must be scripted before the page exists, because the page asks for it on its own
    // once it is shown.
    fixture_.server.script(Json::array({rule("sign_info", info)}));
    sizeTo(width, 840);
    home_ = Gtk::make_managed<SigningHome>();
    host_ = &showInHost(home_);
    // This waits until both requests have been sent, not until their answers are drawn, which is
    // why the tests then wait for a text or a widget of their own. The recorded requests also stay
    // for the whole test, so on a second open() this condition can already be true from the first.
    ASSERT_TRUE(waitFor([&] { return !bodies("sign_info").empty() && !bodies("sign_history").empty(); }));
  }
  // Gives the bodies of all requests for action so far. Tests take the size before a step and
  // compare it afterwards, or read back() for the latest body. back() needs a list that is not
  // empty, so they first wait for a request.
  std::vector<Json> bodies(const std::string& action) {
    return qv::test::requestBodies(fixture_.server.requests(), kDocumentPath, action);
  }
  bool waitFor(const std::function<bool()>& done) { return waitForLoads(done, kGuardMs); }
  Gtk::Widget* shown(const std::string& text) { return shownText(text); }
  // Looks at mapped widgets only, so a null result means "not on screen" and serves as the proof
  // that something is hidden. Without a root the search covers the whole host, and with one it
  // stays inside, for example within a single history entry.
  Gtk::Widget* named(const std::string& name, Gtk::Widget* root = nullptr) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root ? *root : static_cast<Gtk::Widget&>(*host_))) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  // The mapped widget that assistive technology reads as name, below root.
  Gtk::Widget* readAs(const std::string& name, Gtk::Widget* root = nullptr) {
    for (Gtk::Widget* w : qv::test::findAllByName(root ? root : host_, name)) {
      // A widget can be in the tree without being on screen, and such a match must not count as
      // shown.
      if (w->get_mapped()) return w;
    }
    return nullptr;
  }
  // An open menu sits in a popup window of its own and not below host_, so it has to be sought
  // among the top-level windows.
  Gtk::Menu* shownMenu() {
    for (Gtk::Window* popup : Gtk::Window::list_toplevels()) {
      if (!popup->get_mapped()) continue;
      if (auto* menu = dynamic_cast<Gtk::Menu*>(popup->get_child()); menu && menu->get_mapped()) return menu;
    }
    return nullptr;
  }
  // Pops the menu of the certificates card's line of index.
  Gtk::Menu* popCertificateMenu(std::size_t index) {
    Gtk::Widget* card = named("signing-certificates-card");
    if (!card) return nullptr;
    // Every line's button carries the same accessible name, so the index alone chooses the line. A
    // missing card, too few buttons or a failed click each give null, which callers assert on
    // before they use the menu.
    std::vector<Gtk::Widget*> buttons = qv::test::findAllByName(card, "Thao tác");
    if (buttons.size() <= index || !click(*buttons[index])) return nullptr;
    // The result of the wait is not needed: if the menu never came, the lookup below returns null.
    waitFor([&] { return shownMenu() != nullptr; });
    return shownMenu();
  }
  void chooseEntry(Gtk::Menu& menu, const std::string& label) {
    Gtk::Widget* text = findByText(&menu, label);
    ASSERT_NE(text, nullptr) << label;
    // The text found is a label inside the entry, and the click has to go to the menu item around
    // it, so the search climbs the parents until it meets one.
    Gtk::Widget* item = text;
    while (item && !dynamic_cast<Gtk::MenuItem*>(item)) item = item->get_parent();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(click(*item)) << label;
    settle();
  }
  // The button reading label in the mapped window titled title (a confirmation).
  Gtk::Widget* buttonOf(const std::string& title, const std::string& label) {
    // The title picks the window first, since the same button text can stand in other windows.
    // Tests call this once to wait for the button and again to click it, so the pointer clicked is
    // a fresh one.
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (!top->get_mapped() || !findByText(top, title)) continue;
      for (Gtk::Button* button : mappedOfType<Gtk::Button>(*top)) {
        if (findByText(button, label)) return button;
      }
    }
    return nullptr;
  }
  std::vector<SigningHistoryItem*> items() { return mappedOfType<SigningHistoryItem>(*host_); }
  // Finds the entry by any text it shows, which works as long as the file names in the history
  // differ.
  SigningHistoryItem* itemOf(const std::string& fileName) {
    for (SigningHistoryItem* item : items()) {
      if (findByText(item, fileName)) return item;
    }
    return nullptr;
  }

  // Neither pointer owns its widget. Once window().remove() has taken the page away they must be
  // set again before the next lookup.
  ui::MessageBarHost* host_ = nullptr;
  SigningHome* home_ = nullptr;
};

TEST_F(SigningHomeTest, WithoutTheRightToSignOnlyTheNoticeShows) {
  // The counts and certificates are sent along with the refusal, so their absence below is the
  // work of the refusal and not of missing data.
  open(Json{{"can_sign", false}, {"stats", {{"signed", 3}}}, {"certificates", kCertificates}});
  // The notice has to be waited for first. While the answer is loading the certificate's name
  // would be missing anyway, and the checks below would prove nothing.
  ASSERT_TRUE(waitFor([&] { return shown("Chưa có quyền ký số") != nullptr; }));
  EXPECT_TRUE(shown("Nhờ quản trị cấp quyền «Ký số tài liệu» (sign_document) cho nhóm của bạn."));
  for (const char* gone : {"Ký file trên máy", "Thêm chứng thư", "Chứng thư của tôi", "Lịch sử ký", "Chữ ký công ty"}) {
    EXPECT_EQ(shown(gone), nullptr) << gone;
  }
}

TEST_F(SigningHomeTest, CountsShowAsSentAndAMissingOneAsADash) {
  open(Json{{"can_sign", true}, {"stats", {{"signed", 0}, {"failed", 2}}}, {"certificates", kCertificates}});
  // A count of 0 must read as 0, and only the absent "pending" becomes a dash. The answer has no
  // number for the certificates, so the 2 read below comes from the length of their list.
  ASSERT_TRUE(waitFor([&] { return readAs("Đã ký: 0") != nullptr; }));
  EXPECT_TRUE(readAs("Đang chờ: \u2014"));
  EXPECT_TRUE(readAs("Lỗi / huỷ: 2"));
  EXPECT_TRUE(readAs("Chứng thư: 2"));
  EXPECT_TRUE(shown("Ký file trên máy"));
  EXPECT_TRUE(named("signing-certificates-add")) << "the card offers to add while the user may manage";
}

TEST_F(SigningHomeTest, TheDefaultCertificateCannotBeMadeDefaultAndTheOtherSendsItsIdAsGiven) {
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  ASSERT_TRUE(waitFor([&] { return shown("USB Token cá nhân") != nullptr; }));
  Gtk::Menu* menu = popCertificateMenu(0);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(findByText(menu, "Sửa chứng thư"));
  EXPECT_TRUE(findByText(menu, "Xoá chứng thư"));
  EXPECT_EQ(findByText(menu, "Đặt làm mặc định"), nullptr);
  // The first menu must be gone before the second is opened, or shownMenu() could return the old
  // one.
  menu->popdown();
  settle();

  menu = popCertificateMenu(1);
  ASSERT_NE(menu, nullptr);
  // Counted before the choice, because a count taken afterwards might already include the reload
  // it is meant to detect.
  const std::size_t loads = bodies("sign_info").size();
  chooseEntry(*menu, "Đặt làm mặc định");
  ASSERT_TRUE(waitFor([&] { return !bodies("cert_default").empty(); }));
  // The whole body is compared, so the id must still be the string "c-8" and nothing else may be
  // sent with it.
  EXPECT_EQ(bodies("cert_default").back(), (Json{{"cert_id", "c-8"}}));
  ASSERT_TRUE(waitFor([&] { return shown("Đã đặt «USB Token cá nhân» làm mặc định") != nullptr; }))
      << "the fixed text, not the server's message";
  EXPECT_TRUE(waitFor([&] { return bodies("sign_info").size() > loads; })) << "the page reloads after the change";
}

TEST_F(SigningHomeTest, ADeleteIsSentOnlyAfterItsConfirmation) {
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  ASSERT_TRUE(waitFor([&] { return shown("Chữ ký công ty") != nullptr; }));
  Gtk::Menu* menu = popCertificateMenu(0);
  ASSERT_NE(menu, nullptr);
  chooseEntry(*menu, "Xoá chứng thư");
  ASSERT_TRUE(waitFor([&] { return buttonOf("Xoá chứng thư?", "Huỷ") != nullptr; }));
  EXPECT_TRUE(shown("«Chữ ký công ty» sẽ không dùng để ký được nữa."));
  ASSERT_TRUE(click(*buttonOf("Xoá chứng thư?", "Huỷ")));
  // Loads are settled on both sides of a step of the test clock, so a request sent late would be
  // recorded before the check that there is none.
  settleLoads();
  advance(300);
  settleLoads();
  EXPECT_TRUE(bodies("cert_delete").empty()) << "a cancelled delete sends nothing";

  // The same entry is used again after the cancel, which also shows that a cancelled delete leaves
  // the certificate and its menu in place.
  menu = popCertificateMenu(0);
  ASSERT_NE(menu, nullptr);
  chooseEntry(*menu, "Xoá chứng thư");
  ASSERT_TRUE(waitFor([&] { return buttonOf("Xoá chứng thư?", "Xoá") != nullptr; }));
  ASSERT_TRUE(click(*buttonOf("Xoá chứng thư?", "Xoá")));
  ASSERT_TRUE(waitFor([&] { return !bodies("cert_delete").empty(); }));
  // The id was given as a number and has to go back as the number 7, not as the text "7".
  EXPECT_EQ(bodies("cert_delete").back(), (Json{{"cert_id", 7}}));
  EXPECT_TRUE(waitFor([&] { return shown("Đã xoá chứng thư") != nullptr; }));
}

TEST_F(SigningHomeTest, AFailedCertificateActionShowsItsTextAndReloadsNothing) {
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  ASSERT_TRUE(waitFor([&] { return shown("USB Token cá nhân") != nullptr; }));
  // The request itself succeeds with 200 and the failure stands only in the envelope's status, so
  // the page has to read the body to notice it.
  fixture_.server.script(
      Json::array({{{"path", kDocumentPath},
                    {"action", "cert_default"},
                    {"status", 200},
                    {"body", {{"status", "error"}, {"message", "Chứng thư đã bị thu hồi"}}}}}),
      true);
  // The page reloads when this counter moves, as the next test does by bumping it. An unchanged
  // value after the error text has appeared shows that no reload was asked for.
  const int counter = scope().read(documents::documentsRefreshProvider);
  Gtk::Menu* menu = popCertificateMenu(1);
  ASSERT_NE(menu, nullptr);
  chooseEntry(*menu, "Đặt làm mặc định");
  ASSERT_TRUE(waitFor([&] { return shown("Chứng thư đã bị thu hồi") != nullptr; }));
  EXPECT_EQ(scope().read(documents::documentsRefreshProvider), counter);
}

TEST_F(SigningHomeTest, WithoutTheRightToManageCertificatesHaveNoMenuAndTheEmptyCardNoTap) {
  open(Json{{"can_sign", true}, {"can_manage", false}, {"certificates", kCertificates}});
  ASSERT_TRUE(waitFor([&] { return shown("Chữ ký công ty") != nullptr; }));
  Gtk::Widget* card = named("signing-certificates-card");
  ASSERT_NE(card, nullptr);
  // Without the right the button is left out altogether, so there is nothing to open. The
  // certificate's name was awaited above, so its line is known to be drawn by now.
  EXPECT_TRUE(qv::test::findAllByName(card, "Thao tác").empty());
  EXPECT_EQ(named("signing-certificates-add"), nullptr);
  EXPECT_NE(named("signing-home-add"), nullptr) << "the header's add stays";

  // The new answer must be in place before the bump, since the bump starts the reload. It has no
  // "certificates" at all, and the card treats that as an empty list.
  fixture_.server.script(Json::array({rule("sign_info", Json{{"can_sign", true}, {"can_manage", false}})}));
  documents::bumpDocumentsRefresh(scope());
  ASSERT_TRUE(waitFor([&] { return shown("Chưa có chứng thư ký số") != nullptr; }));
  EXPECT_EQ(named("signing-certificates-empty"), nullptr) << "the empty state is no button";
}

TEST_F(SigningHomeTest, HistoryEntriesShowTheirStatusBadgeMetaAndActions) {
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  ASSERT_TRUE(waitFor([&] { return items().size() == 5; })) << "the item that is no object is skipped";
  // One check covers two cases here: a cast of null stays null, so the assertion fails both for a
  // missing widget and for one that is no label.
  auto* total = dynamic_cast<Gtk::Label*>(named("signing-history-total"));
  ASSERT_NE(total, nullptr);
  // The total says 6 while five entries are drawn, so it must not be replaced by a count of the
  // entries on screen.
  EXPECT_EQ(total->get_text(), "6");
  struct Case {
    const char* file;
    const char* badge;
    const char* pill;
    bool signNow;
    bool cancel;
    bool open;
  };
  // The three flags stand for "Ký ngay", "Huỷ phiên ký" and "Mở bản đã ký". Both waiting statuses
  // offer the first two, a signed entry only the third, and a failed or unknown one none.
  const Case cases[] = {
      {"Hợp đồng mua bán.pdf", "PDF", "Đã ký", false, false, true},
      {"Bảng lương.xlsxml", "XLSX", "Chờ token", true, true, false},
      {"Biên bản.docx", "DOCX", "Chờ ký", true, true, false},
      {"Tờ trình.xml", "XML", "Lỗi / huỷ", false, false, false},
      {"Phụ lục.txt", "TXT", "archived", false, false, false},
  };
  for (const Case& c : cases) {
    SigningHistoryItem* item = itemOf(c.file);
    ASSERT_NE(item, nullptr) << c.file;
    // The badge is sought inside its own widget, because the file name next to it holds similar
    // letters.
    EXPECT_TRUE(findByText(named("signing-history-badge", item), c.badge)) << c.file;
    EXPECT_TRUE(findByText(item, c.pill)) << c.file;
    EXPECT_EQ(readAs("Ký ngay", item) != nullptr, c.signNow) << c.file;
    EXPECT_EQ(readAs("Huỷ phiên ký", item) != nullptr, c.cancel) << c.file;
    EXPECT_EQ(readAs("Mở bản đã ký", item) != nullptr, c.open) << c.file;
  }
  // The line is matched as one text, with single spaces around the first dot and double ones
  // around the dot before the time.
  EXPECT_TRUE(findByText(itemOf("Hợp đồng mua bán.pdf"), "Chứng thư PFX (máy chủ) · Chữ ký công ty  ·  09:07 05/03/2026"))
      << "signed_at before created_at";
  EXPECT_TRUE(findByText(itemOf("Biên bản.docx"), "08:15 03/03/2026")) << "no method: the time alone";
  EXPECT_TRUE(findByText(itemOf("Tờ trình.xml"), "Chứng thư đã hết hạn")) << "a failed entry's error";
  EXPECT_EQ(findByText(itemOf("Biên bản.docx"), "Chưa chọn vị trí"), nullptr) << "a pending entry's error stays out";
  // With nothing to say the widget itself is absent, so no empty line takes up room in the entry.
  EXPECT_EQ(named("signing-history-meta", itemOf("Phụ lục.txt")), nullptr) << "no method and no readable time";
  EXPECT_NE(named("signing-history-muted-pill", itemOf("Phụ lục.txt")), nullptr);
}

TEST_F(SigningHomeTest, CancellingASessionSendsItsTokenAndReloadsTheHistory) {
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  ASSERT_TRUE(waitFor([&] { return itemOf("Bảng lương.xlsxml") != nullptr; }));
  // Taken before the click for the same reason as in the certificate test: the reload must come on
  // top of it.
  const std::size_t loads = bodies("sign_history").size();
  Gtk::Widget* cancel = readAs("Huỷ phiên ký", itemOf("Bảng lương.xlsxml"));
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(click(*cancel));
  // No confirmation stands in between, unlike with a certificate's delete: the click alone sends
  // the request.
  ASSERT_TRUE(waitFor([&] { return !bodies("sign_cancel").empty(); }));
  EXPECT_EQ(bodies("sign_cancel").back(), (Json{{"token", "tok-client"}}));
  EXPECT_TRUE(waitFor([&] { return bodies("sign_history").size() > loads; }));
}

TEST_F(SigningHomeTest, ChipsChooseTheStatusAndASearchWaitsUntilTheTextHasRested) {
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  EXPECT_EQ(bodies("sign_history").front(), Json::object()) << "the first list asks for everything";

  // "Lỗi / huỷ" is chosen first so that the return to "all" is a real change and sends a request
  // of its own.
  Gtk::Widget* failed = named("signing-history-chip-failed");
  ASSERT_NE(failed, nullptr);
  ASSERT_TRUE(click(*failed));
  ASSERT_TRUE(waitFor([&] { return bodies("sign_history").back() == Json({{"status", "failed"}}); }));
  ASSERT_TRUE(click(*named("signing-history-chip-all")));
  ASSERT_TRUE(waitFor([&] { return bodies("sign_history").back() == Json::object(); })) << "«Tất cả» sends no status";

  auto* search = dynamic_cast<ui::SearchBox*>(named("signing-history-search"));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->get_allocated_width(), 220);
  // The letters come at 0, 100 and 200 ms, and the loop ends 100 ms after the last. If a letter
  // did not restart the wait, the first one's 280 ms would run out inside the loop and the count
  // would already have grown.
  const std::size_t before = bodies("sign_history").size();
  for (const char* letter : {"h", "ợ", "p"}) {
    ASSERT_TRUE(qv::test::typeText(search->entry(), letter));
    advance(100);
    settleLoads();
  }
  EXPECT_EQ(bodies("sign_history").size(), before) << "nothing while the letters come";
  // This makes 260 ms since the last letter, still too early. The 30 ms further down make it 290,
  // just past the limit, and exactly one request may follow for the three letters.
  advance(160);
  settleLoads();
  EXPECT_EQ(bodies("sign_history").size(), before) << "nothing before 280 ms after the last letter";
  advance(30);
  ASSERT_TRUE(waitFor([&] { return bodies("sign_history").size() == before + 1; }));
  EXPECT_EQ(bodies("sign_history").back(), Json({{"q", "hợp"}}));
  // The same pointer means the field was not rebuilt when the answer came. A new field would lose
  // the focus and the cursor while the user types.
  EXPECT_EQ(search, dynamic_cast<ui::SearchBox*>(named("signing-history-search")))
      << "the field survives the answer";
  EXPECT_EQ(search->entry().get_text(), "hợp");

  // The clock is not advanced here, so the request cannot depend on the 280 ms having passed.
  search->entry().set_text("");
  ASSERT_TRUE(waitFor([&] { return bodies("sign_history").size() == before + 2; })) << "a cleared search asks at once";
  EXPECT_EQ(bodies("sign_history").back(), Json::object());
}

TEST_F(SigningHomeTest, TheFilterAndSearchStayWhenTheHomeComesBack) {
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  ASSERT_TRUE(click(*named("signing-history-chip-signed")));
  ASSERT_TRUE(waitFor([&] { return bodies("sign_history").back() == Json({{"status", "signed"}}); }));
  // The page is taken out and a new one is made, so a selected chip can only come from state that
  // outlives the widgets.
  window().remove();
  settle();
  home_ = Gtk::make_managed<SigningHome>();
  host_ = &showInHost(home_);
  ASSERT_TRUE(waitFor([&] { return named("signing-history-chip-signed") != nullptr; }));
  EXPECT_TRUE(dynamic_cast<ui::FilterToggleChip*>(named("signing-history-chip-signed"))->selected());
}

TEST_F(SigningHomeTest, TheDocumentsSideMenusSigningEntryShowsTheHome) {
  // The page is built by the side menu here and not by open(), so the answer is scripted by hand,
  // before the click that needs it.
  fixture_.server.script(Json::array({rule("sign_info", Json{{"can_sign", true}, {"certificates", kCertificates}})}));
  sizeTo(1320, 840);
  auto* page = Gtk::make_managed<documents::DocumentsModulePage>();
  host_ = &showInHost(page);
  Gtk::Widget* entry = named("documents-menu-sign");
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(click(*entry));
  // Both parts are needed: the first shows that the home is in place, the second that its answer
  // has been drawn.
  ASSERT_TRUE(waitFor([&] { return !mappedOfType<SigningHome>(*host_).empty() && shown("Chữ ký công ty"); }));
  EXPECT_TRUE(named("signing-history"));
}

TEST_F(SigningHomeTest, FromEightHundredSixtyPixelsTheTwoCardsStandSideBySide) {
  // The page's column keeps 24 px at each side: a 908 px page gives the cards exactly 860.
  struct Case {
    int width;
    bool sideBySide;
  };
  for (const Case c : {Case{908, true}, Case{907, false}}) {
    open(Json{{"can_sign", true}, {"certificates", kCertificates}}, c.width);
    // In the second round open() may return on the first round's requests, so this wait is the one
    // that makes sure the new page is drawn.
    ASSERT_TRUE(waitFor([&] { return named("signing-certificates-card") != nullptr; }));
    advance(100);
    auto connectors = mappedOfType<connector::ConnectorCard>(*host_);
    ASSERT_EQ(connectors.size(), 1u);
    Gtk::Widget* certificates = named("signing-certificates-card");
    int cx = 0, cy = 0, ex = 0, ey = 0;
    // The cards may have different parents, so both corners are turned into the window's
    // coordinates before they are compared.
    connectors[0]->translate_coordinates(window(), 0, 0, cx, cy);
    certificates->translate_coordinates(window(), 0, 0, ex, ey);
    // Side by side means the same top edge with the certificates to the right. At 907 px the cards
    // have 859, one less than needed, and this must be false.
    EXPECT_EQ(cy == ey && ex > cx, c.sideBySide) << c.width << ": connector " << cx << "," << cy << ", certificates "
                                                 << ex << "," << ey;
    if (c.sideBySide) {
      EXPECT_EQ(connectors[0]->get_allocated_height(), certificates->get_allocated_height()) << "of equal heights";
    }
    window().remove();
    settle();
  }
}

TEST_F(SigningHomeTest, SignNowResumesThePendingSessionInTheSigningDialog) {
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  ASSERT_TRUE(waitFor([&] { return itemOf("Biên bản.docx") != nullptr; }));
  Gtk::Widget* signNow = readAs("Ký ngay", itemOf("Biên bản.docx"));
  ASSERT_NE(signNow, nullptr);
  ASSERT_TRUE(click(*signNow));
  // The lambda below fills this in. It also waits for the session's state, because the dialog can
  // be on screen before its session has loaded and the checks after it read that session.
  SigningDialog* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (auto* d = dynamic_cast<SigningDialog*>(top); d && d->get_mapped()) dialog = d;
    }
    return dialog && dialog->session().state().session.has_value();
  }));
  EXPECT_TRUE(dialog->session().resumed());
  EXPECT_EQ(dialog->session().token(), "tok-pending");
  EXPECT_TRUE(bodies("sign_start").empty()) << "a resumed session opens no new one";
  // Closes the dialog within the test, so TearDown finds it finished.
  dialog->finish(false);
  settle();
}

TEST_F(SigningHomeTest, OnANarrowPageAnEntryPutsItsStatusUnderItsTexts) {
  struct Case {
    int width;
    bool below;
  };
  for (const Case c : {Case{1100, false}, Case{560, true}}) {
    open(Json{{"can_sign", true}, {"certificates", kCertificates}}, c.width);
    ASSERT_TRUE(waitFor([&] { return itemOf("Bảng lương.xlsxml") != nullptr; }));
    advance(100);
    SigningHistoryItem* item = itemOf("Bảng lương.xlsxml");
    Gtk::Widget* name = findByText(item, "Bảng lương.xlsxml");
    Gtk::Widget* pill = findByText(item, "Chờ token");
    ASSERT_TRUE(name && pill);
    // Both places are measured from the entry's own corner. The status counts as below only if it
    // starts under the lower edge of the name, so a small difference in height within one row does
    // not pass for it.
    int nx = 0, ny = 0, px = 0, py = 0;
    name->translate_coordinates(*item, 0, 0, nx, ny);
    pill->translate_coordinates(*item, 0, 0, px, py);
    EXPECT_EQ(py > ny + name->get_allocated_height(), c.below) << c.width;
    window().remove();
    settle();
  }
}

TEST_F(SigningHomeTest, SignAFileOnThisComputerOpensTheDialogOnlyForAPickedFile) {
  qv::test::PluginHostView plugins;
  // The file dialog comes from this plugin, so it is registered before anything can be clicked.
  plugins.add("FileChooserPlugin", qv_file_chooser_plugin_register_with_registrar);
  open(Json{{"can_sign", true}, {"certificates", kCertificates}});
  qv::test::TempFolder folder;
  const std::string picked = (folder.path() / "Tờ khai.pdf").string();
  // The file has to exist on disk for the chooser to select it. The stream is a temporary that
  // closes at the end of this line, so the content is written before the dialog opens.
  std::ofstream(picked) << "%PDF-1.4";
  auto signingDialog = [] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (auto* d = dynamic_cast<SigningDialog*>(top); d && d->get_mapped()) return d;
    }
    // The cast gives both returns the same type, without which the lambda's return type could not
    // be deduced.
    return static_cast<SigningDialog*>(nullptr);
  };

  ASSERT_TRUE(click(*named("signing-home-sign-file")));
  GtkWidget* chooser = qv::test::waitForFileChooserDialog();
  ASSERT_NE(chooser, nullptr);
  GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
  ASSERT_NE(filter, nullptr);
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "Tài liệu ký số");
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  // Gives a dialog opened late the time to appear, so that finding none means something.
  settleLoads();
  advance(300);
  EXPECT_EQ(signingDialog(), nullptr) << "nothing picked, nothing opens";

  ASSERT_TRUE(click(*named("signing-home-sign-file")));
  chooser = qv::test::waitForFileChooserDialog();
  ASSERT_NE(chooser, nullptr);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.path().c_str());
  // The chooser takes the selection once it has read the folder.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    // A selection made too early is lost, so each pass selects again and reads back what the
    // chooser holds. Both the GFile and the returned name belong to the caller and are freed in
    // every pass, the name only after the comparison has used it.
    GFile* file = g_file_new_for_path(picked.c_str());
    gtk_file_chooser_select_file(GTK_FILE_CHOOSER(chooser), file, nullptr);
    g_object_unref(file);
    gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    const bool taken = chosen && picked == chosen;
    g_free(chosen);
    return taken;
  }));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(waitFor([&] { return signingDialog() != nullptr; }));
  // The session takes the bare file name and not the path it was picked from.
  EXPECT_EQ(signingDialog()->session().fileName(), "Tờ khai.pdf");
  signingDialog()->finish(false);
  settle();
}

}  // namespace
}  // namespace qv::signing

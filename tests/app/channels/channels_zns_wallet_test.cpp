// The ZNS wallet cards and their balance dialog in real windows over a real account against the
// scripted server, which answers "zns_wallet" from tests/server/fixtures/api-channel.
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "app/channels/channels_api.h"
#include "app/channels/channels_ui_zns_wallet.h"
#include "app/channels/channels_zns_wallet.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/channels/channels_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::channels {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// A scripted wallet answer, optionally only for bodies holding match's members.
Json walletRule(Json data, Json match = nullptr) {
  // A null match adds nothing to the rule, so it answers reads and saves alike: both go out under
  // the same action.
  return test::channelRule("zns_wallet", std::move(data), match.is_null() ? Json::object() : Json{{"match", std::move(match)}});
}

// The colour a label's own attributes give its text, none when its style class colours it.
std::optional<std::string> foregroundOf(Gtk::Label& label) {
  // The list still belongs to the label and must not be released here. It is null when no
  // attributes were set.
  PangoAttrList* attrs = gtk_label_get_attributes(label.gobj());
  if (!attrs) return std::nullopt;
  std::optional<std::string> found;
  // Unlike the label's list, this one is handed over with copies of the attributes, so both the
  // copies and the list nodes have to be freed below.
  GSList* list = pango_attr_list_get_attributes(attrs);
  for (GSList* at = list; at; at = at->next) {
    auto* attribute = static_cast<PangoAttribute*>(at->data);
    // The type must be checked before the cast, because not every Pango attribute has the layout
    // of a colour attribute.
    if (attribute->klass->type == PANGO_ATTR_FOREGROUND) {
      const PangoColor& c = reinterpret_cast<PangoAttrColor*>(attribute)->color;
      // Pango stores a channel in 16 bits and AppColor takes 0 to 1: 58853 / 65535 is 0.898, which
      // is E5 in hex. If several foreground attributes are set, the last one is returned.
      found = ui::AppColor{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}.hex();
    }
    pango_attribute_destroy(attribute);
  }
  g_slist_free(list);
  return found;
}

// Hosts a real wallet section below a message bar and drives it as a user would. openSection must
// run first, because the card and text searches start from host_. Answers for the first read have
// to be scripted before that call, since it returns after that read has finished. The server's
// recorded requests show what was sent, while the widgets show what came of it.
class ZnsWalletTest : public shell::test::ShellUiTest {
 protected:
  ZnsWalletSection& openSection() {
    // Managed widgets are owned by the container they are added to, so the two raw pointers are
    // for use while the shown window holds them.
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    section_ = Gtk::make_managed<ZnsWalletSection>();
    section_->setScope(&scope());
    // Sets all four margins; the test of the empty section relies on them when it compares
    // heights.
    section_->property_margin() = 16;
    host_->add(*section_);
    show(*host_);
    settle();
    finishLoads();
    return *section_;
  }
  void finishLoads() {
    shell::test::finishLoads(fixture_);
    settle();
  }
  std::vector<ZnsWalletCard*> cards() { return mappedOfType<ZnsWalletCard>(*host_); }
  ZnsWalletCard& card(const std::string& name) {
    for (ZnsWalletCard* c : cards()) {
      // Picks the card by its wallet's data and not by a label, so the search does not depend on
      // how the card words its title.
      if (c->wallet().value("oa_name", "") == name) return *c;
    }
    ADD_FAILURE() << "no card of " << name;
    // ADD_FAILURE does not stop the test, so some card must be returned. With no cards at all,
    // at(0) throws instead of reading past the end.
    return *cards().at(0);
  }
  // The bodies of the wallet reads and of the balance updates, in order.
  std::vector<Json> bodies(bool updates) {
    std::vector<Json> found;
    for (Json& body : test::channelBodies(fixture_.server, "zns_wallet")) {
      // Reads and saves share the action, and the presence of "balance" tells them apart. Moving
      // the body out is fine because the list is a temporary of this loop.
      if (body.contains("balance") == updates) found.push_back(std::move(body));
    }
    return found;
  }
  ui::FormDialog* dialog() {
    for (Gtk::Window* w : Gtk::Window::list_toplevels()) {
      // A dialog that is hidden but not yet destroyed is still a toplevel, so being mapped is what
      // counts as open. With none open the result is null, which the tests wait for after closing.
      if (auto* form = dynamic_cast<ui::FormDialog*>(w); form && form->get_mapped()) return form;
    }
    return nullptr;
  }
  Gtk::Entry& entry(const char* name) {
    // To be called while a dialog is open. If the name leads to a widget that is not an entry, the
    // loop below looks through the mapped entries for that name.
    auto* found = dynamic_cast<Gtk::Entry*>(qv::test::findByName(dialog(), name));
    if (!found) {
      for (Gtk::Entry* e : mappedOfType<Gtk::Entry>(*dialog())) {
        if (e->get_name() == name) found = e;
      }
    }
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }
  // Opens the dialog from the card's button.
  void openDialog(const std::string& name, const char* button = "Cập nhật") {
    // ASSERT macros need a function that returns void, and on failure they leave just this helper;
    // the calling test goes on.
    Gtk::Widget* open = findByText(&card(name), button);
    ASSERT_NE(open, nullptr) << button;
    ASSERT_TRUE(click(*open));
    // The dialog is not expected at once after the click, so the main loop runs until it is
    // mapped.
    ASSERT_TRUE(qv::test::waitUntil([&] { return dialog() != nullptr; }));
    settle();
  }
  void pressSave() {
    Gtk::Widget* save = findByText(dialog(), "Lưu");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(click(*save));
    // Waits for the requests, but the dialog may close or show its error a little later, so
    // callers still wait for the outcome they expect.
    finishLoads();
  }
  // Searches the section and its message bar, not the dialog, which is a window of its own. A
  // notice found here is therefore shown on the page.
  bool shows(const std::string& text) { return findByText(host_, text) != nullptr; }

  ui::MessageBarHost* host_ = nullptr;
  ZnsWalletSection* section_ = nullptr;
};

TEST_F(ZnsWalletTest, TheCardsShowEachWalletsBalanceLevelAndDetail) {
  openSection();
  ASSERT_EQ(cards().size(), 3u);  // the item that is not a map is dropped
  // Opening the page costs one read, and that read asks the server for refreshed data.
  ASSERT_EQ(bodies(false).size(), 1u);
  EXPECT_EQ(bodies(false)[0].value("refresh", false), true);
  EXPECT_TRUE(shows("Ví ZNS · Cửa hàng Phố Mới"));
  EXPECT_TRUE(shows("2.000.000 đ"));
  EXPECT_TRUE(shows("Đủ dùng"));
  EXPECT_TRUE(shows("Sắp hết"));
  EXPECT_TRUE(shows("Cần nạp ngay"));
  EXPECT_TRUE(shows("Đủ khoảng 12 ngày (TB 165.000 đ/ngày) · Tháng này 1.320.000 đ · 4400 tin · Hôm nay còn 1.850/2.000 tin"));
  EXPECT_TRUE(shows("Đủ khoảng 4.5 ngày (TB 93.000 đ/ngày) · Tháng này 2.790.000 đ · 9300 tin · Chưa lấy được hạn mức gửi"));
  // A remaining quota of 0 is a known value and reads 0/500; it is not treated like a missing
  // quota.
  EXPECT_TRUE(shows("Đủ khoảng 3.0 ngày (TB 0 đ/ngày) · Tháng này 860.000 đ · 0 tin · Hôm nay còn 0/500 tin"));
  EXPECT_EQ(qv::test::findAllByText(host_, "Cập nhật").size(), 3u);
  // A balance of zero reads in the level's red; a positive one in the text colour, while the
  // critical card's pill still says its level.
  auto* zero = dynamic_cast<Gtk::Label*>(findByText(&card("Kho Miền Nam"), "0 đ"));
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(foregroundOf(*zero), std::optional<std::string>("#E5484D"));
  auto* positive = dynamic_cast<Gtk::Label*>(findByText(&card("Cửa hàng Phố Mới"), "2.000.000 đ"));
  ASSERT_NE(positive, nullptr);
  // No foreground attribute means that the colour comes from the theme, so it can follow light and
  // dark.
  EXPECT_EQ(foregroundOf(*positive), std::nullopt);
}

TEST_F(ZnsWalletTest, TwoCardsARowFromNineHundredPixelsAndTheButtonBelowOnANarrowCard) {
  openSection();
  sizeTo(1320);
  std::vector<ZnsWalletCard*> shown = cards();
  ASSERT_EQ(shown.size(), 3u);
  const int row = section_->get_allocated_width();
  // Two columns share the row after a 12 px gap: a row of 1288 px gives cards of 638 px, and the
  // second one starts at 650.
  EXPECT_EQ(shown[0]->get_allocated_width(), (row - 12) / 2);
  EXPECT_EQ(shown[2]->get_allocated_width(), (row - 12) / 2);  // a lone last card keeps its column
  EXPECT_EQ(span(*shown[1]).first - span(*shown[0]).first, (row - 12) / 2 + 12);
  sizeTo(899);
  // The cards are looked up again after a resize, so the checks hold whether the layout reuses its
  // cards or makes new ones.
  shown = cards();
  // One pixel below 900 the row has a single column, and the card takes the section's full width.
  EXPECT_EQ(shown[0]->get_allocated_width(), section_->get_allocated_width());
  // At 899 px the card is wide enough for the button to close its row; at 360 it sits below.
  auto buttonBelowTexts = [&](ZnsWalletCard& c) {
    Gtk::Widget* button = findByText(&c, "Cập nhật");
    Gtk::Widget* detail = nullptr;
    for (Gtk::Label* l : mappedOfType<Gtk::Label>(c)) {
      if (l->get_name() == "zns-wallet-detail") detail = l;
    }
    // Both positions are taken relative to the card, so they can be compared although the two
    // widgets may sit in different containers. The button counts as below when its top is at or
    // past the lower edge of the detail text.
    int bx = 0, by = 0, dx = 0, dy = 0;
    button->translate_coordinates(c, 0, 0, bx, by);
    detail->translate_coordinates(c, 0, 0, dx, dy);
    return by >= dy + detail->get_allocated_height();
  };
  EXPECT_FALSE(buttonBelowTexts(*shown[0]));
  sizeTo(360);
  shown = cards();
  // Makes sure the narrow case is really reached: the card must be under the limit from which the
  // button fits beside the texts.
  EXPECT_LT(shown[0]->get_allocated_width(), kZnsWalletButtonBesideWidth);
  EXPECT_TRUE(buttonBelowTexts(*shown[0]));
}

TEST_F(ZnsWalletTest, SavingSendsTheTypedTextsShowsTheNoticeAndTheNextReadGoesToTheServer) {
  openSection();
  // A server that takes its time: the dialog waits, busy, for the answer.
  Json slow = walletRule({{"saved", true}}, {{"balance", "2.000.000"}});
  // The delay leaves time to see the busy dialog before the answer arrives.
  slow["delayMs"] = 400;
  fixture_.server.script(Json::array({slow}));
  openDialog("Hỗ trợ khách hàng");
  EXPECT_NE(findByText(dialog(), "Cập nhật số dư ví ZNS"), nullptr);
  Gtk::Entry& balance = entry("zns-wallet-balance-entry");
  // The balance entry takes the focus when the dialog opens, so the user can type at once.
  EXPECT_TRUE(qv::test::waitUntil([&] { return balance.is_focus(); }));
  EXPECT_EQ(entry("zns-wallet-threshold-entry").get_text(), "300.000");
  ASSERT_TRUE(qv::test::typeText(balance, "2.000.000"));
  // Pressed straight: a pointer's click waits for the frames of the button the busy state rebuilds,
  // which on a loaded machine outlasts the answer (the other tests save with the pointer).
  Gtk::Widget* label = findByText(dialog(), "Lưu");
  ASSERT_NE(label, nullptr);
  // The text search returns the widget that carries the text, so the button has to be found among
  // its ancestors.
  auto* save = dynamic_cast<Gtk::Button*>(label->get_ancestor(GTK_TYPE_BUTTON));
  ASSERT_NE(save, nullptr);
  save->clicked();
  ASSERT_NE(dialog(), nullptr);
  // Checked without running the main loop in between: the dialog must be busy as soon as the click
  // handler returns, which is before the answer can be handled.
  EXPECT_TRUE(dialog()->busy());
  finishLoads();
  ASSERT_TRUE(qv::test::waitUntil([&] { return !bodies(true).empty(); }));
  EXPECT_EQ(bodies(true)[0], (Json{{"app_id", 5520193}, {"balance", "2.000.000"},
                                   {"threshold", "300.000"}}));
  EXPECT_TRUE(qv::test::waitUntil([&] { return dialog() == nullptr; }));
  EXPECT_TRUE(qv::test::waitUntil([&] { return shows("Đã cập nhật số dư ví ZNS"); }));
  // A successful save raises this counter by one, and the new value is what makes the section read
  // again.
  EXPECT_EQ(scope().read(znsWalletRefreshProvider), 1);
  // Within the 20 s in which the cache alone would answer, the new counter reads from the server.
  EXPECT_TRUE(qv::test::waitUntil([&] {
    // Loads are finished inside the wait, because the second read may start after a first check.
    // Two reads are expected in total: the one from opening and the one after the save.
    finishLoads();
    return bodies(false).size() == 2u;
  }));
}

TEST_F(ZnsWalletTest, AnEmptyBalanceSendsNothingAndLettersAreNotTaken) {
  openSection();
  openDialog("Cửa hàng Phố Mới");
  EXPECT_EQ(entry("zns-wallet-threshold-entry").get_text(), "500.000");
  Gtk::Entry& threshold = entry("zns-wallet-threshold-entry");
  // Clears the prefilled amount so that the typed text is all the entry holds.
  threshold.set_text("");
  ASSERT_TRUE(qv::test::typeText(threshold, "12a,5 x."));
  // Digits, commas and dots stay; "a", "x" and the space are dropped while typing. The result need
  // not be a well-formed number: "12,5." is accepted as text.
  EXPECT_EQ(threshold.get_text(), "12,5.");
  // The balance is still empty here. Saving then closes the dialog without a request, so the
  // edited threshold is not sent either.
  pressSave();
  EXPECT_TRUE(qv::test::waitUntil([&] { return dialog() == nullptr; }));
  finishLoads();
  EXPECT_TRUE(bodies(true).empty());
  EXPECT_FALSE(shows("Đã cập nhật số dư ví ZNS"));
  // Nothing was saved, so the counter stays at 0 and no new read is started.
  EXPECT_EQ(scope().read(znsWalletRefreshProvider), 0);
}

TEST_F(ZnsWalletTest, ARefusedSaveKeepsTheDialogWithTheTypedTextAndItsError) {
  openSection();
  // The server answers with HTTP 200 and puts the refusal in the body's status, so the save has to
  // look at the body. The match on the balance keeps this rule from answering the wallet reads.
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/app/api-channel"}, {"action", "zns_wallet"},
                                           {"match", {{"balance", "5.000"}}}, {"status", 200},
                                           {"body", {{"status", "error"}, {"message", "Số dư không hợp lệ"}}}}}));
  openDialog("Kho Miền Nam");
  ASSERT_TRUE(qv::test::typeText(entry("zns-wallet-balance-entry"), "5.000"));
  pressSave();
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog() && findByText(dialog(), "Số dư không hợp lệ") != nullptr; }));
  EXPECT_EQ(entry("zns-wallet-balance-entry").get_text(), "5.000");
  EXPECT_EQ(bodies(true).size(), 1u);
  // A refused save must not raise the counter, or the cards would be read again for nothing.
  EXPECT_EQ(scope().read(znsWalletRefreshProvider), 0);
  EXPECT_FALSE(shows("Đã cập nhật số dư ví ZNS"));
  // A dead network is said in the dialog too, and the text stays.
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/app/api-channel"}, {"action", "zns_wallet"},
                                           {"match", {{"balance", "5.000"}}}, {"hangUp", true}}}));
  pressSave();
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog() && dialog()->error().has_value(); }));
  EXPECT_EQ(entry("zns-wallet-balance-entry").get_text(), "5.000");
  // "Huỷ" closes it and sends nothing more.
  ASSERT_TRUE(click(*findByText(dialog(), "Huỷ")));
  EXPECT_TRUE(qv::test::waitUntil([&] { return dialog() == nullptr; }));
  finishLoads();
  // At least two, for the refused save and the one that was cut off; the check leaves room for the
  // latter reaching the server more than once.
  EXPECT_GE(bodies(true).size(), 2u);
  EXPECT_EQ(scope().read(znsWalletRefreshProvider), 0);
}

TEST_F(ZnsWalletTest, NoWalletsTakeNoRoomAndWithoutTheRightNoButtonShows) {
  // Scripted before the section opens, because the first read happens while it opens.
  fixture_.server.script(Json::array({walletRule({{"items", Json::array()}, {"can_manage", true}})}));
  openSection();
  EXPECT_TRUE(cards().empty());
  // With no wallets the section holds no child at all, not an empty box.
  EXPECT_EQ(section_->get_child(), nullptr);
  int minimum = -1;
  int natural = -1;
  section_->get_preferred_height(minimum, natural);
  // GTK counts a widget's margins in its preferred height, so an empty section asks for 16 + 16 =
  // 32 px and nothing more.
  EXPECT_EQ(natural, section_->get_margin_top() + section_->get_margin_bottom());
  fixture_.server.script(Json::array({walletRule(
      {{"items", Json::array({Json{{"app_id", "1"}, {"oa_name", "Shop"}}})}, {"can_manage", "true"}})}));
  // Raising the counter by hand starts a new read, just as a successful save does.
  scope().update(znsWalletRefreshProvider, [](int n) { return n + 1; });
  finishLoads();
  ASSERT_EQ(cards().size(), 1u);
  // This wallet has neither balance nor level, so both the amount and the level pill fall back to
  // their "not entered" texts.
  EXPECT_TRUE(shows("Chưa nhập số dư ví"));
  EXPECT_TRUE(shows("Chưa nhập số dư"));
  // The right is given as the text "true", which does not count as true. Both wordings of the
  // button are checked, since either one would open the dialog.
  EXPECT_EQ(findByText(host_, "Nhập số dư"), nullptr);
  EXPECT_EQ(findByText(host_, "Cập nhật"), nullptr);
}

TEST_F(ZnsWalletTest, AFailedReadKeepsTheCachedCardsAndWithoutThemShowsNothing) {
  openSection();
  ASSERT_EQ(cards().size(), 3u);
  const Json down{{"path", "/api/v1/app/api-channel"}, {"action", "zns_wallet"}, {"status", 500},
                  {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}};
  fixture_.server.script(Json::array({down}));
  scope().update(znsWalletRefreshProvider, [](int n) { return n + 1; });
  finishLoads();
  // The second read did reach the server and failed, so the three cards below come from the
  // earlier answer.
  EXPECT_EQ(bodies(false).size(), 2u);
  EXPECT_EQ(cards().size(), 3u);
  // A broken answer (its data not a map) shows no card and breaks nothing.
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/app/api-channel"}, {"action", "zns_wallet"},
                                           {"status", 200}, {"body", {{"status", "success"}, {"data", Json::array({1, 2})}}}}}));
  scope().update(znsWalletRefreshProvider, [](int n) { return n + 1; });
  finishLoads();
  // A failed read keeps the old cards, but this one succeeded with unusable data and replaces them
  // with none.
  EXPECT_TRUE(cards().empty());
  EXPECT_EQ(section_->get_child(), nullptr);
}

TEST_F(ZnsWalletTest, AFailedFirstReadShowsNothing) {
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/app/api-channel"}, {"action", "zns_wallet"},
                                           {"status", 500}, {"body", {{"status", "error"}, {"message", "Máy chủ bận"}}}}}));
  openSection();
  EXPECT_EQ(bodies(false).size(), 1u);
  // The error is kept in the provider, though the section shows nothing of it.
  EXPECT_EQ(scope().read(znsWalletProvider).error.has_value(), true);
  EXPECT_TRUE(cards().empty());
  EXPECT_EQ(section_->get_child(), nullptr);
}

TEST_F(ZnsWalletTest, Screenshots) {
  openSection();
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    // 1320 and 900 show two cards a row, 900 being the smallest width that does; 600 shows one.
    for (int width : {1320, 900, 600}) {
      sizeTo(width, 840);
      finishLoads();
      screenshot("zns-wallet-cards-" + std::to_string(width) + (theme == ui::Brightness::light ? "-light" : "-dark"));
    }
    // The balance dialog with a balance typed and a refusal shown.
    fixture_.server.script(Json::array({Json{{"path", "/api/v1/app/api-channel"}, {"action", "zns_wallet"},
                                             {"match", {{"balance", "1.500.000"}}}, {"status", 200},
                                             {"body", {{"status", "error"}, {"message", "Số dư không hợp lệ"}}}}}));
    // The width loop ends at 600, so the window is widened again before the dialog opens.
    sizeTo(1320, 840);
    openDialog("Hỗ trợ khách hàng");
    ASSERT_TRUE(qv::test::typeText(entry("zns-wallet-balance-entry"), "1.500.000"));
    pressSave();
    ASSERT_TRUE(qv::test::waitUntil([&] { return dialog() && dialog()->error().has_value(); }));
    settle();
    const std::string name = std::string("zns-wallet-dialog-") + (theme == ui::Brightness::light ? "light" : "dark");
    // The dialog is a window of its own and is therefore saved directly, not through the fixture's
    // screenshot of the page.
    EXPECT_TRUE(qv::test::saveScreenshot(*dialog(), qv::test::screenshotPath(name)));
    ASSERT_TRUE(click(*findByText(dialog(), "Huỷ")));
    // The pass for the next theme opens a dialog again, and dialog() must not find this one still
    // mapped.
    ASSERT_TRUE(qv::test::waitUntil([&] { return dialog() == nullptr; }));
  }
}

}  // namespace
}  // namespace qv::channels

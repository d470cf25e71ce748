// The care section's screen in a real window over a real account against the scripted server:
// the two layouts, the rows' readings, the detail's buttons and the reply through the widgets.
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include <cstdio>

#include "app/channels/care/care_crm.h"
#include "app/channels/care/care_ticket_list.h"
#include "app/channels/care/care_ui_crm_card.h"
#include "app/channels/care/care_ui_pieces.h"
#include "app/channels/care/care_ui_screen.h"
#include "app/channels/care/care_ui_ticket_detail.h"
#include "app/channels/care/care_ui_ticket_row.h"
#include "app/channels/care/care_values.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_note_field.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/care/care_test_support.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::care {
namespace {


using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;
using test::careBodies;
using test::careRule;

// The colour a label's text is drawn in, as "#RRGGBB"; empty when it has none of its own.
std::string textColourOf(Gtk::Widget* widget) {
  // A null widget or one that is not a label ends in the empty text, so callers can pass the
  // result of findByText without checking it.
  auto* label = dynamic_cast<Gtk::Label*>(widget);
  PangoAttrList* list = label ? gtk_label_get_attributes(label->gobj()) : nullptr;
  if (list == nullptr) return "";
  // The iterator starts at the first range of the text and is not moved on, so a colour that
  // begins later in the label is not seen.
  PangoAttrIterator* it = pango_attr_list_get_iterator(list);
  auto* colour = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND));
  std::string hex;
  if (colour) {
    // Room for "#", six digits and the closing zero.
    char text[8];
    // Pango keeps 16 bits for each channel. Dropping the low eight gives the usual byte, so 0xD9D9
    // becomes D9.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour->color.red >> 8, colour->color.green >> 8,
                  colour->color.blue >> 8);
    hex = text;
  }
  // The iterator belongs to the caller and has to be freed, while the attribute list stays the
  // label's own. The colour was copied into hex before this.
  pango_attr_iterator_destroy(it);
  return hex;
}

// Checks the plain readings behind a list row, without a window: badges, times, the customer line,
// image links and reply types.
TEST(CareValuesTest, TicketsReadAsTheListShowsThem) {
  // The expected ticket times are local ones at +09:00.
  ASSERT_TRUE(test::kTokyoZone);
  const Json base{{"status_label", "Chờ xử lý"}, {"status_color", "#F59E0B"}};
  struct Case {
    const char* what;
    Json edit;
    std::vector<TicketBadgeSpec> badges;
  };
  const ui::AppColor amber = ui::AppColor::fromHex("#F59E0B");
  // The status badge comes first. Normal priority adds none, and a priority colour is read with or
  // without its "#". A complaint shows in place of the category and sets the badge's third field.
  // A colour of four digits or a word falls back to #64748B.
  const std::vector<Case> cases{
      {"normal priority", {{"priority", "normal"}, {"priority_label", "Thường"}}, {{"Chờ xử lý", amber}}},
      {"urgent", {{"priority", "urgent"}, {"priority_label", "Gấp"}, {"priority_color", "E5484D"}},
       {{"Chờ xử lý", amber}, {"Gấp", ui::AppColor::fromHex("#E5484D")}}},
      {"a complaint", {{"is_complaint", true}, {"category_label", "Giao hàng"}},
       {{"Chờ xử lý", amber}, {"Khiếu nại", ui::AppColor::fromHex("#DC2626"), true}}},
      {"a category", {{"category_label", "Giao hàng"}}, {{"Chờ xử lý", amber}, {"Giao hàng", ui::care::slate}}},
      {"four digits", {{"status_color", "#abcd"}}, {{"Chờ xử lý", ui::AppColor::fromHex("#64748B")}}},
      {"a colour word", {{"status_color", "red"}}, {{"Chờ xử lý", ui::AppColor::fromHex("#64748B")}}},
  };
  for (const Case& c : cases) {
    // Each case edits its own copy of the base, so a changed status colour does not carry over to
    // the next one.
    Json ticket = base;
    ticket.update(c.edit);
    EXPECT_EQ(ticketBadges(ticket), c.badges) << c.what;
  }
  EXPECT_EQ(formatTicketTime("2026-12-28T09:15:00Z"), "28/12 18:15") << "UTC in the local zone";
  // 14:30 at +07:00 is 07:30 UTC, which is 16:30 at +09:00.
  EXPECT_EQ(formatTicketTime("2026-12-28 14:30:00"), "28/12 16:30") << "no zone: the server's +07:00";
  // An unreadable time gives nothing here, unlike contactMetaLine, which shows it as written.
  EXPECT_EQ(formatTicketTime("hôm qua"), "");
  EXPECT_EQ(formatTicketTime(nullptr), "");
  // Empty strings count as missing, so the fallback appears and not a lone separator.
  EXPECT_EQ(ticketCustomerLine(Json{{"customer", {{"name", ""}, {"phone", ""}}}}), "Khách chưa rõ");
  EXPECT_EQ(ticketCustomerLine(Json{{"customer", {{"name", "Hoa"}, {"phone", "0909"}}}}), "Hoa · 0909");
  EXPECT_EQ(ticketImageUrl(Json{{"thumb", "https://a.example/t.jpg"}}), "https://a.example/t.jpg");
  // A path without a host is refused: an image link has to be a full web address.
  EXPECT_EQ(ticketImageUrl("/files/a.jpg"), "");
  // The list may mix plain strings and objects with a "url". The ftp link drops out, and the
  // others keep their order.
  EXPECT_EQ(ticketImageUrls(Json::array({"https://a/1.jpg", "ftp://a/2.jpg", Json{{"url", "http://a/3.jpg"}}})),
            (std::vector<std::string>{"https://a/1.jpg", "http://a/3.jpg"}));
  const std::vector<Json> types{{{"value", "answer"}, {"label", "Trả lời"}}, {{"value", "info"}, {"label", "Hỏi thêm"}}};
  EXPECT_EQ(responseTypeLabel(types, "info"), "Hỏi thêm");
  // An unknown value takes the label of the first type in the list, here "answer".
  EXPECT_EQ(responseTypeLabel(types, "other"), "Trả lời");
}

// Opens the ticket screen at a chosen width and finds its parts by type, name or text. The helpers
// search anew on every call, because a load can replace the widgets.
class CareScreenTest : public shell::test::ShellUiTest {
 protected:
  // The window gets its size before the screen is built, since the width decides between the two
  // layouts.
  void open(int width) {
    sizeTo(width, 800);
    screen_ = Gtk::make_managed<CareTicketsScreen>();
    host_ = &showInHost(screen_);
  }
  std::vector<CareTicketRow*> rows() { return mappedOfType<CareTicketRow>(*host_); }
  bool shows(Gtk::Widget* root, const std::string& text) { return findByText(root, text) != nullptr; }
  // Gives the first mapped widget of that name or nullptr, so the same helper proves that a button
  // is there and that it is not.
  Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root)) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  // Looks for the detail in visible windows other than the test's own. A detail in the side pane
  // is therefore not found here, and nullptr means that no dialog shows one.
  CareTicketDetailView* dialogDetail() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (window == &this->window() || !window->get_visible()) continue;
      auto found = mappedOfType<CareTicketDetailView>(*window);
      if (!found.empty()) return found[0];
    }
    return nullptr;
  }
  // The request bodies for one action in the order they were sent: front of the list first, latest
  // at the back.
  std::vector<Json> bodies(const std::string& action) { return careBodies(fixture_.server, action); }

  // Both pointers are null until open() sets them, and rows() goes through host_, so a test calls
  // open() first.
  ui::MessageBarHost* host_ = nullptr;
  CareTicketsScreen* screen_ = nullptr;
};

// Covers the wide layout at its smallest width: the list's texts and first request, then the
// detail that a click opens beside it.
TEST_F(CareScreenTest, FromNineHundredEightyPixelsTheDetailStandsBesideTheList) {
  open(980);
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_TRUE(shows(host_, "Chọn một ticket để xem"));
  // The row fills the column except for 24 px on either side: 440 - 48 = 392.
  EXPECT_EQ(rows()[0]->get_allocated_width(), kCareListColumnWidth - 2 * 24) << "the list is 440 px wide";
  EXPECT_TRUE(shows(rows()[0], "Khiếu nại"));
  EXPECT_FALSE(shows(rows()[0], "Giao hàng")) << "a complaint shows no category";
  EXPECT_TRUE(shows(rows()[0], "Chưa giao"));
  // The colour is read from the label's own attributes, so this holds whatever the theme's text
  // colour is.
  EXPECT_EQ(textColourOf(findByText(rows()[0], "Chưa giao")), "#D97706");
  EXPECT_EQ(textColourOf(findByText(rows()[0], "Khiếu nại")), "#DC2626");
  EXPECT_TRUE(shows(rows()[0], "28/12 18:15"));
  EXPECT_TRUE(shows(rows()[1], "Khách chưa rõ"));
  EXPECT_TRUE(shows(rows()[1], "→ Trần Minh"));
  EXPECT_FALSE(shows(rows()[1], "Thường")) << "normal priority has no badge";
  EXPECT_TRUE(shows(host_, "Đã hiện 2 / 2 ticket"));
  // The first request already filters on the waiting status and asks for page 1 with 30 tickets.
  EXPECT_EQ(bodies("tickets")[0], (Json{{"page", 1}, {"per_page", 30}, {"status", "waiting"}}));

  ASSERT_TRUE(click(*rows()[0]));
  // The detail is fetched after the click, so its parts can be checked once that load has
  // finished.
  settleLoads();
  auto details = mappedOfType<CareTicketDetailView>(*host_);
  ASSERT_EQ(details.size(), 1u);
  EXPECT_TRUE(rows()[0]->selected());
  EXPECT_EQ(named(*details[0], "care-detail-close"), nullptr) << "no close button in the side pane";
  EXPECT_TRUE(shows(details[0], "Nguyễn Thị Hoa · Nội dung khách gửi · 28/12 18:15"));
  EXPECT_NE(named(*details[0], "care-claim"), nullptr);
  // Status buttons are named after the status value, so the missing button for "waiting" below
  // shows that the ticket's current status is left out.
  EXPECT_NE(named(*details[0], "care-status-in_progress"), nullptr);
  EXPECT_EQ(named(*details[0], "care-status-waiting"), nullptr) << "no button for the current status";
  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    settle();
    screenshot(std::string("care-tickets-") + (theme == ui::Brightness::light ? "light" : "dark"));
  }
  // The theme applies to the whole application, so it is set back to light for whatever runs after
  // this test.
  ui::installAppTheme(ui::Brightness::light);
}

// A recycled row shows the badges of the ticket it is bound to now, with the badge widgets it
// already has: one ticket after another adds none, drops none and leaves none of the last one's.
TEST_F(CareScreenTest, ARowBoundAgainShowsTheNewTicketsBadgesWithTheWidgetsItHas) {
  auto* row = Gtk::make_managed<CareTicketRow>([](const Json&) {});
  row->set_size_request(420, -1);
  show(*row);
  // The full ticket gives three badges: status, priority and complaint. The plain one gives two,
  // status and category. The bare one gives none with a text.
  const Json full{{"id", 1}, {"title", "Giao thiếu"}, {"status_label", "Chờ xử lý"}, {"status_color", "#F59E0B"},
                  {"priority", "urgent"}, {"priority_label", "Gấp"}, {"priority_color", "#E5484D"},
                  {"is_complaint", true}, {"customer", Json::object()}};
  const Json plain{{"id", 2}, {"title", "Hỏi size"}, {"status_label", "Mới mở"}, {"category_label", "Tư vấn"},
                   {"customer", Json::object()}};
  const Json bare{{"id", 3}, {"title", "Không nhãn"}, {"customer", Json::object()}};
  std::size_t made = 0;
  // The fullest ticket comes first, so it makes as many badge widgets as any later one needs.
  // Going down to none and back to three shows that widgets are hidden and used again.
  for (const Json* ticket : {&full, &plain, &bare, &full, &plain}) {
    row->bind(*ticket, false);
    settle();
    auto* badges = mappedOfType<TicketBadgeRow>(*row).empty() ? nullptr : mappedOfType<TicketBadgeRow>(*row).at(0);
    ASSERT_NE(badges, nullptr);
    std::vector<TicketBadgeSpec> expected;
    // A ticket without a status label can yield a badge with an empty text. The row does not show
    // it, so it is left out of the expected list too.
    for (const TicketBadgeSpec& badge : ticketBadges(*ticket)) {
      if (!badge.text.empty()) expected.push_back(badge);
    }
    EXPECT_EQ(badges->shown(), expected) << ticket->value("title", "");
    // Counts mapped badges. One left visible from the ticket before would make the number too high
    // even if shown() were right.
    std::size_t shownBadges = 0;
    for (Gtk::Widget* badge : mappedOfType<Gtk::Widget>(*badges)) {
      if (badge->get_name() == "care-badge") ++shownBadges;
    }
    EXPECT_EQ(shownBadges, expected.size()) << ticket->value("title", "");
    EXPECT_EQ(findByText(badges, "Khiếu nại") != nullptr, ticket == &full) << ticket->value("title", "");
    // Children include the hidden ones, unlike the mapped search above, so this number shows
    // whether a widget was added or dropped.
    const std::size_t all = badges->get_children().size();
    // The number is taken on the first pass alone; when the full ticket comes round again it is
    // compared like the others.
    if (ticket == &full && made == 0) made = all;
    EXPECT_EQ(all, made) << "the badges made for the first ticket serve every later one";
  }
}

// One pixel below the limit the list stands alone and a click opens the detail in a window of its
// own, with a close button the side pane does not have.
TEST_F(CareScreenTest, BelowNineHundredEightyPixelsATicketOpensInADialogWithClose) {
  open(979);
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_FALSE(shows(host_, "Chọn một ticket để xem"));
  ASSERT_TRUE(click(*rows()[0]));
  // The dialog first appears and then loads, so the wait goes on until its state holds data. The
  // order of the conditions keeps a missing dialog or state from being dereferenced.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settleLoads();
    return dialogDetail() != nullptr && dialogDetail()->state() && dialogDetail()->state()->data();
  }));
  CareTicketDetailView* detail = dialogDetail();
  // The selection mark belongs to the wide layout; here the row stays unmarked while its dialog is
  // open.
  EXPECT_FALSE(rows()[0]->selected());
  Gtk::Widget* close = named(*detail, "care-detail-close");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(qv::test::saveScreenshot(*detail->get_toplevel(), qv::test::screenshotPath("care-ticket-dialog-light")));
  ASSERT_TRUE(click(*close));
  // From the close click on, the detail pointer must not be used, so the dialog is looked for
  // again.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return dialogDetail() == nullptr;
  }));
}

// Where the window is narrow the filter chips wrap: each one whole, none past the window's edge.
TEST_F(CareScreenTest, TheFilterChipsWrapWholeInsideANarrowWindow) {
  // One width makes the chips wrap and the other is roomy; the same rules have to hold at both.
  for (int width : {600, 1320}) {
    SCOPED_TRACE(width);
    open(width);
    const auto chips = mappedOfType<CareFilterChip>(*host_);
    ASSERT_EQ(chips.size(), 9u);
    for (CareFilterChip* chip : chips) {
      // The natural width is what a chip needs to show its whole label, so an allocation below it
      // means the text is cut.
      int minimum = 0, natural = 0;
      chip->get_preferred_width(minimum, natural);
      EXPECT_GE(chip->get_allocated_width(), natural) << chip->get_name() << " is cut";
      int x = 0, y = 0;
      // The chip's own allocation is not measured from the host, so its left edge is translated
      // into the host's coordinates before it is compared with the host's width.
      ASSERT_TRUE(chip->translate_coordinates(*host_, 0, 0, x, y));
      EXPECT_GE(x, 0) << chip->get_name();
      EXPECT_LE(x + chip->get_allocated_width(), host_->get_allocated_width()) << chip->get_name();
    }
    // Takes the first screen out of the window before the next width. After this host_ and screen_
    // are stale until open() sets them again.
    host_->get_parent()->remove(*host_);
    settle();
  }
}

// Sends an empty reply first, which must stop at a message, then a real one whose effects are
// followed through the request, the box, the list and the counts.
TEST_F(CareScreenTest, AReplyGoesFromTheBoxAndTheListAndCountsLoadAgain) {
  open(1320);
  ASSERT_TRUE(click(*rows()[0]));
  settleLoads();
  CareTicketDetailView* detail = mappedOfType<CareTicketDetailView>(*host_).at(0);
  auto* send = named(*detail, "care-send");
  ASSERT_NE(send, nullptr);
  ASSERT_TRUE(click(*send));
  settle();
  EXPECT_TRUE(shows(host_, "Chưa nhập nội dung trả lời"));
  // The message alone would not prove it: nothing may have reached the server either.
  EXPECT_TRUE(bodies("ticket_reply").empty());

  ui::NoteField& box = *mappedOfType<ui::NoteField>(*detail).at(0);
  box.setText("  Kho sẽ gửi bù trong hôm nay ");
  // Opening the screen has already asked for the list, so the reload is measured against this
  // number.
  const std::size_t lists = bodies("tickets").size();
  // The button is looked up again because the view may have been rebuilt since the first click.
  ASSERT_TRUE(click(*named(*detail, "care-send")));
  settleLoads();
  ASSERT_EQ(bodies("ticket_reply").size(), 1u);
  // The text goes out trimmed, the ticket id as text, and the reply type is "answer" although none
  // was picked.
  EXPECT_EQ(bodies("ticket_reply")[0],
            (Json{{"ticket_id", "501"}, {"content", "Kho sẽ gửi bù trong hôm nay"}, {"response_type", "answer"}}));
  EXPECT_TRUE(shows(host_, "Đã gửi trả lời"));
  // Found anew through the host after the reply, the box has to be empty so that the same text is
  // not sent twice.
  EXPECT_EQ(mappedOfType<ui::NoteField>(*mappedOfType<CareTicketDetailView>(*host_).at(0)).at(0)->text(), "");
  EXPECT_EQ(bodies("tickets").size(), lists + 1) << "the list loads again";
  // The counts listen to this number, so raising it is what makes them load again.
  EXPECT_GE(scope().read(careRefreshProvider), 1) << "and the counts";
}

// Two answers for the same ticket: first one assigned to me that can be edited, then one that is
// read-only.
TEST_F(CareScreenTest, AReadOnlyTicketOrOneOfMineHidesItsButtons) {
  // The assignee's id is the text "1" while "me" is the number 1; they have to count as the same
  // person for the claim button to go.
  Json answer = Json::parse(R"({"ticket": {"id": 501, "title": "Chỉ xem", "status": "waiting",
      "assignee": {"id": "1", "name": "Tôi"}}, "thread": [], "can_edit": true, "me": 1,
      "statuses": [{"value": "resolved", "label": "Đã giải quyết", "color": "#16A34A"}]})");
  // The rule is set before the screen opens, so the click on the first row already gets this
  // answer.
  fixture_.server.script(Json::array({careRule("ticket", answer)}));
  open(1320);
  ASSERT_TRUE(click(*rows()[0]));
  settleLoads();
  CareTicketDetailView* detail = mappedOfType<CareTicketDetailView>(*host_).at(0);
  EXPECT_EQ(named(*detail, "care-claim"), nullptr) << "the ticket is mine";
  // A ticket of mine can still be handed to someone else, so this button stays.
  EXPECT_NE(named(*detail, "care-assign"), nullptr);
  EXPECT_TRUE(shows(detail, "Chưa có trao đổi nào."));
  answer["can_edit"] = false;
  fixture_.server.script(Json::array({careRule("ticket", answer)}));
  // Loads the same view again without a new click, so what disappears below follows from can_edit
  // alone.
  detail->state()->load();
  settleLoads();
  EXPECT_EQ(named(*detail, "care-assign"), nullptr);
  EXPECT_EQ(named(*detail, "care-status-resolved"), nullptr);
  EXPECT_TRUE(mappedOfType<ui::NoteField>(*detail).empty()) << "no reply box";
}

// Follows the filters through the request bodies, then checks that typing does not ask the server
// for each letter.
TEST_F(CareScreenTest, TheFilterChipsReloadAndTheSearchWaitsForAPause) {
  open(979);  // the list's full width: every status chip in sight
  ASSERT_TRUE(click(*named(*host_, "care-status-all")));
  settleLoads();
  // "All" is expressed by leaving the status out, not by sending a value for it.
  EXPECT_FALSE(bodies("tickets").back().contains("status"));
  ASSERT_TRUE(click(*named(*host_, "care-switch-mine")));
  settleLoads();
  ASSERT_TRUE(click(*named(*host_, "care-switch-unassigned")));
  settleLoads();
  // The whole body is compared, so this also shows that choosing "unassigned" switched "mine" off
  // and that the status stayed out.
  EXPECT_EQ(bodies("tickets").back(), (Json{{"page", 1}, {"per_page", 30}, {"unassigned", "1"}}));
  const std::size_t before = bodies("tickets").size();
  auto& search = mappedOfType<ui::SearchBox>(*host_).at(0)->entry();
  ASSERT_TRUE(qv::test::typeText(search, "hoa"));
  settle();
  // The pause ends somewhere between 340 and 360 on the test's clock: after 340 no request has
  // gone out, and after 20 more there is exactly one.
  advance(340);
  shell::test::finishLoads(fixture_);
  EXPECT_EQ(bodies("tickets").size(), before);
  advance(20);
  settleLoads();
  ASSERT_EQ(bodies("tickets").size(), before + 1);
  EXPECT_EQ(bodies("tickets").back().value("q", ""), "hoa");
}

// Puts the whole card in a column 340 wide, waits for its contact history from the server, and
// then adds a card that has nothing to show.
TEST_F(CareScreenTest, TheCustomerCardShowsItsRowsChipsNotesAndHistory) {
  // The notes stand in customer_info here, while the parsing test has them as crm_notes; the card
  // has to show them from this place as well.
  const Json detail = Json::parse(R"({"metadata": {
      "customer_info": {"user_id": "9001", "phone": "0905 123 456", "email": "hoa.nguyen@example.com",
                        "gender": "female", "birthday": "14/02/1992", "address_detail": "25 Trần Phú",
                        "address": {"ward": "Thạch Thang", "district": "Hải Châu", "province": "Đà Nẵng"},
                        "notes": "Thích giao buổi chiều."},
      "crm_info": {"customer_status": "Khách quen", "priority": "Cao", "customer_value_vnd": 1250000,
                   "next_contact_at": "2026-12-22T02:00:00Z"}}})");
  // The start alignment keeps the column from stretching with the window. Less the margins of 16
  // on both sides, the card has 340 - 32 = 308 to lay out its rows.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_size_request(340, -1);
  column->set_halign(Gtk::ALIGN_START);
  auto* card = Gtk::make_managed<CustomerCrmCard>(detail);
  card->set_margin_start(16);
  card->set_margin_end(16);
  card->set_margin_top(16);
  column->pack_start(*card, false, false);
  auto* view = Gtk::make_managed<ui::MessageBarHost>();
  view->add(*column);
  show(*view);
  // In the info panel the history reads the panel's scope; here the test's.
  for (ContactHistoryList* history : mappedOfType<ContactHistoryList>(*card)) history->setScope(&scope());
  // The rows are there at once but the history is fetched, so the wait ends when the text of one
  // of its entries appears.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    shell::test::finishLoads(fixture_);
    return findByText(card, "Gọi xác nhận đơn") != nullptr;
  }));
  // The chip's value is a label of its own with two leading spaces, which the exact search needs.
  // 02:00 UTC shows as 11:00 at +09:00.
  for (const char* text : {"0905 123 456", "Nữ · 14/02/1992", "25 Trần Phú, Thạch Thang, Hải Châu, Đà Nẵng",
                           "  1.250.000 ₫", "22/12/2026 11:00", "Thích giao buổi chiều.", "Lịch sử liên hệ"}) {
    EXPECT_TRUE(shows(card, text)) << text;
  }
  EXPECT_TRUE(named(*card, "timeline-rail-last") != nullptr) << "the last entry has no line";
  screenshot("crm-card-light");

  // A next contact alone does not fill a card, so this one falls back to the note.
  auto* empty = Gtk::make_managed<CustomerCrmCard>(Json::parse(R"({"metadata": {"crm_info": {"next_contact_at": "x"}}})"));
  column->pack_start(*empty, false, false);
  // The column is already on screen, and a widget added to it later stays hidden until it is shown
  // itself.
  empty->show_all();
  settle();
  EXPECT_TRUE(shows(empty, "Chưa có thông tin khách hàng. Cập nhật trên app điện thoại hoặc web."));
}

}  // namespace
}  // namespace qv::care

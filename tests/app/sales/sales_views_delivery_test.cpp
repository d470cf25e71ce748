// Customer returns, delivery assignment and the shipments tab in real windows over a real account
// against the scripted server: the refund as it is filled and typed, one return for a retried
// send, own staff against carriers, the staff dialog's counts, the shipment cards' steps, counts,
// grid and refusals.
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_format.h"
#include "app/sales/views/sales_views_delivery_assignment.h"
#include "app/sales/views/sales_views_delivery_staff.h"
#include "app/sales/views/sales_views_return_dialog.h"
#include "app/sales/views/sales_views_shipments_page.h"
#include "app/sales/views/sales_views_shipments_status.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "tests/app/sales/sales_views_pos_support.h"

namespace qv::sales {
namespace {

using test::SalesWindowTest;

// Builds one scripted answer for the sales endpoint. extra is merged last with update, so a key in
// it replaces one set here. It carries either the reply (status and body) or a fault such as
// hangUp with times.
Json salesRule(const char* action, Json extra) {
  Json rule = {{"path", "/api/v1/app/api-sales"}, {"action", action}};
  rule.update(extra);
  return rule;
}

// The page data these windows open with. The store id is text and the warehouse id a number,
// because ids come in both forms. The flag becomes a real JSON boolean, which canEditDelivery
// insists on.
Json deliverySummary(bool editDelivery = true) {
  return Json{{"pos_stores", Json::array({{{"id", "3"}, {"name", "Cửa hàng Quận 1"}}})},
              {"warehouses", Json::array({{{"id", 7}, {"name", "Kho tổng"}}})},
              {"perms", {{"edit_delivery", editDelivery}}}};
}

// One order line as the server lists it. price is Json so that a test can give it as a number or
// as text. returned is what earlier returns took already: a quantity of 2 with 2 returned leaves
// nothing to return.
Json line(int id, const char* name, int quantity, Json price, int returned = 0) {
  return Json{{"id", id},         {"name", name},   {"sku", std::string("SKU-") + std::to_string(id)},
              {"quantity", quantity}, {"unit", "cái"}, {"price", std::move(price)},
              {"returned_qty", returned}};
}

// The rules behind the screens, without a window.
TEST(DeliveryRules, ARefundIsReadWithDotsAndCommasTakenOut) {
  // Both separators are dropped before the digits are read, so a comma is not a decimal point:
  // "1,5" is 15, not one and a half. Empty or unreadable text counts as zero and is no error here.
  EXPECT_EQ(readRefundAmount("1.500.000"), Decimal::whole(1500000));
  EXPECT_EQ(readRefundAmount("1,5"), Decimal::whole(15));
  EXPECT_EQ(readRefundAmount(""), Decimal());
  EXPECT_EQ(readRefundAmount("abc"), Decimal());
}

// The suggested refund is the value of the chosen quantities, limited to what was paid, until the
// amount is marked as typed by hand. The steps below share one draft, so their order matters.
TEST(DeliveryRules, QuantitiesAreClampedAndTheRefundFollowsThemUntilTyped) {
  // The third item is a bare string, not an object. The draft drops it, which is why three items
  // give two lines. The store id arrives as the number 3 and is kept as text.
  ReturnDraft draft(Json{{"id", 5}, {"paid_amount", 100000}, {"store", {{"id", 3}}},
                         {"items", Json::array({line(1, "Ống", 3, 50000), line(2, "Co", 2, "20000", 2), "rác"})}},
                    "r-1");
  ASSERT_EQ(draft.lines.size(), 2u);
  EXPECT_EQ(draft.storeId, std::optional<std::string>("3"));
  // 7 is cut to the 3 pieces that can still go back. Their value is 3 × 50000 = 150000, while the
  // suggested refund stops at the 100000 that was paid.
  draft.setLineQuantity(draft.lines[0], Decimal::whole(7));
  EXPECT_EQ(draft.chosenOf(draft.lines[0]), Decimal::whole(3));
  EXPECT_EQ(draft.returnValue(), Decimal::whole(150000));
  EXPECT_EQ(draft.amount, "100000") << "no more than was paid";
  // A negative quantity becomes zero, and with nothing chosen the suggested amount is empty text
  // rather than "0".
  draft.setLineQuantity(draft.lines[0], Decimal::whole(-1));
  EXPECT_EQ(draft.amount, "");
  draft.setLineQuantity(draft.lines[1], Decimal::whole(1));
  EXPECT_EQ(draft.chosenOf(draft.lines[1]), Decimal()) << "a line returned in full takes nothing";
  // From here the amount belongs to the user. One piece would suggest 50000, but the field keeps
  // its empty text.
  draft.amountByHand = true;
  draft.setLineQuantity(draft.lines[0], Decimal::whole(1));
  EXPECT_EQ(draft.amount, "");

  // This order has neither paid_amount nor store. Without a paid amount there is no limit from it,
  // so the full 150000 is suggested. Without a store the check asks for a receiving warehouse,
  // although a line is chosen.
  ReturnDraft unpaid(Json{{"id", 6}, {"items", Json::array({line(1, "Ống", 3, 50000)})}}, "r-2");
  unpaid.setLineQuantity(unpaid.lines[0], Decimal::whole(3));
  EXPECT_EQ(unpaid.amount, "150000");
  EXPECT_EQ(unpaid.check().error, "Chọn kho nhận hàng hoàn.");
  unpaid.storeId = "7";
  // The dot is read as a thousands separator, giving 150001. That is one đồng above the 150000 of
  // goods, the smallest excess that must be refused.
  unpaid.amount = "150.001";
  EXPECT_EQ(unpaid.check().error, "Tiền hoàn vượt giá trị hàng trả (150.000 ₫).");
  // With the method "none" the same oversized text no longer matters: the check passes and the
  // refund goes out as 0. The summary follows the method too and shows 0 ₫.
  unpaid.method = "none";
  const ReturnDraft::Checked checked = unpaid.check();
  ASSERT_TRUE(checked.parameters);
  EXPECT_EQ((*checked.parameters)["refund_amount"], 0);
  EXPECT_EQ(unpaid.summary({{"7", "Kho tổng"}}), "Hoàn 0 ₫ · nhập kho Kho tổng");
  // This draft lacks a store as well, yet the error is about the lines. That fixes the order of
  // the checks: chosen lines first, then the warehouse.
  ReturnDraft none(Json{{"items", Json::array({line(1, "Ống", 3, 50000)})}}, "r-3");
  EXPECT_EQ(none.check().error, "Chọn ít nhất một dòng hàng và số lượng trả.");
  EXPECT_EQ(none.summary({}), "Chọn số lượng trả ở từng dòng");
}

// The plus button adds one whole piece and leaves the limit to setLineQuantity. From 0 the steps
// are 1 and 2, then 3 is cut to 2.5. A fourth press asks for 3.5 and stays at 2.5, so the fraction
// can be reached but not passed.
TEST(DeliveryRules, PlusStepsToTheReturnableQuantityOfAFraction) {
  ReturnDraft draft(Json{{"items", Json::array({{{"id", 1}, {"quantity", "2.5"}, {"price", 10}}})}}, "r");
  for (const char* want : {"1", "2", "2.5", "2.5"}) {
    draft.setLineQuantity(draft.lines[0], draft.chosenOf(draft.lines[0]) + Decimal::whole(1));
    EXPECT_EQ(draft.chosenOf(draft.lines[0]).text(), want);
  }
}

// Three carriers have a fixed short name and colour. Other kinds get their first three characters
// in capitals on grey, and an empty kind gets a question mark. The last case holds letters of
// several bytes in UTF-8, so cutting by bytes or raising ASCII letters alone would fail it.
TEST(DeliveryRules, CarrierBadgesByKind) {
  struct Case {
    const char* type;
    const char* shortName;
    const char* colour;
  } cases[] = {{"ViettelPost", "VTP", "#EE0033"}, {"Giaohangtietkiem", "GHTK", "#00904A"},
               {"Giaohangnhanh", "GHN", "#F26522"}, {"Ab", "AB", "#64748B"},
               {"grabexpress", "GRA", "#64748B"},  {"", "?", "#64748B"},
               {"đường", "ĐƯỜ", "#64748B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const CarrierBadge badge = carrierBadge(c.type);
    EXPECT_EQ(badge.shortName, c.shortName);
    EXPECT_EQ(badge.colour.hex(), ui::AppColor::fromHex(c.colour).hex());
  }
}

// Covers the small readers behind the two dialogs: which shipments still count as running, how
// staff are searched, and how a person's load is read.
TEST(DeliveryRules, ActiveShipmentsAndTheStaffFilter) {
  const Json options{{"shipments", Json::array({{{"uid", "A"}, {"status", "delivered"}, {"carrier", "ghn"}},
                                                {{"uid", "B"}, {"status", "picked_up"}, {"delivery_staff", {{"name", "Minh"}}}},
                                                {{"uid", "C"}, {"status", "pending"}, {"carrier", "ghtk"}}})}};
  // A delivered shipment is left out. The name in brackets is the staff member where there is one,
  // as for B, and otherwise the carrier, as for C. With nothing running the text is empty.
  EXPECT_EQ(activeShipmentsText(options), "B (Minh), C (ghtk)");
  EXPECT_EQ(activeShipmentsText(Json{{"shipments", Json::array({{{"uid", "A"}, {"status", "cancelled"}}})}}), "");
  const std::vector<Json> staff{{{"id", 1}, {"name", "Trần Minh"}, {"phone", "0912000111"}},
                                {{"id", 2}, {"name", "Lê Thị Hồng"}, {"phone", "0933555777"}}};
  // The query is split into words that must all fit the same person, in the name or the phone.
  // "hong" fits Hồng without its marks and "555" fits her phone. "minh 555" finds nobody, since
  // its two words fit two different people.
  EXPECT_EQ(filterDeliveryStaff(staff, "hong 555").size(), 1u);
  EXPECT_EQ(filterDeliveryStaff(staff, "hong 555")[0]["id"], 2);
  EXPECT_EQ(filterDeliveryStaff(staff, "").size(), 2u);
  EXPECT_TRUE(filterDeliveryStaff(staff, "minh 555").empty());
  // The count may come as text, and a missing one means no deliveries.
  EXPECT_EQ(activeDeliveries(Json{{"active", "3"}}), 3);
  EXPECT_EQ(activeDeliveries(Json::object()), 0);
}

// The status table in full. A closed status has no step and no targets, but the reverse does not
// hold: the unknown "lost" also offers nothing and is still not closed, so a missing step must not
// be taken as a sign that a shipment has ended.
TEST(ShipmentRules, StepsTransitionsAndClosedStatuses) {
  struct Case {
    const char* from;
    const char* step;  // "" for none
    std::vector<std::string> targets;
    bool closed;
  } cases[] = {
      {"pending", "Đã lấy hàng", {"picked_up", "in_transit", "cancelled"}, false},
      {"picked_up", "Bắt đầu giao", {"in_transit", "delivered", "returned", "cancelled"}, false},
      {"in_transit", "Đã giao xong", {"delivered", "returned", "cancelled"}, false},
      {"delivered", "", {}, true},
      {"returned", "", {}, true},
      {"cancelled", "", {}, true},
      {"lost", "", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const ShipmentNextStep* step = shipmentNextStepTable(c.from);
    EXPECT_EQ(step ? std::string(step->label) : std::string(), c.step);
    // The button on the card has to lead where the first menu entry leads. If the transitions are
    // reordered without the step table, this comparison fails.
    if (step) {
      EXPECT_EQ(step->next, shipmentTransitions(c.from).front());
    }
    EXPECT_EQ(shipmentTransitions(c.from), c.targets);
    EXPECT_EQ(shipmentClosed(c.from), c.closed);
  }
}

TEST(ShipmentRules, CountsColumnsFiltersAndParameters) {
  // The empty key holds the total. It includes statuses that have no chip: 2 + 3 and the 1.5 of
  // "lost" give 6, with the fraction dropped, against 5 without "lost". Counts sent as text are
  // read as numbers, and a known status that is missing reads as 0.
  const auto counts = shipmentCounts(Json{{"counts", {{"pending", 2}, {"delivered", "3"}, {"lost", 1.5}}}});
  EXPECT_EQ(counts.at(""), 6);
  EXPECT_EQ(shipmentCounts(Json{{"counts", {{"pending", 2}, {"delivered", "3"}}}}).at(""), 5);
  EXPECT_EQ(counts.at("pending"), 2);
  EXPECT_EQ(counts.at("delivered"), 3);
  EXPECT_EQ(counts.at("in_transit"), 0);
  EXPECT_EQ(shipmentCounts(Json::object()).at(""), 0);
  // Widths here are those of the page body, not of the window. The count goes from one column at
  // 300 to four at 1500 and stays at four for 2000.
  for (const auto& [width, columns] : std::vector<std::pair<int, int>>{{700, 2}, {1500, 4}, {300, 1}, {2000, 4}, {1020, 3}}) {
    EXPECT_EQ(shipmentGridColumns(width), columns) << width;
  }
  // Pressing the chosen chip again returns to the empty filter, which stands for every status.
  // Pressing another chip moves straight to it.
  EXPECT_EQ(nextShipmentFilter("in_transit", "in_transit"), "");
  EXPECT_EQ(nextShipmentFilter("in_transit", "delivered"), "delivered");
  EXPECT_EQ(nextShipmentFilter("", ""), "");
  // An empty status, an empty search and a false "mine" are left out of the request instead of
  // being sent as blanks. The page size goes along in both cases.
  EXPECT_EQ(shipmentsParameters("pending", "An", true),
            (Json{{"status", "pending"}, {"q", "An"}, {"mine", true}, {"per_page", 60}}));
  EXPECT_EQ(shipmentsParameters("", "", false), (Json{{"per_page", 60}}));
  // The right is denied unless the summary holds a real boolean true. Before the summary has
  // arrived, or with the text "true", the answer is no.
  EXPECT_FALSE(canEditDelivery(std::nullopt));
  EXPECT_FALSE(canEditDelivery(Json{{"perms", {{"edit_delivery", "true"}}}}));
  EXPECT_TRUE(canEditDelivery(deliverySummary()));
}

// The second argument decides about assignment and the third about opening the order. The divider
// comes with these extra entries, so a menu without both has no divider at its end.
TEST(ShipmentRules, TheMenuOffersAssignmentOnlyWithTheRight) {
  using Kind = ShipmentMenuItem::Kind;
  auto kinds = [](const std::vector<ShipmentMenuItem>& items) {
    std::vector<Kind> out;
    for (const auto& item : items) out.push_back(item.kind);
    return out;
  };
  const Json pending{{"status", "pending"}};
  EXPECT_EQ(kinds(shipmentMenuItems(pending, true, true)),
            (std::vector<Kind>{Kind::note, Kind::status, Kind::status, Kind::status, Kind::divider, Kind::assign,
                               Kind::openOrder}));
  // Position 5 follows the note, three status entries and the divider. It is the assign entry,
  // worded for a shipment that has nobody yet.
  EXPECT_EQ(shipmentMenuItems(pending, true, false)[5].label, "Phân công NV giao…");
  EXPECT_EQ(kinds(shipmentMenuItems(pending, false, false)),
            (std::vector<Kind>{Kind::note, Kind::status, Kind::status, Kind::status}));
  // A picked-up shipment has four targets, so position 3 is the third of them, "returned", which
  // gets wording of its own. With a staff member set, the last entry offers a change instead of a
  // first assignment.
  const auto picked = shipmentMenuItems(Json{{"status", "picked_up"}, {"delivery_staff", {{"id", 1}}}}, true, false);
  EXPECT_EQ(picked[3].label, "Giao không thành — hoàn về kho");
  EXPECT_EQ(picked.back().label, "Đổi NV giao…");
  // Once delivered, the shipment has no status entries, and assignment is gone even though the
  // right is there. Opening the order remains.
  const auto delivered = shipmentMenuItems(Json{{"status", "delivered"}}, true, true);
  EXPECT_EQ(kinds(delivered), (std::vector<Kind>{Kind::note, Kind::divider, Kind::openOrder}));
  EXPECT_EQ(shipmentMenuItems(Json{{"status", "cancelled"}}, true, false)[0].label,
            "Vận đơn đã kết thúc, không đổi trạng thái được nữa.");
}

// A sales screen the dialogs open from; its message bars show in the host around it.
class Screen : public View {
 protected:
  Gtk::Widget* build() override { return Gtk::make_managed<Gtk::Label>("đơn"); }
};

// Dialogs are top-level windows beside the main one, so the helpers here search every window. They
// also ask for mapped widgets, because a hidden page or closed popup can still be found in the
// widget tree.
class DeliveryWindowTest : public SalesWindowTest {
 protected:
  DeliveryWindowTest() : SalesWindowTest(1320, 860) {}
  // A fatal assertion leaves just the function it stands in, so the macro is needed to stop here
  // when the base set-up fails. summary() is asked for here and not in the constructor, where a
  // subclass's override would not be reached yet.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SalesWindowTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(open(summary()));
  }
  virtual Json summary() { return deliverySummary(); }
  void TearDown() override {
    // Dialogs close as a person closes them, one at a time: one may take windows of its own
    // (a drop-down's popup) with it.
    for (int round = 0; round < 10; ++round) {
      // The window list is read afresh in each round, since closing one dialog may destroy others
      // and leave old pointers dangling. The ten rounds keep a dialog that stays open from hanging
      // the test run.
      Gtk::Window* open = nullptr;
      for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
        if (top != &window() && top->get_modal() && top->get_mapped()) open = top;
      }
      if (!open) break;
      if (dynamic_cast<ui::FormDialog*>(open)) {
        qv::test::pressKey(*open, GDK_KEY_Escape);
      } else {
        delete open;
      }
      // Work that the closing queued has to run before the windows are listed again.
      qv::test::waitForIdle();
    }
    SalesWindowTest::TearDown();
  }
  // Built at the first call and reused after that, so the page tests, which show a page of their
  // own, do not get this screen as well.
  Screen& screen() {
    if (!screen_) screen_ = &showAt<Screen>(1320);
    return *screen_;
  }
  // The bodies sent for one action, in the order the server received them. Tests compare them
  // whole, so a field that is added or lost shows up as well as a wrong value.
  std::vector<Json> bodiesOf(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") == "/api/v1/app/api-sales" && request.value("action", "") == action) {
        Json body = request.value("body", Json::object());
        // What the client adds to every call is not the screen's.
        body.erase("action");
        body.erase("tokenLoginApp");
        bodies.push_back(std::move(body));
      }
    }
    return bodies;
  }
  // The type is part of the search. It separates a pressable HoverRegion from another widget with
  // the same accessible name, which is how the tests tell a link from plain text.
  template <class W = Gtk::Widget>
  W* named(const std::string& name) {
    for (Gtk::Widget* widget : qv::test::findAllByName(nullptr, name)) {
      if (auto* typed = dynamic_cast<W*>(widget); typed && typed->get_mapped()) return typed;
    }
    return nullptr;
  }
  template <class W = Gtk::Widget>
  std::size_t countNamed(const std::string& name) {
    std::size_t n = 0;
    for (Gtk::Widget* widget : qv::test::findAllByName(nullptr, name)) {
      if (dynamic_cast<W*>(widget) && widget->get_mapped()) ++n;
    }
    return n;
  }
  bool showsAnywhere(const std::string& text) {
    for (Gtk::Widget* widget : qv::test::findAllByText(nullptr, text)) {
      if (widget->get_mapped()) return true;
    }
    return false;
  }
  // Clicks the mapped widget of that name (of type W) once it is laid out.
  template <class W = Gtk::Widget>
  bool clickNamed(const std::string& name) {
    // GTK gives a widget a size of 1 until it is laid out, and a click needs a real place to land.
    // The widget is looked up again at each poll because the page may rebuild it meanwhile.
    W* widget = nullptr;
    if (!waitFor([&] { return (widget = named<W>(name)) && widget->get_allocated_width() > 1; })) return false;
    qv::test::waitForIdle();
    return qv::test::click(*widget);
  }
  Gtk::Label* labelNamed(const std::string& widgetName) { return widgetNamed<Gtk::Label>(widgetName); }
  // The widget of that widget name (not its accessible one) in any window.
  template <class W>
  W* widgetNamed(const std::string& widgetName) {
    // Walks each window's tree with a stack of its own. A widget with the right name but another
    // type leaves found at null, and the search goes on.
    W* found = nullptr;
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      std::vector<Gtk::Widget*> stack{top};
      while (!stack.empty() && !found) {
        Gtk::Widget* w = stack.back();
        stack.pop_back();
        if (w->get_name() == widgetName && w->get_mapped()) found = dynamic_cast<W*>(w);
        if (auto* container = dynamic_cast<Gtk::Container*>(w)) {
          for (Gtk::Widget* child : container->get_children()) stack.push_back(child);
        }
      }
    }
    return found;
  }
  // Selects the whole text first so that the typing replaces it, and goes through key events as a
  // user would. It returns void because the ASSERT macros need that; callers wrap it to stop on a
  // failure.
  void retype(Gtk::Entry& entry, const std::string& text) {
    ASSERT_TRUE(qv::test::click(entry));
    ASSERT_TRUE(qv::test::pressKey(entry, GDK_KEY_a, GDK_CONTROL_MASK));
    ASSERT_TRUE(qv::test::typeText(entry, text));
    settle();
  }
  Gtk::Window* dialogTitled(const std::string& title) {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top != &window() && top->get_mapped() && qv::test::accessibleName(*top) == title) return top;
    }
    return nullptr;
  }
  void picture(Gtk::Window& dialog, const std::string& name) {
    settle();
    qv::test::waitForFrame(dialog);
    qv::test::saveScreenshot(dialog, qv::test::screenshotPath(name));
  }

  // The button labelled label inside the card of the shipment uid.
  Gtk::Button* buttonInCard(const std::string& uid, const std::string& label) {
    // Several cards carry buttons with the same label, so the search starts at the card, whose
    // accessible name is the shipment's uid. Null means that the card or the button is not there.
    Gtk::Widget* card = named<Gtk::Widget>(uid);
    if (!card) return nullptr;
    for (Gtk::Widget* widget : qv::test::findAllByName(card, label)) {
      if (auto* button = dynamic_cast<Gtk::Button*>(widget); button && button->get_mapped()) return button;
    }
    return nullptr;
  }

  Screen* screen_ = nullptr;
};

// paid is what limits the suggested refund. With 0 the dialog suggests the full value of the
// goods.
Json returnOrder(Json items, int paid) {
  return Json{{"id", 501}, {"uid", "DH00501"}, {"store", {{"id", 3}, {"name", "Cửa hàng Quận 1"}}},
              {"paid_amount", paid}, {"items", std::move(items)}};
}

// Three pieces at 50000 are worth 150000 and 100000 was paid, so the dialog shows both figures:
// the value of the goods and the smaller refund. The second line, with 2 of 2 returned, adds
// nothing.
TEST_F(DeliveryWindowTest, TheRefundIsCappedAtWhatWasPaidAndALineReturnedInFullHasNoControls) {
  bool done = false;
  showReturnDialog(screen(), scope(),
                   returnOrder(Json::array({line(9001, "Ống nhựa", 3, 50000), line(9002, "Co nối", 2, "20000", 2)}),
                               100000),
                   [&] { done = true; });
  ASSERT_TRUE(waitFor([&] { return dialogTitled("Tạo đơn hoàn · DH00501") != nullptr; }));
  EXPECT_TRUE(showsAnywhere("Đã hoàn hết"));
  // With no quantity chosen the button is off and the summary line says what is still needed.
  EXPECT_EQ(named<Gtk::Button>("Tạo đơn hoàn")->get_sensitive(), false);
  EXPECT_TRUE(showsAnywhere("Chọn số lượng trả ở từng dòng"));
  ASSERT_TRUE(clickNamed<Gtk::Button>("Tất cả"));
  auto* amount = named<Gtk::Entry>("Số tiền hoàn (₫)");
  // The field is looked up at each poll, and the message below copes with it being absent.
  ASSERT_TRUE(waitFor([&] { return (amount = named<Gtk::Entry>("Số tiền hoàn (₫)")) && amount->get_text() == "100000"; }))
      << (amount ? std::string(amount->get_text()) : "no field");
  EXPECT_TRUE(showsAnywhere("150.000 ₫"));
  EXPECT_EQ(labelNamed("return-summary")->get_text(), "Hoàn 100.000 ₫ · nhập kho Cửa hàng Quận 1");
  EXPECT_TRUE(named<Gtk::Button>("Tạo đơn hoàn")->get_sensitive());
  picture(*dialogTitled("Tạo đơn hoàn · DH00501"), "order-return-dialog-light");
  EXPECT_FALSE(done);
}

// Nothing was paid here, so 2 × 1000000 is suggested without a limit. The rest follows one return
// through a lost answer and a second press of the button.
TEST_F(DeliveryWindowTest, ATypedRefundIsSentAsTheSummaryShowsItAndARetrySendsTheSameReturn) {
  bool done = false;
  showReturnDialog(screen(), scope(), returnOrder(Json::array({line(9101, "Tủ điện", 2, 1000000)}), 0),
                   [&] { done = true; });
  ASSERT_TRUE(clickNamed<Gtk::Button>("Tất cả"));
  Gtk::Entry* amount = nullptr;
  ASSERT_TRUE(waitFor([&] { return (amount = named<Gtk::Entry>("Số tiền hoàn (₫)")) && amount->get_text() == "2000000"; }));
  // The summary shows the amount as it will be sent, so a user who types a comma sees 15 ₫ before
  // sending.
  ASSERT_NO_FATAL_FAILURE(retype(*amount, "1,5"));
  EXPECT_EQ(labelNamed("return-summary")->get_text(), "Hoàn 15 ₫ · nhập kho Cửa hàng Quận 1");
  ASSERT_NO_FATAL_FAILURE(retype(*amount, "1.500.000"));
  EXPECT_EQ(labelNamed("return-summary")->get_text(), "Hoàn 1.500.000 ₫ · nhập kho Cửa hàng Quận 1");

  // The first answer is lost after the server made the return.
  fixture_.server.script(Json::array({salesRule("create_return", {{"hangUp", true}, {"times", 1}})}));
  ASSERT_TRUE(clickNamed<Gtk::Button>("Tạo đơn hoàn"));
  ASSERT_TRUE(waitFor([&] { return bodiesOf("create_return").size() == 1; }));
  // The button turns usable again when the failed request has ended. Checking earlier would find
  // the dialog still waiting.
  ASSERT_TRUE(waitFor([&] {
    auto* button = named<Gtk::Button>("Tạo đơn hoàn");
    return button && button->get_sensitive();
  }));
  EXPECT_NE(dialogTitled("Tạo đơn hoàn · DH00501"), nullptr) << "a failure keeps the dialog open";
  EXPECT_TRUE(showsAnywhere("Không kết nối được máy chủ. Kiểm tra lại địa chỉ hoặc mạng."));
  // The worker lets its next probe through after the first back-off.
  clock_.advance(2100);
  EXPECT_FALSE(done);
  ASSERT_TRUE(clickNamed<Gtk::Button>("Tạo đơn hoàn"));
  ASSERT_TRUE(waitFor([&] { return done; }));
  const std::vector<Json> sent = bodiesOf("create_return");
  // Both presses reached the server and carry the same client_return_id. That id is what lets the
  // server recognise the second one, so a draft that made a new id per send would create two
  // returns.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["client_return_id"], sent[1]["client_return_id"]);
  EXPECT_EQ(sent[1]["refund_amount"], 1500000);
  EXPECT_EQ(sent[1]["order_id"], 501);
  EXPECT_EQ(sent[1]["store_id"], "3");
  EXPECT_EQ(sent[1]["refund_method"], "cash");
  EXPECT_EQ(sent[1]["items"], (Json::array({{{"order_item_id", 9101}, {"quantity", 2}}})));
  EXPECT_EQ(fixture_.server.control("GET", "/__control/sales_returns").size(), 1u) << "one return per client_return_id";
  EXPECT_TRUE(waitFor([&] { return shows("Đã tạo đơn hoàn"); }));
  EXPECT_EQ(dialogTitled("Tạo đơn hoàn · DH00501"), nullptr);
}

// The order as the dialog gets it, with no address, amount or staff. What the dialog shows beyond
// that comes from its delivery_options request.
Json deliveryOrder() { return Json{{"id", 501}, {"uid", "DH00501"}}; }

TEST_F(DeliveryWindowTest, OwnStaffSendsSelfWithTheStaffMember) {
  bool done = false;
  showDeliveryAssignmentDialog(screen(), scope(), deliveryOrder(), [&] { done = true; });
  ASSERT_TRUE(waitFor([&] { return named<ui::HoverRegion>("Lê Thị Hồng") != nullptr; }));
  EXPECT_EQ(bodiesOf("delivery_options"), (std::vector<Json>{{{"order_id", "501"}}}));
  EXPECT_TRUE(showsAnywhere("Đơn đang có vận đơn VD0007 (Trần Minh) — tạo thêm sẽ thành đợt giao mới."));
  EXPECT_TRUE(showsAnywhere("Thu COD 450.000 ₫"));
  EXPECT_TRUE(showsAnywhere("Lấy hàng tại Cửa hàng Quận 1"));
  EXPECT_TRUE(showsAnywhere("Đang giao 2 đơn"));
  // Pressed with nobody chosen: a message appears and no create_shipping leaves the dialog.
  ASSERT_TRUE(clickNamed<Gtk::Button>("Giao cho nhân viên"));
  EXPECT_TRUE(waitFor([&] { return showsAnywhere("Chọn nhân viên giao hàng"); }));
  EXPECT_TRUE(bodiesOf("create_shipping").empty());
  // A search over name and phone, without the marks.
  auto* search = named<Gtk::Entry>("Tìm nhân viên giao hàng (tên, SĐT)…");
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(qv::test::click(*search));
  ASSERT_TRUE(qv::test::typeText(*search, "hong 555"));
  // The other row's disappearance shows that the filter has run, so the click below lands on the
  // filtered list.
  ASSERT_TRUE(waitFor([&] { return !named<ui::HoverRegion>("Trần Minh"); }));
  picture(*dialogTitled("Giao hàng"), "delivery-assign-dialog-light");
  ASSERT_TRUE(clickNamed<ui::HoverRegion>("Lê Thị Hồng"));
  ASSERT_TRUE(clickNamed<Gtk::Button>("Giao cho nhân viên"));
  ASSERT_TRUE(waitFor([&] { return done; }));
  // The whole body is compared. Own staff is sent as the carrier "self" together with the staff
  // id, an empty note is still sent, and the store id is the one the order is picked up from.
  EXPECT_EQ(bodiesOf("create_shipping"),
            (std::vector<Json>{{{"order_id", "501"}, {"logistic_user_id", "self"}, {"staff_id", "12"}, {"note", ""},
                                {"store_id", 3}}}));
  EXPECT_TRUE(waitFor([&] { return shows("Đã tạo vận đơn"); }));
}

TEST_F(DeliveryWindowTest, ACarrierSendsItsIdAndNoStaffMember) {
  fixture_.server.script(Json::array({salesRule(
      "create_shipping", {{"status", 200}, {"body", {{"status", "success"}, {"data", {{"message", "Đã đẩy đơn sang GHTK"}}}}}})}));
  bool done = false;
  showDeliveryAssignmentDialog(screen(), scope(), deliveryOrder(), [&] { done = true; });
  // A staff member is chosen before switching to carriers. The check at the end that staff_id is
  // absent therefore shows that the first choice does not slip into a carrier's request.
  ASSERT_TRUE(clickNamed<ui::HoverRegion>("Trần Minh"));
  ASSERT_TRUE(clickNamed<ui::HoverRegion>("Đơn vị vận chuyển"));
  ASSERT_TRUE(waitFor([&] { return named<ui::HoverRegion>("GHTK Quận 1") != nullptr; }));
  for (const char* badge : {"GHTK", "VTP", "AB", "?"}) EXPECT_TRUE(showsAnywhere(badge)) << badge;
  EXPECT_TRUE(showsAnywhere("Đẩy đơn ở trang Giao hàng (web)"));
  EXPECT_NE(named<Gtk::Button>("Mở web"), nullptr);
  // Viettel Post is pushed on the web: its row takes no choice.
  ASSERT_TRUE(clickNamed<ui::HoverRegion>("Viettel Post"));
  // The press after the click on the web row is still answered with "choose a carrier", so that
  // click selected nothing. The single request counted later also shows that this press sent
  // nothing.
  ASSERT_TRUE(clickNamed<Gtk::Button>("Gửi đơn vận chuyển"));
  EXPECT_TRUE(waitFor([&] { return showsAnywhere("Chọn đơn vị vận chuyển"); }));
  ASSERT_TRUE(clickNamed<ui::HoverRegion>("GHTK Quận 1"));
  picture(*dialogTitled("Giao hàng"), "delivery-assign-carrier-light");
  ASSERT_TRUE(clickNamed<Gtk::Button>("Gửi đơn vận chuyển"));
  ASSERT_TRUE(waitFor([&] { return done; }));
  const std::vector<Json> sent = bodiesOf("create_shipping");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["logistic_user_id"], "21");
  EXPECT_FALSE(sent[0].contains("staff_id"));
  EXPECT_TRUE(waitFor([&] { return shows("Đã đẩy đơn sang GHTK"); }));
}

TEST_F(DeliveryWindowTest, TheStaffDialogCountsEveryoneAndChangesOnlyToSomeoneElse) {
  const Json shipment{{"id", 43}, {"uid", "VD0043"}, {"order", {{"uid", "DH00503"}}}, {"recipient_name", "Lê Thị Hồng"},
                      {"recipient_phone", "0933555777"}, {"address", " 88 Hai Bà Trưng "}, {"cod_amount", 120000},
                      {"delivery_staff", {{"id", 11}, {"name", "Trần Minh"}}}};
  // An optional keeps "not called yet" apart from "called with false".
  std::optional<bool> result;
  showShipmentStaffDialog(screen(), scope(), shipment, [&](bool made) { result = made; });
  ASSERT_TRUE(waitFor([&] { return showsAnywhere("3 NV · 2 rảnh"); }));
  EXPECT_TRUE(showsAnywhere("Vận đơn VD0043 · Đơn DH00503"));
  EXPECT_TRUE(showsAnywhere("· đang phụ trách"));
  EXPECT_TRUE(showsAnywhere("Đang giao 3 đơn"));
  EXPECT_TRUE(showsAnywhere("COD 120.000 ₫"));
  auto* change = named<Gtk::Button>("Đổi người giao");
  ASSERT_NE(change, nullptr);
  EXPECT_FALSE(change->get_sensitive()) << "the current assignee is chosen already";
  auto* search = named<Gtk::Entry>("Tìm NV giao hàng (tên, SĐT)…");
  ASSERT_TRUE(qv::test::click(*search));
  ASSERT_TRUE(qv::test::typeText(*search, "bao"));
  ASSERT_TRUE(waitFor([&] { return !named<ui::HoverRegion>("Lê Thị Hồng"); }));
  // The search narrows the rows, while the head count and the number of free staff still cover the
  // full list.
  EXPECT_TRUE(showsAnywhere("3 NV · 2 rảnh")) << "counted over everyone";
  ASSERT_TRUE(clickNamed<ui::HoverRegion>("Phạm Quốc Bảo"));
  ASSERT_TRUE(waitFor([&] { return named<Gtk::Button>("Đổi người giao")->get_sensitive(); }));
  picture(*dialogTitled("Phân công giao hàng"), "shipment-staff-dialog-light");
  ASSERT_TRUE(clickNamed<Gtk::Button>("Đổi người giao"));
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
  EXPECT_TRUE(*result);
  EXPECT_EQ(bodiesOf("assign_staff"), (std::vector<Json>{{{"shipment_id", 43}, {"staff_id", "13"}, {"note", ""}}}));
  EXPECT_TRUE(waitFor([&] { return shows("Đã giao vận đơn cho Phạm Quốc Bảo"); }));
}

// Without delivery_staff the button says assign instead of change, and stays off until someone is
// chosen. The callback is empty because nothing is sent.
TEST_F(DeliveryWindowTest, AnUnassignedShipmentOffersPhanCong) {
  showShipmentStaffDialog(screen(), scope(), Json{{"id", 41}, {"uid", "VD0041"}}, {});
  ASSERT_TRUE(waitFor([&] { return named<Gtk::Button>("Phân công") != nullptr && showsAnywhere("3 NV · 2 rảnh"); }));
  EXPECT_FALSE(named<Gtk::Button>("Phân công")->get_sensitive());
}

class ShipmentsPageTest : public DeliveryWindowTest {
 protected:
  // The number of list requests so far. Tests compare it before and after an action to tell
  // whether the page read its list again.
  std::size_t loads() { return bodiesOf("shipments").size(); }
  void showPage(int width = 1200) {
    page_ = &showAt<ShipmentsPage>(width);
    // The card comes with the server's answer, so waiting for it means that the first load has
    // been shown.
    ASSERT_TRUE(waitFor([&] { return named<Gtk::Widget>("VD0043") != nullptr; }));
    settle();
  }
  ShipmentsPage* page_ = nullptr;
};

TEST_F(ShipmentsPageTest, CountsStepsAndAStatusChange) {
  ASSERT_NO_FATAL_FAILURE(showPage());
  // The total is 2 + 3 = 5, and a status without shipments keeps its chip with 0.
  for (const char* chip : {"Tất cả 5", "Chờ xử lý 2", "Đã giao 3", "Đang giao 0", "Đã huỷ 0"}) {
    EXPECT_NE(named<ui::HoverRegion>(chip), nullptr) << chip;
  }
  EXPECT_EQ(bodiesOf("shipments").front(), (Json{{"per_page", 60}}));
  EXPECT_EQ(countNamed<Gtk::Button>("Đã lấy hàng"), 2u) << "both pending shipments, not the delivered one";
  EXPECT_EQ(countNamed<Gtk::Button>("Bắt đầu giao") + countNamed<Gtk::Button>("Đã giao xong"), 0u);
  EXPECT_TRUE(shows("Khách lẻ"));
  EXPECT_TRUE(shows("GHTK"));
  EXPECT_TRUE(shows("COD 450.000 ₫"));
  screenshot("shipments-1200-light");

  const std::size_t before = loads();
  ASSERT_NE(buttonInCard("VD0041", "Đã lấy hàng"), nullptr);
  EXPECT_EQ(buttonInCard("VD0043", "Đã lấy hàng"), nullptr);
  ASSERT_TRUE(qv::test::click(*buttonInCard("VD0041", "Đã lấy hàng")));
  // The reload is waited for by its request count, because the card may look the same until the
  // new list arrives.
  ASSERT_TRUE(waitFor([&] { return loads() > before; })) << "a change reloads the list";
  EXPECT_EQ(bodiesOf("shipment_status"), (std::vector<Json>{{{"shipment_id", 41}, {"status", "picked_up"}}}));
  EXPECT_TRUE(waitFor([&] { return shows("VD0041: Đã lấy hàng"); }));
}

TEST_F(ShipmentsPageTest, ARefusedChangeShowsTheServersMessageAndChangesNothing) {
  fixture_.server.script(Json::array({salesRule(
      "shipment_status",
      {{"status", 403}, {"body", {{"status", "error"}, {"message", "Bạn không có quyền đổi trạng thái vận đơn"}}}})}));
  ASSERT_NO_FATAL_FAILURE(showPage());
  const std::size_t before = loads();
  ASSERT_TRUE(clickNamed<Gtk::Button>("Đã lấy hàng"));
  EXPECT_TRUE(waitFor([&] { return shows("Bạn không có quyền đổi trạng thái vận đơn"); }));
  settle();
  // The count is read after settling, so a reload started by the refusal would have been seen.
  // Both pending cards still offer their step.
  EXPECT_EQ(loads(), before);
  EXPECT_EQ(countNamed<Gtk::Button>("Đã lấy hàng"), 2u);
}

TEST_F(ShipmentsPageTest, TheChipTogglesItsFilterAndTheGridFollowsTheWidth) {
  ASSERT_NO_FATAL_FAILURE(showPage(1540));
  auto columnsShown = [&] {
    // The column count is the highest left position plus one, so it can reach 4 only while four
    // cards or more are shown. A missing grid gives 0.
    auto* grid = widgetNamed<Gtk::Grid>("shipments-grid");
    int columns = 0;
    if (grid) {
      for (Gtk::Widget* child : grid->get_children()) {
        columns = std::max(columns, grid->child_property_left_attach(*child).get_value() + 1);
      }
    }
    return columns;
  };
  // The body is the page less its 20 px sides.
  EXPECT_EQ(columnsShown(), 4);
  ASSERT_TRUE(clickNamed<ui::HoverRegion>("Đã giao 3"));
  // back() on an empty vector is undefined, hence the check before it. The second wait can do
  // without, as a request has been recorded by then.
  ASSERT_TRUE(waitFor([&] { return !bodiesOf("shipments").empty() && bodiesOf("shipments").back() == Json{{"status", "delivered"}, {"per_page", 60}}; }));
  ASSERT_TRUE(clickNamed<ui::HoverRegion>("Đã giao 3"));
  ASSERT_TRUE(waitFor([&] { return bodiesOf("shipments").back() == Json{{"per_page", 60}}; }));
  EXPECT_EQ(scope().read(shipmentStatusFilterProvider), "");
  ASSERT_TRUE(sizeTo(*page_, 740));
  EXPECT_TRUE(waitFor([&] { return columnsShown() == 2; }));
  ASSERT_TRUE(clickNamed<Gtk::Button>("Dạng danh sách"));
  EXPECT_TRUE(waitFor([&] { return widgetNamed<Gtk::Grid>("shipments-grid") == nullptr && shows("VD0041"); }));
}

class ShipmentsWithoutRightTest : public ShipmentsPageTest {
 protected:
  // Reaches the base set-up through the virtual call, so the window opens without the right from
  // the start.
  Json summary() override { return deliverySummary(false); }
};

TEST_F(ShipmentsWithoutRightTest, NobodyIsAssignedFromTheCard) {
  ASSERT_NO_FATAL_FAILURE(showPage());
  EXPECT_TRUE(shows("Chưa phân công"));
  // The text is still shown, but no pressable region has its name. The status steps below do not
  // depend on edit_delivery and stay usable.
  EXPECT_EQ(named<ui::HoverRegion>("Chưa phân công"), nullptr) << "amber text, not a link";
  EXPECT_EQ(countNamed<Gtk::Button>("Đã lấy hàng"), 2u) << "the steps stay";
}

}  // namespace
}  // namespace qv::sales

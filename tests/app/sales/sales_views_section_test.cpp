// The sales section in a real window over a real account: the side navigation from 900 px and
// the chips below, the tabs in their order, and the state of the orders waiting on this machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/sales/state/sales_order_queue.h"
#include "app/sales/views/sales_views_pos_screen.h"
#include "app/sales/views/sales_views_section.h"
#include "tests/app/sales/sales_views_pos_support.h"

namespace qv::sales {
namespace {

using test::testOnlineProvider;

// Numbers the entries c1, c2 and so on, so two rows in the same state still have different ids.
// Nothing but the id and the state is filled in, so the cases below rest on the states and their
// count.
OfflineQueueState queueOf(const std::vector<const char*>& states) {
  OfflineQueueState queue;
  int n = 0;
  for (const char* state : states) {
    OfflineOrderEntry entry;
    entry.clientId = "c" + std::to_string(++n);
    entry.state = state;
    queue.items.push_back(entry);
  }
  return queue;
}

// Rows in "pending" or "syncing" count as on their way, while "synced" and "failed" do not:
// pending, syncing and synced together read as 2. A refused row shows in the text when nothing is
// on its way, and being offline outranks both, with the count in brackets left out when it is
// zero.
TEST(SalesSyncStatus, ReadsTheConnectionAndTheRowsWaitingOnThisMachine) {
  struct Case {
    const char* name;
    std::optional<bool> online;
    std::vector<const char*> states;
    std::string text;
    ui::AppColor colour;
  } cases[] = {
      {"nothing waits", true, {"synced"}, "Đã đồng bộ với hệ thống", ui::status::success},
      {"not known yet counts as reachable", std::nullopt, {}, "Đã đồng bộ với hệ thống", ui::status::success},
      {"two on their way", true, {"pending", "syncing", "synced"}, "Đang gửi 2 đơn lên hệ thống…", ui::status::success},
      {"a refused order is not on its way", true, {"failed", "pending"}, "Đang gửi 1 đơn lên hệ thống…",
       ui::status::success},
      {"refused ones alone", true, {"failed"}, "1 đơn bị máy chủ từ chối", ui::status::alert},
      {"offline, nothing waits", false, {}, "Offline — vẫn bán được, đơn lưu trên máy", ui::status::waiting},
      {"offline with three waiting", false, {"pending", "pending", "syncing"},
       "Offline — vẫn bán được, đơn lưu trên máy (3)", ui::status::waiting},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SalesSyncStatus status = salesSyncStatus(c.online, queueOf(c.states));
    EXPECT_EQ(status.text, c.text);
    EXPECT_EQ(status.colour, c.colour);
    // Comparing an empty optional with false gives true, so the unknown connection is expected to
    // read as online, the same as a known good one.
    EXPECT_EQ(status.online, c.online != false);
  }
}

// Labels and groups are gathered side by side, so position n in one list belongs to position n in
// the other. The order is part of the check: the glyph test below picks the point of sale by its
// index, 2.
TEST(SalesTabs, SixInTwoGroups) {
  std::vector<std::string> labels, groups;
  for (const SalesTab& tab : salesTabs()) {
    labels.push_back(tab.label);
    groups.push_back(tab.group);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Tổng quan", "Đơn hàng", "POS / Tạo đơn", "Tồn kho", "Phiếu xuất kho",
                                              "Giao vận"}));
  EXPECT_EQ(groups, (std::vector<std::string>{"Quản lý bán hàng", "Quản lý bán hàng", "Quản lý bán hàng",
                                              "Kho & vận chuyển", "Kho & vận chuyển", "Kho & vận chuyển"}));
  EXPECT_EQ(salesTabs()[2].glyph, 0xE028u);
}

class SalesSectionTest : public test::SalesWindowTest {
 protected:
  SalesSectionTest() : test::SalesWindowTest(1000, 700) {}

  SalesSection& showSection(int width) { return showAt<SalesSection>(width); }
  // Waits for the store's answer, so a row is in the queue before the next step runs. A failed
  // ASSERT here leaves this helper but not the calling test.
  void enqueue(const std::string& clientId) {
    // An empty optional means no answer yet, and an empty string means the store answered without
    // an error. A plain string could not tell the two apart.
    std::optional<std::string> error;
    scope().read(salesLocalStoreProvider)->enqueue(clientId, {{"store_id", "store-1"}, {"_total", 1000}},
                                                   [&](std::string e) { error = e; });
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    ASSERT_EQ(*error, "");
  }
  // Asks whether a "Làm mới" button is mapped, not merely present, because a hidden widget can
  // still be found by name.
  bool sideNavShown() {
    for (Gtk::Widget* w : qv::test::findAllByName(&window(), "Làm mới")) {
      if (w->get_mapped()) return true;
    }
    return false;
  }
};

TEST_F(SalesSectionTest, NineHundredPixelsShowTheSideNavigationAndOneLessTheChips) {
  open();
  scope().set(testOnlineProvider, true);
  // 900 is the narrowest width with the side navigation. The same section is later shrunk to 899,
  // so the two checks together pin the edge to the pixel.
  auto& wide = showSection(900);
  EXPECT_TRUE(sideNavShown());
  EXPECT_TRUE(shows("QUẢN LÝ BÁN HÀNG"));
  EXPECT_TRUE(shows("KHO & VẬN CHUYỂN"));
  EXPECT_TRUE(shows("Đã đồng bộ với hệ thống"));
  EXPECT_FALSE(shows("Sắp ra mắt"));
  screenshot("sales-section-900");

  // A row sets its tab; the point of sale opens in place of the overview.
  Gtk::Widget* pos = qv::test::findByName(&wide, "POS / Tạo đơn");
  ASSERT_NE(pos, nullptr);
  ASSERT_TRUE(qv::test::click(*pos));
  EXPECT_EQ(scope().read(salesViewProvider), SalesView::pos);
  EXPECT_TRUE(waitFor([&] { return qv::test::findByName(&wide, "Quét mã vạch / SKU") != nullptr; }));

  // "Làm mới" raises the refresh counter by one per press.
  const int before = scope().read(salesRefreshProvider);
  Gtk::Widget* refresh = qv::test::findByName(&wide, "Làm mới");
  ASSERT_NE(refresh, nullptr);
  ASSERT_TRUE(qv::test::click(*refresh));
  EXPECT_EQ(scope().read(salesRefreshProvider), before + 1);

  // Resizes the existing section and does not build a new one, so the check that the tab is still
  // the point of sale tests state kept across the change of layout.
  ASSERT_TRUE(sizeTo(wide, 899));
  ASSERT_TRUE(waitFor([&] { return !sideNavShown(); }));
  EXPECT_FALSE(shows("QUẢN LÝ BÁN HÀNG"));
  EXPECT_FALSE(shows("Đã đồng bộ với hệ thống"));
  for (const SalesTab& tab : salesTabs()) EXPECT_NE(qv::test::findByName(&wide, tab.label), nullptr) << tab.label;
  EXPECT_EQ(scope().read(salesViewProvider), SalesView::pos) << "the tab stays across the width";
  screenshot("sales-section-899");
}

TEST_F(SalesSectionTest, OfflineWithThreeWaitingTheBoxCountsThemAndTheOrdersRowCarriesThePill) {
  open();
  // The server out of reach keeps the rows waiting.
  fixture_.server.script(shell::test::serverUnreachable());
  // Three different ids give three rows. They are stored before the section is built, so its first
  // count has them to find.
  for (const char* id : {"c-1", "c-2", "c-3"}) enqueue(id);
  scope().set(testOnlineProvider, false);
  showSection(1000);
  const std::string offline = "Offline — vẫn bán được, đơn lưu trên máy (3)";
  EXPECT_TRUE(waitFor([&] { return qv::test::findByName(&window(), offline) != nullptr; }));
  // The status box and the pill on the orders row are separate texts that must agree on the count
  // of 3.
  EXPECT_NE(qv::test::findByName(&window(), "3 đơn chưa đồng bộ"), nullptr);
  screenshot("sales-section-offline");
}

TEST_F(SalesSectionTest, OneRefusedOrderAloneReadsAsRefusedNotAsSending) {
  open();
  enqueue("c-9");
  std::optional<std::string> error;
  // The order has to be in the store before it can be marked, hence the enqueue first. The wait
  // that follows makes sure the mark is written before the section reads the queue.
  scope().read(salesLocalStoreProvider)->markFailure("c-9", 1, "Từ chối", true, [&](std::string e) { error = e; });
  ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
  scope().set(testOnlineProvider, true);
  showSection(1000);
  EXPECT_TRUE(waitFor([&] { return qv::test::findByName(&window(), "1 đơn bị máy chủ từ chối") != nullptr; }));
  // The two counts differ on purpose: the status line leaves a refused order out of those being
  // sent, while the pill counts it among the orders not yet synced.
  EXPECT_NE(qv::test::findByName(&window(), "1 đơn chưa đồng bộ"), nullptr) << "a refused order still counts";
  EXPECT_FALSE(shows("Đang gửi 1 đơn lên hệ thống…"));
}

}  // namespace
}  // namespace qv::sales

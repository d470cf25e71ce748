// The point of sale in a real window over a real account: the cart beside the grid or behind
// its bar by width, the in-stock read, and scans typed with real key events as the screen opens.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <string>
#include <vector>

#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_pos_products.h"
#include "app/sales/views/sales_views_pos_screen.h"
#include "app/sales/views/sales_views_pos_tile.h"
#include "app/ui_kit/ui_kit_dashboard_format.h"
#include "app/ui_kit/ui_kit_hover.h"
#include "platform/json/platform_json_fields.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/sales/sales_views_pos_support.h"

namespace qv::sales {
namespace {

using shell::test::callsOf;

std::vector<Json> shopCatalog() {
  return {
      {{"id", 10}, {"name", "Áo thun cổ tròn"}, {"sku", "AT-01"}, {"price", 150000}, {"stock", 12}},
      {{"id", 12},
       {"name", "Quần jean"},
       {"sku", "QJ-02"},
       {"price", 320000},
       {"stock", 0},
       {"variants", Json::array({{{"id", 120}, {"name", "Quần jean xanh 30"}, {"sku", "QJ-02-30"}, {"price", 320000}},
                                 {{"id", 121}, {"sku", "QJ-02-32"}, {"price", 330000}}})}},
      // Its variant carries the SKU of the product below, which wins as the later match.
      {{"id", 13},
       {"name", "Túi vải"},
       {"sku", "TV-01"},
       {"price", 50000},
       {"stock", 5},
       {"variants", Json::array({{{"id", 130}, {"name", "Túi vải nhỏ"}, {"sku", "NB-01"}}})}},
      {{"id", 14}, {"name", "Nón bảo hiểm"}, {"sku", "NB-01"}, {"price", 250000}, {"stock", 3}},
  };
}

class PosScreenTest : public test::SalesWindowTest {
 protected:
  PosScreenTest() : test::SalesWindowTest(1300, 760) {}

  void SetUp() override {
    test::SalesWindowTest::SetUp();
    open();
    scope().set(test::testOnlineProvider, true);
  }
  void choose(const std::string& storeId) { scope().set(posStoreIdProvider, std::optional<std::string>(storeId)); }
  PosProducts products() { return scope().read(posProductsProvider); }
  std::vector<CartLine> cart() { return scope().read(posCartProvider); }
  // The widget named name whose allocated width is width.
  Gtk::Widget* namedOfWidth(const std::string& name, int width) {
    for (Gtk::Widget* w : qv::test::findAllByName(&window(), name)) {
      if (w->get_mapped() && w->get_allocated_width() == width) return w;
    }
    return nullptr;
  }
  // The cart bar (a pressable region, not the panel's own title).
  bool shownBar(const std::string& label) {
    for (Gtk::Widget* w : qv::test::findAllByName(&window(), label)) {
      if (w->get_mapped() && dynamic_cast<ui::HoverRegion*>(w)) return true;
    }
    return false;
  }
  bool scanFieldFocused(PosScreen& screen) {
    window().present();
    return screen.scanField() && screen.scanField()->is_focus();
  }
  // Types into whatever has the keyboard focus, as a scanner does, then Enter.
  void scanTyped(const std::string& code) {
    ASSERT_TRUE(qv::test::typeText(window(), code));
    ASSERT_TRUE(qv::test::pressKey(window(), GDK_KEY_Return));
  }
};

TEST_F(PosScreenTest, TheCartStandsBesideTheGridByWidthAndBelowNineEightyBehindItsBar) {
  writeCatalog("store-1", shopCatalog());
  choose("store-1");
  // Two lines of five units each.
  for (int i = 0; i < 5; ++i) {
    cartAdd(scope(), shopCatalog()[0]);
    cartAdd(scope(), shopCatalog()[3]);
  }
  auto& screen = showAt<PosScreen>(1300);
  ASSERT_TRUE(waitFor([&] { return products().hasData && !products().products.empty(); }));
  EXPECT_NE(namedOfWidth("Giỏ hàng", kPosCartWideWidth), nullptr) << "400 px from 1300 px";
  EXPECT_FALSE(shownBar("Giỏ hàng (2)"));
  screenshot("pos-1300");

  ASSERT_TRUE(sizeTo(screen, 1000));
  EXPECT_TRUE(waitFor([&] { return namedOfWidth("Giỏ hàng", kPosCartWidth) != nullptr; })) << "360 px below 1300 px";

  ASSERT_TRUE(sizeTo(screen, 979));
  EXPECT_TRUE(waitFor([&] { return shownBar("Giỏ hàng (2)"); })) << "lines, not units";
  EXPECT_EQ(namedOfWidth("Giỏ hàng", kPosCartWidth), nullptr);
  EXPECT_TRUE(shows("2.000.000 ₫"));
  screenshot("pos-979");

  // The bar opens the cart in a sheet of 88 % of the window's height.
  Gtk::Widget* bar = nullptr;
  for (Gtk::Widget* w : qv::test::findAllByName(&window(), "Giỏ hàng (2)")) {
    if (dynamic_cast<ui::HoverRegion*>(w)) bar = w;
  }
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(qv::test::click(*bar));
  Gtk::Window* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top != &window() && top->get_mapped() && qv::test::accessibleName(*top) == "Giỏ hàng") sheet = top;
    }
    return sheet != nullptr;
  }));
  EXPECT_NEAR(sheet->get_allocated_height(), window().get_allocated_height() * kPosCartSheetShare, 2);
}

TEST_F(PosScreenTest, InStockOnlyReadsSixHundredRowsAndShowsTheFirstHundredSixtyInStock) {
  std::vector<Json> rows;
  for (int i = 0; i < 700; ++i) {
    // Every seventh row and then some: 300 of the 700 have stock, spread through the catalogue.
    const bool inStock = i % 7 < 3;
    rows.push_back({{"id", 1000 + i}, {"name", "Ốc vít " + std::to_string(i)}, {"sku", "OV-" + std::to_string(i)},
                    {"price", 1000}, {"stock", inStock ? 5 : 0}});
  }
  writeCatalog("store-1", rows);
  // No fresh levels: the catalogue's own stock counts.
  fixture_.server.script(Json::array(
      {{{"path", "/api/v1/app/api-sales"}, {"action", "stock_levels"}, {"status", 200},
        {"body", {{"status", "success"}, {"message", ""}, {"data", {{"levels", Json::object()}}}}}}}));
  choose("store-1");
  auto& screen = showAt<PosScreen>(1300);
  ASSERT_TRUE(waitFor([&] { return products().hasData && products().rowsRead == kPosShownLimit; }));

  Gtk::Widget* chip = qv::test::findByName(&screen, "Còn hàng");
  ASSERT_NE(chip, nullptr);
  ASSERT_TRUE(qv::test::click(*chip));
  EXPECT_TRUE(scope().read(posInStockOnlyProvider));
  ASSERT_TRUE(waitFor([&] { return !products().loading && products().rowsRead == kPosInStockReadLimit; }));
  const PosProducts shown = products();
  EXPECT_EQ(shown.products.size(), static_cast<std::size_t>(kPosShownLimit));
  for (const Json& p : shown.products) EXPECT_GT(p.value("stock", 0), 0) << p.dump();

  // The grid lays them out in rows of the columns its width holds.
  VirtualList* list = nullptr;
  ASSERT_TRUE(waitFor([&] {
    list = dynamic_cast<VirtualList*>(qv::test::findByName(&screen, "Sản phẩm"));
    return list != nullptr;
  }));
  const int productWidth = screen.get_allocated_width() - kPosCartWideWidth - 1 - 32;
  const int columns = ui::gridColumnCount(productWidth, kProductTileWidth, kProductGridMaxColumns);
  EXPECT_TRUE(waitFor([&] { return list->count() == static_cast<std::size_t>((kPosShownLimit + columns - 1) / columns); }));
}

TEST_F(PosScreenTest, ACodeAndEnterTypedAsTheScreenOpensAreScannedAndTheFieldKeepsTheFocus) {
  writeCatalog("store-1", shopCatalog());
  choose("store-1");
  auto& screen = showAt<PosScreen>(1300);
  ASSERT_TRUE(waitFor([&] { return scanFieldFocused(screen); }));

  scanTyped("AT-01");
  ASSERT_TRUE(waitFor([&] { return cart().size() == 1; }));
  EXPECT_EQ(cart()[0].id(), "10");
  EXPECT_FALSE(cart()[0].parent);
  EXPECT_TRUE(waitFor([&] { return shows("Đã thêm Áo thun cổ tròn"); }));
  EXPECT_EQ(screen.scanField()->get_text(), "");
  EXPECT_TRUE(screen.scanField()->is_focus());

  // The same code again: one line, one more unit.
  scanTyped("AT-01");
  ASSERT_TRUE(waitFor([&] { return cart()[0].quantity == Decimal::whole(2); }));
  EXPECT_EQ(callsOf(fixture_, "api-sales", "scan"), 0) << "found on this machine";
}

TEST_F(PosScreenTest, AVariantsSkuInOtherCaseAddsTheVariantUnderItsProduct) {
  writeCatalog("store-1", shopCatalog());
  choose("store-1");
  auto& screen = showAt<PosScreen>(1300);
  ASSERT_TRUE(waitFor([&] { return scanFieldFocused(screen); }));
  struct Case {
    const char* code;
    const char* id;
    std::optional<const char*> parent;
    const char* message;
  } cases[] = {
      {"qj-02-30", "120", "12", "Đã thêm Quần jean xanh 30"},
      // A variant without a name is named by its product.
      {"Qj-02-32", "121", "12", "Đã thêm Quần jean"},
      // A product's own SKU after a variant's match wins, without a parent.
      {"nb-01", "14", std::nullopt, "Đã thêm Nón bảo hiểm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    cartClear(scope());
    scanTyped(c.code);
    ASSERT_TRUE(waitFor([&] { return cart().size() == 1; }));
    EXPECT_EQ(cart()[0].id(), c.id);
    ASSERT_EQ(cart()[0].parent.has_value(), c.parent.has_value());
    if (c.parent) {
      EXPECT_EQ(jsonTextForm((*cart()[0].parent)["id"]), *c.parent);
    }
    EXPECT_TRUE(waitFor([&] { return shows(c.message); }));
    EXPECT_EQ(screen.scanField()->get_text(), "");
  }
}

TEST_F(PosScreenTest, ACodeFoundNowhereIsToldAndTheFieldEmpties) {
  writeCatalog("store-1", shopCatalog());
  choose("store-1");
  auto& screen = showAt<PosScreen>(1300);
  ASSERT_TRUE(waitFor([&] { return scanFieldFocused(screen); }));
  scanTyped("ZZ-404");
  EXPECT_TRUE(waitFor([&] { return shows("Không thấy sản phẩm mã \"ZZ-404\""); }));
  EXPECT_EQ(callsOf(fixture_, "api-sales", "scan"), 1);
  EXPECT_TRUE(cart().empty());
  EXPECT_EQ(screen.scanField()->get_text(), "");
  EXPECT_TRUE(screen.scanField()->is_focus());

  // The server knows a code this machine does not.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"},
                                       {"action", "scan"},
                                       {"match", {{"code", "MK-99"}, {"store_id", "store-1"}}},
                                       {"status", 200},
                                       {"body",
                                        {{"status", "success"},
                                         {"message", ""},
                                         {"data", {{"product", {{"id", 99}, {"name", "Móc khoá"}, {"price", 20000}}}}}}}}}));
  scanTyped("MK-99");
  ASSERT_TRUE(waitFor([&] { return cart().size() == 1; }));
  EXPECT_EQ(cart()[0].id(), "99");
  EXPECT_TRUE(waitFor([&] { return shows("Đã thêm Móc khoá"); }));
}

}  // namespace
}  // namespace qv::sales

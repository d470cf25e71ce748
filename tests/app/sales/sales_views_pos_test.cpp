// The point of sale in a real window over a real account: the cart beside the grid or behind
// its bar by width, the in-stock read, and scans typed with real key events as the screen opens.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/entry.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_pos_products.h"
#include "app/sales/state/sales_stock_levels.h"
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
using shell::test::kWaitGuardSeconds;

// The tests depend on this order. They pick products by position ([0] the shirt, [1] the jeans
// with their variants, [3] the helmet), and NB-01 resolves to the helmet because it stands after
// the bag whose variant has the same SKU. Each call builds a fresh list, so a test can hand one to
// the store and still index another.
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
      // Marked as having variants, none downloaded yet.
      {{"id", 15}, {"name", "Dây đai"}, {"sku", "DD-01"}, {"price", 40000}, {"has_variants", true}},
  };
}

// Covers both ends and the steps between: 100 px still gives two columns, 1198 px gives five, 1210
// px gives six, and 3000 px stays at six because the grid passes its own maximum.
TEST(PosGridRules, ColumnsOfTheGrid) {
  struct Case {
    double width;
    int columns;
  } cases[] = {{100, 2}, {392, 2}, {393, 2}, {594, 3}, {606, 3}, {808, 4}, {1198, 5}, {1210, 6}, {3000, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(ui::gridColumnCount(c.width, kProductTileWidth, kProductGridMaxColumns), c.columns);
  }
  EXPECT_EQ(ui::gridColumnCount(3000, 190), 8) << "eight unless told";
}

// The time decides whether anything counts as stored: a record with a count but no time reads like
// no record at all. An error alone gives the first-download text, while an error over a stored
// catalogue only adds the offline note to the usual line.
TEST(PosGridRules, TheStatusLineTellsTheStoredCatalogueAndTheOfflineState) {
  const std::int64_t at = 1'700'000'000'000;
  // The record's time is in milliseconds and time_t here counts seconds. The expected text is
  // formatted in the machine's own time zone, so the test holds wherever it runs.
  const std::time_t seconds = at / 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char when[32];
  std::strftime(when, sizeof when, "%H:%M %d/%m", &local);
  // The count is written as plain digits, 1234, without the grouping dots that prices get.
  const std::string s = std::to_string(1234) + " sản phẩm · cập nhật " + when;
  struct Case {
    const char* name;
    std::optional<Json> meta;
    std::optional<std::string> error;
    std::string text;
  } cases[] = {
      {"nothing stored, no error", std::nullopt, std::nullopt, ""},
      {"nothing stored, the sync failed", std::nullopt, "Mất mạng", "Chưa có dữ liệu sản phẩm — cần kết nối mạng lần đầu"},
      {"a record without a time", Json{{"count", 3}}, "Mất mạng", "Chưa có dữ liệu sản phẩm — cần kết nối mạng lần đầu"},
      {"stored", Json{{"at", at}, {"count", 1234}}, std::nullopt, s},
      {"stored, the sync failed", Json{{"at", at}, {"count", 1234}}, "Mất mạng", s + " · đang offline (bán theo bảng giá này)"},
      {"no count", Json{{"at", at}}, std::nullopt, "0 sản phẩm · cập nhật " + std::string(when)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(catalogStatusText(c.meta, c.error), c.text);
  }
}

// Ids are compared as text, so the number 1 of a store and the string "1" of a warehouse are one
// entry. That entry keeps the store's place at the front but takes the later name, "Kho Q1". The
// bare string among the warehouses is skipped.
TEST(PosGridRules, StoresThenWarehousesOnePerIdInTheirFirstPlace) {
  const Json summary{{"pos_stores", Json::array({{{"id", 1}, {"name", "Quận 1"}}, {{"id", "2"}, {"name", "Thủ Đức"}}})},
                     {"warehouses", Json::array({{{"id", 9}, {"name", "Kho tổng"}}, {{"id", "1"}, {"name", "Kho Q1"}}, "rác"})}};
  using Options = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(posStoreOptions(summary), (Options{{"1", "Kho Q1"}, {"2", "Thủ Đức"}, {"9", "Kho tổng"}}));
  EXPECT_TRUE(posStoreOptions(std::nullopt).empty());
  // A list of the wrong type counts as empty, just as a missing summary does.
  EXPECT_TRUE(posStoreOptions(Json{{"pos_stores", "none"}}).empty());
}

// Two things lead to the editor: at least one box variant, or a cut plan whose profile is not the
// simple one. The mere presence of an empty box list is not enough.
TEST(PosGridRules, WhichItemsGoThroughThePackingEditor) {
  struct Case {
    const char* name;
    Json item;
    bool editor;
  } cases[] = {
      {"plain", {{"id", 1}}, false},
      {"boxes", {{"id", 1}, {"box_variants", Json::array({{{"id", 5}}})}}, true},
      {"empty boxes", {{"id", 1}, {"box_variants", Json::array()}}, false},
      {"cut plan", {{"id", 1}, {"sale_spec", {{"can_cut_plan", true}, {"spec_profile", "cut"}}}}, true},
      {"cut plan of a simple profile", {{"id", 1}, {"sale_spec", {{"can_cut_plan", true}, {"spec_profile", "simple"}}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(needsSaleSpecEditor(c.item), c.editor);
  }
}

TEST(PosGridRules, InStockFirstAndWithTheSwitchOnlyThoseInStockAtMostOneHundredSixty) {
  std::vector<Json> rows;
  // Three of every seven rows have stock, so 700 rows hold exactly 300. After sorting, index 299
  // is the last one in stock and index 300 the first one without.
  for (int i = 0; i < 700; ++i) rows.push_back({{"id", i}, {"stock", i % 7 < 3 ? 2 : 0}});
  // With the switch off nothing is cut away: all 700 rows come back, only reordered. With empty
  // levels, each row's own stock decides.
  const auto all = posProductsFrom(rows, StockLevels{}, false);
  ASSERT_EQ(all.size(), 700u);
  EXPECT_EQ(all[0]["id"], 0);
  EXPECT_EQ(all[299]["stock"], 2);
  EXPECT_EQ(all[300]["stock"], 0);
  // Ids 0, 1 and 2 are in stock and 3 to 6 are not, so the fourth place goes to id 7. This shows
  // that the split leaves the order within a part alone.
  EXPECT_EQ(all[3]["id"], 7) << "in catalogue order within each part";
  const auto inStock = posProductsFrom(rows, StockLevels{}, true);
  ASSERT_EQ(inStock.size(), 160u);
  for (const Json& p : inStock) EXPECT_EQ(p["stock"], 2);
  // Fresh levels decide: a product without one counts as out of stock.
  StockLevels levels;
  // Product 3 has no stock in the catalogue (3 % 7 is 3) but gets a level of 4. Once any level is
  // present the catalogue's stock no longer counts, so the 300 rows marked with 2 drop out and
  // only this one remains.
  levels.levels["3"] = StockLevel{Decimal::whole(4), Decimal::whole(9), {}, Decimal()};
  const auto merged = posProductsFrom(rows, levels, true);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0]["id"], 3);
}

TEST(PosGridRules, TheTileReadsItsVariantsAndItsStock) {
  EXPECT_EQ(variantBadgeText({{"has_variants", true}}), "BIẾN THỂ");
  EXPECT_EQ(variantBadgeText({{"variants", Json::array({Json::object(), Json::object()})}}), "2 BIẾN THỂ");
  EXPECT_TRUE(productHasVariants({{"has_variants", true}, {"variants", Json::array()}}));
  EXPECT_FALSE(productHasVariants({{"has_variants", "true"}}));
  struct Case {
    Json product;
    ui::AppColor colour;
    std::string tooltip;
  } cases[] = {
      {{{"stock", 3}}, ui::status::success, "Tồn kho này: 3 · toàn hệ thống: 3"},
      {{{"stock", 0}, {"stock_total", "7.5"}}, ui::status::waiting, "Tồn kho này: 0 · toàn hệ thống: 7.5"},
      {{{"stock", -2}, {"stock_total", 0}}, ui::status::alert, "Tồn kho này: -2 · toàn hệ thống: 0"},
      {{{"stock", 1},
        {"stock_stores", Json::array({{{"name", "Quận 1"}, {"qty", 1}}, {{"name", "Thủ Đức"}, {"qty", 2.5}}})}},
       ui::status::success,
       "Tồn từng kho:\nQuận 1: 1\nThủ Đức: 2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product.dump());
    EXPECT_EQ(productStockColour(c.product), c.colour);
    EXPECT_EQ(productStockTooltip(c.product), c.tooltip);
  }
}

// Opens a signed-in, online account for each test but chooses no store and shows no screen. Tests
// write the catalogue first, then choose the store, then show the screen, so that the first read
// already finds the products.
class PosScreenTest : public test::SalesWindowTest {
 protected:
  PosScreenTest() : test::SalesWindowTest(1300, 760) {}

  void SetUp() override {
    test::SalesWindowTest::SetUp();
    open();
    // The session's connection state watches this holder, which starts without a value; setting it
    // here puts the account online before a test begins.
    scope().set(test::testOnlineProvider, true);
  }
  void choose(const std::string& storeId) { scope().set(posStoreIdProvider, std::optional<std::string>(storeId)); }
  // Returns the state as it is at the moment of the call. Conditions that wait must call it again
  // on each try, as a kept copy would not change.
  PosProducts products() { return scope().read(posProductsProvider); }
  std::vector<CartLine> cart() { return scope().read(posCartProvider); }
  // The widget named name whose allocated width is width.
  Gtk::Widget* namedOfWidth(const std::string& name, int width) {
    // The name alone does not tell the cart column from other widgets with the same name, so the
    // exact width is part of the match. Unmapped widgets are passed over, since a hidden one may
    // still keep its last size.
    for (Gtk::Widget* w : qv::test::findAllByName(&window(), name)) {
      if (w->get_mapped() && w->get_allocated_width() == width) return w;
    }
    return nullptr;
  }
  // The cart bar (a pressable region, not the panel's own title).
  bool shownBar(const std::string& label) {
    for (Gtk::Widget* w : qv::test::findAllByName(&window(), label)) {
      // Other widgets may carry the same text as their name; only a pressable region counts as the
      // bar.
      if (w->get_mapped() && dynamic_cast<ui::HoverRegion*>(w)) return true;
    }
    return false;
  }
  bool scanFieldFocused(PosScreen& screen) {
    window().present();
    // is_focus() tells that the field is the focus widget of its own window, which is where keys
    // sent to that window go. The field is checked first because it may not exist yet while the
    // screen is being built.
    return screen.scanField() && screen.scanField()->is_focus();
  }
  // Types into whatever has the keyboard focus, as a scanner does, then Enter.
  void scanTyped(const std::string& code) {
    // The keys go to the window and not to the scan field, so a test that uses this also proves
    // that the field had the focus. Wait for the focus before the first scan, or the characters
    // may land elsewhere.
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
  // The layout is checked only after products have arrived, so the widths and the picture belong
  // to the filled screen and not to a loading one.
  ASSERT_TRUE(waitFor([&] { return products().hasData && !products().products.empty(); }));
  EXPECT_NE(namedOfWidth("Giỏ hàng", kPosCartWideWidth), nullptr) << "400 px from 1300 px";
  EXPECT_FALSE(shownBar("Giỏ hàng (2)"));
  screenshot("pos-1300");

  ASSERT_TRUE(sizeTo(screen, 1000));
  EXPECT_TRUE(waitFor([&] { return namedOfWidth("Giỏ hàng", kPosCartWidth) != nullptr; })) << "360 px below 1300 px";

  // One pixel under the 980 px limit, where the column gives way to the bar.
  ASSERT_TRUE(sizeTo(screen, 979));
  EXPECT_TRUE(waitFor([&] { return shownBar("Giỏ hàng (2)"); })) << "lines, not units";
  EXPECT_EQ(namedOfWidth("Giỏ hàng", kPosCartWidth), nullptr);
  // Five shirts at 150,000 and five helmets at 250,000 make 2,000,000, so the bar's total counts
  // units although its label counts lines.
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
  // The sheet is a window of its own and opens some turns after the click, so the list of
  // toplevels is searched again on each try. The main window is left out.
  ASSERT_TRUE(waitFor([&] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top != &window() && top->get_mapped() && qv::test::accessibleName(*top) == "Giỏ hàng") sheet = top;
    }
    return sheet != nullptr;
  }));
  // The share rarely gives whole pixels: 88 % of 760 px is 668.8. Two pixels of tolerance absorb
  // the rounding.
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
  // With the switch off, the read stops at the number of products shown. This first state has to
  // be reached before the click, or the later row count would not prove a second, larger read.
  ASSERT_TRUE(waitFor([&] { return products().hasData && products().rowsRead == kPosShownLimit; }));

  Gtk::Widget* chip = qv::test::findByName(&screen, "Còn hàng");
  ASSERT_NE(chip, nullptr);
  ASSERT_TRUE(qv::test::click(*chip));
  EXPECT_TRUE(scope().read(posInStockOnlyProvider));
  // The larger read is what fills the grid. Among the first 160 rows as written only 69 have
  // stock, while the first 600 hold 258, enough to cut down to 160.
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
  // The width left for products: the screen less the wide cart column, one more pixel and 32 px.
  // It has to follow the screen's layout, because the expected column count is worked out from it.
  const int productWidth = screen.get_allocated_width() - kPosCartWideWidth - 1 - 32;
  const int columns = ui::gridColumnCount(productWidth, kProductTileWidth, kProductGridMaxColumns);
  // The list counts rows of tiles, not products, and the last row may be partly filled, so the
  // division rounds up: 160 products take 40 rows in four columns and 27 in six.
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
  // An emptied field that keeps the focus is what lets the next scan follow without a click;
  // otherwise the second code would be appended to the first.
  EXPECT_EQ(screen.scanField()->get_text(), "");
  EXPECT_TRUE(screen.scanField()->is_focus());

  // The same code again: one line, one more unit.
  scanTyped("AT-01");
  ASSERT_TRUE(waitFor([&] { return cart()[0].quantity == Decimal::whole(2); }));
  // A code that the stored catalogue knows is settled without asking the server, so two scans
  // leave the count at zero.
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
    // Each case waits for a cart of one line. Without emptying it, the line of the case before
    // would satisfy that wait at once.
    cartClear(scope());
    scanTyped(c.code);
    ASSERT_TRUE(waitFor([&] { return cart().size() == 1; }));
    EXPECT_EQ(cart()[0].id(), c.id);
    ASSERT_EQ(cart()[0].parent.has_value(), c.parent.has_value());
    // The parent is the product's whole JSON and its id is a number there, so it is turned into
    // text before it is compared with "12".
    if (c.parent) {
      EXPECT_EQ(jsonTextForm((*cart()[0].parent)["id"]), *c.parent);
    }
    EXPECT_TRUE(waitFor([&] { return shows(c.message); }));
    EXPECT_EQ(screen.scanField()->get_text(), "");
  }
}

TEST_F(PosScreenTest, TilesAddTheirProductOrOpenTheVariantPicker) {
  writeCatalog("store-1", shopCatalog());
  choose("store-1");
  showAt<PosScreen>(1300);
  // Product names also appear outside the grid, in the cart for one, so only a ProductTile is
  // taken. Tiles may be built some turns after the screen is shown, hence the wait; after a
  // timeout the result is null, which callers check.
  const auto tile = [&](const std::string& name) -> ProductTile* {
    ProductTile* found = nullptr;
    waitFor([&] {
      for (Gtk::Widget* w : qv::test::findAllByName(&window(), name)) {
        if (auto* t = dynamic_cast<ProductTile*>(w)) found = t;
      }
      return found != nullptr;
    });
    return found;
  };
  const auto dialogNamed = [&](const std::string& name) -> Gtk::Window* {
    Gtk::Window* found = nullptr;
    waitFor([&] {
      for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
        if (dynamic_cast<VariantPickerDialog*>(top) && top->get_mapped() && qv::test::accessibleName(*top) == name) {
          found = top;
        }
      }
      return found != nullptr;
    });
    return found;
  };

  // The same simple product three times: one line of three.
  ProductTile* shirt = tile("Áo thun cổ tròn");
  ASSERT_NE(shirt, nullptr);
  EXPECT_EQ(shirt->actionButton().get_label(), "Thêm vào");
  // The clicks follow each other without a wait between them, so each has to add its own unit even
  // before the cart has been redrawn.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(qv::test::click(shirt->actionButton()));
  ASSERT_TRUE(waitFor([&] { return cart().size() == 1 && cart()[0].quantity == Decimal::whole(3); }))
      << cart().size() << " lines, the first of " << (cart().empty() ? "" : cart()[0].quantity.text());

  ProductTile* jeans = tile("Quần jean");
  ASSERT_NE(jeans, nullptr);
  EXPECT_EQ(jeans->actionButton().get_label(), "Xem biến thể");
  EXPECT_NE(qv::test::findByText(jeans, "2 BIẾN THỂ"), nullptr);
  ASSERT_TRUE(qv::test::click(jeans->actionButton()));
  Gtk::Window* picker = dialogNamed("Quần jean");
  ASSERT_NE(picker, nullptr);
  EXPECT_NE(qv::test::findByText(picker, "QJ-02-32 · 330.000 ₫"), nullptr);
  Gtk::Widget* row = qv::test::findByName(picker, "Quần jean xanh 30");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(qv::test::click(*row));
  // The variant becomes a second line beside the shirts, with its own id, 120, and the jeans, id
  // 12, as its parent.
  ASSERT_TRUE(waitFor([&] { return cart().size() == 2; }));
  EXPECT_EQ(cart()[1].id(), "120");
  ASSERT_TRUE(cart()[1].parent);
  EXPECT_EQ(jsonTextForm((*cart()[1].parent)["id"]), "12");

  // Marked as having variants without any: the badge has no count and the picker says so.
  ProductTile* strap = tile("Dây đai");
  ASSERT_NE(strap, nullptr);
  EXPECT_NE(qv::test::findByText(strap, "BIẾN THỂ"), nullptr);
  ASSERT_TRUE(qv::test::click(strap->actionButton()));
  Gtk::Window* empty = dialogNamed("Dây đai");
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(qv::test::findByText(empty, "Chưa có biến thể"), nullptr);
  // The dialog has to be drawn once before its picture is taken. It is saved directly from its own
  // window, as the fixture's screenshots are used for the main one.
  qv::test::waitForFrame(*empty);
  qv::test::waitForIdle();
  qv::test::saveScreenshot(*empty, qv::test::screenshotPath("pos-variant-picker-empty"));
  ASSERT_TRUE(qv::test::pressKey(*empty, GDK_KEY_Escape));
  // Passes only when no variant picker is left on screen, which covers the jeans' dialog from
  // before as well as this one.
  EXPECT_TRUE(waitFor([&] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (dynamic_cast<VariantPickerDialog*>(top) && top->get_mapped()) return false;
    }
    return true;
  }));
  EXPECT_EQ(cart().size(), 2u) << "closed without a variant";
}

TEST_F(PosScreenTest, ASearchWaitsItsPauseOnTheClockAndOnlyTheNewestIsShown) {
  writeCatalog("store-1", shopCatalog());
  choose("store-1");
  // No screen is shown in this test, so this subscription is what keeps the product list listened
  // to. It has to live until the end of the test.
  const Subscription watching = scope().listen(posProductsProvider, [](const PosProducts&) {});
  ASSERT_TRUE(waitFor([&] { return !products().loading && products().products.size() == shopCatalog().size(); }));
  // The account's own start (the order queue, the stored stock) settles first: a change of the
  // grid's inputs starts the pause again.
  for (int round = 0; round < 5; ++round) {
    // Advancing by zero runs what is already due without moving the time, so the search pause
    // measured below still starts from a known moment.
    clock_.advance(0);
    qv::test::waitForIdle();
    shell::test::finishLoads(fixture_);
  }

  scope().set(posSearchTextProvider, std::string("áo"));
  // Replaces the first search before its pause has run, so "áo" never reaches the list. The text
  // also lacks the accents, has a doubled space and mixes case, yet has to find "Quần jean".
  scope().set(posSearchTextProvider, std::string("quan  JEAN"));
  EXPECT_TRUE(products().loading);
  // Stops one millisecond short of the pause and then adds the last one, which pins the exact
  // length. On a real clock this edge could not be tested reliably.
  clock_.advance(kPosSearchPauseMs - 1);
  qv::test::waitForIdle();
  EXPECT_TRUE(products().loading) << "not before the pause is over";
  EXPECT_EQ(products().products.size(), shopCatalog().size()) << "the previous list stays meanwhile";
  clock_.advance(1);
  ASSERT_TRUE(qv::test::waitUntil([&] { return !products().loading; }, kWaitGuardSeconds * 1000));
  ASSERT_EQ(products().products.size(), 1u);
  EXPECT_EQ(products().products[0]["name"], "Quần jean");
}

TEST_F(PosScreenTest, ACodeFoundNowhereIsToldAndTheFieldEmpties) {
  writeCatalog("store-1", shopCatalog());
  choose("store-1");
  auto& screen = showAt<PosScreen>(1300);
  ASSERT_TRUE(waitFor([&] { return scanFieldFocused(screen); }));
  scanTyped("ZZ-404");
  EXPECT_TRUE(waitFor([&] { return shows("Không thấy sản phẩm mã \"ZZ-404\""); }));
  // A code unknown to the stored catalogue goes to the server exactly once before the cashier is
  // told that it was not found.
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

// Three cart lines in each theme: beside the grid at 1400 px, behind the cart bar at 900 px.
class PosScreenPicturesTest : public PosScreenTest, public ::testing::WithParamInterface<ui::Brightness> {};

TEST_P(PosScreenPicturesTest, ThreeLinesInTheCartColumnAndBehindTheBar) {
  const std::string theme = GetParam() == ui::Brightness::dark ? "dark" : "light";
  // SetUp has already installed the light theme; this replaces it before the screen is built, so
  // the whole picture is drawn in the theme under test.
  ui::installAppTheme(GetParam());
  writeCatalog("store-1", shopCatalog());
  choose("store-1");
  cartAdd(scope(), shopCatalog()[0]);
  cartAdd(scope(), shopCatalog()[0]);
  cartAdd(scope(), shopCatalog()[3]);
  // A variant is added together with its product as parent. The two shirts share a line, so four
  // additions make three lines, the count that the bar shows later.
  cartAdd(scope(), shopCatalog()[1]["variants"][0], shopCatalog()[1]);
  ASSERT_EQ(cart().size(), 3u);
  auto& screen = showAt<PosScreen>(1400);
  ASSERT_TRUE(waitFor([&] { return products().hasData && !products().products.empty(); }));
  EXPECT_NE(namedOfWidth("Giỏ hàng", kPosCartWideWidth), nullptr);
  // The theme is part of the picture's name; otherwise the second run would overwrite the first
  // one's file.
  screenshot("pos-1400-" + theme);

  ASSERT_TRUE(sizeTo(screen, 900));
  EXPECT_TRUE(waitFor([&] { return shownBar("Giỏ hàng (3)"); }));
  screenshot("pos-900-" + theme);
}

// Runs the picture test once per theme. The tests of the base fixture are not repeated, as they
// belong to PosScreenTest.
INSTANTIATE_TEST_SUITE_P(Themes, PosScreenPicturesTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

}  // namespace
}  // namespace qv::sales

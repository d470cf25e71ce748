// The stock tab: its rules (groups, kind tags, totals, sections) without a window, and the screen
// in a real window over a real account against the scripted server: the quantity colours, group
// totals, the store shared with the point of sale, the search pause, and the offline copy.
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_stock_list.h"
#include "app/sales/views/sales_views_stock_list.h"
#include "app/sales/views/sales_views_stock_rows.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_stock_colours.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "tests/app/sales/sales_views_pos_support.h"

namespace qv::sales {
namespace {

using shell::test::callsOf;

// Without is_variant a row groups under its own id, so row(5) gets the key "s:5".
Json row(int id, const std::string& kind = "product") { return {{"product_id", id}, {"kind", kind}}; }
// The quantity is a Json value so that a case can pass a number, a numeric string such as "6.5" or
// null. No kind is set, and the section rules count such a row among the products.
Json variant(int id, int parent, const std::string& unit, const Json& qty) {
  return {{"product_id", id}, {"is_variant", true}, {"parent_id", parent}, {"unit", unit}, {"qty_system", qty}};
}

// The pointers aim into the vector passed in, so it must outlive the result and must not grow
// meanwhile.
std::vector<const Json*> pointers(const std::vector<Json>& rows) {
  std::vector<const Json*> out;
  for (const Json& r : rows) out.push_back(&r);
  return out;
}

TEST(StockListRules, GroupKeysKindTagsAndTotals) {
  struct KeyCase {
    Json row;
    std::string key;
  } keys[] = {
      {row(5), "s:5"},
      {variant(51, 5, "cái", 1), "g:5"},
      {{{"product_id", 52}, {"is_variant", true}}, "s:52"},  // a variant without parent stands alone
      {{{"product_id", 53}, {"is_variant", true}, {"parent_id", nullptr}}, "s:53"},
      {{{"product_id", "54"}, {"parent_id", 9}}, "s:54"},  // not a variant
  };
  // Only a row with is_variant true and a parent that is not null gets "g:" and the parent's id.
  // Any other row gets "s:" and its own id, whether that id came as a number or as a string.
  for (const KeyCase& c : keys) EXPECT_EQ(stockGroupKey(c.row), c.key) << c.row.dump();

  struct TagCase {
    Json row;
    std::string label;
    StockKind kind;
  } tags[] = {
      {row(1, "material"), "NVL", StockKind::material},
      {{{"kind", "material"}, {"is_variant", true}}, "NVL biến thể", StockKind::materialVariant},
      {row(1), "SP thường", StockKind::product},
      {{{"kind", "whatever"}, {"is_variant", true}}, "SP biến thể", StockKind::productVariant},
  };
  // "material" is the one kind told apart here: an unknown kind such as "whatever" is tagged as a
  // product. is_variant then picks the variant form of either tag.
  for (const TagCase& c : tags) {
    EXPECT_EQ(stockKindTag(c.row).label, c.label);
    EXPECT_EQ(stockKindTag(c.row).kind, c.kind);
  }

  // A total exists only when the rows agree on their unit. 4 and the string "6.5" add up to 10.5,
  // while "abc" counts as 0 and leaves 0 + 2 = 2. A missing unit equals an empty one, and the text
  // then ends in the space that stands before the unit.
  struct TotalCase {
    const char* name;
    std::vector<Json> rows;
    std::optional<std::string> total;
  } totals[] = {
      {"one unit", {variant(1, 9, "cái", 4), variant(2, 9, "cái", "6.5")}, "Tổng 10.5 cái"},
      {"two units", {variant(1, 9, "thùng", 2), variant(2, 9, "lon", 3)}, std::nullopt},
      {"no units and no numbers", {{{"qty_system", "abc"}}, {{"qty_system", 2}}}, "Tổng 2 "},
      {"a missing unit against an empty one", {{{"unit", ""}, {"qty_system", 1}}, {{"qty_system", 1}}}, "Tổng 2 "},
  };
  for (const TotalCase& c : totals) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stockGroupTotal(pointers(c.rows)), c.total);
  }
}

// The limit is inclusive: 5 is low and 5.5 is not. Null and text that is no number count as 0, so
// they are low and shown as "0 cái", while a negative stock keeps its sign.
TEST(StockListRules, QuantitiesOfFiveAndBelowAreRed) {
  struct Case {
    Json qty;
    bool low;
    std::string text;
  } cases[] = {{5, true, "5 cái"}, {5.5, false, "5.5 cái"}, {"5.5", false, "5.5 cái"}, {nullptr, true, "0 cái"},
               {"x", true, "0 cái"}, {-2, true, "-2 cái"}, {6, false, "6 cái"}};
  for (const Case& c : cases) {
    const Json item{{"qty_system", c.qty}, {"unit", "cái"}};
    EXPECT_EQ(stockQuantityLow(item), c.low) << c.qty.dump();
    EXPECT_EQ(stockQuantityText(item), c.text);
    EXPECT_EQ(stockQuantityColour(item), c.low ? ui::stock::low : ui::stock::inStock);
  }
}

TEST(StockListRules, SectionsGroupTheirRowsAndTheKindFilterLeavesSectionsOut) {
  // Six entries give five rows because the plain string is dropped. The two rows of product 1 and
  // the two variants make four products, and the variants of parent 2 stand apart on purpose, with
  // the material between them.
  const Json answer{{"products", Json::array({row(1), row(1), variant(21, 2, "cái", 1), row(3, "material"),
                                              variant(22, 2, "cái", 2), "not a row"})}};
  const StockListModel model = stockListModelOf(answer);
  EXPECT_EQ(model.rows.size(), 5u);
  EXPECT_EQ(model.productCount, 4u);
  EXPECT_EQ(model.materialCount, 1u);
  ASSERT_EQ(model.productGroups.size(), 2u) << "two rows of one product without parent are one group";
  // Groups keep the order in which their first row came: "s:1", then "g:2". Variant 22 joins the
  // group that 21 opened although the material comes before it.
  EXPECT_EQ(model.productGroups[0].key, "s:1");
  EXPECT_EQ(model.productGroups[1].rows.size(), 2u);

  using K = StockListRow::Kind;
  // Reduces the rows to their kinds, so that a whole layout compares as one sequence.
  const auto kinds = [](const std::vector<StockListRow>& rows) {
    std::vector<K> out;
    for (const StockListRow& r : rows) out.push_back(r.kind);
    return out;
  };
  // The last argument holds the keys of the closed groups, so an empty set leaves each group open.
  // The two rows of product 1 give one item, while "g:2" gives a header and two children.
  const auto all = stockListRowsOf(model, "all", {});
  EXPECT_EQ(kinds(all), (std::vector<K>{K::sectionTitle, K::item, K::groupHeader, K::child, K::child, K::sectionTitle,
                                        K::item}));
  // The title counts rows and groups apart: four product rows, but two groups.
  EXPECT_EQ(all[0].sectionRows, 4u);
  EXPECT_EQ(all[0].sectionGroups, 2u);
  // Position 1 opens the product card and position 4, the second child, ends it. The single
  // material at position 6 is both the first and the last of its card.
  EXPECT_TRUE(all[1].firstInCard);
  EXPECT_TRUE(all[4].lastInCard);
  EXPECT_TRUE(all[6].firstInCard && all[6].lastInCard);
  EXPECT_EQ(kinds(stockListRowsOf(model, "all", {"g:2"})),
            (std::vector<K>{K::sectionTitle, K::item, K::groupHeader, K::sectionTitle, K::item}))
      << "a closed group shows its header only";
  // The seven rows of the full layout less the material's title and item leave five.
  EXPECT_EQ(kinds(stockListRowsOf(model, "product", {})).size(), 5u);
  EXPECT_EQ(kinds(stockListRowsOf(model, "material", {})), (std::vector<K>{K::sectionTitle, K::item}));

  // Only products while the filter asks for materials: no section at all, not the empty notice.
  const StockListModel products = stockListModelOf(Json{{"products", Json::array({row(1), row(2)})}});
  EXPECT_TRUE(stockListRowsOf(products, "material", {}).empty());
  EXPECT_TRUE(buildStockSection(true, {}, 0, {}).empty());
}

TEST(StockListRules, WarehousesComeBeforeStoresAndTheOfflineKeyIsTheListsOwn) {
  const Json summary{{"pos_stores", Json::array({{{"id", 1}, {"name", "Quận 1"}}})},
                     {"warehouses", Json::array({{{"id", 9}, {"name", "Kho tổng"}}, {{"id", "1"}, {"name", "Kho Q1"}}})}};
  using Options = std::vector<std::pair<std::string, std::string>>;
  // Ids compare as text, so the warehouse "1" and the store 1 are the same place. It is listed
  // once, under the store's name, after warehouse 9.
  EXPECT_EQ(stockStoreOptions(summary), (Options{{"9", "Kho tổng"}, {"1", "Quận 1"}}));
  for (const char* id : {"", "7", "list_7"}) {
    EXPECT_FALSE(stockListCacheKey(id).starts_with("stock_")) << "the point of sale's stock levels live there";
  }
  // The empty id has a key of its own, so a list stored without a store cannot overwrite the one
  // of store 7.
  EXPECT_NE(stockListCacheKey(""), stockListCacheKey("7"));
  // The arguments are the counts of all rows, of products and of materials, in the order of the
  // chips.
  const auto chips = stockKindChips(5, 3, 2);
  ASSERT_EQ(chips.size(), 3u);
  EXPECT_EQ(chips[0].label, "Tất cả 5");
  EXPECT_EQ(chips[1].label, "Sản phẩm 3");
  EXPECT_EQ(chips[2].label, "Nguyên vật liệu 2");
}

// The foreground colour set on a label, as "#RRGGBB".
std::string labelColour(Gtk::Label& label) {
  // The list stays owned by the label and is not freed here. A label without attributes gives an
  // empty string, which equals no colour.
  PangoAttrList* list = gtk_label_get_attributes(label.gobj());
  if (!list) return "";
  // A new iterator stands on the first range of the text, so only the colour at the label's start
  // is read.
  PangoAttrIterator* it = pango_attr_list_get_iterator(list);
  std::string hex;
  if (auto* fg = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND))) {
    // Eight chars hold "#", six digits and the closing null. Pango's channels have 16 bits, and
    // the shift keeps the high byte: 0xE5E5 becomes E5.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", fg->color.red >> 8, fg->color.green >> 8, fg->color.blue >> 8);
    hex = text;
  }
  pango_attr_iterator_destroy(it);
  return hex;
}

class StockListTest : public test::SalesWindowTest {
 protected:
  StockListTest() : test::SalesWindowTest(1200, 800) {}

  // The store is chosen before a test shows the view or listens to the list, so the first stock
  // call already carries "store-1".
  void SetUp() override {
    test::SalesWindowTest::SetUp();
    open();
    scope().set(test::testOnlineProvider, true);
    scope().set(posStoreIdProvider, std::optional<std::string>("store-1"));
  }
  StockList list() { return scope().read(stockListProvider); }
  // Counts the rows of the answer held in the state, not the rows drawn, so filters and closed
  // groups do not change it. No answer counts as 0, as an empty one does.
  std::size_t shownRows() {
    const StockList now = list();
    return now.answer ? stockRowsOf(*now.answer).size() : 0;
  }
  // The row count alone would not do: the previous answer stays in place during a reload, so the
  // end of loading is awaited too.
  bool settledWith(std::size_t rows) {
    return waitFor([&] { return !list().loading && shownRows() == rows; });
  }
  // Only a label that is mapped counts, so a null result means that the text is not on the screen.
  Gtk::Label* label(const std::string& text) {
    for (Gtk::Widget* w : qv::test::findAllByText(&window(), text)) {
      if (auto* l = dynamic_cast<Gtk::Label*>(w); l && l->get_mapped()) return l;
    }
    return nullptr;
  }
  // The outer optional tells that the callback has run, the inner one whether a list is stored for
  // the store. Without the outer one, "nothing stored" would look like "not answered yet".
  std::optional<Json> stored(const std::string& storeId) {
    std::optional<std::optional<Json>> read;
    scope().read(salesLocalStoreProvider)->stockListOf(storeId, [&](std::optional<Json> j) { read = std::move(j); });
    EXPECT_TRUE(waitFor([&] { return read.has_value(); }));
    return read ? *read : std::nullopt;
  }
  // The body of the last "stock" call the server saw.
  Json lastStockCall() {
    Json last;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("action", "") == "stock") last = request.value("body", Json::object());
    }
    return last;
  }
  Json answerOf(const Json& rows) {
    return {{"status", "success"}, {"message", ""}, {"data", {{"products", rows}}}};
  }
};

TEST_F(StockListTest, QuantitiesGroupsAndTotalsAsTheFixtureHasThem) {
  auto& view = showAt<StockListView>(1200);
  ASSERT_TRUE(settledWith(8));
  // The state settles before the rows are drawn, so the first label is awaited before the others
  // are read at once.
  ASSERT_TRUE(waitFor([&] { return label("5 cái") != nullptr; }));
  EXPECT_EQ(labelColour(*label("5 cái")), "#E5484D") << "5 is low";
  ASSERT_NE(label("5.5 cái"), nullptr);
  EXPECT_EQ(labelColour(*label("5.5 cái")), "#16A34A");
  // Two variants in "thùng" and "lon": no total; two in "cái": their sum.
  EXPECT_NE(qv::test::findByName(&view, "Sơn nước nội thất"), nullptr);
  EXPECT_EQ(label("Tổng 5 thùng"), nullptr);
  EXPECT_EQ(label("Tổng 5 lon"), nullptr);
  EXPECT_NE(label("Tổng 10 cái"), nullptr);
  EXPECT_NE(label("2 biến thể"), nullptr);
  // Children show their attribute label; the variant without parent stands alone by its name.
  EXPECT_NE(label("Size M"), nullptr);
  EXPECT_NE(label("Dây đai lẻ"), nullptr);
  EXPECT_NE(label("SẢN PHẨM"), nullptr);
  // Seven product rows fall into five groups. With the one material row they make the 8 on the
  // first chip.
  EXPECT_NE(label("· 7 mã · 5 mặt hàng"), nullptr);
  EXPECT_NE(label("· 1 mã · 1 mặt hàng"), nullptr);
  EXPECT_NE(label("150.000 ₫"), nullptr) << "the price beside the quantity on a wide window";
  for (const char* chip : {"Tất cả 8", "Sản phẩm 7", "Nguyên vật liệu 1", "Sắp hết (≤ 5)"}) {
    EXPECT_NE(qv::test::findByName(&view, chip), nullptr) << chip;
  }
  EXPECT_EQ(label("offline"), nullptr);
  screenshot("stock-1200-light");

  // A tap on a group's header closes it, and another opens it again.
  Gtk::Widget* header = qv::test::findByName(&view, "Áo khoác gió");
  ASSERT_NE(header, nullptr);
  ASSERT_TRUE(qv::test::click(*header));
  // The closed set holds group keys, here the one of parent 30. "Size M" is a child row and leaves
  // the screen with it.
  EXPECT_EQ(scope().read(stockCollapsedGroupsProvider), (std::set<std::string>{"g:30"}));
  EXPECT_TRUE(waitFor([&] { return label("Size M") == nullptr; }));
  // The header is looked up again because the list may have rebuilt its rows when the group
  // closed.
  header = qv::test::findByName(&view, "Áo khoác gió");
  ASSERT_NE(header, nullptr);
  ASSERT_TRUE(qv::test::click(*header));
  EXPECT_TRUE(waitFor([&] { return label("Size M") != nullptr; }));

  // The materials only: the product section goes, the chips keep counting every row.
  Gtk::Widget* materials = qv::test::findByName(&view, "Nguyên vật liệu 1");
  ASSERT_NE(materials, nullptr);
  ASSERT_TRUE(qv::test::click(*materials));
  EXPECT_TRUE(waitFor([&] { return label("SẢN PHẨM") == nullptr && label("NGUYÊN VẬT LIỆU") != nullptr; }));
  EXPECT_NE(qv::test::findByName(&view, "Tất cả 8"), nullptr);

  // The phone layout has no price column.
  ASSERT_TRUE(sizeTo(view, 560));
  // The materials filter is still on. Requiring "120 kg" together with the missing price keeps an
  // empty list from passing.
  EXPECT_TRUE(waitFor([&] { return label("120 kg") != nullptr && label("0 ₫") == nullptr; }));
}

TEST_F(StockListTest, TheStoreIsThePointOfSalesAndEachStoreAsksForItsOwn) {
  auto& view = showAt<StockListView>(1200);
  ASSERT_TRUE(settledWith(8));
  EXPECT_EQ(lastStockCall().value("store_id", ""), "store-1");
  // A choice made at the point of sale reloads this list for that store.
  scope().set(posStoreIdProvider, std::optional<std::string>("7"));
  // The call is awaited first: the answer for store-1 also has 8 rows, so settledWith(8) could
  // hold before the reload began.
  ASSERT_TRUE(waitFor([&] { return lastStockCall().value("store_id", "") == "7"; }));
  ASSERT_TRUE(settledWith(8));
  EXPECT_NE(qv::test::findByName(&view, "Kho tổng"), nullptr) << "the drop-down shows the chosen warehouse";
  // Both lists are there: loading store 7 did not replace the copy of store-1.
  EXPECT_TRUE(stored("7").has_value());
  EXPECT_TRUE(stored("store-1").has_value());
}

TEST_F(StockListTest, ASearchWaitsItsPauseIsNeverStoredAndOfflineTheFullStoredListShows) {
  // No view is shown until the offline part, so this subscription is what listens to the list
  // during the search.
  const Subscription watching = scope().listen(stockListProvider, [](const StockList&) {});
  ASSERT_TRUE(settledWith(8));
  ASSERT_TRUE(stored("store-1").has_value());
  // These rounds let work already under way finish without moving the clock. A late stock call
  // would otherwise be counted as one of the search's.
  for (int round = 0; round < 5; ++round) {
    clock_.advance(0);
    qv::test::waitForIdle();
    shell::test::finishLoads(fixture_);
  }
  const int before = callsOf(fixture_, "api-sales", "stock");
  // The rule answers only a request whose q is "ao", with a single row, so a count of 1 can be
  // told from the fixture's 8.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"},
                                       {"action", "stock"},
                                       {"match", {{"q", "ao"}}},
                                       {"status", 200},
                                       {"body", answerOf(Json::array({row(10)}))}}}));
  scope().set(stockSearchTextProvider, std::string("a"));
  scope().set(stockSearchTextProvider, std::string("ao"));
  // One millisecond short of the pause; the later advance(1) completes it.
  clock_.advance(kStockSearchPauseMs - 1);
  shell::test::finishLoads(fixture_);
  EXPECT_EQ(callsOf(fixture_, "api-sales", "stock"), before) << "not before the pause is over";
  EXPECT_EQ(shownRows(), 8u) << "the previous answer stays meanwhile";
  clock_.advance(1);
  ASSERT_TRUE(settledWith(1));
  EXPECT_EQ(callsOf(fixture_, "api-sales", "stock"), before + 1) << "only the newest text is asked for";
  EXPECT_EQ(lastStockCall()["q"], "ao");
  // Gives a write to the store the time to happen before its absence is checked.
  shell::test::finishLoads(fixture_);
  ASSERT_EQ(stockRowsOf(*stored("store-1")).size(), 8u) << "a search's answer is never stored";

  // Offline, with the search and the low-stock switch: the whole stored list, marked.
  fixture_.server.script(shell::test::serverUnreachable());
  auto& view = showAt<StockListView>(1200);
  scope().set(stockLowOnlyProvider, true);
  clock_.advance(kStockSearchPauseMs);
  // The offline mark is part of the wait because the search's one-row answer may still be held at
  // first.
  ASSERT_TRUE(waitFor([&] { return !list().loading && list().answer && stockAnswerOffline(*list().answer); }));
  // All 8 rows show although the text "ao" and the low-stock switch are both set.
  EXPECT_EQ(shownRows(), 8u);
  EXPECT_TRUE(waitFor([&] { return label("offline") != nullptr; }));
  EXPECT_NE(qv::test::findByName(&view, "Tất cả 8"), nullptr);
  EXPECT_TRUE(waitFor([&] { return label("Áo thun cổ tròn") != nullptr; }));
}

TEST_F(StockListTest, AFailureWithNothingStoredIsToldAndAnEmptyAnswerSaysSo) {
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"},
                                       {"action", "stock"},
                                       {"status", 400},
                                       {"body", {{"status", "error"}, {"message", "Kho đang bảo trì"}}}}}));
  // The refusal is scripted before the view exists, so the very first load fails and there is no
  // stored list to fall back on.
  auto& view = showAt<StockListView>(1200);
  EXPECT_TRUE(waitFor([&] { return shows("Không tải được tồn kho") && shows("Kho đang bảo trì"); }));
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"},
                                       {"action", "stock"},
                                       {"status", 200},
                                       {"body", answerOf(Json::array())}}}));
  // The new script alone changes nothing on the screen; the refresh makes the list ask again.
  bumpSalesRefresh(scope());
  EXPECT_TRUE(waitFor([&] { return shows("Không có hàng tồn"); }));
  EXPECT_NE(qv::test::findByName(&view, "Tất cả 0"), nullptr);
}

}  // namespace
}  // namespace qv::sales

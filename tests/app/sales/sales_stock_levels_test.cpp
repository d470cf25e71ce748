// Fresh stock levels less what this machine's unsynced orders hold, merged into products.
#include <gtest/gtest.h>

#include "app/sales/state/sales_stock_levels.h"

namespace qv::sales {
namespace {

const Json kAnswer = Json::parse(R"({
  "levels": {"10": [10, 25], "20": ["2", "5"], "21": [0, 1], "30": [4, 4]},
  "stores": {"10": [["s1", 10], ["s2", "15"]]},
  "store_names": {"s1": "Quận 1"},
  "at": "2024-03-05T14:07:00Z"})");

TEST(SalesStockLevels, PendingOrdersComeOffTheServersFigures) {
  const StockLevels levels = stockLevelsOf(kAnswer, {{"10", *Decimal::parse("3")}, {"99", *Decimal::parse("2.5")}});
  EXPECT_EQ(levels.at, "2024-03-05T14:07:00Z");
  const Json merged = withStockLevels(levels, Json::parse(R"({"id": 10, "name": "Áo", "stock": 50})"));
  EXPECT_EQ(merged["stock"], 7);
  EXPECT_EQ(merged["stock_total"], 22);
  EXPECT_EQ(merged["stock_stores"], Json::parse(R"([{"id": "s1", "name": "Quận 1", "qty": 10},
                                                    {"id": "s2", "name": "s2", "qty": 15}])"));
  // Not stocked by the store, although the catalogue said 50.
  EXPECT_EQ(withStockLevels(levels, Json::parse(R"({"id": 11, "stock": 50})"))["stock"], 0);
  // Held here but missing from the answer: below zero.
  EXPECT_EQ(withStockLevels(levels, Json::parse(R"({"id": 99})"))["stock"].dump(), "-2.5");

  const Json variants = withStockLevels(levels, Json::parse(R"({"id": 2, "variants": [{"id": 20}, {"id": 21}, 5]})"));
  EXPECT_EQ(variants["stock"], 2);
  EXPECT_EQ(variants["stock_total"], 6);
  EXPECT_EQ(variants["variants"].size(), 2u);
  EXPECT_FALSE(variants.contains("stock_stores"));
}

TEST(SalesStockLevels, NothingStoredKeepsTheCatalogueStock) {
  const StockLevels empty = stockLevelsOf(std::nullopt, {});
  EXPECT_EQ(empty.at, std::nullopt);
  const Json merged = withStockLevels(empty, Json::parse(R"({"id": 10, "stock": 50})"));
  EXPECT_EQ(merged["stock"], 50);
  EXPECT_FALSE(merged.contains("stock_total"));
  // Broken members read as empty.
  const StockLevels odd = stockLevelsOf(Json::parse(R"({"levels": {"1": "x"}, "stores": 3})"), {});
  EXPECT_EQ(odd.levels.at("1").stock, Decimal());
  EXPECT_EQ(odd.at, "");
}

}  // namespace
}  // namespace qv::sales

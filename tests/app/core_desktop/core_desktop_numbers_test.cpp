// Loose numbers, the short money and multiplier texts, the advertising row test and lists of maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/core/core_desktop_json.h"
#include "app/core/core_desktop_numbers.h"
#include "app/core/core_language.h"

namespace qv::core {
namespace {

LooseNumber whole(std::int64_t value) { return {value}; }
LooseNumber real(double value) { return {value}; }

std::string show(const LooseNumber& n) {
  return n.isWhole() ? "whole " + std::to_string(std::get<std::int64_t>(n.value))
                     : "real " + testing::PrintToString(std::get<double>(n.value));
}

TEST(DesktopNumbersTest, LooseValuesReadAsWholeThenRealElseZero) {
  struct Case {
    Json value;
    LooseNumber expected;
  } cases[] = {
      {7, whole(7)},
      {-7, whole(-7)},
      {2.5, real(2.5)},
      {std::numeric_limits<std::uint64_t>::max(), real(18446744073709551615.0)},
      {"42", whole(42)},
      {"  -42\n", whole(-42)},
      {"+5", whole(5)},
      {"0x1F", whole(31)},
      {"0XfF", whole(255)},
      {"-0x10", whole(-16)},
      {"9223372036854775807", whole(std::numeric_limits<std::int64_t>::max())},
      {"-9223372036854775808", whole(std::numeric_limits<std::int64_t>::min())},
      {"9223372036854775808", real(9223372036854775808.0)},  // too big to be whole
      {"1.5", real(1.5)},
      {"-.5", real(-0.5)},
      {"5.", real(5.0)},
      {"1e3", real(1000.0)},
      {"2.5E-1", real(0.25)},
      {"1e999", whole(0)},  // beyond a real number
      {"1,5", whole(0)},
      {"12abc", whole(0)},
      {"0x", whole(0)},
      {"0xG", whole(0)},
      {"1e", whole(0)},
      {".", whole(0)},
      {"Infinity", whole(0)},
      {"NaN", whole(0)},
      {"inf", whole(0)},
      {"", whole(0)},
      {nullptr, whole(0)},
      {true, whole(0)},
      {Json::array({1}), whole(0)},
      {Json::object({{"n", 1}}), whole(0)},
  };
  for (const Case& c : cases) {
    LooseNumber got = toNumber(c.value);
    EXPECT_EQ(got.isWhole(), c.expected.isWhole()) << c.value.dump() << " -> " << show(got);
    EXPECT_EQ(got.real(), c.expected.real()) << c.value.dump() << " -> " << show(got);
  }
}

class DesktopMoneyTest : public ::testing::Test {
 protected:
  void SetUp() override { applyAppLanguage("vi"); }
  void TearDown() override { applyAppLanguage("vi"); }
};

TEST_F(DesktopMoneyTest, ShortMoneyChoosesTheScaleFromTheAbsoluteAmount) {
  const std::pair<Json, const char*> cases[] = {
      {0, "0 ₫"},
      {950, "950 ₫"},
      {-950, "-950 ₫"},
      {999.4, "999 ₫"},
      {999.5, "1.000 ₫"},  // rounded after the scale was chosen
      {1000, "1 k"},
      {1499, "1 k"},
      {1500, "2 k"},
      {-1500, "-2 k"},  // halves away from zero
      {999999, "1.000 k"},
      {1000000, "1 tr"},
      {1234567, "1,2 tr"},
      {1250000, "1,3 tr"},
      {1150000, "1,2 tr"},  // 1.15 rounds as written, not as its nearest binary value
      {2000000, "2 tr"},
      {-2500000, "-2,5 tr"},
      {99960000, "100 tr"},
      {100000000, "100 tr"},
      {123456789, "123 tr"},
      {999999999, "1.000 tr"},
      {1000000000, "1 tỷ"},
      {1234567890, "1,23 tỷ"},
      {1235000000, "1,24 tỷ"},
      {2000000000, "2 tỷ"},
      {-2000000000, "-2 tỷ"},
      {1234567890123.0, "1.234,57 tỷ"},
      {"1500000", "1,5 tr"},
      {" 0x3E8 ", "1 k"},
      {"not a number", "0 ₫"},
      {nullptr, "0 ₫"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatMoneyShort(value), text) << value.dump();
}

TEST_F(DesktopMoneyTest, OnlyTheBillionsAreTranslated) {
  applyAppLanguage("en");
  EXPECT_EQ(formatMoneyShort(1234567890), "1,23 bn");
  EXPECT_EQ(formatMoneyShort(2000000), "2 tr");
  EXPECT_EQ(formatMoneyShort(1500), "2 k");
  EXPECT_EQ(formatMoneyShort(950), "950 ₫");
}

TEST(DesktopNumbersTest, MultipliersHaveUpToTwoDecimals) {
  const std::pair<Json, const char*> cases[] = {
      {nullptr, "—"},
      {2.5, "2,5×"},
      {3, "3×"},
      {1234.567, "1.234,57×"},
      {0.125, "0,13×"},
      {-0.125, "-0,13×"},
      {1.005, "1,01×"},  // halves of the written value, though 1.005 is a little less in binary
      {0.004, "0×"},
      {1000000, "1.000.000×"},
      {"4.20", "4,2×"},
      {"x", "0×"},
      {"", "0×"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatMultiplier(value), text) << value.dump();
}

TEST(DesktopNumbersTest, ViNumberFormatEdges) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 2, "0"},        {-0.0, 0, "0"},         {0.5, 0, "1"},          {0.05, 1, "0,1"},
      {0.04, 1, "0"},     {9.995, 2, "10"},       {99.95, 1, "100"},      {1e21, 0, "1.000.000.000.000.000.000.000"},
      {123456.0, 0, "123.456"}, {1e-7, 2, "0"},   {12.3456, 3, "12,346"}, {-1234.5, 0, "-1.235"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatViNumber(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(DesktopNumbersTest, SpentWithoutOrdersNeedsSpendAndNoOrders) {
  struct Case {
    Json row;
    bool expected;
  } cases[] = {
      {{{"spend", 120000}, {"orders", 0}}, true},
      {{{"spend", "120000"}, {"orders", "0"}}, true},
      {{{"spend", 0.5}}, true},  // no orders field counts as none
      {{{"spend", 120000}, {"orders", 1}}, false},
      {{{"spend", 120000}, {"orders", 0.5}}, false},
      {{{"spend", 0}, {"orders", 0}}, false},
      {{{"spend", -5}, {"orders", 0}}, false},
      {{{"spend", "nhiều"}, {"orders", 0}}, false},
      {{{"orders", 0}}, false},
      {Json::object(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(spentWithoutOrders(c.row), c.expected) << c.row.dump();
}

TEST(DesktopJsonTest, ListsKeepOnlyTheirMaps) {
  const Json map = {{"id", 1}, {"name", "An"}};
  EXPECT_EQ(jsonMapList(Json::array({map, 5, "text"})), std::vector<Json>{map});
  EXPECT_EQ(jsonMapList(Json::array({map, nullptr, Json::array(), Json::object()})),
            (std::vector<Json>{map, Json::object()}));
  EXPECT_TRUE(jsonMapList(nullptr).empty());
  EXPECT_TRUE(jsonMapList(Json::array()).empty());
  for (const Json& refused : {Json(5), Json("list"), Json(true), map}) {
    EXPECT_THROW(jsonMapList(refused), Json::type_error) << refused.dump();
  }
}

}  // namespace
}  // namespace qv::core

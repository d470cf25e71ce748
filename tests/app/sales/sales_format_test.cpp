// Money, quantities and times as the sales screens write them, and typed amounts read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/sales/state/sales_decimal.h"
#include "app/sales/state/sales_format.h"

namespace qv::sales {
namespace {

// Reads through the optional without a check, so it is meant for literals that parse; a text such
// as "1.2.3" must go to Decimal::parse directly.
Decimal dec(const char* text) { return *Decimal::parse(text); }

TEST(SalesDecimal, ReadsTextsAndDoublesExactlyAndWritesTheShortestForm) {
  struct Case {
    Json value;
    std::string text;
  } cases[] = {
      {0.1, "0.1"},       {2.5, "2.5"},          {"12.5", "12.5"},     {" 7 ", "7"},       {-0.25, "-0.25"},
      {"1e3", "1000"},    {"abc", "0"},          {nullptr, "0"},       {"0.0000005", "0"}, {"0.0000015", "0.000002"},
      {1234567, "1234567"}, {"-3.4999999999", "-3.5"}, {"0x10", "16"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decimal::of(c.value).text(), c.text) << c.value.dump();
  // In plain doubles 0.1 + 0.2 is not equal to 0.3; here the comparison is exact.
  EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
  EXPECT_EQ((dec("0.7") * Decimal::whole(3)).text(), "2.1");
  EXPECT_EQ((dec("2.1") / dec("0.7")).text(), "3");
  EXPECT_EQ(Json(dec("2.5").json()).dump(), "2.5");
  EXPECT_EQ(Json(dec("8.7").json()).dump(), "8.7");
  // A whole value is written as "3" and not "3.0".
  EXPECT_EQ(Json(dec("3").json()).dump(), "3");
  EXPECT_FALSE(Decimal::parse("1.2.3"));
  EXPECT_FALSE(Decimal::parse(""));
}

// 3.4999999999 first settles to 3.5 and then goes to the even 4, and 2.4999999999 goes to 2 by way
// of 2.5. 3.49 is no half and becomes 3.
TEST(SalesFormat, RoundsHalvesToEvenAndWritesDong) {
  struct Rounding {
    double x;
    double whole;
  } roundings[] = {{3.4999999999, 4}, {2.4999999999, 2}, {3.49, 3}, {0.5, 0}, {1.5, 2}, {2.5, 2},
                   {-2.5, -2},         {-3.5, -4},        {2.6, 3},  {7, 7}};
  for (const Rounding& r : roundings) EXPECT_EQ(roundHalfEven(r.x), r.whole) << r.x;

  // Amounts follow the same rounding, so 1234.5 ends in 1.234 but 999999.5 carries over to
  // 1.000.000. The sign survives a result of zero: -0.4 is written "-0 ₫".
  struct Money {
    const char* amount;
    const char* text;
  } money[] = {{"2.5", "2 ₫"},         {"3.5", "4 ₫"},     {"-2.5", "-2 ₫"},    {"1234567.4", "1.234.567 ₫"},
               {"0", "0 ₫"},           {"-0.4", "-0 ₫"},   {"-1500", "-1.500 ₫"}, {"1234.5", "1.234 ₫"},
               {"999999.5", "1.000.000 ₫"}, {"3.4999999999", "4 ₫"}};
  for (const Money& m : money) EXPECT_EQ(formatVnd(dec(m.amount)), m.text) << m.amount;
  EXPECT_EQ(formatVnd(Json("1234567")), "1.234.567 ₫");
  EXPECT_EQ(formatVnd(Json(2.5)), "2 ₫");

  // Unlike formatVnd, this one takes halves away from zero: 2.5 is "3" here and "2 ₫" there, so
  // the two cannot stand in for each other.
  EXPECT_EQ(formatGroupedNumber(dec("2.5")), "3");
  EXPECT_EQ(formatGroupedNumber(dec("-1234.5")), "-1.235");
  for (auto [digits, grouped] : {std::pair{"100", "100"}, {"1000", "1.000"}, {"", ""}, {"1234567", "1.234.567"}}) {
    EXPECT_EQ(groupThousands(digits), grouped);
  }
}

// Trailing zeros go after rounding, so 1.004 is "1" and 2.999 is "3". The decimal sign is a dot
// here, not the comma that parseVnNumber reads.
TEST(SalesFormat, WritesQuantitiesWithAtMostTwoDecimals) {
  struct Case {
    const char* q;
    const char* text;
  } cases[] = {{"1", "1"},       {"1.50", "1.5"}, {"1.004", "1"},   {"1.126", "1.13"}, {"3.0", "3"},
               {"0.25", "0.25"}, {"1.333", "1.33"}, {"2.999", "3"}, {"-2.5", "-2.5"}};
  for (const Case& c : cases) EXPECT_EQ(formatSalesQuantity(dec(c.q)), c.text) << c.q;
}

// Dots are dropped wherever they stand, so "1.5" reads as 15, and inner spaces go as well. One
// comma is the decimal sign and a second one makes the text unreadable. "1e5" is refused here
// although Decimal accepts exponents.
TEST(SalesFormat, ReadsTypedNumbersWithDotsForThousandsAndCommaForDecimals) {
  struct Case {
    std::string text;
    std::optional<std::string> value;
  } cases[] = {{"1.5", "15"},       {"1,234,567", std::nullopt}, {"1.234.567", "1234567"}, {"12,5", "12.5"},
               {"  1.000 ", "1000"}, {"", std::nullopt},          {" ", std::nullopt},      {"-3,5", "-3.5"},
               {"abc", std::nullopt}, {"1e5", std::nullopt},      {"1 000", "1000"}};
  for (const Case& c : cases) {
    auto read = parseVnNumber(c.text);
    EXPECT_EQ(read ? std::optional(read->text()) : std::nullopt, c.value) << "'" << c.text << "'";
  }
}

class SalesTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    saved_ = zone ? std::optional<std::string>(zone) : std::nullopt;
    setenv("TZ", "Asia/Ho_Chi_Minh", 1);
  }
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
  }

 private:
  std::optional<std::string> saved_;
};

// The zone is seven hours ahead of UTC. 14:07Z becomes 21:07, and 23:30 at −02:00 is 01:30Z, so
// 08:30 on the next day. A time without an offset is taken as local already, and a bare date as
// its midnight. Month 13 gives an empty text instead of rolling over into the next year.
TEST_F(SalesTimeTest, WritesServerTimesInLocalTime) {
  struct Case {
    Json value;
    const char* text;
  } cases[] = {{"2024-03-05T14:07:00Z", "21:07 05/03/2024"},
               {"2024-03-05 14:07", "14:07 05/03/2024"},
               {"2024-03-05", "00:00 05/03/2024"},
               {"2024-03-05T14:07:30.123+07:00", "14:07 05/03/2024"},
               {"2024-03-05T23:30:00-02:00", "08:30 06/03/2024"},
               {nullptr, ""},
               {"", ""},
               {"hôm qua", ""},
               {"2024-13-45", ""}};
  for (const Case& c : cases) EXPECT_EQ(formatDateTimeOrEmpty(c.value), c.text) << c.value.dump();
}

TEST(SalesFormat, NamesOrderStatesByTheGivenNameThenTheSummary) {
  // The number 2 among the states is there on purpose: an entry that is no object must be passed
  // over, not break the search.
  const Json summary = Json::parse(R"({"states": [2, {"uid": "pending", "name": "Chờ xử lý"}, {"uid": "complete", "name": "Xong"}]})");
  EXPECT_EQ(orderStateName(summary, "pending"), "Chờ xử lý");
  EXPECT_EQ(orderStateName(summary, "pending", std::string("Mới")), "Mới");
  // A given name wins even when it is empty; the summary is asked when no name is given at all. A
  // state found nowhere is shown by its own code.
  EXPECT_EQ(orderStateName(summary, "pending", std::string()), "");
  EXPECT_EQ(orderStateName(summary, "odd"), "odd");
  EXPECT_EQ(orderStateName(std::nullopt, "complete"), "complete");
}

}  // namespace
}  // namespace qv::sales

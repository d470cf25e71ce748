// How a ZNS wallet reads and what its balance update sends, without a server.
#include <gtest/gtest.h>

#include "app/channels/channels_ui_zns_wallet_text.h"
#include "app/channels/channels_zns_wallet.h"

namespace qv::channels {
namespace {

// Checks the pure functions behind a ZNS wallet card: the texts for money, days left, level and
// detail line, the reading of an answer, and the parameters of a balance update. The tests keep to
// one pattern, JSON of the right and the wrong type against an exact text, since a wrong type must
// end in a fallback and not in a converted value. The money format comes back in the detail line
// and the threshold prefill, so a change to it shows in several tests.
TEST(ZnsWalletRules, MoneyIsRoundedAndGroupedAndAnythingElseIsADash) {
  struct Case {
    Json value;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{2000000, "2.000.000 đ"},
                                         {0, "0 đ"},
                                         {1234.6, "1.235 đ"},
                                         {-45000, "-45.000 đ"},
                                         {"2000000", "—"},
                                         {nullptr, "—"},
                                         {true, "—"}}) {
    EXPECT_EQ(znsMoneyText(c.value), c.text) << c.value.dump();
  }
}

TEST(ZnsWalletRules, DaysLeftHaveOneDecimalBelowTen) {
  struct Case {
    double days;
    const char* text;
  };
  // Ten itself falls on the whole-number side, "10" and not "10.0", while 3 still gets its
  // decimal. From ten on the value is rounded, so 23.6 reads "24".
  for (const Case& c : std::vector<Case>{{4.5, "4.5"}, {3, "3.0"}, {0, "0.0"}, {10, "10"}, {12, "12"}, {23.6, "24"}}) {
    EXPECT_EQ(znsDaysLeftText(c.days), c.text) << c.days;
  }
}

TEST(ZnsWalletRules, LevelsGiveTheirColourAndLabel) {
  struct Case {
    Json level;
    ui::AppColor colour;
    const char* label;
    bool warns;
  };
  // Levels are matched with their case: "OK" is not "ok" and falls back to the grey style, as null
  // does. Neither of these fallbacks warns.
  for (const Case& c : std::vector<Case>{{"ok", ui::AppColor::fromHex("#16A34A"), "Đủ dùng", false},
                                         {"low", ui::AppColor::fromHex("#D97706"), "Sắp hết", true},
                                         {"critical", ui::AppColor::fromHex("#E5484D"), "Cần nạp ngay", true},
                                         {"OK", ui::AppColor::fromHex("#64748B"), "Chưa nhập số dư", false},
                                         {nullptr, ui::AppColor::fromHex("#64748B"), "Chưa nhập số dư", false}}) {
    const ZnsWalletLevelStyle style = znsWalletLevel(c.level);
    EXPECT_EQ(style.colour.hex(), c.colour.hex()) << c.level.dump();
    EXPECT_EQ(style.label, c.label) << c.level.dump();
    EXPECT_EQ(znsWalletLevelWarns(c.level), c.warns) << c.level.dump();
  }
}

TEST(ZnsWalletRules, TheDetailLineJoinsDaysMonthAndQuota) {
  struct Case {
    Json wallet;
    const char* text;
  };
  // Parts fall away one by one as members go missing or have the wrong type. Days given as the
  // text "3" drop the whole days part, while a missing daily average just leaves a dash inside it.
  // The quota needs both remaining and daily as numbers, so 600 without a daily limit reads as
  // unavailable. Amounts and quotas are grouped with dots, but the message count is not: 9300
  // stays "9300".
  for (const Case& c : std::vector<Case>{
           {{{"days_left", 4.5}, {"avg_per_day", 93000}, {"month_spend", 2790000}, {"month_count", 9300},
             {"quota", {{"remaining", 1850}, {"daily", 2000}}}},
            "Đủ khoảng 4.5 ngày (TB 93.000 đ/ngày) · Tháng này 2.790.000 đ · 9300 tin · Hôm nay còn 1.850/2.000 tin"},
           {{{"days_left", 12}, {"month_spend", 0}, {"quota", {{"remaining", 600}}}},
            "Đủ khoảng 12 ngày (TB —/ngày) · Tháng này 0 đ · 0 tin · Chưa lấy được hạn mức gửi"},
           {{{"days_left", "3"}, {"quota", {{"remaining", "5"}, {"daily", 10}}}},
            "Tháng này — · 0 tin · Chưa lấy được hạn mức gửi"},
           {Json::object(), "Tháng này — · 0 tin · Chưa lấy được hạn mức gửi"}}) {
    EXPECT_EQ(znsWalletDetailText(c.wallet), c.text) << c.wallet.dump();
  }
}

TEST(ZnsWalletRules, TheThresholdStartsFromTheWalletsOrThreeHundredThousand) {
  EXPECT_EQ(znsThresholdPrefill(Json{{"threshold", 500000}}), "500.000");
  // The prefill is rounded to a whole amount before grouping, so 249999.5 gives 250.000.
  EXPECT_EQ(znsThresholdPrefill(Json{{"threshold", 249999.5}}), "250.000");
  // A threshold sent as text is not converted; the default is used instead.
  EXPECT_EQ(znsThresholdPrefill(Json{{"threshold", "500000"}}), "300.000");
  EXPECT_EQ(znsThresholdPrefill(Json::object()), "300.000");
}

TEST(ZnsWalletRules, AnAnswerKeepsItsMapWalletsAndManagesOnlyWhenExactlyTrue) {
  // Two of the five entries are objects; the text, the number and the null are dropped while the
  // order is kept.
  const Json answer{{"items", Json::array({Json{{"app_id", 1}}, "x", 3, Json{{"app_id", "2"}}, nullptr})},
                    {"can_manage", true}};
  const std::vector<Json> wallets = znsWalletItems(answer);
  // Stops the test on a wrong size, since wallets[1] is read next.
  ASSERT_EQ(wallets.size(), 2u);
  EXPECT_EQ(wallets[1].at("app_id"), "2");
  EXPECT_TRUE(znsWalletCanManage(answer));
  EXPECT_FALSE(znsWalletCanManage(Json{{"can_manage", "true"}}));
  EXPECT_FALSE(znsWalletCanManage(Json{{"can_manage", 1}}));
  // Items that are not a list, or an answer that is null, give no wallets and do not throw.
  EXPECT_TRUE(znsWalletItems(Json{{"items", Json::object()}}).empty());
  EXPECT_TRUE(znsWalletItems(nullptr).empty());
}

TEST(ZnsWalletRules, TheUpdateSendsTheAppIdUnchangedAndTheTextsAsTyped) {
  // The app id keeps its JSON type, a number here and text below. The amounts are not parsed, so
  // "1,5" and even an empty threshold go out as they are.
  EXPECT_EQ(znsWalletUpdateParams(Json{{"app_id", 5520193}}, "2.000.000", "300.000"),
            (Json{{"app_id", 5520193}, {"balance", "2.000.000"}, {"threshold", "300.000"}}));
  EXPECT_EQ(znsWalletUpdateParams(Json{{"app_id", "44"}}, "1,5", ""),
            (Json{{"app_id", "44"}, {"balance", "1,5"}, {"threshold", ""}}));
  // A missing app id is sent as null and not left out.
  EXPECT_EQ(znsWalletUpdateParams(Json::object(), "1", "2"), (Json{{"app_id", nullptr}, {"balance", "1"}, {"threshold", "2"}}));
}

}  // namespace
}  // namespace qv::channels

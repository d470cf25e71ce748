// The readings behind the signing rows: method looks, the token status line, dates, certificates.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/approvals/signing/signing_certificate.h"

namespace qv::signing {

TEST(SigningRows, MethodStylesAndAnUnknownKey) {
  EXPECT_EQ(signingMethodStyle("usb_token").label, "USB Token");
  EXPECT_EQ(signingMethodStyle("usb_token").colour, ui::AppColor::fromHex("#D97706"));
  EXPECT_EQ(signingMethodStyle("pfx").label, "Chứng thư PFX (máy chủ)");
  EXPECT_EQ(signingMethodStyle("remote_ca").colour, ui::AppColor::fromHex("#7C3AED"));
  // A key without a style of its own becomes its own label, with a neutral colour and an icon that
  // differs from the one for pfx, so a new method from the server still gets a readable row.
  const SigningMethodStyle other = signingMethodStyle("hsm_cloud");
  EXPECT_EQ(other.label, "hsm_cloud");
  EXPECT_EQ(other.colour, ui::AppColor::fromHex("#64748B"));
  EXPECT_NE(other.icon, signingMethodStyle("pfx").icon);
}

TEST(SigningRows, TheTokenLineTakesTheFirstCaseThatHolds) {
  // The rows are ordered like the decision itself: no status yet, then the second flag, then the
  // first. With the second flag set the line reads as connected even if the first is false, as in
  // the second row. With both false the status's own text is replaced by the fixed hint; with just
  // the first set, that text is shown if it is not empty.
  struct Case {
    std::optional<LocalSignerStatus> status;
    std::string text;
    std::string colour;
  };
  // An empty label is left out of the list, so the connected line ends after "token" without a
  // trailing blank.
  const Json emptyLabel = Json{{"label", ""}};
  const std::vector<Case> cases{
      {std::nullopt, "Đang kiểm tra USB Token…", "#94A3B8"},
      {LocalSignerStatus{false, true, {Json{{"label", "A"}}, Json{{"label", "B"}}}, "", ""}, "Đã kết nối token A, B", "#16A34A"},
      {LocalSignerStatus{true, true, {emptyLabel}, "chưa", ""}, "Đã kết nối token", "#16A34A"},
      {LocalSignerStatus{false, false, {}, "Tessavo chưa chạy trên máy này", ""},
       "Tessavo chưa chạy — app sẽ tự khởi chạy khi ký (nếu đã cài)", "#E5484D"},
      {LocalSignerStatus{true, false, {}, "Cắm token vào", ""}, "Cắm token vào", "#D97706"},
      {LocalSignerStatus{true, false, {}, "", ""}, "Tessavo đang chạy nhưng chưa thấy token", "#D97706"},
  };
  for (const Case& c : cases) {
    const TokenStatusLook look = tokenStatusLook(c.status);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.colour, ui::AppColor::fromHex(c.colour)) << c.text;
  }
}

TEST(SigningRows, DatesInLocalTimeAndOtherTextsAsTheyAre) {
  // Pins the zone so the expected texts do not depend on the machine. Vietnam is at UTC+7, so
  // 08:05Z reads 15:05. The variable stays set for the rest of the process.
  setenv("TZ", "Asia/Ho_Chi_Minh", 1);
  EXPECT_EQ(formatDateTimeOrRaw("2025-03-01T08:05:00Z"), "01/03/2025 15:05");
  // Without a zone mark the text is taken as local time already, so the hour stays 08.
  EXPECT_EQ(formatDateTimeOrRaw("2025-03-01 08:05:00"), "01/03/2025 08:05");
  EXPECT_EQ(formatDateTimeOrRaw("abc"), "abc");
  EXPECT_EQ(formatDateTimeOrRaw(""), "");
}

TEST(SigningRows, CertificatesReadTheirKeysAndSkipOtherItems) {
  // The bare 3 between the two objects is skipped rather than failing the whole list, which leaves
  // two entries. The numeric id 5 is turned into the text "5", while "t-1" is kept as it is.
  const std::vector<SigningCertificate> list = certificatesOf(Json::parse(
      R"([{"id": 5, "name": "A", "method": "pfx", "is_default": true, "is_expired": "yes", "cert_subject": "CN=A"}, 3,
          {"id": "t-1", "method": "usb_token", "token_label": "VIETTEL"}])"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "5");
  EXPECT_TRUE(list[0].isDefault);
  EXPECT_FALSE(list[0].isExpired) << "only the JSON true counts";
  EXPECT_EQ(list[0].certSubject, "CN=A");
  EXPECT_EQ(list[1].id, "t-1");
  EXPECT_EQ(list[1].tokenLabel, "VIETTEL");
  EXPECT_EQ(builtInCaProviders().size(), 4u);
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // commas inside would split the macro's arguments.
  EXPECT_EQ(builtInCaProviders().back(), (Json{{"value", "other"}, {"label", "Khác"}}));
}

}  // namespace qv::signing

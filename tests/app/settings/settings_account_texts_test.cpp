// What the account page shows of a session: the device session's id shortened from the 11th
// character, and the access token's expiry in local time with its untranslated prefix.
#include <gtest/gtest.h>
#include <glib.h>

#include <string>

#include "app/core/core_language.h"
#include "app/settings/settings_account_texts.h"

namespace qv::settings {
namespace {

std::int64_t localMillis(int year, int month, int day, int hour, int minute) {
  GDateTime* t = g_date_time_new_local(year, month, day, hour, minute, 0);
  const std::int64_t ms = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return ms;
}

class AccountTextsTest : public ::testing::Test {
 protected:
  void TearDown() override { core::applyAppLanguage("vi"); }
};

TEST_F(AccountTextsTest, ADeviceSessionOfMoreThanTenCharactersShowsItsLastTen) {
  struct Case {
    std::string id;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"abcdefghij", "abcdefghij"},
      {"abcdefghijk", "…bcdefghijk"},
      {"sess-0123456789abcdef", "…6789abcdef"},
      {"phiên-đăng-nhập", "…-đăng-nhập"},  // counted in characters, not bytes
  };
  for (const Case& c : cases) EXPECT_EQ(deviceSessionText(c.id), c.shown) << c.id;
}

TEST_F(AccountTextsTest, TheExpiryReadsInLocalTimeWithAPrefixThatIsNeverTranslated) {
  EXPECT_EQ(accessExpiryText(localMillis(2026, 12, 3, 7, 5)), "hết hạn 07:05 3/12");
  EXPECT_EQ(accessExpiryText(localMillis(2027, 1, 15, 23, 59)), "hết hạn 23:59 15/1");
  EXPECT_EQ(accessExpiryText(0), "không hết hạn");
  core::applyAppLanguage("en");
  EXPECT_EQ(accessExpiryText(localMillis(2026, 12, 3, 7, 5)), "hết hạn 07:05 3/12");
  EXPECT_EQ(accessExpiryText(0), "does not expire");
}

}  // namespace
}  // namespace qv::settings

// The contact defaults of call-to-action buttons against the scripted server over a real account:
// the string entries of the answer, kept per server address, and a failure that is not kept.
#include <gtest/gtest.h>

#include "app/ai/platform/cta/ai_cta_defaults.h"
#include "app/session/session_holders.h"
#include "tests/app/shell/shell_test_support.h"

namespace qv::ai {
namespace {

using shell::test::ShellFixture;

class CtaDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forgetCtaDefaults();
    ASSERT_TRUE(fixture_.openSession());
  }
  void TearDown() override { forgetCtaDefaults(); }

  // Waits for the callback. On a timeout it returns a map with the key "timed out", which equals
  // neither the expected entries nor the empty map of a failure, so silence cannot pass for
  // either.
  CtaDefaults load(const std::string& address) {
    std::optional<CtaDefaults> got;
    loadCtaDefaults(*fixture_.scope->read(session::apiClientProvider), address, [&](CtaDefaults d) { got = d; });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return got.has_value(); }, nullptr, server::test::kWaitGuardSeconds));
    return got.value_or(CtaDefaults{{"timed out", ""}});
  }
  int asked() {
    int count = 0;
    for (const Json& request : fixture_.server.requests()) {
      // A body that is no object is passed over, because looking up a key in it with value() would
      // throw.
      const Json body = request.value("body", Json::object());
      if (body.is_object() && body.value("action", "") == "get_cta_defaults") ++count;
    }
    return count;
  }

  ShellFixture fixture_;
};

TEST_F(CtaDefaultsTest, TheStringEntriesAreKeptPerServerAddress) {
  const CtaDefaults expected = {{"phone", "0901 234 567"},
                                {"zalo", "https://zalo.me/0901234567"},
                                {"messenger", "https://m.me/quorvel.demo"},
                                {"email", "lienhe@quorvel.test"},
                                {"register", "/dang-ky"}};
  EXPECT_EQ(load("https://a.test"), expected);
  EXPECT_EQ(load("https://a.test"), expected);
  EXPECT_EQ(asked(), 1) << "the second call is answered from what was kept";
  // Both addresses go through the same client to the same scripted server, so the entries match
  // and only the request count tells them apart.
  EXPECT_EQ(load("https://b.test"), expected);
  EXPECT_EQ(asked(), 2) << "another server address asks again";
}

TEST_F(CtaDefaultsTest, AFailureGivesAnEmptyMapThatIsNotKept) {
  // The rule holds for one request, so the second load gets the server's usual answer.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-chat"}, {"action", "get_cta_defaults"},
                                       {"status", 500}, {"times", 1}}}));
  EXPECT_EQ(load("https://a.test"), CtaDefaults{});
  EXPECT_EQ(load("https://a.test").count("phone"), 1u) << "the next call asks again";
  EXPECT_EQ(asked(), 2);
}

// In the first case the inner map wins: "n" falls out as a number and "x" is never looked at. In
// the second, data is 5 and no map, so the whole answer is read and 5 itself falls out, leaving
// "zalo". An array gives an empty map.
TEST(CtaDefaultsAnswer, TheDataMapElseTheAnswerItself) {
  EXPECT_EQ(ctaDefaultsFromAnswer(Json{{"data", {{"phone", "1"}, {"n", 2}}}, {"x", "y"}}), (CtaDefaults{{"phone", "1"}}));
  EXPECT_EQ(ctaDefaultsFromAnswer(Json{{"data", 5}, {"zalo", "z"}}), (CtaDefaults{{"zalo", "z"}}));
  EXPECT_EQ(ctaDefaultsFromAnswer(Json::array({"a"})), CtaDefaults{});
}

}  // namespace
}  // namespace qv::ai

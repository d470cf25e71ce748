// translateText and the interface language.
#include <gtest/gtest.h>

#include "app/core/core_app_state.h"
#include "app/core/core_language.h"
#include "app/core/core_root_scope.h"
#include "app/core/core_translate.h"
#include "tests/app/core_state/core_state_test_support.h"

namespace qv::core {
namespace {

// The language set by applyAppLanguage outlives a test, since translateText takes no language
// argument. TearDown therefore puts "vi" back, so a test that ends in English cannot change what
// the next one reads.
class TranslateTest : public ::testing::Test {
 protected:
  void TearDown() override { applyAppLanguage("vi"); }
  void use(const char* language) { applyAppLanguage(language); }
};

TEST_F(TranslateTest, LanguageCodesGiveEnglishOnlyWhenTheyStartWithEn) {
  // The first two letters decide, in either case, so "english" counts as English. " en" does not,
  // because the leading space is not trimmed, and "e" is too short; both give "vi", as the empty
  // code does.
  const std::pair<const char*, const char*> cases[] = {
      {"EN-us", "en"}, {"en", "en"}, {"En_GB", "en"}, {"english", "en"}, {"vi", "vi"},
      {"", "vi"},      {"fr", "vi"}, {" en", "vi"},   {"e", "vi"},
  };
  for (const auto& [code, language] : cases) {
    EXPECT_EQ(applyAppLanguage(code), language) << code;
    EXPECT_EQ(currentLanguageCode(), language) << code;
  }
}

TEST_F(TranslateTest, ASavedLanguageOfEnUsStartsInEnglish) {
  // Class template deduction turns the literals into const char*, so both pairs have one type,
  // which the braced list needs.
  for (const auto& [saved, shown] : {std::pair{"EN-us", "(No name)"}, std::pair{"de", "(Không tên)"}}) {
    // A new folder for each saved language, so the second case cannot read the state file of the
    // first.
    const test::TempFolder temp("state");
    const std::string folder = temp.path();
    test::writeText(folder + "/app_state.json", Json({{"device_id", "d"}, {"language", saved}}).dump());
    auto state = test::loadFrom(folder);
    applyAppLanguage(state->language());
    EXPECT_EQ(translateText("(Không tên)"), shown) << saved;
  }
}

TEST_F(TranslateTest, EnglishReplacesKnownTextsAndFillsPlaceholders) {
  struct Case {
    const char* language;
    const char* source;
    TextValues values;
    const char* shown;
  } cases[] = {
      {"en", "  bởi {p}", {{"p", "An"}}, "  by An"},
      {"en", "  bởi {p}", {}, "  by {p}"},                      // no values: braces stay
      {"en", "  bởi {p}", {{"p2", "An"}}, "  by {p}"},          // no value of that name
      {"en", "  bởi {p}", {{"p", std::nullopt}}, "  by "},      // null fills nothing
      {"en", "  ·  {p} bài  ·  trụ cột «{p2}»", {{"p", "3"}, {"p2", "Tin"}}, "  ·  3 posts  ·  pillar «Tin»"},
      {"en", "Chưa có bản dịch {n}", {{"n", "5"}}, "Chưa có bản dịch 5"},  // no entry: Vietnamese
      {"vi", "  bởi {p}", {{"p", "An"}}, "  bởi An"},
      {"vi", "Đăng nhập lại {email}.", {{"email", "an@example.com"}}, "Đăng nhập lại an@example.com."},
      {"vi", "{p}{p} {x} {} {a b} {p", {{"p", "1"}}, "11 {x} {} {a b} {p"},
      {"vi", "{p}", {{"p", "{p}"}}, "{p}"},  // a filled value is not filled again
  };
  // In the row giving "11 {x} {} {a b} {p", both {p} take the value 1, while an unknown name,
  // empty braces, a name with a space and an unclosed brace stay as written.
  for (const Case& c : cases) {
    use(c.language);
    EXPECT_EQ(translateText(c.source, c.values), c.shown) << c.language << " " << c.source;
  }
}

TEST_F(TranslateTest, TranslatesOnlyInEnglishAndKeysMatchExactly) {
  use("vi");
  EXPECT_EQ(translateText("(Không tên)"), "(Không tên)");
  use("en");
  EXPECT_EQ(translateText("(Không tên)"), "(No name)");
  EXPECT_EQ(englishFor("(Không tên) "), std::nullopt);  // keys match exactly
}

TEST_F(TranslateTest, RootOnlyHoldersReadOutsideTheRootFailWithATranslatedText) {
  // This holder gets a name and no way to make a value, so a read without an override has nothing
  // to return.
  const Holder<int> rootOnlyProvider{"rootOnlyProvider"};
  Scope child(rootScope());
  // Returns the error's text, or a sentence that matches no expectation when the read does not
  // throw, so a silent success still fails the test.
  const auto failure = [&](const HolderBase& holder, const std::function<void()>& read) {
    try {
      read();
    } catch (const std::logic_error& error) {
      return std::string(error.what());
    }
    return "no error for " + holder.name();
  };
  EXPECT_EQ(failure(authStoreProvider, [&] { child.read(authStoreProvider); }),
            "authStoreProvider phải được override");
  // The same scope and holder now give the English text: the message is translated when the read
  // fails, not when the holder is made.
  use("en");
  EXPECT_EQ(failure(authStoreProvider, [&] { child.read(authStoreProvider); }), "authStoreProvider must be overridden");
  EXPECT_EQ(failure(rootOnlyProvider, [&] { child.read(rootOnlyProvider); }), "rootOnlyProvider must be overridden");

  // An override counts even when its value is a null pointer: the read returns that null and does
  // not throw.
  Scope supplied(rootScope(), {override(authStoreProvider, std::shared_ptr<AppState>())});
  EXPECT_EQ(supplied.read(authStoreProvider), nullptr);
}

TEST_F(TranslateTest, TheTableIsSortedForLookup) {
  const auto table = englishTable();
  ASSERT_FALSE(table.empty());
  // Strictly less, so a key entered twice fails here as well as a key out of order.
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].source, table[i].source);
  for (const TranslationEntry& entry : table) EXPECT_EQ(englishFor(entry.source), entry.english);
}

}  // namespace
}  // namespace qv::core

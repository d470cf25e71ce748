// The suggestion's plain rules: reading a "suggest_reply" answer, copyWith, the panel's height
// bounds and which customer message a suggestion answers.
#include <gtest/gtest.h>

#include "app/ai/assist/suggest/suggest_cards.h"
#include "app/ai/assist/suggest/suggest_panel_height.h"
#include "app/ai/assist/suggest/suggest_pick.h"
#include "app/ai/assist/suggest/suggest_state.h"

namespace qv::ai {
namespace {

// Runs tables of inputs through the suggestion's pure functions and compares exact results, with
// no window or server. The parser tests go from a single number to a whole answer and show that
// bad entries are dropped one by one while their neighbours survive. The later tests cover copying
// the state, sizing the panel, picking a message and listing sources. Each test builds its own
// data, so they can run in any order, and SCOPED_TRACE names the table row that failed.
TEST(SuggestRules, NumbersComeFromJsonNumbersAndNumericTexts) {
  struct Case {
    Json value;
    std::optional<int> want;
  };
  // Text may carry spaces around the number and 2.0 counts as whole, but 2.5, "2a" and a text too
  // big for an int give nullopt instead of a rounded, cut or wrapped value.
  for (const Case& c : {Case{3, 3}, Case{"7", 7}, Case{" 12 ", 12}, Case{2.0, 2}, Case{2.5, std::nullopt},
                        Case{"2a", std::nullopt}, Case{"", std::nullopt}, Case{nullptr, std::nullopt},
                        Case{Json::array({1}), std::nullopt}, Case{"99999999999", std::nullopt}}) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(jsonWholeNumber(c.value), c.want);
  }
}

TEST(SuggestRules, AnAnswerKeepsOnlyWhatItsSnippetsBackUp) {
  // Good and broken entries are mixed on purpose. In the first option, sources 1, "2", 7, "x", 3.5
  // become {1, 2}: no snippet has number 7, and the last two are not whole numbers. An option with
  // empty text goes, even with a valid source.
  const Json answer = {
      {"knowledge", {{{"no", 1}, {"title", "Bảng giá"}, {"snippet", "350.000đ"}},
                     "not an object",
                     {{"no", "2"}, {"title", ""}},
                     {{"title", "Không số"}}}},
      {"options", {{{"label", "A"}, {"text", "Một"}, {"sources", {1, "2", 7, "x", 3.5}}},
                   {{"text", ""}, {"sources", {1}}},
                   {{"label", ""}, {"text", "Hai"}, {"why", "vì"}},
                   42}},
      {"facts", {{{"text", "Giá 350k"}, {"source", 1}},
                 {{"text", "Sai nguồn"}, {"source", 7}},
                 {{"text", "Không số"}, {"source", "abc"}},
                 {{"text", ""}, {"source", 1}},
                 {{"text", "Nguồn chữ"}, {"source", "2"}}}}};
  const ParsedReplySuggestion parsed = parseReplySuggestion(answer);
  // The fourth item has no "no": it is numbered by its place.
  ASSERT_EQ(parsed.knowledge.size(), 3u);
  EXPECT_EQ(parsed.knowledge[0], (KnowledgeSnippet{1, "Bảng giá", "350.000đ"}));
  EXPECT_EQ(parsed.knowledge[1], (KnowledgeSnippet{2, "Tài liệu", ""}));
  // The number is 4, not 3, because the dropped string still takes up a place in the array.
  EXPECT_EQ(parsed.knowledge[2], (KnowledgeSnippet{4, "Không số", ""}));
  ASSERT_EQ(parsed.options.size(), 2u);
  EXPECT_EQ(parsed.options[0], (ReplyOption{"A", "Một", "", {1, 2}}));
  // An empty label gets a default, as the empty title above does, and missing sources become an
  // empty list.
  EXPECT_EQ(parsed.options[1], (ReplyOption{"Phương án", "Hai", "vì", {}}));
  // A fact needs both a text and a source that matches a kept snippet; "2" as text matches snippet
  // 2, while 7 and "abc" match none.
  EXPECT_EQ(parsed.facts, (std::vector<KnowledgeFact>{{"Giá 350k", 1}, {"Nguồn chữ", 2}}));
  EXPECT_TRUE(parsed.knowledgeSearched);
}

TEST(SuggestRules, KnowledgeSearchedOnlyWhenTheAnswerHasAList) {
  // An empty array counts as searched, but null and a missing key do not, so the flag cannot be
  // worked out from the number of snippets.
  EXPECT_TRUE(parseReplySuggestion(Json{{"knowledge", Json::array()}}).knowledgeSearched);
  EXPECT_FALSE(parseReplySuggestion(Json{{"knowledge", nullptr}}).knowledgeSearched);
  EXPECT_FALSE(parseReplySuggestion(Json()).knowledgeSearched);
  EXPECT_TRUE(parseReplySuggestion(Json("broken")).options.empty());
}

TEST(SuggestRules, TheProviderLabelJoinsWhatIsThere) {
  struct Case {
    Json provider;
    std::string want;
  };
  // The separator appears only between two non-empty parts, and a provider that is not an object
  // gives an empty label.
  for (const Case& c : {Case{{{"name", "Claude"}, {"model", "sonnet"}}, "Claude · sonnet"},
                        Case{{{"name", ""}, {"model", "sonnet"}}, "sonnet"},
                        Case{{{"name", "Claude"}}, "Claude"}, Case{nullptr, ""}, Case{"Claude", ""}}) {
    SCOPED_TRACE(c.provider.dump());
    EXPECT_EQ(providerLabelOf(Json{{"provider", c.provider}}), c.want);
  }
}

TEST(SuggestRules, CopyWithKeepsWhatIsNotGivenAndClearsTheErrorOnRequest) {
  ReplySuggestionState failed;
  failed.options = {ReplyOption{"A", "Một", "", {}}};
  failed.error = "Mất kết nối";
  // A field left out of copyWith means "keep", so leaving out the error cannot remove it;
  // clearError is the way to do that.
  const ReplySuggestionState loading = failed.copyWith(true, {.forMessageId = std::string("m2"), .clearError = true});
  EXPECT_TRUE(loading.loading);
  EXPECT_EQ(loading.forMessageId, std::optional<std::string>("m2"));
  EXPECT_EQ(loading.options, failed.options);
  EXPECT_FALSE(loading.error);
  const ReplySuggestionState again = loading.copyWith(false, {.error = std::optional<std::string>("Hết giờ")});
  EXPECT_EQ(again.error, std::optional<std::string>("Hết giờ"));
  EXPECT_EQ(again.forMessageId, loading.forMessageId);
  EXPECT_EQ(ReplySuggestionState{}.copyWith(false), ReplySuggestionState{});
}

TEST(SuggestRules, ThePanelsHeightStaysWithinItsBounds) {
  struct Bound {
    double h;
    int window;
    int want;
  };
  // The cap depends on the window: 2000 is cut to 620 in a window of 1000, to 900 in one of 2000
  // and to 160 in one of 200. Too small a height, 50, is raised to 120.
  for (const Bound& c : {Bound{2000, 1000, 620}, Bound{50, 1000, 120}, Bound{300, 1000, 300}, Bound{2000, 200, 160},
                         Bound{2000, 2000, 900}, Bound{240.4, 1000, 240}}) {
    SCOPED_TRACE(std::to_string(c.h) + " in " + std::to_string(c.window));
    EXPECT_EQ(suggestionPanelHeightBound(c.h, c.window), c.want);
  }
  struct Auto {
    int window;
    int want;
  };
  // 420 of 1000 and 252 of 600 are both 42 percent. For 300 that would be 126, so the minimum of
  // 160 applies.
  for (const Auto& c : {Auto{1000, 420}, Auto{300, 160}, Auto{600, 252}}) {
    EXPECT_EQ(suggestionPanelAutoMaxHeight(c.window), c.want) << c.window;
  }
  EXPECT_EQ(parseSuggestionHeight("312"), std::optional<int>(312));
  EXPECT_EQ(parseSuggestionHeight(""), std::nullopt);
  EXPECT_EQ(parseSuggestionHeight("cao"), std::nullopt);
}

store::MessageRow message(const std::string& sender, std::optional<std::string> serverId,
                          store::MessageKind kind = store::MessageKind::text, bool deleted = false) {
  store::MessageRow row{};
  row.senderId = sender;
  row.serverId = std::move(serverId);
  row.kind = kind;
  row.deleted = deleted;
  return row;
}

TEST(SuggestRules, TheNewestCustomerMessageIsTheOneToAnswer) {
  chat::MemberList members;
  store::UserRow staff{};
  staff.id = "7";
  store::UserRow customer{};
  customer.id = "c";
  // User "7" gets 0 and "c" gets 1, and only messages from "c" are picked below. User "1", the
  // current user, is not in the list and is recognised by the id passed to the call.
  members.push_back({staff, 0});
  members.push_back({customer, 1});
  struct Case {
    const char* what;
    std::vector<store::MessageRow> newestFirst;
    std::optional<std::string> want;
  };
  // Rows run from newest to oldest. A message from the user or from staff ends the search with
  // nullopt, even with the customer's m2 behind it, while system, call and deleted rows are
  // stepped over. A sender missing from the member list is treated as a customer.
  const std::vector<Case> cases{
      {"the customer's", {message("c", "m2"), message("1", "m1")}, "m2"},
      {"a sender who is no member", {message("x", "m2")}, "m2"},
      {"the user's own", {message("1", "m3"), message("c", "m2")}, std::nullopt},
      {"another staff member's", {message("7", "m3"), message("c", "m2")}, std::nullopt},
      {"system and call messages are passed over",
       {message("", "s1", store::MessageKind::system), message("c", "k1", store::MessageKind::call),
        message("c", "m2")},
       "m2"},
      {"a deleted one is passed over", {message("c", "m3", store::MessageKind::text, true), message("c", "m2")}, "m2"},
      {"one without a server id yet", {message("c", std::nullopt)}, std::nullopt},
      {"nothing at all", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pickSuggestionMessage(c.newestFirst, members, "1"), c.want);
  }
}

TEST(SuggestRules, SourcesAreListedWithTheirTitles) {
  const std::vector<KnowledgeSnippet> knowledge{{1, "Bảng giá", ""}, {2, "Giao hàng", ""}};
  // Lines are joined with no newline at the end, and a number without a snippet is still listed,
  // under the default title.
  EXPECT_EQ(suggestionSourcesText({1, 2}, knowledge), "1. Bảng giá\n2. Giao hàng");
  EXPECT_EQ(suggestionSourcesText({5}, knowledge), "5. Tài liệu");
  EXPECT_EQ(suggestionSourcesText({}, knowledge), "");
}

}  // namespace
}  // namespace qv::ai

// The composer's text rules and the quick-reply catalogue read from its cached answer.
#include <gtest/gtest.h>

#include "app/chat/messages/messages_composer_rules.h"
#include "app/chat/messages/messages_quick_replies.h"

namespace qv::chat {
namespace {

store::UserRow user(const std::string& id, const std::string& name) {
  store::UserRow row;
  row.id = id;
  row.name = name;
  return row;
}

// Reduces candidates to their names for comparison; a member without a name shows up as an empty
// string instead of being dropped.
std::vector<std::string> names(const MemberList& members) {
  std::vector<std::string> out;
  for (const auto& member : members) out.push_back(member.first.name.value_or(""));
  return out;
}

TEST(ComposerRules, TheTemplateQueryNeedsALeadingSlashAndNoWhitespace) {
  struct Case {
    std::string text;
    std::optional<std::string> query;
  };
  // An empty query differs from none: "/" alone opens the list with everything in it, while
  // nullopt means there is no list to show. A newline counts as whitespace, so "/x" followed by
  // one closes it.
  const Case cases[] = {{"/", ""}, {"/cha", "cha"}, {"/cha o", std::nullopt}, {"a/cha", std::nullopt},
                        {"", std::nullopt}, {"/x\n", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(quickReplyQuery(c.text), c.query) << c.text;
}

TEST(ComposerRules, TheMentionQueryFollowsAnAtThatStartsAWord) {
  struct Case {
    std::string text;
    long caret;
    std::optional<std::string> query;
  };
  // The caret counts characters, not bytes: "chào @Tr" has 8 characters in 9 bytes, and caret 8
  // gives the whole "Tr". Text behind the caret is left out ("@Ngu yen" at 4 gives "Ngu"), and a
  // caret past the end gives no query.
  const Case cases[] = {{"hi @ng", 6, "ng"},          {"@", 1, ""},          {"a@ng", 4, std::nullopt},
                        {"hi @ng xa", 9, std::nullopt}, {"hi @ng", 9, std::nullopt}, {"@Ngu yen", 4, "Ngu"},
                        {"chào @Tr", 8, "Tr"}};
  for (const Case& c : cases) EXPECT_EQ(mentionQuery(c.text, c.caret), c.query) << c.text;
}

TEST(ComposerRules, CandidatesFoldDiacriticsSkipTheUserAndStopAtSix) {
  // Member "1" also matches "ng" and is missing from the result because its id is the user's own,
  // passed as the last argument.
  MemberList members{{user("1", "Nguyễn Tự Mình"), 2}, {user("u2", "Nguyễn Văn A"), 1}, {user("u3", "Lê Thị Bình"), 0}};
  EXPECT_EQ(names(mentionCandidates(members, "ng", "1")), std::vector<std::string>{"Nguyễn Văn A"});
  EXPECT_EQ(names(mentionCandidates(members, "binh", "1")), std::vector<std::string>{"Lê Thị Bình"});
  // Nine members match the empty query, so the length of the result comes from the row limit
  // alone.
  MemberList many;
  for (int i = 0; i < 9; ++i) many.push_back({user("p" + std::to_string(i), "Người " + std::to_string(i)), 0});
  EXPECT_EQ(mentionCandidates(many, "", "1").size(), kComposerMemberRows);
}

TEST(ComposerRules, AMentionReplacesThePartialNameAndKeepsTheRest) {
  struct Case {
    std::string text;
    long caret;
    std::string name;
    TextEdit edit;
  };
  // The caret lands after the added space: "hi @" is 4 characters, the name 12 and the space 1,
  // which makes 17. The name is trimmed first. In the second case the rest keeps its own leading
  // space, so two spaces stand in a row.
  const Case cases[] = {
      {"hi @ng", 6, "Nguyễn Văn A", {"hi @Nguyễn Văn A ", 17}},
      {"hi @ng và bạn", 6, " Nguyễn Văn A ", {"hi @Nguyễn Văn A  và bạn", 17}},
      {"@", 1, "Lan", {"@Lan ", 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(insertMention(c.text, c.caret, c.name), c.edit) << c.text;
  // A space is put before the "@" when the text ends in a letter, since mentionQuery accepts the
  // sign just at the start of a word. appendedText joins by the same idea and trims what it adds.
  EXPECT_EQ(mentionStarter(""), "@");
  EXPECT_EQ(mentionStarter("xin "), "@");
  EXPECT_EQ(mentionStarter("xin"), " @");
  EXPECT_EQ(appendedText("Chào", "  anh  "), "Chào anh");
  EXPECT_EQ(appendedText("Chào\n", "anh"), "Chào\nanh");
}

const char* kItems = R"([
  {"id": 1, "title": " Chào khách ", "content": " Xin chào anh/chị ", "shortcut": "/chao ", "usage_count": 2.9,
   "created_by": {"id": 7}},
  {"id": "b", "content": "Cảm ơn", "usage_count": 7, "is_public": true, "category": "closing"},
  {"id": "c", "content": "Tạm biệt", "is_public": "true", "created_by": 5},
  {"id": "d", "content": "Ẩn", "is_active": false, "usage_count": 99},
  {"id": "e", "content": "   ", "usage_count": 50},
  "không phải mẫu"
])";

TEST(QuickReplyCatalogue, AnAnswerInsideDataAndOneAtTheTopGiveTheSameTemplates) {
  const std::string items = kItems;
  const std::string categories = R"([{"id": "closing", "name": "Kết thúc", "count": 3.5}, {"id": "x"}])";
  // The same items are wrapped in both shapes the parser accepts, and the two results are compared
  // as whole catalogues.
  const QuickReplyCatalog nested = QuickReplyStore::parse(
      R"({"status": "success", "data": {"quick_replies": )" + items + R"(, "categories": )" + categories + "}}");
  const QuickReplyCatalog top =
      QuickReplyStore::parse(R"({"quick_replies": )" + items + R"(, "categories": )" + categories + "}");
  EXPECT_EQ(nested, top);
  ASSERT_EQ(top.templates.size(), 3u) << "inactive, blank and non-object items are left out";
  std::vector<std::int64_t> counts;
  for (const auto& t : top.templates) counts.push_back(t.usageCount);
  // Templates are sorted by use, highest first. The count 2.9 is cut to 2, not rounded, and a
  // missing count is 0.
  EXPECT_EQ(counts, (std::vector<std::int64_t>{7, 2, 0}));
  const QuickReply& greeting = top.templates[1];
  // The number 1 becomes the text "1". The title is trimmed and the shortcut loses its slash and
  // spaces, but the content keeps its outer spaces, as it is the text to be inserted.
  EXPECT_EQ(greeting.id, "1");
  EXPECT_EQ(greeting.title, "Chào khách");
  EXPECT_EQ(greeting.content, " Xin chào anh/chị ");
  EXPECT_EQ(greeting.shortcut, "chao");
  EXPECT_EQ(greeting.category, "general");
  EXPECT_EQ(greeting.createdById, "7");
  EXPECT_TRUE(top.templates[0].isPublic);
  EXPECT_FALSE(top.templates[2].isPublic) << "the text true is not public";
  EXPECT_EQ(top.templates[2].createdById, std::nullopt) << "a bare number is no owner";
  ASSERT_EQ(top.categories.size(), 2u);
  EXPECT_EQ(top.categories[0].count, 3);
  // A category without a name is shown by its id.
  EXPECT_EQ(top.categories[1].name, "x");
}

TEST(QuickReplyCatalogue, WrongShapesGiveTheEmptyCatalogue) {
  // A usage count given as text spoils the whole answer and not just its own item. That is
  // stricter than the treatment of non-object items, which are skipped one by one.
  const std::optional<std::string> cases[] = {std::nullopt, "không phải JSON", "[1]", R"({"quick_replies": {}})",
                                              R"({"quick_replies": [{"content": "a", "usage_count": "5"}]})",
                                              R"({"categories": 3})"};
  for (const auto& text : cases) EXPECT_EQ(QuickReplyStore::parse(text), QuickReplyCatalog{}) << text.value_or("none");
}

TEST(QuickReplyCatalogue, MatchingByShortcutStartTitleAndContent) {
  QuickReply reply;
  reply.title = "Chào khách";
  reply.content = "Xin cảm ơn quý khách";
  reply.shortcut = "chao";
  struct Case {
    std::string query;
    bool match;
  };
  // Case and diacritics are ignored. "hao" is no start of the shortcut "chao" but occurs inside
  // the title, and "ao k" matches across the two words of the title; "cam on" is found in the
  // content.
  const Case cases[] = {{"", true}, {"CH", true}, {"chao", true}, {"cam on", true}, {"hao", true}, {"xyz", false},
                        {"ao k", true}};
  for (const Case& c : cases) EXPECT_EQ(reply.matches(c.query), c.match) << c.query;
  std::vector<QuickReply> many(8, reply);
  EXPECT_EQ(quickReplyMatches(many, "").size(), kComposerTemplateRows);
}

TEST(QuickReplyCatalogue, CategoriesHaveTheirColoursAndOthersAreGrey) {
  EXPECT_EQ(quickReplyCategoryStyle("greeting").colour, ui::quickReply::greeting);
  EXPECT_EQ(quickReplyCategoryStyle("general").colour, ui::quickReply::other);
  // An unknown category falls back to the look of "general" instead of failing.
  EXPECT_EQ(quickReplyCategoryStyle("lạ").glyph, quickReplyCategoryStyle("general").glyph);
}

}  // namespace
}  // namespace qv::chat

// The info panel's rules: header texts by conversation type, renaming rights, the member order,
// labels and actions, how long ago someone was seen, and the links of a text.
#include <gtest/gtest.h>

#include "app/chat/info/info_rules.h"

namespace qv::chat {
namespace {

using store::ConversationRow;
using store::ConversationType;

// Only the type and the count vary; the remaining fields, the title among them, keep their
// defaults.
ConversationRow rowOf(ConversationType type, std::int64_t memberCount = 0) {
  ConversationRow row;
  row.id = "c1";
  row.type = type;
  row.memberCount = memberCount;
  return row;
}

// A channel type in the metadata wins over the top-level "channel", which is read when the
// metadata gives none: tiktok beside facebook reads "TikTok". The type is compared with its case,
// so "Zalo_oa" falls back to the general "Khách hàng". The channel's name is trimmed before it is
// appended, so one of three blanks adds nothing.
TEST(InfoRulesTest, TheCustomerChannelIsNamedOnlyForExactChannelTypes) {
  struct Case {
    Json detail;
    std::string label;
  };
  const std::vector<Case> cases = {
      {Json{{"metadata", {{"channel_type", "zalo_oa"}, {"channel_name", "   "}}}}, "Zalo OA"},
      {Json{{"metadata", {{"channel_type", "Zalo_oa"}}}}, "Khách hàng"},
      {Json{{"metadata", {{"channel_type", "person_zalo"}, {"channel_name", " Shop An "}}}}, "Zalo cá nhân · Shop An"},
      {Json{{"channel", "messenger"}}, "Facebook"},
      {Json{{"metadata", {{"channel_type", "tiktok"}}}, {"channel", "facebook"}}, "TikTok"},
      {Json(nullptr), "Khách hàng"},
  };
  for (const Case& c : cases) EXPECT_EQ(customerChannelLabel(c.detail), c.label) << c.detail.dump();
}

// Two things must hold: the row is a group, and can_edit is the JSON value true, not the text
// "true" or the number 1. Permissions that are a string, not an object, must give false instead of
// throwing.
TEST(InfoRulesTest, OnlyTheBooleanTrueLetsAGroupBeRenamed) {
  const auto group = std::optional<ConversationRow>(rowOf(ConversationType::group));
  EXPECT_TRUE(mayRename(group, Json{{"permissions", {{"can_edit", true}}}}));
  EXPECT_FALSE(mayRename(group, Json{{"permissions", {{"can_edit", "true"}}}}));
  EXPECT_FALSE(mayRename(group, Json{{"permissions", {{"can_edit", 1}}}}));
  EXPECT_FALSE(mayRename(group, Json{{"permissions", "all"}}));
  EXPECT_FALSE(mayRename(rowOf(ConversationType::direct), Json{{"permissions", {{"can_edit", true}}}}));
  EXPECT_FALSE(mayRename(std::nullopt, Json{{"permissions", {{"can_edit", true}}}}));
}

TEST(InfoRulesTest, TitlesAndCountsFollowTheConversationType) {
  EXPECT_EQ(infoPanelTitle(rowOf(ConversationType::group)), "Thông tin nhóm");
  EXPECT_EQ(infoPanelTitle(rowOf(ConversationType::business)), "Thông tin khách hàng");
  EXPECT_EQ(infoPanelTitle(rowOf(ConversationType::direct)), "Thông tin hội thoại");
  EXPECT_EQ(infoPanelTitle(std::nullopt), "Thông tin hội thoại");
  // Without stored members the row's count stands in.
  EXPECT_EQ(memberCountText(shownMemberCount(rowOf(ConversationType::group, 7), {})), "7 thành viên");
  store::UserRow user;
  user.id = "u1";
  // Once members are stored, their number wins over the row's count: one stored member gives 1
  // although the row says 7.
  EXPECT_EQ(shownMemberCount(rowOf(ConversationType::group, 7), {{user, 0}}), 1);
}

TEST(InfoRulesTest, MembersGoByRoleThenOnlineThenFoldedName) {
  const auto member = [](const std::string& id, const std::string& name, std::int64_t role) {
    store::UserRow user;
    user.id = id;
    user.name = name;
    return std::make_pair(user, role);
  };
  // Higher roles come first, so l (2) and k (1) lead. Among those with role 0, z is online and
  // passes the others despite its name. Ánh then precedes Bảo because names are compared with
  // their accents folded away; by plain bytes Á would sort after B.
  const MemberList sorted = sortMembers(
      {member("a", "Ánh", 0), member("b", "Bảo", 0), member("z", "Zed", 0), member("k", "Khách", 1),
       member("l", "Lead", 2)},
      [](const std::string& id) { return id == "z"; });
  std::vector<std::string> ids;
  for (const auto& [user, role] : sorted) ids.push_back(user.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"l", "k", "z", "a", "b"})) << "the online member first within a role";
}

TEST(InfoRulesTest, RoleLabelsAndActions) {
  // The second argument marks the signed-in user and adds "Bạn" to the role. An ordinary member
  // who is someone else gets no label at all, which is nullopt and not an empty string.
  EXPECT_EQ(memberRoleLabel(2, true), "Trưởng nhóm · Bạn");
  EXPECT_EQ(memberRoleLabel(0, true), "Bạn");
  EXPECT_EQ(memberRoleLabel(1, false), "Khách hàng");
  EXPECT_EQ(memberRoleLabel(0, false), std::nullopt);
  using A = std::vector<MemberAction>;
  // With the last argument true an ordinary member can be messaged and removed; turning that one
  // off leaves only the message.
  EXPECT_EQ(memberActions(0, false, true, true), (A{MemberAction::message, MemberAction::remove}));
  EXPECT_EQ(memberActions(0, false, true, false), (A{MemberAction::message}));
  // Removal is withheld here even though the last argument is true, so that flag alone is not
  // enough.
  EXPECT_EQ(memberActions(2, false, false, true), (A{MemberAction::message}));
  EXPECT_EQ(memberActions(1, false, true, true), A{}) << "customers offer nothing";
  EXPECT_EQ(memberActions(2, true, true, true), A{}) << "nor does the signed-in user";
}

TEST(InfoRulesTest, PresenceTextsByElapsedTime) {
  // A fixed time passed in as now, so the results don't depend on the clock of the machine.
  const std::int64_t now = 1'800'000'000'000;
  struct Case {
    UserPresence presence;
    std::optional<std::string> text;
  };
  const std::int64_t minute = 60'000;
  // Being online wins over any last-seen time, even one 90 minutes old. Below a minute, and for a
  // time in the future, the text is "Vừa hoạt động", so clocks that disagree never show a negative
  // age. Units are cut down to whole ones: 61 minutes read as 1 hour. An unknown time and one 30
  // days back give no text.
  const std::vector<Case> cases = {
      {{true, now - 90 * minute}, "Đang hoạt động"},
      {{false, std::nullopt}, std::nullopt},
      {{false, now - 59'000}, "Vừa hoạt động"},
      {{false, now + 5 * minute}, "Vừa hoạt động"},
      {{false, now - 5 * minute}, "Hoạt động 5 phút trước"},
      {{false, now - 61 * minute}, "Hoạt động 1 giờ trước"},
      {{false, now - 3 * 24 * 60 * minute}, "Hoạt động 3 ngày trước"},
      {{false, now - 30 * 24 * 60 * minute}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(presenceText(c.presence, now), c.text) << c.presence.lastSeen.value_or(0);
}

TEST(InfoRulesTest, LinksAreFoundWithoutTrailingPunctuationAndNeedAHost) {
  struct Case {
    std::string text;
    std::vector<std::string> links;
  };
  const std::vector<Case> cases = {
      {"Xem (https://shop.vn/a/b).", {"https://shop.vn/a/b"}},
      {"HTTPS://WWW.Example.com và http://x.vn/?q=1", {"HTTPS://WWW.Example.com", "http://x.vn/?q=1"}},
      {"chỉ có https:// thôi", {}},
      {"không có link", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(findLinks(c.text), c.links) << c.text;
}

}  // namespace
}  // namespace qv::chat

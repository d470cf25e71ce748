// The pure rules of the inbox column and the stale-data banner: the media cap, the
// gauge, the tag catalogue, label counting, the selected entry, the section prefixes and the
// banner text in local time.
#include <glib.h>
#include <gtest/gtest.h>

#include "app/shell/shell_inbox_column.h"
#include "app/shell/shell_inbox_labels.h"
#include "app/shell/shell_media_usage.h"
#include "app/shell/shell_stale_banner.h"
#include "app/store/store_daos.h"
#include "app/store/store_label_queries.h"

namespace qv::shell {
namespace {

using core::ConversationFilter;
using core::NavSection;

// Builds the time in the machine's own zone, as the banner text is in local time too, so the
// expected hours hold in any zone. Months count from 1. The date must be a valid one, since GLib
// returns null for others and the result is used unchecked.
std::int64_t localMillis(int year, int month, int day, int hour, int minute) {
  GDateTime* t = g_date_time_new_local(year, month, day, hour, minute, 0);
  const std::int64_t ms = g_date_time_to_unix(t) * 1000;
  g_date_time_unref(t);
  return ms;
}

// The whole text must be a number: "10 GB" is not cut to 10, and " 42" is refused for its leading
// space. "0" and "-5" are whole numbers and pass through unchanged; it is mediaUsageFraction that
// turns such caps into an empty bar.
TEST(InboxRulesTest, TheCapIsAWholeNumberElseFiveGibibytes) {
  struct Case {
    std::optional<std::string> stored;
    std::int64_t cap;
  } cases[] = {
      {std::nullopt, kDefaultMediaCapBytes}, {"", kDefaultMediaCapBytes},       {"1073741824", 1073741824},
      {"0", 0},                              {"-5", -5},                        {"12.5", kDefaultMediaCapBytes},
      {"10 GB", kDefaultMediaCapBytes},      {" 42", kDefaultMediaCapBytes},    {"abc", kDefaultMediaCapBytes},
  };
  for (const Case& c : cases) EXPECT_EQ(mediaCapFromSetting(c.stored), c.cap) << c.stored.value_or("<none>");
}

TEST(InboxRulesTest, TheGaugeIsClampedAndEmptyWithoutACap) {
  EXPECT_DOUBLE_EQ(mediaUsageFraction(0, 100), 0);
  EXPECT_DOUBLE_EQ(mediaUsageFraction(25, 100), 0.25);
  EXPECT_DOUBLE_EQ(mediaUsageFraction(300, 100), 1) << "used above cap fills the bar";
  EXPECT_DOUBLE_EQ(mediaUsageFraction(50, 0), 0);
  EXPECT_DOUBLE_EQ(mediaUsageFraction(50, -1), 0);
  // 100 + 10 + 1000 + 1 = 1111. The last value of each entry is not a size and stays out; with it
  // the sum would be 1114.
  EXPECT_EQ(totalMediaBytes({{store::AttachmentKind::image, 100, 10, 2}, {store::AttachmentKind::video, 1000, 1, 1}}),
            1111);
}

TEST(InboxRulesTest, TheTagCatalogueGivesColoursByLowerCaseName) {
  const ui::AppColor red = ui::AppColor::fromHex("#EF4444");
  // Eight items, of which five count. A name that is a string is enough to be kept, with grey for
  // a missing or bad colour; the item without a name, the bare 7 and the numeric name are dropped.
  auto colours = parseTagCatalog(
      R"([{"name": "VIP", "color": "#EF4444"}, {"name": "Đơn Hàng", "color": "#ef4444"},
          {"name": "Sai", "color": "red"}, {"name": "Trong", "color": "#12345678"}, {"name": "Không màu"},
          {"color": "#000000"}, 7, {"name": 3, "color": "#000000"}])");
  // Checked before the lookups below, because operator[] would add an entry for a missing key and
  // change the size.
  EXPECT_EQ(colours.size(), 5u);
  EXPECT_EQ(colours["vip"], red);
  // Also shows that "#ef4444" and "#EF4444" give the same colour.
  EXPECT_EQ(colours["đơn hàng"], red) << "Vietnamese names are lower-cased too";
  EXPECT_EQ(colours["sai"], kLabelGrey);
  EXPECT_EQ(colours["trong"], kLabelGrey) << "only six hexadecimal digits count";
  EXPECT_EQ(colours["không màu"], kLabelGrey);
  // The label is lower-cased before the lookup, so a stored "Vip" finds the key "vip".
  EXPECT_EQ(labelDotColor(colours, "Vip"), red);
  EXPECT_EQ(labelDotColor(colours, "khác"), kLabelGrey);

  // Some of these are valid JSON, but none is an array, and each yields an empty map and no error.
  for (const char* unreadable : {"", "{", "{\"name\": \"x\"}", "\"text\"", "null"}) {
    EXPECT_TRUE(parseTagCatalog(std::string(unreadable)).empty()) << unreadable;
  }
  EXPECT_TRUE(parseTagCatalog(std::nullopt).empty());
}

TEST(InboxRulesTest, LabelsAreCountedOncePerConversationMostFrequentFirst) {
  struct Case {
    const char* name;
    // The raw text of the labels column, one string for each conversation.
    std::vector<std::string> columns;
    store::LabelCounts counts;
  } cases[] = {
      {"none", {}, {}},
      {"order by count, then label", {R"(["b", "a"])", R"(["a"])", R"(["c", "a"])", R"(["c"])"},
       {{"a", 3}, {"c", 2}, {"b", 1}}},
      {"repeats in one conversation", {R"(["a", "a"])", R"(["a"])"}, {{"a", 2}}},
      {"unreadable and odd values skipped", {"", "x", "{}", R"(["", 3, null, "ok"])", "\"ok\""}, {{"ok", 1}}},
      {"case kept apart", {R"(["VIP"])", R"(["vip"])", R"(["VIP"])"}, {{"VIP", 2}, {"vip", 1}}},
  };
  // In the second case "a" is in three conversations, "c" in two and "b" in one, so the order is
  // by count and not by first appearance. A label repeated within one conversation counts once. A
  // bare "ok" string is not a list and adds nothing, which leaves the count at 1.
  for (const Case& c : cases) EXPECT_EQ(store::countLabels(c.columns), c.counts) << c.name;
}

// The section decides first: outside chats neither filter nor label is selected, and only storage
// has an entry of its own. Within chats a label wins over any filter, as the pinned row shows. An
// empty selection means that nothing in the column is highlighted.
TEST(InboxRulesTest, TheSelectedEntryFollowsSectionFilterAndLabel) {
  struct Case {
    NavSection section;
    ConversationFilter filter;
    std::optional<std::string> label;
    InboxSelection selected;
  } cases[] = {
      {NavSection::chats, ConversationFilter::all, std::nullopt, {ConversationFilter::all, std::nullopt, false}},
      {NavSection::chats, ConversationFilter::unread, std::nullopt, {ConversationFilter::unread, std::nullopt, false}},
      {NavSection::chats, ConversationFilter::all, "VIP", {std::nullopt, "VIP", false}},
      {NavSection::chats, ConversationFilter::pinned, "VIP", {std::nullopt, "VIP", false}},
      {NavSection::storage, ConversationFilter::unread, "VIP", {std::nullopt, std::nullopt, true}},
      {NavSection::tasks, ConversationFilter::unread, "VIP", {}},
      {NavSection::notifications, ConversationFilter::all, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inboxSelection(c.section, c.filter, c.label), c.selected) << static_cast<int>(c.section);
  }
}

TEST(InboxRulesTest, SectionsKeepTheirOwnPrefixes) {
  using Prefixes = std::vector<std::string_view>;
  EXPECT_EQ(sectionCachePrefixes(NavSection::tasks), (Prefixes{"tasks."}));
  EXPECT_EQ(sectionCachePrefixes(NavSection::documents), (Prefixes{"docs.", "drive.", "mail."}));
  EXPECT_EQ(sectionCachePrefixes(NavSection::channels), (Prefixes{"channels.", "ai."}));
  EXPECT_EQ(sectionCachePrefixes(NavSection::approvals), (Prefixes{"approvals."}));
  EXPECT_EQ(sectionCachePrefixes(NavSection::callcenter), (Prefixes{"calls."}));
  EXPECT_EQ(sectionCachePrefixes(NavSection::notifications), (Prefixes{"notif."}));
  EXPECT_EQ(sectionCachePrefixes(NavSection::sales), (Prefixes{"sales."}));
  EXPECT_EQ(sectionCachePrefixes(NavSection::marketing), (Prefixes{"ads."}));
  // Sections without prefixes have no cached reads to report, so the banner finds nothing for
  // them.
  for (NavSection none : {NavSection::chats, NavSection::storage, NavSection::care, NavSection::notificationSettings}) {
    EXPECT_TRUE(sectionCachePrefixes(none).empty()) << static_cast<int>(none);
  }

  // Entries of several sections side by side. "adsx.other" has by far the oldest time, so a prefix
  // match that forgot the dot would show up at once.
  server::StaleReads reads{{{"docs.tree", localMillis(2026, 3, 15, 9, 0)},
                            {"mail.messages", localMillis(2026, 3, 15, 8, 30)},
                            {"tasks.list", localMillis(2026, 3, 15, 7, 0)},
                            {"adsx.other", 1}}};
  // The earlier of 09:00 for "docs." and 08:30 for "mail."; the 07:00 entry is for tasks and must
  // not be picked.
  EXPECT_EQ(oldestStaleRead(reads, NavSection::documents), localMillis(2026, 3, 15, 8, 30));
  EXPECT_EQ(oldestStaleRead(reads, NavSection::tasks), localMillis(2026, 3, 15, 7, 0));
  EXPECT_EQ(oldestStaleRead(reads, NavSection::marketing), std::nullopt) << "\"adsx.\" is not \"ads.\"";
  EXPECT_EQ(oldestStaleRead(reads, NavSection::chats), std::nullopt);
}

TEST(InboxRulesTest, TheBannerSaysWhySinceWhenAndTheDateOnlyOnAnotherDay) {
  // All rows of the table share this copy, saved on 14 March at 08:07; only the current time and
  // the connection vary.
  const std::int64_t saved = localMillis(2026, 3, 14, 8, 7);
  struct Case {
    std::int64_t now;
    std::optional<bool> connected;
    const char* text;
  } cases[] = {
      {localMillis(2026, 3, 15, 10, 0), false, "Đang offline · bản lưu lúc 08:07 14/3"},
      {localMillis(2026, 3, 14, 23, 59), false, "Đang offline · bản lưu lúc 08:07"},
      {localMillis(2026, 3, 14, 9, 0), true, "Máy chủ chưa phản hồi · bản lưu lúc 08:07"},
      {localMillis(2026, 3, 14, 9, 0), std::nullopt, "Máy chủ chưa phản hồi · bản lưu lúc 08:07"},
      {localMillis(2027, 3, 14, 9, 0), true, "Máy chủ chưa phản hồi · bản lưu lúc 08:07 14/3"},
  };
  // The date depends on the calendar day and not on the hours passed: at 23:59 the same day it is
  // still left out. The last row is the same day and month a year later and does show it, so the
  // year is compared although it is not printed. No connection answer reads the same as connected.
  for (const Case& c : cases) EXPECT_EQ(staleBannerText(saved, c.connected, c.now), c.text);
  // Hours and minutes are padded to two digits, day and month are not: 09:05 but 5/3.
  EXPECT_EQ(staleBannerText(localMillis(2026, 3, 5, 9, 5), false, localMillis(2026, 3, 6, 9, 0)),
            "Đang offline · bản lưu lúc 09:05 5/3");
  // Midnight belongs to the day it begins and is written 00:00.
  EXPECT_EQ(staleBannerText(localMillis(2026, 11, 25, 0, 0), false, localMillis(2026, 12, 1, 9, 0)),
            "Đang offline · bản lưu lúc 00:00 25/11");
}

}  // namespace
}  // namespace qv::shell

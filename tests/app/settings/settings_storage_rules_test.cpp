// The storage and local data pages' rules without a window: byte sizes, stored numbers, labels,
// the shortened folder path, the usage card's figures, the waiting-work line, the files keyed by
// path, display names, the clean-up question and the masking of preview cells.
#include <gtest/gtest.h>

#include "app/core/core_desktop_numbers.h"
#include "app/settings/settings_ui_database_page.h"
#include "app/settings/settings_ui_storage_lists.h"
#include "app/settings/settings_ui_storage_page.h"
#include "app/settings/settings_ui_storage_settings.h"
#include "app/settings/settings_ui_storage_usage.h"

namespace qv::settings {
namespace {

using store::AttachmentKind;

// The decimal disappears from 100 up: 1280 bytes are 1.25 KB and round to 1.3, while 102912 bytes
// are 100.5 KB and show as 101. The unit is chosen before rounding, so 1048575 bytes stay "1024
// KB" instead of becoming "1.0 MB". TB is the last unit, so 2048 of them step no further.
TEST(StorageRulesTest, ByteSizesStepBy1024WithOneDecimalBelowAHundredRoundingHalvesUp) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},           {1023, "1023 B"},        {1024, "1.0 KB"},          {1536, "1.5 KB"},
      {1280, "1.3 KB"},     {153600, "150 KB"},      {102912, "101 KB"},        {1048575, "1024 KB"},
      {3'565'158, "3.4 MB"}, {5368709120, "5.0 GB"}, {2048LL << 40, "2048 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::formatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(StorageRulesTest, StoredNumbersAndChoiceLabels) {
  EXPECT_EQ(wholeNumberSetting(std::nullopt, 25), 25);
  EXPECT_EQ(wholeNumberSetting("100", 25), 100);
  // The whole text must be digits: an exponent or a leading blank gives the fallback, not the part
  // that could be read.
  EXPECT_EQ(wholeNumberSetting("1e3", 25), 25);
  EXPECT_EQ(wholeNumberSetting(" 5", 25), 25);
  EXPECT_EQ(sizeChoiceLabel(500), "500 MB");
  // These choices are in MB and step by 1000, unlike the byte sizes, which step by 1024.
  EXPECT_EQ(sizeChoiceLabel(2000), "2 GB");
  EXPECT_EQ(autoDeleteChoiceLabel(30), "30 ngày");
  // Zero is a choice of its own, never to delete, and not a period of zero days.
  EXPECT_EQ(autoDeleteChoiceLabel(0), "Giữ mãi");
}

TEST(StorageRulesTest, LongFolderPathsKeepTheirEnds) {
  const std::string short64(64, 'a');
  EXPECT_EQ(shortenPathMiddle(short64), short64);
  const std::string long65 = "/" + std::string(30, 'b') + "ố" + std::string(33, 'c');
  // The "ố" takes three bytes, so this path has 67 bytes but 65 characters; the limit of 64 counts
  // characters.
  ASSERT_EQ(g_utf8_strlen(long65.c_str(), -1), 65);
  // 31 characters stay on each side of the ellipsis, 63 in all; the "ố" and two of the c's are
  // dropped.
  EXPECT_EQ(shortenPathMiddle(long65), "/" + std::string(30, 'b') + "…" + std::string(31, 'c'));
}

// Each row holds the kind, the bytes of originals, the bytes of previews and the number of files.
// Previews of all kinds are added into one last entry, 50 + 300 + 0 = 350, so the image row still
// counts there although it has no entry of its own.
TEST(StorageRulesTest, TheUsageCardCountsOriginalsAndShowsPreviewsApart) {
  const std::vector<store::AttachmentKindUsage> kinds = {
      {AttachmentKind::video, 900, 50, 2}, {AttachmentKind::image, 0, 300, 4}, {AttachmentKind::file, 1, 0, 1}};
  const auto legend = usageLegend(kinds);
  ASSERT_EQ(legend.size(), 3u) << "an image kind of 0 bytes of originals has no entry";
  EXPECT_EQ(legend[0].text, "900 B · 2");
  EXPECT_EQ(legend[1].text, "1 B · 1");
  EXPECT_EQ(legend[2].word, "Ảnh xem trước");
  EXPECT_EQ(legend[2].text, "350 B");
  // Shares are in thousandths of the total: 900 of 1251 gives 719 and 350 gives 280. The single
  // byte comes to 0.8 and shows as 1.
  EXPECT_EQ(usageBarFlexes(legend, 1251), (std::vector<int>{719, 1, 280})) << "a tiny kind still shows";
  // A total of zero gives no segments, so nothing is divided by it.
  EXPECT_TRUE(usageBarFlexes(legend, 0).empty());
  EXPECT_DOUBLE_EQ(usageRatio(0, 0), 0);
  // The ratio stops at 1 when more is stored than the cap allows, here 300 of 100.
  EXPECT_DOUBLE_EQ(usageRatio(300, 100), 1);
  EXPECT_EQ(mediaOfCapText(0, kDefaultMediaCapBytes), "Media 0 B / giới hạn 5.0 GB");
}

// The bar is 400 wide. Half of it is 200, and the last segment is expected to end at 198. 26'400
// bytes of the default cap would cover about 0.002, so that segment gets the least width of 3
// instead. With a full bar the width of the slivers has to come out of the large segment, or the
// last one would pass 400.
TEST(StorageRulesTest, TheBarFillsTheShareOfTheCapInUseSplitByKind) {
  struct Case {
    const char* what;
    std::vector<int> flexes;
    double fill;
    double filledEnd;  // where the last segment ends, within half a pixel
  };
  const Case cases[] = {
      {"26.4 KB of 5 GB is a sliver, not a full bar", {1000}, usageRatio(26'400, kDefaultMediaCapBytes), 3},
      {"half the cap is half the bar", {750, 250}, 0.5, 198},
      {"a full cap fills the bar", {500, 500}, 1, 398},
      {"a ratio past 1 stays at the end", {1}, 4, 398},
      {"a tiny kind keeps a sliver beside a large one", {999, 1}, 0.5, 198},
      {"a sliver of a full bar is taken from the others, not added past the end", {999, 1}, 1, 398},
      {"several slivers beside one large kind", {996, 1, 1, 1, 1}, 1, 398},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flexes split the filled part among the kinds, while fill sets how much of the bar that
    // part takes.
    const std::vector<UsageBarSpan> spans = usageBarSpans(c.flexes, c.fill, 400);
    ASSERT_EQ(spans.size(), c.flexes.size());
    for (const UsageBarSpan& span : spans) EXPECT_GE(span.width, 3);
    EXPECT_NEAR(spans.back().x + spans.back().width, c.filledEnd, 0.5);
    EXPECT_LE(spans.back().x + spans.back().width, 400);
  }
  EXPECT_TRUE(usageBarSpans({}, 1, 400).empty());
  // Flexes that add up to zero give no segments, like an empty list.
  EXPECT_TRUE(usageBarSpans({0, 0}, 1, 400).empty());
}

// The pair holds messages waiting and messages failed; the last number counts operations not yet
// reported to the server. Parts that are zero are left out, and with nothing waiting the line
// tells what the page offers instead.
TEST(StorageRulesTest, TheWaitingWorkLineNamesWhatWaits) {
  EXPECT_EQ(pendingWorkText({2, 1}, 3), "2 tin đang chờ gửi · 1 tin gửi lỗi · 3 thao tác chờ báo máy chủ. Tự gửi khi có mạng.");
  EXPECT_EQ(pendingWorkText({0, 0}, 1), "1 thao tác chờ báo máy chủ. Tự gửi khi có mạng.");
  EXPECT_EQ(pendingWorkText({0, 0}, 0),
            "Không có gì đang chờ. Xem lỗi nền, tình trạng kết nối tức thời, lần bắt kịp gần nhất.");
}

// The defaults give a file that is neither kept nor pinned and has no name, so each test spells
// out only what it is about.
store::StoredFile file(const std::string& id, std::optional<std::string> path, std::int64_t bytes, bool kept = false,
                       std::optional<std::string> name = std::nullopt, AttachmentKind kind = AttachmentKind::file) {
  store::StoredFile f;
  f.attachment.id = id;
  f.attachment.localPath = std::move(path);
  f.attachment.localBytes = bytes;
  f.attachment.name = std::move(name);
  f.attachment.kind = kind;
  f.kept = kept;
  return f;
}

TEST(StorageRulesTest, AFileSharedByRowsIsListedOnceAndKeptOrPinnedWhenAnyOfItsRowsIs) {
  // Works on its own copy, so the row passed in stays unpinned.
  auto pinned = [](store::StoredFile f) {
    f.pinned = true;
    return f;
  };
  struct Case {
    const char* name;
    std::vector<store::StoredFile> rows;
    bool kept, pinned;
  };
  const std::vector<Case> cases = {
      {"kept first", {file("a", "/m/x", 90, true), file("b", "/m/y", 50), file("c", "/m/x", 90)}, true, false},
      {"kept last", {file("a", "/m/x", 90), file("b", "/m/y", 50), file("c", "/m/x", 90, true)}, true, false},
      {"pinned first", {pinned(file("a", "/m/x", 90)), file("b", "/m/y", 50), file("c", "/m/x", 90)}, false, true},
      {"neither", {file("a", "/m/x", 90), file("b", "/m/y", 50), file("c", "/m/x", 90)}, false, false},
  };
  for (const auto& c : cases) {
    // Rows a and c share /m/x, so three rows become two entries. The merged entry takes the place
    // of a and the data of c, and a mark on either row counts for the file both point to.
    const auto listed = filesByLocalPath(c.rows);
    ASSERT_EQ(listed.size(), 2u) << c.name;
    EXPECT_EQ(listed[0].attachment.id, "c") << c.name << ": at the first row's place, carried by its last row";
    EXPECT_EQ(listed[0].kept, c.kept) << c.name;
    const ui::DownloadedFileEntry entry = downloadedFileEntry(listed[0], "");
    EXPECT_EQ(entry.pinned, c.pinned) << c.name;
    // Either mark alone is enough to block deleting.
    EXPECT_EQ(entry.deletable, !c.kept && !c.pinned) << c.name;
    EXPECT_EQ(listed[1].attachment.id, "b") << c.name;
  }
}

TEST(StorageRulesTest, NamelessAttachmentsAreNamedByKindAndExtension) {
  // The extension comes from the stored path and is put in lower case.
  EXPECT_EQ(attachmentDisplayName(file("a", "/m/clip.MOV", 1).attachment), "Video .mov");
  // A path without an extension leaves the word for the kind alone, with no dot after it.
  EXPECT_EQ(attachmentDisplayName(file("a", "/m/ab", 1, false, std::nullopt, AttachmentKind::image).attachment), "Ảnh");
  // A given name wins over the path, so .zip does not appear; the blanks around the name are
  // trimmed.
  EXPECT_EQ(attachmentDisplayName(file("a", "/m/ab.zip", 1, false, std::string("  hop dong.pdf ")).attachment),
            "hop dong.pdf");
  EXPECT_EQ(attachmentDisplayName(file("a", "/m/ab.bin", 1).attachment), "Tệp .bin");
}

TEST(StorageRulesTest, TheClearQuestionNamesSizeAndTitle) {
  EXPECT_EQ(clearConversationQuestion({"c1", std::string("Lan Anh"), 1536}),
            "Xoá 1.5 KB ảnh, video, tệp đã tải của \"Lan Anh\". Tin nhắn vẫn giữ nguyên, mở lại ảnh sẽ tải lại.");
  // A conversation without a title leaves the quotes empty; the size is still named.
  EXPECT_EQ(clearConversationQuestion({"c9", std::nullopt, 10}),
            "Xoá 10 B ảnh, video, tệp đã tải của \"\". Tin nhắn vẫn giữ nguyên, mở lại ảnh sẽ tải lại.");
}

TEST(StorageRulesTest, PreviewCellsMaskSecretsAndStayOnOneLine) {
  // Builds a one-row table, so the mask sees the table name, the column labels and the
  // neighbouring cells, as the settings rule needs.
  auto cell = [](const std::string& table, std::vector<std::string> labels, std::vector<db::DbValue> values,
                 std::size_t column) { return previewCellText(table, db::DbRow(labels, values), column); };
  EXPECT_EQ(cell("settings", {"setting_key", "setting_value"}, {std::string("notif.settings"), std::string("{\"a\":1}")}, 1),
            "a: 1");
  // The words are found anywhere in the key and in any case: "db.Password" and "API_SECRET" both
  // match. The value "v" looks harmless, so the key alone decides.
  for (const char* key : {"auth_token", "API_SECRET", "db.Password", "x.passwd", "Cookie", "session_id", "db.key"}) {
    EXPECT_EQ(cell("settings", {"setting_key", "setting_value"}, {std::string(key), std::string("v")}, 1), kMaskedText)
        << key;
  }
  // The key names of the settings and the response cache stay readable.
  EXPECT_EQ(cell("settings", {"setting_key", "setting_value"}, {std::string("auth_token"), std::string("v")}, 0),
            "auth_token");
  EXPECT_EQ(cell("api_cache", {"cache_key"}, {std::string("linkpv:https://a.vn")}, 0), "linkpv:https://a.vn");
  // The setting_key column is readable in the settings table, but the same column name elsewhere
  // is masked.
  EXPECT_EQ(cell("users", {"setting_key"}, {std::string("x")}, 0), kMaskedText) << "only in their own tables";
  for (const char* column : {"access_token", "Password", "session_cookie"}) {
    EXPECT_EQ(cell("users", {column}, {std::string("abc")}, 0), kMaskedText) << column;
  }
  // Masking reaches nested objects, and the pairs come out sorted by key: n stands before token
  // although it was stored after it.
  EXPECT_EQ(cell("outbox", {"payload"}, {std::string(R"({"token":"t0p","n":{"refresh_token":"r"}})")}, 0),
            "n: (refresh_token: ••••••), token: ••••••");
  // Masked before the cut: a long payload never shows the start of a secret.
  EXPECT_EQ(cell("outbox", {"payload"}, {std::string(R"({"a":")" + std::string(40, 'x') + R"(","token":"t0p"})")}, 0)
                .find("t0p"),
            std::string::npos);
  EXPECT_EQ(cell("messages", {"body"}, {std::string("a\nb")}, 0), "a b");
  // Stored JSON reads as pairs and items, never as braces and quotes.
  const std::pair<std::string, std::string> stored[] = {
      {R"({"sound":true,"vibrate":false})", "sound: có, vibrate: không"},
      {"[]", "(trống)"},
      {" {} ", "(trống)"},
      {R"([1,"a",null])", "1, a, —"},
      {R"({"ids":[],"by":{"name":"An"}})", "by: (name: An), ids: (trống)"},
      {"[not json", "[not json"},
      // Deep nesting is cut to what a cell can show; past what is parsed at all, the text is shown as
      // stored, cut to the cell.
      {std::string(200, '[') + std::string(200, ']'), std::string(11, '(') + "…" + std::string(11, ')')},
      {std::string(5000, '[') + std::string(5000, ']'), std::string(60, '[') + "…"},
  };
  for (const auto& [text, shown] : stored) {
    // The key "ui.x" matches none of the masked words, so only the JSON form is tested here.
    EXPECT_EQ(cell("settings", {"setting_key", "setting_value"}, {std::string("ui.x"), text}, 1), shown) << text.substr(0, 40);
  }
  // 61 characters is the shortest text that gets cut: 60 stay and the ellipsis is added after
  // them.
  EXPECT_EQ(cell("messages", {"body"}, {std::string(61, 'x')}, 0), std::string(60, 'x') + "…");
  // A database null shows as an empty cell, while a null inside stored JSON shows as a dash.
  EXPECT_EQ(cell("messages", {"seq"}, {db::DbValue()}, 0), "");
  EXPECT_EQ(cell("messages", {"seq"}, {std::int64_t{42}}, 0), "42");
}

}  // namespace
}  // namespace qv::settings

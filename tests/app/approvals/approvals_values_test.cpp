// What the approval views read from an item, without widgets: the type table, the request key,
// status colours, amounts, times, the content block, the fallback sections, the plain-text copy,
// the KPI points and the inbox's counts, chips and search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/approvals/approvals_values.h"

namespace qv::approvals {
namespace {

// This initialiser runs before main, so the zone is set before a case reads a time. The zone is
// UTC+7, which the expected hours below rely on.
const bool kLocalZone = [] {
  // The last argument, 1, overwrites a TZ already set in the environment, and tzset makes the C
  // library take the new value up. Without both, the expected texts would depend on the machine.
  setenv("TZ", "Asia/Ho_Chi_Minh", 1);
  tzset();
  return true;
}();

TEST(ApprovalTypesTest, TheKeyAndTheLookOfEveryKindOfType) {
  struct Case {
    const char* what;
    Json item;
    std::string key;
    std::string label;
    char32_t glyph;
    std::uint32_t rgb;
  };
  // Subtype "leave" changes the key only under type "proposal": the same subtype on a task stays
  // "task". A key the table does not know is shown as its own label with the 0xE002 glyph and
  // grey, and an empty key shares that look but is labelled "Khác".
  const std::vector<Case> cases{
      {"leave on a proposal", {{"type", "proposal"}, {"subtype", "leave"}}, "leave_request", "Nghỉ phép", 0xE031, 0x16A34A},
      {"another proposal", {{"type", "proposal"}, {"subtype", "buy"}}, "proposal", "Đề xuất", 0xE008, 0x6366F1},
      {"leave on another type", {{"type", "task"}, {"subtype", "leave"}}, "task", "Task", 0xE006, 0x2563EB},
      {"an unknown key", {{"type", "asset_loan"}}, "asset_loan", "asset_loan", 0xE002, 0x64748B},
      {"no type", Json::object(), "", "Khác", 0xE002, 0x64748B},
      {"a fixed label", {{"type", "thu_chi"}}, "thu_chi", "Thu chi", 0xE017, 0xE11D48},
  };
  for (const Case& c : cases) {
    // The look is asked for with the key just derived, not with the expected one, so each row
    // covers the whole path from item to label, glyph and colour.
    const std::string key = approvalTypeKey(c.item);
    EXPECT_EQ(key, c.key) << c.what;
    const ApprovalTypeInfo info = approvalTypeInfo(key);
    EXPECT_EQ(info.label, c.label) << c.what;
    EXPECT_EQ(info.glyph, c.glyph) << c.what;
    EXPECT_EQ(info.rgb, c.rgb) << c.what;
  }
  // The size is asserted, not just expected, because front() and back() on an empty table would be
  // undefined. The two ends pin the table's order, so a type added at either end fails here.
  ASSERT_EQ(approvalTypeTable().size(), 15u);
  EXPECT_STREQ(approvalTypeTable().front().key, "proposal");
  EXPECT_STREQ(approvalTypeTable().back().key, "fleet_part_out");
}

TEST(ApprovalTypesTest, EveryRequestStartsFromTheKeyWithTextsAndMeta) {
  // A numeric id becomes text, 5 to "5", and a missing meta becomes an empty object, not null. The
  // second item shows that a text id and a given meta pass through unchanged.
  EXPECT_EQ(approvalItemKey(Json{{"type", "task"}, {"id", 5}}),
            (Json{{"item_type", "task"}, {"item_id", "5"}, {"meta", Json::object()}}));
  EXPECT_EQ(approvalItemKey(Json{{"type", "lead"}, {"id", "a7"}, {"meta", {{"k", 1}}}}),
            (Json{{"item_type", "lead"}, {"item_id", "a7"}, {"meta", {{"k", 1}}}}));
}

TEST(ApprovalValuesTest, StatusColoursFollowResolutionAndTheStatusWord) {
  struct Case {
    Json item;
    std::string text;
    std::uint32_t rgb;
  };
  // Resolution is decided first: only a JSON true counts, so the text "true" leaves an approved
  // item waiting in the warning colour. The status word ignores case but is not trimmed, so
  // "APPROVED" is green while " approved" falls through to orange. A given label replaces the
  // default text and is trimmed.
  const std::vector<Case> cases{
      {Json::object(), "Chờ duyệt", kWarningRgb},
      {{{"status_label", " Đang chờ "}}, "Đang chờ", kWarningRgb},
      {{{"is_resolved", true}, {"status", "APPROVED"}}, "Đã xử lý", kSuccessRgb},
      {{{"is_resolved", true}, {"status", " approved"}}, "Đã xử lý", kOrangeRgb},
      {{{"is_resolved", true}, {"status", "paid"}, {"status_label", "Đã chi"}}, "Đã chi", kTealRgb},
      {{{"is_resolved", true}, {"status", "rejected"}}, "Đã xử lý", kDangerRgb},
      {{{"is_resolved", true}, {"status", "canceled"}}, "Đã xử lý", kNeutralRgb},
      {{{"is_resolved", "true"}, {"status", "approved"}}, "Chờ duyệt", kWarningRgb},
  };
  for (const Case& c : cases) EXPECT_EQ(approvalStatusOf(c.item), (ApprovalStatus{c.text, c.rgb})) << c.item.dump();
}

TEST(ApprovalValuesTest, AmountsRoundAndGroupOrHide) {
  struct Case {
    Json value;
    std::string text;
  };
  // Halves round away from zero: 1234567.5 gives 1.234.568 and -1500.5 gives -1.501. A text counts
  // only if the whole of it is a finite number, so "12abc" and "inf" give an empty text. Zero is
  // an amount and is shown.
  const std::vector<Case> cases{{1234567.5, "1.234.568 đ"}, {"3000000", "3.000.000 đ"}, {-1500.5, "-1.501 đ"},
                                {0, "0 đ"},                 {"abc", ""},              {nullptr, ""},
                                {"12abc", ""},              {"inf", ""},              {Json::object(), ""}};
  for (const Case& c : cases) EXPECT_EQ(approvalAmountText(c.value), c.text) << c.value.dump();
}

TEST(ApprovalValuesTest, TimesWithoutAZoneAreLocal) {
  // Reading the constant ties this case to the zone set at start-up, on which the expected hours
  // depend.
  ASSERT_TRUE(kLocalZone);
  const auto local = parseApprovalTime("2026-12-28 08:30:00");
  ASSERT_TRUE(local);
  EXPECT_EQ(approvalMomentText(*local), "08:30 28/12/2026");
  // The Z marks UTC, so 01:30 plus seven hours is 08:30, the same moment as the zoneless text
  // above.
  const auto utc = parseApprovalTime("2026-12-28T01:30:00Z");
  ASSERT_TRUE(utc);
  EXPECT_EQ(approvalMomentText(*utc), "08:30 28/12/2026");
  // A date alone means local midnight. Read as UTC it would show 07:00 here.
  const auto day = parseApprovalTime("2026-12-31");
  ASSERT_TRUE(day);
  EXPECT_EQ(approvalMomentText(*day), "00:00 31/12/2026");
  EXPECT_FALSE(parseApprovalTime("hôm qua"));
  EXPECT_FALSE(parseApprovalTime(" "));
  EXPECT_FALSE(parseApprovalTime(nullptr));
}

TEST(ApprovalValuesTest, TheDescriptionGivesWayToTheRowsThatRepeatIt) {
  // The row repeats the description word for word, yet one usable row is not enough to hide it.
  const Json one{{"description", "Mua 5 ghế"}, {"details", {{{"label", "Hàng"}, {"value", "Mua 5 ghế"}}}}};
  EXPECT_EQ(shownDescription(one), "Mua 5 ghế") << "one usable row keeps the description";
  // Four entries leave two usable rows: the blank value and the entry that is not an object do not
  // count. "5 ghế" occurs in the description while "A2" does not, so hiding it does not need every
  // row to repeat it.
  const Json two{{"description", "Mua 5 ghế cho phòng họp"},
                 {"details", {{{"label", "Hàng"}, {"value", "5 ghế"}}, {{"label", "Nơi"}, {"value", " "}},
                              {{"label", "Phòng"}, {"value", "A2"}}, "không phải map"}}};
  EXPECT_EQ(usableDetailRows(two).size(), 2u);
  EXPECT_EQ(shownDescription(two), "");
}

TEST(ApprovalValuesTest, FallbackSectionsAndTheCopiedText) {
  const Json item{{"title", "Phiếu chi"},
                  {"code", "PC-1"},
                  {"amount", 1000},
                  {"description", "  Mua giấy  "},
                  {"details", {{{"label", "Kho"}, {"value", "HN"}}, {{"label", "Trống"}, {"value", ""}}}}};
  // The single usable row, "Kho", keeps the description in play, so there is a text section ahead
  // of the rows section.
  const std::vector<Json> sections = fallbackDetailSections(item);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0], (Json{{"kind", "text"}, {"title", "Mô tả"}, {"text", "Mua giấy"}}));
  // Code and amount come before the item's own details, the amount already formatted from 1000 to
  // "1.000 đ". The row with an empty value is dropped.
  EXPECT_EQ(sections[1]["rows"], (Json::parse(R"([{"label":"Mã","value":"PC-1"},{"label":"Số tiền","value":"1.000 đ"},
                                                   {"label":"Kho","value":"HN"}])")));
  EXPECT_TRUE(fallbackDetailSections(Json{{"amount", "abc"}}).empty()) << "no Số tiền row for a text amount";

  // The title's trailing spaces must not reach the copied text, where a blank line parts the
  // item's title from the section.
  const std::vector<Json> rows{{{"kind", "rows"}, {"title", "Thông tin  "}, {"rows", {{{"label", "Mã"}, {"value", "PC-1"}}}}}};
  EXPECT_EQ(approvalCopyText(item, {}, rows), "Phiếu chi\n\nThông tin\nMã: PC-1");
  // Json::array is needed for the table rows: a braced list of pairs that start with a text would
  // become an object. The three sections cover mixed text and number cells, blank parts, and a
  // kind with nothing but a title to copy.
  const std::vector<Json> all{
      {{"kind", "table"}, {"columns", {{{"label", "A"}}, {{"label", "B"}}}}, {"rows", Json::array({Json::array({"1", 2})})}, {"footer", {"Σ", 3}}},
      {{"kind", "timeline"}, {"title", ""}, {"items", {{{"title", "Tạo"}, {"subtitle", " "}, {"at", "08:30"}, {"note", "ok"}}}}},
      {{"kind", "map"}, {"title", "Bản đồ"}}};
  // The extra field follows the title directly, without a blank line. Table cells are joined by
  // tabs with the footer last, the timeline's blank subtitle leaves no empty " · " part, and the
  // empty section title adds no line.
  EXPECT_EQ(approvalCopyText(item, {{{"label", "Số ngày"}, {"value", 2}}}, all),
            "Phiếu chi\nSố ngày: 2\n\nA\tB\n1\t2\nΣ\t3\n\nTạo · 08:30 · ok\n\nBản đồ");
}

TEST(ApprovalValuesTest, KpiPointsReadAndWrite) {
  EXPECT_EQ(formatKpiPoints(5), "5");
  EXPECT_EQ(formatKpiPoints(-3), "-3");
  EXPECT_EQ(formatKpiPoints(7.5), "7.5");
  // 2.25 is exact in binary, so this is a true tie: it must round away from zero to 2.3, where
  // printf-style rounding to even would give 2.2.
  EXPECT_EQ(formatKpiPoints(2.25), "2.3");
  EXPECT_EQ(formatKpiPoints("2,5"), "0") << "a text is read as a number only when it is one";
  EXPECT_EQ(formatKpiPoints("2.5"), "2.5");
  EXPECT_EQ(formatKpiPoints(nullptr), "0");
  // Parsing accepts a decimal comma, which formatting above does not. It also returns no value for
  // unreadable or empty input, where formatting falls back to "0".
  EXPECT_EQ(parseKpiPoints("3,5"), 3.5);
  EXPECT_EQ(parseKpiPoints(" 4 "), 4);
  EXPECT_FALSE(parseKpiPoints("ba"));
  EXPECT_FALSE(parseKpiPoints(""));
}

TEST(ApprovalValuesTest, AttachmentsOpenOnlyWebAddresses) {
  const std::string base = "https://erp.example.vn/";
  struct Case {
    std::string url;
    std::optional<std::string> target;
  };
  // The base ends in a slash, and a path with or without a leading one joins to the same address.
  // "//evil.example/x" also starts with a slash but names another host, so it is refused instead
  // of joined.
  const std::vector<Case> cases{{"https://cdn.example/a.pdf", "https://cdn.example/a.pdf"},
                                {"/files/a.pdf", "https://erp.example.vn/files/a.pdf"},
                                {"files/a.pdf", "https://erp.example.vn/files/a.pdf"},
                                {"file:///etc/passwd", std::nullopt},
                                {"javascript:alert(1)", std::nullopt},
                                {"//evil.example/x", std::nullopt},
                                {"  ", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(approvalAttachmentTarget(c.url, base), c.target) << c.url;
  EXPECT_EQ(approvalAttachmentTarget("/files/a.pdf", ""), std::nullopt) << "no server, nothing to join";
}

TEST(ApprovalListTest, CountsChipsAndSearch) {
  // Of five entries the last is not an object and is skipped, leaving four items. One of them is
  // resolved, so three are pending.
  const Json answer{{"items",
                     {{{"type", "proposal"}, {"id", 1}, {"subtype", "leave"}, {"title", "Nghỉ phép 2 ngày"}},
                      {{"type", "zz_custom"}, {"id", 2}, {"title", "Khác lạ"}, {"is_resolved", true}},
                      {{"id", 3}, {"title", "Không loại"}, {"requested_by", {{"name", "Trần Minh"}}}},
                      {{"type", "proposal"}, {"id", 4}, {"code", "DX-4"}, {"title", "Mua máy in"}},
                      "không phải map"}}};
  const ApprovalListView all = deriveApprovalList(answer, "all", "");
  EXPECT_EQ(all.items.size(), 4u);
  EXPECT_EQ(all.pending, 3);
  // The chips do not follow the items: "proposal" leads although its item comes last, as it leads
  // the type table. The unknown key and the empty one come after the known types. The resolved
  // item still counts in its chip.
  EXPECT_EQ(all.chips, (std::vector<ApprovalChip>{{"proposal", 1}, {"leave_request", 1}, {"zz_custom", 1}, {"", 1}}));
  struct Case {
    std::string filter, search;
    std::vector<int> ids;
  };
  // Search ignores accents, case and extra spaces, and its words may match in different fields:
  // "MUA" is in item 4's title and "dx-4" in its code. The requester's name is searched too. An
  // empty filter picks items without a type, while "all" switches the filter off. Both conditions
  // must hold, so "proposal" with "nghi phep" finds nothing: that item's key is "leave_request".
  const std::vector<Case> cases{{"all", "nghi phep", {1}},       {"all", "  MUA   dx-4 ", {4}}, {"leave_request", "", {1}},
                                {"proposal", "", {4}},           {"", "", {3}},                {"all", "tran", {3}},
                                {"proposal", "nghi phep", {}},   {"all", "không có", {}}};
  for (const Case& c : cases) {
    std::vector<int> ids;
    for (const Json& item : deriveApprovalList(answer, c.filter, c.search).shown) ids.push_back(item["id"].get<int>());
    EXPECT_EQ(ids, c.ids) << c.filter << " / " << c.search;
  }
  // An answer without "items" is an empty list, not a failure.
  const ApprovalListView empty = deriveApprovalList(Json::object(), "all", "");
  EXPECT_TRUE(empty.chips.empty());
  EXPECT_EQ(empty.pending, 0);
}

TEST(ApprovalListTest, TheListRequestAndItsCacheKey) {
  // include_all is left out when it is off, not sent as false.
  EXPECT_EQ(approvalListParams(false), (Json{{"limit", 150}, {"fresh", true}}));
  EXPECT_EQ(approvalListParams(true), (Json{{"limit", 150}, {"include_all", true}, {"fresh", true}}));
  // The flag is part of the key, so the pending list and the full list never share a cache entry.
  EXPECT_EQ(approvalListCacheKey(true), "approvals.list|true");
  EXPECT_EQ(approvalListCacheKey(false), "approvals.list|false");
  EXPECT_EQ(approvalCardKey(Json{{"type", "task"}, {"id", 5}}), "task:5");
}

}  // namespace
}  // namespace qv::approvals

// What a result block reads from an item map and its results, and what the result dialogs accept.
#include <gtest/gtest.h>

#include "app/tasks/tasks_results_values.h"

namespace qv::tasks {
namespace {

TEST(TaskResultsRules, TheSummaryShowsProgressAgainstTheTarget) {
  // The arguments are the item, whether it is ticked, the catalogue's entry for its action and its
  // results. The text rounds 45 / 120 to 38%, while progress keeps the exact 0.375 checked below.
  const ResultSummary volume =
      summarizeResults(Json{{"kind", "volume"}, {"target", 120}, {"result_count", 45}, {"unit", "m³"}}, false,
                       std::nullopt, {});
  EXPECT_EQ(volume.text, "Khối lượng · 45/120 m³ · 38%");
  EXPECT_DOUBLE_EQ(volume.progress, 0.375);
  EXPECT_FALSE(volume.done);
  EXPECT_EQ(volume.statusArgb, 0xFFF59E0Bu);

  // The target arrives as text and the count as a number; both are read. An input item shows the
  // two figures without a percentage.
  const ResultSummary counted =
      summarizeResults(Json{{"kind", "input"}, {"target", "3"}, {"result_count", 3}}, false, std::nullopt, {});
  EXPECT_TRUE(counted.done) << "three of three is done even when not ticked";
  EXPECT_EQ(counted.statusArgb, 0xFF16A34Au);
  EXPECT_EQ(counted.text, "Kết quả · 3/3");

  // The tick alone makes it done: there is no count here, so the figures would be 0 of 2.
  const ResultSummary ticked = summarizeResults(Json{{"kind", "input"}, {"target", 2}}, true, std::nullopt, {});
  EXPECT_TRUE(ticked.done);
  // Figures that can't be read fall back to a target of 1 and a count of 0, so the item stays open
  // and the target is never zero.
  const ResultSummary broken =
      summarizeResults(Json{{"kind", "input"}, {"target", "nhiều"}, {"result_count", "x"}}, false, std::nullopt, {});
  EXPECT_EQ(broken.target, 1);
  EXPECT_EQ(broken.count, 0);

  // Two fails are counted although a pass is also in the list, and without a tick the item still
  // reads as not passed.
  const Json failed{{"data", {{"verdict", "fail"}}}};
  const ResultSummary inspection =
      summarizeResults(Json{{"kind", "inspect"}}, false, std::nullopt, {failed, failed, Json{{"data", {{"verdict", "pass"}}}}});
  EXPECT_EQ(inspection.text, "Nghiệm thu · chưa đạt · 2 lần không đạt");
  EXPECT_EQ(inspection.textArgb, 0xFFE5484Du);

  // The catalogue's entry supplies both label and unit. Without one, as in the last check, the
  // label falls back to the general "Hành động".
  const ResultSummary action = summarizeResults(Json{{"kind", "action"}, {"action", "chat.send"}, {"target", 5}},
                                                false, Json{{"label", "Gửi tin"}, {"unit", "tin"}}, {});
  EXPECT_EQ(action.text, "Gửi tin · 0/5 tin");
  EXPECT_EQ(summarizeResults(Json{{"kind", "action"}}, false, std::nullopt, {}).label, "Hành động");
}

TEST(TaskResultsRules, EachResultReadsAsOneLine) {
  struct Case {
    Json result;
    const char* line;
  } cases[] = {
      {Json{{"data", {{"verdict", "pass"}, {"photos", {"a", "b"}}}}, {"note", "Tốt"}}, "Đạt · Tốt · 2 ảnh"},
      {Json{{"data", {{"verdict", "fail"}}}}, "Không đạt"},
      {Json{{"action", "volume"}, {"value", 12.5}, {"data", {{"unit", "m³"}}}, {"note", "Trục A"}}, "12.5 m³ · Trục A"},
      {Json{{"label", "Gửi tin"}, {"value", 2}, {"link", "https://x"}, {"note", "n"}}, "Gửi tin · Số lượng: 2 · https://x"},
      {Json{{"note", "chỉ ghi chú"}}, "chỉ ghi chú"},
      {Json::object(), "Kết quả"},
  };
  // The cases fix the order of the parts: a verdict or label first, then the value, then the link
  // or note. With a link the note is dropped, as "n" is in the fourth case, and a result with
  // nothing to tell still gets the word "Kết quả".
  for (const Case& c : cases) EXPECT_EQ(describeResult(c.result), c.line) << c.result.dump();
  EXPECT_EQ(resultTimeText(Json("2026-12-19T08:05:00")), "08:05 19/12");
  // A time that can't be parsed gives empty text instead of showing the raw input.
  EXPECT_EQ(resultTimeText(Json("hôm qua")), "");
  EXPECT_EQ(plannedVolumeLine(Json{{"kind", "volume"}, {"param", "dien_tich"}, {"factor", 1}}),
            std::optional<std::string>("Khối lượng kế hoạch theo thông số «dien_tich»"));
  // A factor may come as text and is then shown; a factor of 1, as above, is left out of the line.
  // Without a parameter there is no line at all.
  EXPECT_EQ(plannedVolumeLine(Json{{"kind", "volume"}, {"param", "dien_tich"}, {"factor", "0.5"}}),
            std::optional<std::string>("Khối lượng kế hoạch theo thông số «dien_tich» × 0.5"));
  EXPECT_EQ(plannedVolumeLine(Json{{"kind", "volume"}}), std::nullopt);
}

TEST(TaskResultsRules, TypedValuesReadInEitherNumberStyle) {
  struct Case {
    const char* typed;
    bool valid;
    Json value;
  } cases[] = {{"1.234,5", true, 1234.5}, {"1.234", true, 1234}, {"12,5", true, 12.5}, {" 1 2 ", true, 12},
               {"1,234.5", false, nullptr}, {"abc", false, nullptr}, {"", true, nullptr}};
  // Dots group thousands and the comma marks decimals, so "1.234" is 1234, and a dot after the
  // comma is refused. Blanks inside are ignored. Empty input is valid with a null value, which
  // callers must tell from invalid input that also carries null.
  for (const Case& c : cases) {
    const ParsedResultValue parsed = parseResultValue(c.typed);
    EXPECT_EQ(parsed.valid, c.valid) << c.typed;
    EXPECT_EQ(parsed.value, c.value) << c.typed;
  }
  // The table can't check this, because a JSON 1234 and 1234.0 compare equal. Whole numbers must
  // stay integers.
  EXPECT_TRUE(parseResultValue("1.234").value.is_number_integer());
}

TEST(TaskResultsRules, TheManualDialogRefusesWhatCannotBeARecord) {
  struct Case {
    const char *value, *link, *note;
    bool volume;
    const char* error;
  } refused[] = {
      {"", "", "", false, "Nhập ít nhất một trong: giá trị, đường link, ghi chú"},
      {"1,234.5", "", "", false, "Giá trị phải là số"},
      {"0", "", "", true, "Nhập khối lượng làm được (số lớn hơn 0)"},
      {"", "", "ghi chú", true, "Nhập khối lượng làm được (số lớn hơn 0)"},
      {"", "example.com", "", false, "Đường link phải bắt đầu bằng http:// hoặc https://"},
  };
  // The flag marks a volume item, which needs a value above 0: a note alone is refused there,
  // although it is enough for other items, as the next check shows.
  for (const Case& c : refused) {
    const ManualResultCheck check = checkManualResult(c.value, c.link, c.note, c.volume);
    EXPECT_FALSE(check.result) << c.value << c.link;
    EXPECT_EQ(check.error, c.error);
  }
  EXPECT_EQ(*checkManualResult("", "", " chỉ ghi chú ", false).result,
            (Json{{"value", nullptr}, {"link", ""}, {"note", "chỉ ghi chú"}}));
  // The scheme is matched without regard to case, and a path beginning with "/" passes without
  // one.
  EXPECT_TRUE(checkManualResult("", "HTTPS://X.VN", "", false).result);
  EXPECT_TRUE(checkManualResult("", "/files/1", "", false).result);
  std::string longNote;
  for (int i = 0; i < 2500; ++i) longNote += "ế";
  const ManualResultCheck cut = checkManualResult("3", "", longNote, false);
  ASSERT_TRUE(cut.result);
  // The limit is 2000 characters, not bytes. substr() counts bytes and "ế" takes several, so the
  // expected length is multiplied by its size; a cut by bytes would keep fewer letters and might
  // split one.
  EXPECT_EQ((*cut.result)["note"].get<std::string>(), longNote.substr(0, 2000 * std::string("ế").size()));
}

TEST(TaskResultsRules, AnInspectionNeedsAVerdictPhotosAndAReasonWhenItFails) {
  const std::vector<std::string> one{"/tmp/a.jpg"};
  EXPECT_EQ(checkInspection("", one, "").error, "Chọn kết quả nghiệm thu: đạt hoặc không đạt");
  EXPECT_EQ(checkInspection("pass", {}, "").error, "Nghiệm thu cần ít nhất một ảnh hiện trường");
  // A reason of blanks counts as none. A pass needs no reason, so the accepted case below has an
  // empty note.
  EXPECT_EQ(checkInspection("fail", one, "   ").error, "Ghi rõ nội dung không đạt để tổ đội khắc phục");
  EXPECT_EQ(*checkInspection("pass", one, "").result,
            (Json{{"verdict", "pass"}, {"note", ""}, {"files", {"/tmp/a.jpg"}}}));

  std::vector<std::string> three{"1", "2", "3"}, fifteen;
  for (int i = 0; i < 15; ++i) fifteen.push_back("p" + std::to_string(i));
  // The list is capped at 12 with the earlier photos kept first: 3 + 9 = 12, so p0 lands at index
  // 3, p8 at index 11, and p9 to p14 are dropped.
  const std::vector<std::string> kept = withPickedPhotos(three, fifteen);
  ASSERT_EQ(kept.size(), 12u);
  EXPECT_EQ(kept[3], "p0");
  EXPECT_EQ(kept[11], "p8") << "the first nine picked are kept";
  EXPECT_EQ(fileNameOf("/home/a/ảnh 1.jpg"), "ảnh 1.jpg");
}

TEST(TaskResultsRules, CandidatesOfThisTaskShowTheItemAlone) {
  EXPECT_EQ(candidateLabel(Json{{"task_id", "7"}, {"item_title", "Đổ bê tông"}}, "7"), "Đổ bê tông");
  // With no item title the label falls back to "Mục này".
  EXPECT_EQ(candidateLabel(Json{{"task_id", 7}}, "7"), "Mục này") << "an id sent as a number is the same task";
  // Another task's item is prefixed with that task's title, so equal item titles can be told
  // apart.
  EXPECT_EQ(candidateLabel(Json{{"task_id", 8}, {"task_title", "Tầng 2"}, {"item_title", "Cốt thép"}}, "7"),
            "Tầng 2 › Cốt thép");
}

}  // namespace
}  // namespace qv::tasks

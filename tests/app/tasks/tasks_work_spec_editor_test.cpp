// The work kind editor in a real window against the scripted server: targets and volumes as
// typed, the catalogue with its groups and search, and the filters fetched once.
#include "tests/app/tasks/tasks_form_test_support.h"

#include "platform/clock/platform_clock.h"
#include "tests/app/tasks/tasks_choice_card_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using test::choiceCardNamed;
using test::expectBetween;
using test::FormEditorsTest;
using test::openWindow;
using test::waitForWindow;

// Each case opens a fresh editor, types into the one field its kind offers and reads the spec the
// dialog answers with. This checks that the limits and number formats of the parsing hold through
// the real fields, not only in the functions behind them.
TEST_F(FormEditorsTest, TheKindEditorSavesTargetsAndVolumesAsTyped) {
  struct Case {
    const char* kind;
    const char* field;
    const char* typed;
    int target;
    double volume;
  } cases[] = {
      {"input", "Số kết quả cần nhập", "", 1, 0},
      {"input", "Số kết quả cần nhập", "0", 1, 0},
      {"input", "Số kết quả cần nhập", "2500000", 1'000'000, 0},
      {"volume", "Khối lượng kế hoạch", "1.234,5", 1, 1234.5},
      {"volume", "Khối lượng kế hoạch", "1.234", 1, 1234},
      {"volume", "Khối lượng kế hoạch", "12,5", 1, 12.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.typed);
    WorkSpec spec;
    spec.kind = c.kind;
    // 4 differs from every target expected of the input cases, so a field whose text was ignored
    // would show up as 4 instead of 1 or 1'000'000.
    spec.target = 4;
    ui::FormDialog& dialog = openEditor(spec);
    // A volume spec opens in site mode: all five kinds show.
    EXPECT_EQ(findByName(&dialog, "Nghiệm thu") != nullptr, std::string(c.kind) == "volume");
    Gtk::Entry* field = entryNamed(&dialog, c.field);
    ASSERT_NE(field, nullptr);
    retype(*field, c.typed);
    choose(dialog);
    // The answer is nested: the outer optional stays empty while the dialog has not answered, and
    // the inner one is empty when it closed without a spec. Both must hold a value before the spec
    // is read.
    ASSERT_TRUE(answer_.has_value()) << "the dialog closed";
    ASSERT_TRUE(answer_->has_value());
    EXPECT_EQ((*answer_)->kind, c.kind);
    if (std::string(c.kind) == "input") {
      EXPECT_EQ((*answer_)->target, c.target);
    }
    // The input cases expect 0 here, so a typed count such as 2500000 must not end up in the
    // volume.
    EXPECT_DOUBLE_EQ((*answer_)->volumeTarget, c.volume);
  }
}

// The steps build on each other in one dialog: it first refuses to close without an action, then
// the search narrows the catalogue, and the action picked from that narrowed list triggers the
// filter requests.
TEST_F(FormEditorsTest, AnActionKindNeedsAnActionAndFetchesItsFiltersOnce) {
  ui::FormDialog& dialog = openEditor(WorkSpec{});
  EXPECT_EQ(findByName(&dialog, "Khối lượng"), nullptr) << "no site task: no construction kinds";
  ASSERT_TRUE(click(*findByName(&dialog, "Theo hành động")));
  settle();
  choose(dialog);
  EXPECT_FALSE(answer_.has_value()) << "the dialog stays open";
  // The message is checked twice, as the dialog's state and as text in the window, since one could
  // be set without the other.
  EXPECT_EQ(dialog.error(), "Chọn hành động cần đếm");
  EXPECT_NE(findByText(&dialog, "Chọn hành động cần đếm"), nullptr);

  // The catalogue lists by group; a search narrows it and says when nothing matches.
  EXPECT_NE(findByText(&dialog, "BÁN HÀNG"), nullptr);
  EXPECT_NE(findByText(&dialog, "NỘI DUNG"), nullptr);
  Gtk::Entry* search = entryNamed(&dialog, "Tìm hành động");
  ASSERT_NE(search, nullptr);
  retype(*search, "zzz");
  settle();
  EXPECT_NE(findByText(&dialog, "Không có hành động khớp \"zzz\""), nullptr);
  // This search text is still in place when "Tạo Lead" is clicked below, so that row has to
  // survive the narrowing while "Gọi khách" goes.
  retype(*search, "lead");
  settle();
  EXPECT_EQ(findByName(&dialog, "Gọi khách"), nullptr);

  // Two filters whose options come from the server: one request each, then none again.
  const std::size_t before = bodiesOf("action_filter_options").size();
  ASSERT_TRUE(click(*findByName(&dialog, "Tạo Lead")));
  finishLoads();
  // bodiesOf returns every recorded call of the action in order, so index before is the first
  // request caused by the click, and before + 1 the second.
  const auto bodies = bodiesOf("action_filter_options");
  ASSERT_EQ(bodies.size(), before + 2);
  EXPECT_EQ(bodies[before].value("action_key", ""), "lead_create");
  EXPECT_EQ(bodies[before].value("key", ""), "source");
  EXPECT_EQ(bodies[before + 1].value("key", ""), "campaign");
  // The loads are finished again after this second click, so that a repeated request would have
  // been recorded before the count is compared.
  ASSERT_TRUE(click(*findByName(&dialog, "Tạo Lead")));
  finishLoads();
  EXPECT_EQ(bodiesOf("action_filter_options").size(), before + 2) << "choosing it again asks nothing";
  EXPECT_NE(findByText(&dialog, "Nguồn"), nullptr);
  EXPECT_NE(findByText(&dialog, "Giai đoạn"), nullptr);

  Gtk::Entry* target = entryNamed(&dialog, "Chỉ tiêu cần đạt");
  ASSERT_NE(target, nullptr);
  retype(*target, "5");
  choose(dialog);
  ASSERT_TRUE(answer_.has_value() && answer_->has_value());
  EXPECT_EQ((*answer_)->action, "lead_create");
  EXPECT_EQ((*answer_)->target, 5);
}

// Covers two wrong shapes of options, an object and a plain string, and both ways to reach such an
// action: picked from the catalogue, and already held by the spec the editor opens with.
TEST_F(FormEditorsTest, AFilterWhoseOptionsAreNotAListHasNoneAndTheActionCanStillBeChosen) {
  auto action = [](const char* key, const char* label, Json options) {
    return Json{{"key", key}, {"label", label}, {"group", "Bán hàng"}, {"unit", "lượt"},
                {"filters", Json::array({Json{{"key", "channel"}, {"label", "Kênh"}, {"options", std::move(options)}}})}};
  };
  // The rule has no match, so it answers any body of the catalogue call. It is scripted before the
  // first editor opens, so that the editors list these two actions.
  fixture_.server.script(Json::array({test::taskRule(
      "action_catalog", Json{{"actions", Json::array({action("visit_map", "Lượt ghé cửa hàng", Json::object()),
                                                      action("visit_text", "Lượt xem trang", "web")})}})}));
  struct Case {
    const char* key;
    const char* label;
  } cases[] = {{"visit_map", "Lượt ghé cửa hàng"}, {"visit_text", "Lượt xem trang"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Chosen from the catalogue: the row is chosen and its filter offers the server's options.
    ui::FormDialog& fresh = openEditor(WorkSpec{});
    ASSERT_TRUE(click(*findByName(&fresh, "Theo hành động")));
    settle();
    ASSERT_NE(findByName(&fresh, c.label), nullptr);
    ASSERT_TRUE(click(*findByName(&fresh, c.label)));
    finishLoads();
    EXPECT_NE(findByText(&fresh, "Kênh"), nullptr);
    choose(fresh);
    ASSERT_TRUE(answer_.has_value() && answer_->has_value()) << "the dialog closed with the action";
    EXPECT_EQ((*answer_)->action, c.key);

    // Opened on a spec that holds the action: the editor opens with it.
    WorkSpec held;
    // No row is clicked on this path, so the filter must be built from the held action alone while
    // the editor opens.
    held.kind = "action";
    held.action = c.key;
    ui::FormDialog& again = openEditor(held);
    EXPECT_TRUE(again.get_mapped());
    EXPECT_NE(findByText(&again, "Kênh"), nullptr);
    choose(again);
    ASSERT_TRUE(answer_.has_value() && answer_->has_value());
    EXPECT_EQ((*answer_)->action, c.key);
  }
}

TEST_F(FormEditorsTest, ACancelledEditorAnswersNothing) {
  WorkSpec spec;
  spec.kind = "input";
  ui::FormDialog& dialog = openEditor(spec);
  // Changing the kind first gives the cancel something to discard. The spec opened with must still
  // say "input" at the end.
  ASSERT_TRUE(click(*findByName(&dialog, "Việc thường")));
  settle();
  ASSERT_TRUE(click(*findByText(&dialog, "Huỷ")));
  settle();
  // Cancelling does answer, but with an empty inner optional, which tells a closed dialog from one
  // still open.
  ASSERT_TRUE(answer_.has_value());
  EXPECT_FALSE(answer_->has_value());
  EXPECT_EQ(spec.kind, "input");
}

TEST_F(FormEditorsTest, ATappedKindTileEasesIntoTheAccentLookOver140Ms) {
  WorkSpec spec;
  spec.kind = "input";
  ui::FormDialog& dialog = openEditor(spec);
  const ui::AppPalette& palette = ui::AppPalette::of(dialog);
  // These are the two ends of the ease. The last value is the same in both; the fill, the border
  // colour and the third value, from 1 to 1.4, change.
  const ui::BoxDecoration off{ui::status::clear, palette.border, 1, 10};
  const ui::BoxDecoration on{palette.accent.withOpacity(0.07), palette.accent, 1.4, 10};
  ASSERT_NE(choiceCardNamed(dialog, "Việc thường"), nullptr);
  EXPECT_EQ(choiceCardNamed(dialog, "Việc thường")->shownDecoration(), off) << "an opened editor does not run";

  // The manual clock takes over before the click, so the ease starts on it and moves only when the
  // test advances it, however long the window takes to settle.
  ManualClock clock;
  ScopedClock scoped(clock);
  ASSERT_TRUE(click(*findByName(&dialog, "Việc thường")));
  settle();
  ui::ChoiceCard* chosen = choiceCardNamed(dialog, "Việc thường");
  ASSERT_NE(chosen, nullptr);
  // 48 ms is about a third of the 140 ms, so both tiles must be strictly on their way, the chosen
  // one in and the former one out.
  clock.advance(48);
  expectBetween(chosen->shownDecoration(), off, on);
  // The tile left eases out.
  expectBetween(choiceCardNamed(dialog, "Nhập kết quả")->shownDecoration(), off, on);

  // A full ease length on top of the 48 ms goes past the end, where both tiles must rest exactly
  // on their final look.
  clock.advance(ui::kChoiceCardEaseMs);
  EXPECT_FALSE(chosen->running());
  EXPECT_EQ(chosen->shownDecoration(), on);
  EXPECT_EQ(choiceCardNamed(dialog, "Nhập kết quả")->shownDecoration(), off);
}

}  // namespace
}  // namespace qv::tasks

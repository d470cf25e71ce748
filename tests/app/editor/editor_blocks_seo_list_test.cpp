// The SEO criteria list in a real window: taps on a row's header open it and close the other.
#include <gtest/gtest.h>

#include "app/editor/blocks/editor_blocks_seo_criteria.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

// Shows the SEO criteria list in a window and follows which of its rows is open. The list chooses
// the first open row from the scores; after that, taps on the headers decide, and a new set of
// scores doesn't overrule them. The tests see the state both through the open key and through the
// tips, which can be found only while their row is open. A last test photographs the list in both
// themes.
class SeoCriteriaListTest : public test::UiTest {
 protected:
  SeoCriteriaListTest() : test::UiTest(420, 500) { ui::loadAppFonts(QV_TEST_ASSETS_DIR); }
};

TEST_F(SeoCriteriaListTest, TapsOpenOneRowAtATimeAndCloseTheOpenOne) {
  std::vector<SeoCriterion> criteria = {
      {"title", "Tiêu đề", ui::SeoLevel::warning, 6, 10, "Tiêu đề hơi ngắn", {"Viết 50–60 ký tự"}},
      {"meta", "Mô tả", ui::SeoLevel::bad, 0, 10, "Chưa có mô tả", {"Thêm mô tả 150 ký tự"}},
  };
  SeoCriteriaList list(criteria, ui::RichEditorTheme::of(ui::AppPalette::light()));
  show(list);
  // Mô tả has 0 of 10 against 6 of 10, the lower share, so it is open without a tap.
  EXPECT_EQ(list.openKey(), "meta");
  EXPECT_NE(test::findByText(&list, "Thêm mô tả 150 ký tự"), nullptr) << "an open row shows its tips";
  EXPECT_EQ(test::findByText(&list, "Viết 50–60 ký tự"), nullptr);

  ASSERT_TRUE(test::click(*test::findByName(&list, "Tiêu đề")));
  test::waitForIdle();
  EXPECT_EQ(list.openKey(), "title");
  EXPECT_NE(test::findByText(&list, "Viết 50–60 ký tự"), nullptr);
  EXPECT_EQ(test::findByText(&list, "Thêm mô tả 150 ký tự"), nullptr);

  // A second tap on the open row closes it, and no other row opens in its place.
  ASSERT_TRUE(test::click(*test::findByName(&list, "Tiêu đề")));
  test::waitForIdle();
  EXPECT_EQ(list.openKey(), std::nullopt);
  // The title still has 6 of 10, so choosing afresh would open it; with the rows closed by the
  // user, the list must stay closed.
  criteria[1].score = 10;
  list.setCriteria(criteria);
  EXPECT_EQ(list.openKey(), std::nullopt) << "a new report keeps what the user chose";
}

}  // namespace
}  // namespace qv::editor

namespace qv::editor {
namespace {

TEST_F(SeoCriteriaListTest, Screenshots) {
  // The rows mix the three levels, long texts that have to wrap, and criteria with and without
  // tips.
  const std::vector<SeoCriterion> criteria = {
      {"title", "Tiêu đề bài viết", ui::SeoLevel::good, 10, 10, "Tiêu đề dài 56 ký tự, có từ khoá chính", {}},
      {"meta", "Mô tả meta", ui::SeoLevel::warning, 6, 10, "Mô tả dài 96 ký tự, nên từ 140 đến 160 ký tự",
       {"Viết thêm một câu nói rõ lợi ích cho người đọc", "Đưa từ khoá chính vào nửa đầu mô tả"}},
      {"keyword", "Mật độ từ khoá", ui::SeoLevel::bad, 2, 15,
       "Từ khoá chính chỉ xuất hiện 1 lần trong 820 chữ; nên có 4 đến 8 lần, rải đều các đoạn",
       {"Nhắc lại từ khoá ở đoạn mở đầu và đoạn kết", "Dùng từ khoá trong ít nhất một tiêu đề phụ"}},
      {"images", "Ảnh có mô tả (alt)", ui::SeoLevel::warning, 3, 5, "3 trên 5 ảnh có alt", {}},
      {"links", "Liên kết nội bộ", ui::SeoLevel::good, 5, 5, "2 liên kết tới bài khác của trang", {}},
  };
  for (ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(brightness);
    const std::string theme = brightness == ui::Brightness::light ? "light" : "dark";
    SeoCriteriaList list(criteria, ui::RichEditorTheme::of(brightness == ui::Brightness::light ? ui::AppPalette::light()
                                                                                                : ui::AppPalette::dark()));
    list.set_margin_start(16);
    list.set_margin_end(16);
    list.set_margin_top(16);
    show(list);
    // Its share of 2 in 15, about 0.13, is the lowest; the next lowest is 0.6.
    EXPECT_EQ(list.openKey(), "keyword");
    EXPECT_TRUE(test::saveScreenshot(window(), test::screenshotPath("editor-blocks-seo-" + theme)));
    // Takes the list out before it is destroyed at the end of this pass, leaving room for the next
    // one.
    window().remove();
  }
  // Puts the light theme back, since it applies to the whole process and not just to this window.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::editor

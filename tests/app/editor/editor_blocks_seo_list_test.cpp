// The SEO criteria list in a real window: taps on a row's header open it and close the other.
#include <gtest/gtest.h>

#include "app/editor/blocks/editor_blocks_seo_criteria.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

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
  EXPECT_EQ(list.openKey(), "meta");
  EXPECT_NE(test::findByText(&list, "Thêm mô tả 150 ký tự"), nullptr) << "an open row shows its tips";
  EXPECT_EQ(test::findByText(&list, "Viết 50–60 ký tự"), nullptr);

  ASSERT_TRUE(test::click(*test::findByName(&list, "Tiêu đề")));
  test::waitForIdle();
  EXPECT_EQ(list.openKey(), "title");
  EXPECT_NE(test::findByText(&list, "Viết 50–60 ký tự"), nullptr);
  EXPECT_EQ(test::findByText(&list, "Thêm mô tả 150 ký tự"), nullptr);

  ASSERT_TRUE(test::click(*test::findByName(&list, "Tiêu đề")));
  test::waitForIdle();
  EXPECT_EQ(list.openKey(), std::nullopt);
  criteria[1].score = 10;
  list.setCriteria(criteria);
  EXPECT_EQ(list.openKey(), std::nullopt) << "a new report keeps what the user chose";
}

}  // namespace
}  // namespace qv::editor

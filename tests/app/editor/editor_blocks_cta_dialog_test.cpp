// The call-to-action dialog in a real window: the contact defaults prefill the links, a kind
// chosen in a card brings its label, colour and tab, and a save without a usable button shows why.
#include <gtest/gtest.h>

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>

#include "app/editor/blocks/editor_blocks_cta_dialog.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/editor/editor_blocks_test_support.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

// open() shows a dialog whose callback stores the answer in the fixture. The tests then work its
// widgets and compare either the dialog's state or that stored answer. answered_ is kept apart
// from result_, because an empty result can mean both no answer yet and an answer without content.
class CtaDialogTest : public test::UiTest {
 protected:
  // Fonts and theme come before any dialog is built, since its measured height depends on them.
  CtaDialogTest() {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }
  // The loader may be empty, in which case the first button starts without a link. The frame and
  // idle waits let the dialog be laid out before the caller measures or clicks.
  CtaDialog& open(CtaContactsLoader loader) {
    dialog_ = new CtaDialog(&window(), loader, ui::RichEditorTheme::of(ui::AppPalette::light()), std::nullopt,
                            [this](std::optional<CtaDialogResult> result) {
                              answered_ = true;
                              result_ = std::move(result);
                            });
    dialog_->present();
    test::waitForFrame(*dialog_);
    test::waitForIdle();
    return *dialog_;
  }
  CtaDialog* dialog_ = nullptr;
  bool answered_ = false;
  std::optional<CtaDialogResult> result_;
};

TEST_F(CtaDialogTest, ContactsPrefillTheLinksAndAKindBringsItsDefaults) {
  // The loader answers at once, so the link is there when open() returns. The space in the number
  // is dropped: 0901 234 becomes tel:0901234.
  CtaDialog& dialog = open([](auto done) { done({{"phone", "0901 234"}, {"zalo", "https://zalo.me/0901"}}); });
  ASSERT_EQ(dialog.state().block().buttons.size(), 1u);
  EXPECT_EQ(dialog.state().block().buttons[0].href, "tel:0901234");
  auto* kinds = dynamic_cast<Gtk::ComboBoxText*>(test::findByName(&dialog, "Loại nút"));
  ASSERT_NE(kinds, nullptr);
  kinds->set_active_id("zalo");
  test::waitForIdle();
  EXPECT_EQ(dialog.state().block().buttons[0],
            (CtaButton{"zalo", "Chat Zalo", "https://zalo.me/0901", "#0068ff", true}));
  EXPECT_TRUE(test::waitForDialogOpened(dialog));
  // As tall as its content: no band under the choices, and a card added makes it taller (here up
  // to its most, 760 px, the rest scrolling).
  const auto fits = [&] {
    const test::DialogBodyHeights body = test::dialogBodyHeights(dialog);
    // A shown height above the needed one would be an empty band, one below it would mean
    // scrolling, so only equality will do.
    return body.shown == body.needed;
  };
  EXPECT_TRUE(test::waitUntil(fits)) << test::dialogBodyHeights(dialog).shown << " for "
                                     << test::dialogBodyHeights(dialog).needed;
  EXPECT_TRUE(test::saveScreenshot(dialog, test::screenshotPath("editor-blocks-cta-dialog-light")));
  const int oneCard = dialog.get_height();
  ASSERT_TRUE(test::click(*test::findByName(&dialog, "Thêm nút")));
  Gtk::Widget* email = nullptr;
  // The choice of kinds is searched with no root, as it does not have to lie inside the dialog's
  // own widgets.
  ASSERT_TRUE(test::waitUntil([&] { return (email = test::findByText(nullptr, "Email")) != nullptr; }));
  ASSERT_TRUE(test::click(*email));
  ASSERT_TRUE(test::waitUntil([&] { return dialog.state().block().buttons.size() == 2; }));
  EXPECT_TRUE(test::waitUntil([&] { return dialog.get_height() == 760; }))
      << dialog.get_height() << " after " << oneCard;
  dialog.close();
  test::waitForIdle();
}

TEST_F(CtaDialogTest, SavingWithoutAUsableButtonShowsWhyAndStaysOpen) {
  CtaDialog& dialog = open({});
  auto* link = dynamic_cast<Gtk::Entry*>(test::findByName(&dialog, "Link của nút"));
  ASSERT_NE(link, nullptr);
  // The word has no scheme, no leading slash and no dot, so it is no usable link; /lien-he below
  // passes as a path.
  ASSERT_TRUE(test::typeText(*link, "lienhe"));
  ASSERT_TRUE(test::click(*test::findByName(&dialog, "Chèn nút")));
  test::waitForIdle();
  EXPECT_FALSE(answered_) << "the dialog stays open";
  EXPECT_EQ(dialog.errorNote().get_text(),
            "Cần ít nhất một nút có nhãn và link hợp lệ (https://, tel:, mailto:, /đường-dẫn)");
  link->set_text("/lien-he");
  ASSERT_TRUE(test::click(*test::findByName(&dialog, "Chèn nút")));
  test::waitForIdle();
  // There are two levels to check: that an answer came at all, and that it carries a block.
  ASSERT_TRUE(result_.has_value() && result_->block.has_value());
  EXPECT_NE(ctaBlockHtml(*result_->block).find("href=\"/lien-he\""), std::string::npos);
}

}  // namespace
}  // namespace qv::editor

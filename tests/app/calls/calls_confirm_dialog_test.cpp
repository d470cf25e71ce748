// The call screens' confirmation dialog in a real window over a dimmed one: the recording consent
// with its numbered points, confirmed by a real click or cancelled, in both themes.
#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/calls/room/screens/calls_confirm_dialog.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::calls {
namespace {

// Runs the dialog over a host widget that stays up for the whole test, since the dialog is opened
// once per theme.
class CallConfirmDialogTest : public test::UiTest {
 protected:
  // Fonts are loaded before any widget exists, so the first layout and the screenshots already use
  // them.
  CallConfirmDialogTest() : test::UiTest(900, 700) { ui::loadAppFonts(QV_TEST_ASSETS_DIR); }

  // Created and shown on first use, then reused, so the second round opens its dialog over the
  // same widget.
  Gtk::Label& host() {
    if (!host_) {
      host_ = std::make_unique<Gtk::Label>("Cuộc gọi");
      show(*host_);
    }
    return *host_;
  }

  // Owned by the fixture, so it outlives each dialog opened over it in the test body.
  std::unique_ptr<Gtk::Label> host_;
};

TEST_F(CallConfirmDialogTest, TheRecordingConsentShowsItsPointsAndAnswersItsButtons) {
  struct Case {
    ui::Brightness brightness;
    const char* press;
    bool answer;
  };
  // Each theme is paired with one button, so two rounds cover both themes and both answers.
  for (const Case& c : {Case{ui::Brightness::light, "Bắt đầu ghi", true}, Case{ui::Brightness::dark, "Huỷ", false}}) {
    ui::installAppTheme(c.brightness);
    // Stays empty until a button answers, which keeps "cancelled" (false) apart from "not answered
    // yet".
    std::optional<bool> answered;
    Gtk::Window* dialog = confirmStartRecording(host(), [&](bool confirmed) { answered = confirmed; });
    ASSERT_NE(dialog, nullptr);
    // A frame must have been drawn before the screenshot and the click mean anything.
    ASSERT_TRUE(test::waitForFrame(*dialog));
    for (const char* text : {"Ghi cuộc gọi?", "Mọi người trong cuộc gọi sẽ thấy nhãn «Đang ghi».",
                             "Hệ thống ghi lại hình và tiếng của cả cuộc gọi.",
                             "Biên bản (tóm tắt, việc cần làm, lời thoại) được gửi vào cuộc trò chuyện."}) {
      EXPECT_NE(test::findByText(dialog, text), nullptr) << text;
    }
    EXPECT_NE(test::findByText(dialog, "1."), nullptr);
    EXPECT_NE(test::findByText(dialog, "3."), nullptr);
    const std::string theme = c.brightness == ui::Brightness::light ? "light" : "dark";
    EXPECT_TRUE(test::saveScreenshot(*dialog, test::screenshotPath("call-consent-" + theme)));
    Gtk::Widget* button = test::findByName(dialog, c.press);
    ASSERT_NE(button, nullptr) << c.press;
    ASSERT_TRUE(test::click(*button));
    ASSERT_TRUE(test::waitUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, c.answer) << c.press;
    // Lets the work left by closing this dialog finish before the next round changes the theme and
    // opens another.
    test::waitForIdle();
  }
}

}  // namespace
}  // namespace qv::calls

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

class UiKitWidgetTest : public test::UiTest {
 protected:
  UiKitWidgetTest() : test::UiTest(700, 560) {
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
};

TEST_F(UiKitWidgetTest, GroupAvatarShowsTheCountBubbleInTheFourthPlace) {
  std::vector<GroupMember> four{{"An", {}}, {"Bình", {}}, {"Chi", {}}, {"Dũng", {}}};
  struct Case {
    int memberCount;
    std::optional<std::string> bubble;
  };
  for (const Case& c : {Case{4, std::nullopt}, Case{5, "2"}, Case{103, "99+"}}) {
    GroupAvatar avatar(four, c.memberCount, 48);
    EXPECT_EQ(avatar.bubbleText(), c.bubble) << c.memberCount;
  }
  auto* avatar = Gtk::make_managed<GroupAvatar>(four, 5, 48);
  show(*avatar);
  EXPECT_EQ(test::accessibleName(*avatar), "An, Bình, Chi, Dũng +2");
}

TEST_F(UiKitWidgetTest, UnreadBadgeTakesNoSpaceBelowOne) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* none = Gtk::make_managed<UnreadBadge>(0, AppPalette::light().unread);
  auto* many = Gtk::make_managed<UnreadBadge>(123, AppPalette::light().unread);
  box->pack_start(*none, false, false);
  box->pack_start(*many, false, false);
  show(*box);
  EXPECT_FALSE(none->get_visible());
  EXPECT_EQ(many->text(), "99+");
  EXPECT_EQ(many->get_allocated_height(), 18);
}

TEST_F(UiKitWidgetTest, NumericFieldDropsEverythingButDigits) {
  Gtk::Entry entry;
  FormTextFieldOptions options;
  options.numeric = true;
  auto* field = buildFormTextField(entry, "Số lượng", options);
  show(*field);
  ASSERT_TRUE(test::typeText(entry, "12a3"));
  EXPECT_EQ(entry.get_text(), "123");
}

TEST_F(UiKitWidgetTest, MoneyFieldKeepsTheCaretAfterTheTypedDigit) {
  Gtk::Entry entry;
  installAmountFormatter(entry, AmountFormat::amount);
  show(entry);
  entry.set_text("1.234");
  EXPECT_EQ(entry.get_text(), "1.234");
  entry.grab_focus();
  entry.set_position(3);  // after the 2
  test::waitForIdle();
  ASSERT_TRUE(test::pressKey(entry, GDK_KEY_5));
  EXPECT_EQ(entry.get_text(), "12.534");
  EXPECT_EQ(entry.get_position(), 4);
}

TEST_F(UiKitWidgetTest, CtrlEnterTwiceSavesOnceAndAFailureShowsInTheFooter) {
  auto* anchor = Gtk::make_managed<Gtk::Box>();
  show(*anchor);
  int saves = 0;
  std::function<void(std::optional<std::string>)> pending;
  std::optional<bool> closedWith;
  Gtk::Entry* name = nullptr;
  FormDialog* dialog = showFormDialog(
      *anchor,
      [&name](std::function<void()>) -> Gtk::Widget* {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
        name = Gtk::make_managed<Gtk::Entry>();
        box->pack_start(*buildFormTextField(*name, "Tên"), false, false);
        return box;
      },
      glyph::add,
      [&](std::function<void(std::optional<std::string>)> done) {
        ++saves;
        pending = std::move(done);
      },
      "Thêm mục", {}, [&](bool saved) { closedWith = saved; });
  ASSERT_TRUE(test::waitUntil([&] { return dialog->get_mapped(); }));
  test::waitForIdle();
  ASSERT_NE(name, nullptr);
  ASSERT_TRUE(test::pressKey(*name, GDK_KEY_Return, GDK_CONTROL_MASK));
  ASSERT_TRUE(test::pressKey(*dialog, GDK_KEY_Return, GDK_CONTROL_MASK));
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(dialog->busy());

  pending("Tên đã tồn tại");
  test::waitForIdle();
  EXPECT_FALSE(dialog->busy());
  EXPECT_NE(test::findByText(dialog, "Tên đã tồn tại"), nullptr);
  EXPECT_FALSE(closedWith.has_value());

  ASSERT_TRUE(test::pressKey(*dialog, GDK_KEY_KP_Enter, GDK_CONTROL_MASK));
  EXPECT_EQ(saves, 2);
  pending(std::nullopt);
  test::waitForIdle();
  EXPECT_EQ(closedWith, true);
}

}  // namespace
}  // namespace qv::ui

// Shows every shared widget in one window, in the light and in the dark theme, and saves a
// screenshot of each (widgets-light.png, widgets-dark.png) so the whole look is seen at once.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/menubar.h>

#include <filesystem>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_settings_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "app/ui_kit/ui_kit_text.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// Builds sample widgets in three columns, shows them under one theme, raises two message bars over
// a small card and saves the picture. page() makes the widgets and capture() runs the steps around
// it, with host_ as the link between them: page() sets it and capture() then shows the bars on it.
// The callbacks passed to the widgets do nothing, as no test operates a widget. Apart from the
// bars and the picture, one position is checked, that of a unit label in the middle column; the
// rest is left to the eye.
class GalleryTest : public test::UiTest {
 protected:
  GalleryTest() : test::UiTest(1180, 900) { loadAppFonts(QV_TEST_ASSETS_DIR); }

  // This comes to 764, counted from the left edge of the page. It repeats the border, the gap and
  // the column widths set in page(), so a change to those has to be made here too.
  static constexpr int kMiddleRight = 20 + 360 + 24 + 360;  // border, left column, gap, middle column

  Gtk::Widget* page() {
    auto* grid = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 24);
    grid->set_border_width(20);
    auto* left = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    auto* middle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    auto* right = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    // These are minimum widths. With the two gaps of 24 and the border of 20 on both sides the
    // page needs 20 + 360 + 24 + 360 + 24 + 340 + 20 = 1148, which leaves 32 of the 1180 asked for
    // in the constructor.
    left->set_size_request(360, -1);
    middle->set_size_request(360, -1);
    right->set_size_request(340, -1);
    // The columns do not expand, so spare width stays at the right end of the page and the middle
    // column keeps the place that kMiddleRight counts on.
    grid->pack_start(*left, false, false);
    grid->pack_start(*middle, false, false);
    grid->pack_start(*right, false, false);

    // Avatars and counters.
    auto* faces = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    faces->pack_start(*Gtk::make_managed<UserAvatar>("nguyễn văn an", std::nullopt, std::nullopt, 44), false, false);
    // page() is not told the brightness, so the colours taken from AppPalette::light() here and
    // for the badges below are the same in both pictures.
    faces->pack_start(*Gtk::make_managed<UserAvatar>("Trần Bình", std::nullopt, std::nullopt, 44, AppPalette::light().accent),
                      false, false);
    faces->pack_start(*Gtk::make_managed<UserAvatar>("+bot 42", std::nullopt, std::nullopt, 32), false, false);
    // The avatars below take the first two, the first three and then all four members. The count
    // after the list equals its length for two and three, and is larger with 5 and 103, so the
    // page shows complete lists as well as groups with more people than the list names. Taking
    // begin() + 3 needs at least three entries here.
    std::vector<GroupMember> members{{"An", {}}, {"Bình", {}}, {"Chi", {}}, {"Dũng", {}}};
    faces->pack_start(*Gtk::make_managed<GroupAvatar>(std::vector<GroupMember>(members.begin(), members.begin() + 2), 2, 44),
                      false, false);
    faces->pack_start(*Gtk::make_managed<GroupAvatar>(std::vector<GroupMember>(members.begin(), members.begin() + 3), 3, 44),
                      false, false);
    faces->pack_start(*Gtk::make_managed<GroupAvatar>(members, 5, 44), false, false);
    faces->pack_start(*Gtk::make_managed<GroupAvatar>(members, 103, 44), false, false);
    left->pack_start(*faces, false, false);
    auto* counts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // Counts of one, two and three digits, since the room a badge needs depends on its text.
    counts->pack_start(*Gtk::make_managed<UnreadBadge>(7, AppPalette::light().unread), false, false);
    counts->pack_start(*Gtk::make_managed<UnreadBadge>(42, status::alert), false, false);
    counts->pack_start(*Gtk::make_managed<UnreadBadge>(123, AppPalette::light().unread), false, false);
    for (int score : {92, 71, 40}) counts->pack_start(*buildSeoScoreBadge(score), false, false);
    counts->pack_start(*Gtk::make_managed<CompactSwitch>(true, [](bool) {}, std::nullopt, "Bật"), false, false);
    counts->pack_start(*Gtk::make_managed<CompactSwitch>(false, [](bool) {}, std::nullopt, "Tắt"), false, false);
    // This one has nullptr where the two before it have an empty callback, and its name says that
    // it is locked.
    counts->pack_start(*Gtk::make_managed<CompactSwitch>(true, nullptr, std::nullopt, "Khoá"), false, false);
    left->pack_start(*counts, false, false);
    left->pack_start(*buildBrandMark(QV_TEST_ASSETS_DIR), false, false);
    left->pack_start(*buildOptionChip(true, [](bool) {}, makeText("Giao hàng tận nơi", 13.5, 500),
                                      makeText("Phí giao tính khi chốt đơn", 11.5, 400, "qv-fg-muted"), "Giao hàng tận nơi"),
                     false, false);
    left->pack_start(*buildSegmentedTabs({{glyph::chart, "Tổng quan"}, {glyph::documents, "Bài viết"}, {glyph::settings, "Cài đặt"}},
                                         1, [](int) {}, {{1, "12"}}),
                     false, false);
    // The chosen value "week" is one of the option values, not a label. The vector's type is
    // written out because make_managed cannot deduce a type from a bare braced list.
    left->pack_start(*Gtk::make_managed<SegmentedChoice<std::string>>(
                         "week", [](std::string) {},
                         std::vector<SegmentedChoice<std::string>::Option>{
                             {"day", glyph::clock, "Ngày"}, {"week", glyph::clock, "Tuần"}, {"month", glyph::clock, "Tháng"}}),
                     false, false);
    auto* glass = Gtk::make_managed<GlassPanel>(makeText("Kính mờ trên nền trang", 13.5, 500), 18, std::nullopt, 16, 16, true);
    glass->set_margin_bottom(14);  // room for its shadow
    left->pack_start(*glass, false, false);
    left->pack_start(*buildModuleHeader(glyph::sales, AppColor::fromHex("#D9480F"), "Bán hàng",
                                        makeText("Đơn hàng, POS và kho", 12.5, 400, "qv-fg-muted"),
                                        {Gtk::make_managed<Gtk::Button>("Xuất")}),
                     false, false);

    // Form pieces.
    auto* name = Gtk::make_managed<Gtk::Entry>();
    // The entry of this field gets no text, so the picture shows the field as it looks before
    // anything is typed, next to the filled budget field.
    FormTextFieldOptions nameOptions;
    nameOptions.required = true;
    nameOptions.hint = "Nhập tên chiến dịch";
    nameOptions.help = "Tên hiện trong báo cáo.";
    middle->pack_start(*buildFormSectionHeader(glyph::marketing, "Chiến dịch", true, std::string("Thông tin chung")), false, false);
    middle->pack_start(*buildFormTextField(*name, "Tên chiến dịch", nameOptions), false, false);
    auto* budget = Gtk::make_managed<Gtk::Entry>();
    // The formatter is installed before the text is set, so that set_text is already a change it
    // can act on. The text is given as bare digits.
    installAmountFormatter(*budget, AmountFormat::thousands);
    budget->set_text("1250000");
    FormTextFieldOptions budgetOptions;
    budgetOptions.suffixText = "đ";
    auto* count = Gtk::make_managed<Gtk::Entry>();
    FormTextFieldOptions countOptions;
    countOptions.numeric = true;
    // capture() looks this label up by the text "bài", so a new wording here has to be repeated
    // there.
    countOptions.suffixText = "bài";
    // Each field gets only part of the column of 360, and the count field stands second, so its
    // unit is the one closest to the column's right edge. That is why capture() measures it.
    middle->pack_start(*buildFormTwoColumns(buildFormTextField(*budget, "Ngân sách", budgetOptions),
                                            buildFormTextField(*count, "Số bài", countOptions)),
                       false, false);
    // The value is an option's key and not its label. It names the second option, so a dropdown
    // that merely showed its first entry would be noticed in the picture.
    middle->pack_start(*buildFormDropdown("Kênh", "zalo", {{"web", "Website"}, {"zalo", "Zalo OA"}}, [](const std::string&) {}),
                       false, false);
    middle->pack_start(*buildFormSwitchRow("Tự động đăng", true, [](bool) {}, glyph::clock, std::string("Đăng theo lịch đã đặt")),
                       false, false);
    middle->pack_start(*buildFormCheckTile("Gửi thông báo", "Cho người theo dõi", true, [](bool) {}, glyph::notifications),
                       false, false);
    // The plain form of the tile: no second text, not ticked and no icon, against the full form
    // just above.
    middle->pack_start(*buildFormCheckTile("Lưu bản nháp", "", false, [](bool) {}), false, false);
    middle->pack_start(*buildFormOptionCards("ai", {{"ai", glyph::star, "Viết bằng AI", "Gợi ý nội dung"},
                                                    {"self", glyph::documents, "Tự viết", "Soạn từ đầu"}},
                                             [](const std::string&) {}),
                       false, false);
    auto* secret = Gtk::make_managed<Gtk::Entry>();
    secret->set_text("mật khẩu");
    middle->pack_start(*buildSecretField(*secret, "Mật khẩu", "Nhập mật khẩu"), false, false);

    // Buttons and message bars.
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* filled = Gtk::make_managed<Gtk::Button>("Lưu");
    // The looks of the three buttons come from style classes alone: "flat", none, and
    // "suggested-action". Both names are GTK's own.
    filled->get_style_context()->add_class("suggested-action");
    auto* flat = Gtk::make_managed<Gtk::Button>("Huỷ");
    flat->get_style_context()->add_class("flat");
    buttons->pack_start(*flat, false, false);
    buttons->pack_start(*Gtk::make_managed<Gtk::Button>("Xem trước"), false, false);
    buttons->pack_start(*filled, false, false);
    right->pack_start(*buttons, false, false);
    // Kept in the fixture because capture() shows its bars on this host after the page is in the
    // window. The card inside gives it a size of at least 340 by 200 for them to lie on.
    host_ = Gtk::make_managed<MessageBarHost>();
    auto* hostPage = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    hostPage->set_size_request(340, 200);
    hostPage->get_style_context()->add_class("qv-card");
    host_->add(*hostPage);
    right->pack_start(*host_, false, false);
    auto* tail = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    for (const char* t : {"Bản nháp", "Đã đăng", "Lưu trữ"}) {
      auto* chip = makeText(t, 12.5, 400);
      chip->get_style_context()->add_class("qv-chip");
      tail->pack_start(*chip, false, false);
    }
    right->pack_start(*tail, false, false);
    // Both times are fixed, one hour and four hours in milliseconds, so the text describes a span
    // of three hours and is the same on every run.
    right->pack_start(*makeText(relativeTimeText(3600 * 1000, 4 * 3600 * 1000) + " trước", 12, 400, "qv-fg-muted"), false, false);

    // Navigation, folders, menus and indicators.
    auto* rail = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    rail->get_style_context()->add_class("qv-bg-sidebar");
    // NavDestination is filled by position, so a field added in its middle would shift the values
    // after it. The fourth button differs from the others in its first value and leaves the last
    // one empty where they have 68.
    rail->pack_start(*Gtk::make_managed<NavDestinationButton>(NavDestination{false, glyph::chats, "Tin nhắn", "Ctrl+1", true, {}, 5, {}, 68}),
                     false, false);
    rail->pack_start(*Gtk::make_managed<NavDestinationButton>(NavDestination{false, glyph::tasks, "Công việc", "Ctrl+2", false, {}, 120, {}, 68}),
                     false, false);
    rail->pack_start(*Gtk::make_managed<NavDestinationButton>(
                         NavDestination{false, glyph::callCentre, "Tổng đài", "", false, {}, 2, status::success, 68}),
                     false, false);
    rail->pack_start(*Gtk::make_managed<NavDestinationButton>(NavDestination{true, glyph::sales, "Bán hàng", "", false, {}, 0, {}, {}}),
                     false, false);
    // The same InboxFolder type fills this button in the rail and the rows of the list below, so
    // the two looks can be compared.
    for (const InboxFolder& f : {InboxFolder{glyph::chats, {}, "Hộp thư", {}, false, 3, {}}}) {
      rail->pack_start(*Gtk::make_managed<InboxFolderButton>(f), false, false);
    }
    right->pack_start(*rail, false, false);
    auto* inbox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    inbox->get_style_context()->add_class("qv-bg-sidebar");
    inbox->pack_start(*buildSectionLabel("Hộp thư"), false, false);
    inbox->pack_start(*Gtk::make_managed<InboxFolderRow>(InboxFolder{glyph::chats, {}, "Tất cả", {}, true, 12, {}}), false, false);
    // Here the number is 0 and a text, "4", stands in the last field, while the row above has the
    // number 12 and no text.
    inbox->pack_start(*Gtk::make_managed<InboxFolderRow>(InboxFolder{glyph::unread, {}, "Chưa đọc", {}, false, 0, std::string("4")}),
                      false, false);
    // A colour in place of an icon: the glyph is 0 and the second field is set, the reverse of the
    // two rows above.
    inbox->pack_start(*Gtk::make_managed<InboxFolderRow>(InboxFolder{0, status::warning, "Khách VIP", {}, false, 0, {}}), false, false);
    right->pack_start(*inbox, false, false);
    right->pack_start(*Gtk::make_managed<HoverOptionRow>(glyph::preview, "Chụp vùng chọn", "Kéo để chọn một vùng", [] {},
                                                         makeIcon(glyph::check, 16, "qv-fg-accent")),
                      false, false);
    auto* marks = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
    marks->set_margin_top(8);
    marks->set_margin_bottom(8);
    marks->pack_start(*Gtk::make_managed<LiveBadge>(true), false, false);
    marks->pack_start(*Gtk::make_managed<LiveBadge>(false), false, false);
    marks->pack_start(*Gtk::make_managed<RingingGlow>(true, Gtk::make_managed<UserAvatar>("Lê Hoa", std::nullopt, std::nullopt, 32)),
                      false, false);
    marks->pack_start(*Gtk::make_managed<PulseGlow>(Gtk::make_managed<UserAvatar>("Phạm Minh", std::nullopt, std::nullopt, 32)),
                      false, false);
    // The picker is given the light mode in both runs, so it does not follow the theme of the
    // picture.
    marks->pack_start(*Gtk::make_managed<ThemeModePicker>(ThemeMode::light, [](ThemeMode) {}), false, false);
    right->pack_start(*marks, false, false);
    auto* hints = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    hints->pack_start(*buildShortcutHint("Ctrl K", "Tìm kiếm"), false, false);
    hints->pack_start(*buildShortcutHint("Alt ↑↓", "Chuyển hội thoại"), false, false);
    right->pack_start(*hints, false, false);
    auto* menu = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    menu->get_style_context()->add_class("qv-card");
    // Menu entries need a menu shell as their parent. A menu bar packed from top to bottom shows
    // them inside the page, whereas a Gtk::Menu would open in a window of its own.
    auto* menuBar = Gtk::make_managed<Gtk::MenuBar>();
    menuBar->set_pack_direction(Gtk::PACK_DIRECTION_TTB);
    menuBar->append(*buildMenuEntry<int>(1, glyph::copy, "Sao chép", false, {}));
    menuBar->append(*menuDivider());
    menuBar->append(*buildMenuEntry<int>(2, glyph::trash, "Xoá tin nhắn", true, {}));
    menu->pack_start(*menuBar, false, false);
    right->pack_start(*menu, false, false);
    auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    actions->set_margin_start(14);
    actions->set_margin_top(8);
    actions->set_margin_bottom(8);
    auto* status = makeText("Máy chủ: đã kết nối", 13, 400);
    // A label centres its text by default. With the text at the start and a margin of 14, equal to
    // that of the row of buttons, the text and the first button begin at the same x.
    status->set_xalign(0);
    status->set_margin_start(14);
    status->set_margin_top(10);
    actions->pack_start(*buildCompactActionButton("Kết nối lại", [] {}, true), false, false);
    actions->pack_start(*buildCompactActionButton("Xem nhật ký", [] {}, false), false, false);
    right->pack_start(*Gtk::make_managed<SettingsSectionCard>(
                          "Kết nối", std::vector<Gtk::Widget*>{status, actions}),
                      false, false);
    // A child of the vertical column would be stretched to its full width. In a horizontal box,
    // packed without expanding, the panel keeps the width it asks for.
    auto* sideRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* sideContent = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    sideContent->get_style_context()->add_class("qv-bg-panel");
    sideContent->pack_start(*makeText("Thông tin hội thoại", 13.5, 500), false, false);
    sideRow->pack_start(*Gtk::make_managed<CollapsibleSidePanel>(true, sideContent), false, false);
    // Goes to the foot of the left column, since packing order and not the place in this function
    // decides the position.
    left->pack_start(*sideRow, false, false);
    return grid;
  }

  void capture(Brightness brightness, const std::string& name) {
    // The theme goes in before the widgets exist, so they are made and measured under it from the
    // start.
    installAppTheme(brightness);
    // Each test calls capture() once and gtest makes a new fixture for each test, so there is no
    // earlier page to take out of the window.
    auto* content = page();
    show(*content);
    // host_ is null until page() has run, so the bars cannot be raised any earlier than this.
    showSnack(*host_, "Đã lưu thay đổi");
    auto* notice = showFloatingNotice(*host_, "Không gửi được", true);
    // A failed ASSERT_ leaves capture() at once, so the notice is not touched when it is null, and
    // no picture is saved then.
    ASSERT_NE(notice, nullptr);
    notice->set_size_request(300, -1);  // inside the narrow host of the gallery
    // Puts the notice at the top of the host, with the margin below holding it 16 pixels off the
    // edge.
    notice->set_valign(Gtk::ALIGN_START);
    notice->set_margin_top(16);
    // The notice has just been given a new size and place. The wait lets the layout settle before
    // positions are read and the picture is taken.
    test::waitForIdle();
    // The unit beside the half-width "Số bài" field stays inside the middle column.
    Gtk::Widget* unit = test::findByText(content, "bài");
    ASSERT_NE(unit, nullptr);
    int unitX = 0, unitY = 0;
    ASSERT_TRUE(unit->translate_coordinates(*content, 0, 0, unitX, unitY));
    // Both sides are counted from the left edge of the page, border included. The middle column
    // runs from 20 + 360 + 24 = 404 to 764, so the unit's right end may reach 764 and no further.
    // A failure here does not stop the function, so the picture that shows the overflow is still
    // saved.
    EXPECT_LE(unitX + unit->get_allocated_width(), kMiddleRight);
    std::string path = screenshot(name);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }

  // Not owned: the host belongs to the column it is packed into.
  MessageBarHost* host_ = nullptr;
};

TEST_F(GalleryTest, LightTheme) { capture(Brightness::light, "widgets-light"); }
TEST_F(GalleryTest, DarkTheme) { capture(Brightness::dark, "widgets-dark"); }

}  // namespace
}  // namespace qv::ui

/*
 * Builds the kit's widgets in a real test window and checks what comes out: drawn pixels,
 * allocated sizes, entry text, dialog callbacks and style values. The widget tests share a fixture
 * that loads the fonts, installs the light theme and owns the window in which show() puts the
 * widget. Their usual path is build, show, wait for mapping or an idle main loop, then assert,
 * because layout and closing happen in the loop and not inside the call that asks for them. The
 * two font tests run their bodies in a child process instead, since fontconfig's list of fonts and
 * the way a process exits belong to a whole process.
 */
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <stdexcept>

#include "app/ui_kit/ui_kit_avatar.h"
#include "app/ui_kit/ui_kit_blocks.h"
#include "app/ui_kit/ui_kit_controls.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fit_or_hide.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_form.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::ui {
namespace {

// The colour of one pixel of widget drawn on its own, over a background.
AppColor pixelOf(Gtk::Widget& widget, int x, int y, const AppColor& background) {
  // The surface takes the widget's allocated size, so the widget must have been shown and laid out
  // first. The pixel asked for must lie within that size, as nothing here checks x and y.
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, widget.get_allocated_width(),
                                             widget.get_allocated_height());
  auto cr = Cairo::Context::create(surface);
  cr->set_source_rgb(background.r, background.g, background.b);
  cr->paint();
  // GTK draws the widget with its own top left corner at the context's origin, so x and y count
  // from the widget and not from the window.
  gtk_widget_draw(widget.gobj(), cr->cobj());
  surface->flush();
  // Rows are found by the stride, which may be wider than the pixels need. With a stride of 480
  // bytes, pixel (60, 4) starts at 4 x 480 + 60 x 4 = 2160.
  const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
  // ARGB32 is a native 32-bit word, so on a little-endian machine its bytes run blue, green, red,
  // alpha. The colours are premultiplied, but the background was painted opaque first, so they can
  // be read as they are.
  return AppColor{p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, 1};
}

// A plain mean without weights for the eye: white gives 1, pure red a third.
double brightness(const AppColor& c) { return (c.r + c.g + c.b) / 3; }

// A one-colour PNG file.
std::string writePicture(const std::filesystem::path& folder, const std::string& name, guint32 rgba) {
  // The picture has an alpha channel, and fill() reads its colour as RRGGBBAA: 0xFF0000FF is
  // opaque red. Without the last FF the picture would be transparent.
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 64, 64);
  picture->fill(rgba);
  const std::string path = (folder / name).string();
  picture->save(path, "png");
  return path;
}

class UiKitWidgetTest : public test::UiTest {
 protected:
  UiKitWidgetTest() : test::UiTest(700, 560) {
    // This runs before each widget test. Loading the fonts again adds none, and installing the
    // light theme undoes the dark one that an earlier test in the same process may have left.
    loadAppFonts(QV_TEST_ASSETS_DIR);
    installAppTheme(Brightness::light);
  }
};

// A process that ends before its first text (closed while an account opens) still exits: the
// fonts' thread, waiting for samples, does not hold up the exit. A hang is cut by the alarm.
TEST(UiKitFontsTest, AProcessThatNeverTakesItsWarmFontsStillExits) {
  // In this style the child starts the test binary afresh and runs just this test, instead of
  // forking a process that may already have threads and loaded fonts.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The alarm's default action kills the child by a signal. That does not match ExitedWithCode(0),
  // so a hang becomes a failure after 20 seconds.
  EXPECT_EXIT(
      {
        alarm(20);
        preloadAppFonts(QV_TEST_ASSETS_DIR);
        warmAppFonts({{kTextFontFamily, 400, 13, "Xin chào"}});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Counts patterns for each file instead of listing the files: a file added twice would still be
// one name in a list, but its count would rise, say from 1 to 2.
std::map<std::string, int> applicationFontPatternsPerFile() {
  std::map<std::string, int> count;
  // The set is null while no application font is known, and the loop then leaves the map empty.
  // Fontconfig owns the set and the strings in it, so nothing is freed here; the map's keys are
  // copies.
  FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetApplication);
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
      ++count[reinterpret_cast<const char*>(file)];
    }
  }
  return count;
}

// Adds the asset fonts to fontconfig as the host's start does, then loads them as the application.
bool fontsAddedBeforeCountAsAddedOnce() {
  // Counts the font files so that the result can be held against what loadAppFonts reports.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QV_TEST_ASSETS_DIR) / "fonts")) {
    if (entry.path().extension() != ".ttf") continue;
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(entry.path().c_str()));
    ++files;
  }
  // The snapshot must come after the files are added and before the application's load, so that
  // any pattern the load adds shows up as a difference.
  const std::map<std::string, int> before = applicationFontPatternsPerFile();
  const int added = loadAppFonts(QV_TEST_ASSETS_DIR);
  // With three font files the first load must return 3, leave the counts as they were, and a
  // second load must return 0. An empty folder is refused, because 0 == 0 would otherwise prove
  // nothing.
  return files > 0 && added == files && applicationFontPatternsPerFile() == before &&
         loadAppFonts(QV_TEST_ASSETS_DIR) == 0;
}

// The host's start may have added the bundle's fonts to fontconfig already: they are taken as
// added, so that maps made before hear of them, and are not added a second time. In a process of
// its own, whose fontconfig knows no application font yet.
TEST(UiKitFontsTest, FontsTheHostAlreadyAddedCountAsAddedAndAreNotAddedTwice) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A failed expectation inside the child would not reach the parent, so the result travels as the
  // exit code: 0 for true, 1 for false.
  EXPECT_EXIT(
      {
        alarm(20);
        std::exit(fontsAddedBeforeCountAsAddedOnce() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(UiKitWidgetTest, GroupAvatarShowsTheCountBubbleInTheFourthPlace) {
  std::vector<GroupMember> four{{"An", {}}, {"Bình", {}}, {"Chi", {}}, {"Dũng", {}}};
  struct Case {
    int memberCount;
    std::optional<std::string> bubble;
  };
  // Four members fill the four places. Beyond that, three pictures stay and the bubble counts the
  // rest: 5 - 3 = 2, and 103 - 3 = 100, which is past two digits and reads 99+.
  for (const Case& c : {Case{4, std::nullopt}, Case{5, "2"}, Case{103, "99+"}}) {
    GroupAvatar avatar(four, c.memberCount, 48);
    EXPECT_EQ(avatar.bubbleText(), c.bubble) << c.memberCount;
  }
  auto* avatar = Gtk::make_managed<GroupAvatar>(four, 5, 48);
  show(*avatar);
  EXPECT_EQ(test::accessibleName(*avatar), "An, Bình, Chi, Dũng +2");
}

TEST_F(UiKitWidgetTest, GroupAvatarDrawsTheMembersStoredPictures) {
  // Declared first so that the folder outlives the loading and drawing of its files.
  const test::TempFolder pictures("avatars");
  const std::filesystem::path& folder = pictures.path();
  const std::string red = writePicture(folder, "red.png", 0xFF0000FF);
  const std::string green = writePicture(folder, "green.png", 0x00FF00FF);
  auto* avatar = Gtk::make_managed<GroupAvatar>(std::vector<GroupMember>{{"An", red}, {"Bình", green}}, 2, 60);
  show(*avatar);
  // The pictures need not be there as soon as the avatar is shown. Pixels read too early would
  // come from whatever stands in their place, so the test stops here if they do not arrive.
  ASSERT_TRUE(test::waitUntil([&] { return avatar->showsPicture(0) && avatar->showsPicture(1); }));
  // Two members: sides of 0.66 x 60 = 39.6 px at (0, 0) and (20.4, 20.4).
  const AppColor first = pixelOf(*avatar, 12, 12, AppColor{1, 1, 1, 1});
  // Each sample meets a single picture: (12, 12) lies before the second one's start at 20.4, and
  // (48, 48) lies past the first one's end at 39.6.
  const AppColor second = pixelOf(*avatar, 48, 48, AppColor{1, 1, 1, 1});
  EXPECT_GT(first.r, 0.9);
  EXPECT_LT(first.g, 0.1);
  EXPECT_GT(second.g, 0.9);
  EXPECT_LT(second.r, 0.1);
}

TEST_F(UiKitWidgetTest, GlassPanelEdgeIsALightLine) {
  // In the light theme the edge is white at 60 % over the white surface: no grey rim.
  auto* panel = Gtk::make_managed<GlassPanel>(Gtk::make_managed<Gtk::Label>("Quorvel"), 18, 1.0, 0, 16);
  panel->set_size_request(120, 60);
  show(*panel);
  const AppColor page{1, 1, 1, 1};
  // The panel is at least 120 px wide, so x = 60 keeps well clear of the rounded corners. Row 0 is
  // the edge itself and row 4 is already the surface.
  const AppColor edge = pixelOf(*panel, 60, 0, page);
  const AppColor inside = pixelOf(*panel, 60, 4, page);
  EXPECT_NEAR(brightness(inside), brightness(AppPalette::light().surface), 0.02);
  EXPECT_GT(brightness(edge), 0.98) << "no darker hairline round the panel";
}

TEST_F(UiKitWidgetTest, UnreadBadgeTakesNoSpaceBelowOne) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* none = Gtk::make_managed<UnreadBadge>(0, AppPalette::light().unread);
  auto* many = Gtk::make_managed<UnreadBadge>(123, AppPalette::light().unread);
  box->pack_start(*none, false, false);
  box->pack_start(*many, false, false);
  show(*box);
  // A box gives a hidden child no room, so being invisible, even in a shown box, is what proves
  // that a badge of 0 takes no space.
  EXPECT_FALSE(none->get_visible());
  EXPECT_EQ(many->text(), "99+");
  EXPECT_EQ(many->get_allocated_height(), 18);
}

// A text beside a 200 px block shows only when the row leaves it its whole width, and, once a least
// width is set, only while the row is that wide; the row keeps its height either way.
TEST_F(UiKitWidgetTest, FitOrHideShowsItsChildOnlyWholeAndFromTheLeastWidth) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  auto* block = Gtk::make_managed<Gtk::Box>();
  block->set_size_request(200, 20);
  auto* text = Gtk::make_managed<Gtk::Label>("Enter gửi · Shift + Enter xuống dòng");
  // Aligned to the end, so that a shown text must finish exactly at the row's right edge; the
  // check below relies on it.
  text->set_halign(Gtk::ALIGN_END);
  auto* slot = Gtk::make_managed<FitOrHide>();
  slot->add(*text);
  row->pack_start(*block, false, false);
  row->pack_start(*slot, true, true);
  // Without this the row would stretch to the window's height, and comparing heights would say
  // nothing about the slot.
  row->set_valign(Gtk::ALIGN_START);
  show(*row);
  const int height = row->get_allocated_height();
  int minimum = 0, whole = 0;
  // The natural width is the whole text on one line. It is asked of the label itself, since the
  // slot may give it less or hide it.
  text->get_preferred_width(minimum, whole);
  ASSERT_GT(whole, 0);
  const int fits = 200 + whole;
  struct Case {
    int width;
    bool shown;
  };
  // Resizing a window takes effect later, so the check waits for the new width and then for the
  // layout to settle. A failed ASSERT leaves just this lambda, and the remaining widths are still
  // tried.
  auto check = [&](const Case& c) {
    SCOPED_TRACE(c.width);
    window().resize(c.width, 100);
    ASSERT_TRUE(test::waitUntil([&] { return row->get_allocated_width() == c.width; }));
    test::waitForIdle();
    EXPECT_EQ(slot->childShown(), c.shown);
    EXPECT_EQ(text->get_mapped(), c.shown);
    EXPECT_EQ(row->get_allocated_height(), height) << "the row keeps its height";
    if (c.shown) {
      EXPECT_EQ(text->get_allocated_width(), whole);
      EXPECT_EQ(text->get_allocation().get_x() + whole, c.width) << "at the row's end";
    }
  };
  // If the text needs 250 px, fits is 450: the text shows at 530 and at exactly 450, and is gone
  // at 449, one pixel short.
  for (const Case& c : {Case{fits + 80, true}, Case{fits, true}, Case{fits - 1, false}, Case{250, false}}) check(c);
  // With the same numbers the limit is now 490: at 450 and 489 the text would fit but stays
  // hidden, and at 490, the limit itself, it shows.
  slot->hideBelow(*row, fits + 40);
  for (const Case& c : {Case{fits, false}, Case{fits + 39, false}, Case{fits + 40, true}}) check(c);
}

TEST_F(UiKitWidgetTest, NumericFieldDropsEverythingButDigits) {
  Gtk::Entry entry;
  FormTextFieldOptions options;
  options.numeric = true;
  auto* field = buildFormTextField(entry, "Số lượng", options);
  show(*field);
  // The letter stands between digits, so the test also sees that the 3 typed after it is still
  // taken.
  ASSERT_TRUE(test::typeText(entry, "12a3"));
  EXPECT_EQ(entry.get_text(), "123");
}

TEST_F(UiKitWidgetTest, MoneyFieldKeepsTheCaretAfterTheTypedDigit) {
  Gtk::Entry entry;
  installAmountFormatter(entry, AmountFormat::amount);
  show(entry);
  entry.set_text("1.234");
  EXPECT_EQ(entry.get_text(), "1.234");
  // Focus comes before the caret: focusing an entry can select its whole text, and the typed digit
  // would then replace it all. Setting the position clears that selection.
  entry.grab_focus();
  entry.set_position(3);  // after the 2
  test::waitForIdle();
  // The 5 goes in after the 2, giving the digits 12534, which are grouped anew as 12.534. Three
  // digits stood before the caret (1, 2, 5), and with the moved dot that is position 4, not 3.
  ASSERT_TRUE(test::pressKey(entry, GDK_KEY_5));
  EXPECT_EQ(entry.get_text(), "12.534");
  EXPECT_EQ(entry.get_position(), 4);
}

TEST_F(UiKitWidgetTest, CtrlEnterTwiceSavesOnceAndAFailureShowsInTheFooter) {
  auto* anchor = Gtk::make_managed<Gtk::Box>();
  show(*anchor);
  int saves = 0;
  // The test keeps the dialog's callback here and calls it when it likes, so the save stays under
  // way for as long as the test needs. Each new save replaces it.
  std::function<void(std::optional<std::string>)> pending;
  // Empty means that the dialog has not closed, which a plain bool could not tell from closing
  // without saving.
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
  // The second press arrives while the first save is still pending, this time on the dialog
  // instead of the entry; it must not start another save.
  ASSERT_TRUE(test::pressKey(*dialog, GDK_KEY_Return, GDK_CONTROL_MASK));
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(dialog->busy());

  // A text passed to the callback means that the save failed: the dialog shows it, ends its busy
  // state and stays open. An empty optional means success and closes it.
  pending("Tên đã tồn tại");
  test::waitForIdle();
  EXPECT_FALSE(dialog->busy());
  EXPECT_NE(test::findByText(dialog, "Tên đã tồn tại"), nullptr);
  EXPECT_FALSE(closedWith.has_value());

  // The keypad's Enter is a different key value from Return and has to save as well. It also shows
  // that a failed save can be tried again.
  ASSERT_TRUE(test::pressKey(*dialog, GDK_KEY_KP_Enter, GDK_CONTROL_MASK));
  EXPECT_EQ(saves, 2);
  pending(std::nullopt);
  test::waitForIdle();
  EXPECT_EQ(closedWith, true);
}

TEST_F(UiKitWidgetTest, ASaveThatThrowsLeavesTheBusyStateAndShowsWhy) {
  auto* anchor = Gtk::make_managed<Gtk::Box>();
  show(*anchor);
  std::optional<bool> closedWith;
  // The save throws before it ever calls its callback, so the dialog itself has to catch the
  // exception, or it would stay busy for good.
  FormDialog* dialog = showFormDialog(
      *anchor, [](std::function<void()>) -> Gtk::Widget* { return Gtk::make_managed<Gtk::Label>("Tên"); }, glyph::add,
      [](std::function<void(std::optional<std::string>)>) { throw std::runtime_error("đĩa đầy"); }, "Thêm mục", {},
      [&](bool saved) { closedWith = saved; });
  ASSERT_TRUE(test::waitUntil([&] { return dialog->get_mapped(); }));
  dialog->submit();
  test::waitForIdle();
  EXPECT_FALSE(dialog->busy());
  // The message is the dialog's own prefix followed by the exception's what().
  EXPECT_EQ(dialog->error(), "Không lưu được: đĩa đầy");
  EXPECT_NE(test::findByText(dialog, "Không lưu được: đĩa đầy"), nullptr);
  Gtk::Widget* cancel = test::findByText(dialog, "Huỷ");
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(test::click(*cancel));
  // Cancelling reports false. An optional that was never set would fail this too, so it also
  // proves that the callback ran.
  EXPECT_EQ(closedWith, false);
}

// A body that wraps is measured at the dialog's own width: no empty band under it, and a body
// taller than the room scrolls inside the most height the window allows.
TEST_F(UiKitWidgetTest, AFormDialogIsAsTallAsItsWrappedBody) {
  auto* anchor = Gtk::make_managed<Gtk::Box>();
  show(*anchor);
  // Twelve sentences fit in the dialog, while two hundred are far taller than it may grow, so both
  // the exact height and the limit are met.
  for (int sentences : {12, 200}) {
    std::string text;
    for (int i = 0; i < sentences; i++) text += "Bàn giao mặt bằng sạch cho đội thi công móng. ";
    Gtk::Label* body = nullptr;
    FormDialog* dialog = showFormDialog(
        *anchor,
        [&](std::function<void()>) -> Gtk::Widget* {
          body = Gtk::make_managed<Gtk::Label>(text);
          body->set_line_wrap(true);
          body->set_xalign(0);
          return body;
        },
        glyph::edit, [](std::function<void(std::optional<std::string>)> done) { done(std::nullopt); }, "Mô tả", {},
        [](bool) {});
    ASSERT_TRUE(test::waitUntil([&] { return dialog->get_mapped(); }));
    test::waitForIdle();
    ASSERT_NE(body, nullptr);
    // Found by going up from the body, so it is the scroller that really holds it, whatever
    // containers lie between.
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(body->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_NE(scroller, nullptr);
    // The limit follows the window's real height: the tallest dialog allowed there, less 140 px.
    // The long body must fill exactly this much.
    const int most = FormDialog::maxHeightFor(window().get_allocated_height()) - 140;
    if (sentences == 12) {
      // The body's margins are all the scroller holds beside it.
      EXPECT_EQ(scroller->get_allocated_height(), body->get_allocated_height() + 18 + 20) << sentences;
    } else {
      EXPECT_EQ(scroller->get_allocated_height(), most) << sentences;
    }
    Gtk::Widget* cancel = test::findByText(dialog, "Huỷ");
    ASSERT_NE(cancel, nullptr);
    // Closes this dialog before the next round opens its own, which sets body anew.
    ASSERT_TRUE(test::click(*cancel));
    test::waitForIdle();
  }
}

TEST_F(UiKitWidgetTest, TheSecretFieldShowsItsLockGlyph) {
  Gtk::Entry entry;
  show(*buildSecretField(entry, "Mật khẩu", "••••••••"));
  // The pixbuf is null unless the icon was set as a picture, so this tells a drawn glyph from a
  // missing or named icon. The check after it makes sure that the typed text is masked.
  EXPECT_TRUE(entry.get_icon_pixbuf(Gtk::ENTRY_ICON_PRIMARY));
  EXPECT_FALSE(entry.get_visibility());
}

// Without a compositor (the test display has none) a dialog's four corners are its edge with its
// surface just inside, never the black the X server leaves outside rounded corners, in both themes
// and for each dialog shape.
TEST_F(UiKitWidgetTest, WithoutACompositorADialogsCornersAreItsSurface) {
  // The colours below hold only without a compositor, so the test stops at once on a display that
  // has one.
  ASSERT_FALSE(window().get_screen()->is_composited());
  for (Brightness b : {Brightness::light, Brightness::dark}) {
    installAppTheme(b);
    const AppPalette& palette = b == Brightness::dark ? AppPalette::dark() : AppPalette::light();
    const AppColor surface = palette.surface, edge = palette.border;
    auto* anchor = Gtk::make_managed<Gtk::Box>();
    show(*anchor);
    FormDialog* form = showFormDialog(
        *anchor, [](std::function<void()>) -> Gtk::Widget* { return Gtk::make_managed<Gtk::Label>("Tên"); },
        glyph::add, [](std::function<void(std::optional<std::string>)> done) { done(std::nullopt); }, "Thêm mục");
    Gtk::Window* confirm = showConfirmDialog(*anchor, "Xoá mục?", "", [](bool) {});
    test::waitForIdle();
    for (Gtk::Window* dialog : {static_cast<Gtk::Window*>(form), confirm}) {
      const int w = dialog->get_allocated_width(), h = dialog->get_allocated_height();
      // Each row pairs a corner pixel with its neighbour one step inwards on the diagonal. For a
      // width of 300 the top right pair is (299, 0) and (298, 1).
      for (auto [x, y, inX, inY] : {std::array{0, 0, 1, 1}, {w - 1, 0, w - 2, 1}, {0, h - 1, 1, h - 2},
                                    {w - 1, h - 1, w - 2, h - 2}}) {
        for (const auto& [px, py, colour] : {std::tuple{x, y, edge}, {inX, inY, surface}}) {
          // Channels are read as 0 to 255 and the palette holds 0 to 1, hence the scaling; a
          // difference of 3 leaves room for rounding.
          const std::array<int, 3> seen = test::pixelAt(*dialog, px, py);
          EXPECT_NEAR(seen[0], colour.r * 255, 3) << dialog->get_title() << " at " << px << "," << py;
          EXPECT_NEAR(seen[1], colour.g * 255, 3) << dialog->get_title() << " at " << px << "," << py;
          EXPECT_NEAR(seen[2], colour.b * 255, 3) << dialog->get_title() << " at " << px << "," << py;
        }
      }
    }
    // The form's save reports success at once, so submitting is enough to close it.
    form->submit();
    confirm->close();
    test::waitForIdle();
    // Empties the window, so that the next theme starts with an anchor of its own.
    window().remove();
  }
}

// What the theme gives the standard controls: fields padded 14 px on every side, dialogs 16 px
// round and form dialogs 18 px (square without a compositor), menu items in 13.5 px light text.
TEST_F(UiKitWidgetTest, TheThemeShapesFieldsDialogsAndMenus) {
  for (Brightness b : {Brightness::light, Brightness::dark}) {
    installAppTheme(b);
    Gtk::Entry entry;
    show(entry);
    const Gtk::Border padding = entry.get_style_context()->get_padding(entry.get_state_flags());
    EXPECT_EQ(padding.get_left(), 14);
    EXPECT_EQ(padding.get_top(), 14);
    EXPECT_EQ(padding.get_right(), 14);
    EXPECT_EQ(padding.get_bottom(), 14);
    window().remove();

    // Reads the radius through GTK's C interface. GTK fills the value in as an int, and it must be
    // unset after reading to release what it holds.
    auto radius = [](Gtk::Widget& w) {
      GValue value = G_VALUE_INIT;
      gtk_style_context_get_property(w.get_style_context()->gobj(), "border-radius", GTK_STATE_FLAG_NORMAL, &value);
      const int px = g_value_get_int(&value);
      g_value_unset(&value);
      return px;
    };
    auto* anchor = Gtk::make_managed<Gtk::Box>();
    show(*anchor);
    Gtk::Entry* name = nullptr;
    FormDialog* form = showFormDialog(
        *anchor,
        [&name](std::function<void()>) -> Gtk::Widget* {
          name = Gtk::make_managed<Gtk::Entry>();
          name->set_text("Báo giá tháng 3");
          return buildFormTextField(*name, "Tên");
        },
        glyph::add, [](std::function<void(std::optional<std::string>)> done) { done(std::nullopt); }, "Thêm mục");
    test::waitForIdle();
    // The field spans the body, and the header's glyph and title sit at its start.
    ASSERT_NE(name, nullptr);
    // A field left at its natural size would be narrower than half the form, so this catches one
    // that does not stretch.
    EXPECT_GT(name->get_allocated_width(), form->get_allocated_width() / 2);
    Gtk::Widget* heading = test::findByText(form, "Thêm mục");
    ASSERT_NE(heading, nullptr);
    int headingX = 0, headingY = 0;
    // Turns the title's own origin into form coordinates. It fails if the two are not in the same
    // window, and the numbers would then mean nothing.
    ASSERT_TRUE(heading->translate_coordinates(*form, 0, 0, headingX, headingY));
    EXPECT_LT(headingX, 90) << "the title follows the glyph";
    const std::string shade = b == Brightness::dark ? "dark" : "light";
    // The theme is part of the name, so the second round does not overwrite the first one's
    // picture.
    EXPECT_TRUE(test::saveScreenshot(*form, test::screenshotPath("form-dialog-" + shade)));
    Gtk::Window* confirm = showConfirmDialog(*anchor, "Xoá mục?", "", [](bool) {});
    test::waitForIdle();
    // Rounded only where a compositor can show through the corners.
    const bool round = form->get_screen()->is_composited();
    EXPECT_EQ(radius(*form), round ? 18 : 0);
    EXPECT_EQ(radius(*confirm), round ? 16 : 0);
    EXPECT_TRUE(test::saveScreenshot(*confirm, test::screenshotPath("confirm-dialog-" + shade)));
    form->submit();
    confirm->close();
    test::waitForIdle();
    window().remove();

    Gtk::Menu menu;
    auto* item = Gtk::make_managed<Gtk::MenuItem>("Mở");
    menu.append(*item);
    menu.show_all();
    // 13.5 px is 10.125 points, stored as 10.125 x 1024 = 10368 Pango units. That is a whole
    // number, so the size survives the conversion and can be compared exactly.
    const Pango::FontDescription font = item->get_style_context()->get_font(item->get_state_flags());
    // The style gives the size in points at 96 dpi.
    EXPECT_DOUBLE_EQ(font.get_size() / double(PANGO_SCALE) * 96 / 72, 13.5);
    EXPECT_EQ(font.get_weight(), Pango::WEIGHT_LIGHT);
  }
  installAppTheme(Brightness::light);
}

TEST_F(UiKitWidgetTest, AMenuEntryWithASubmenuShowsTheThinChevronAndTheLabelsEntryATag) {
  // The labels' glyph is the icon font's tag outline, apart from the barcode of a code.
  EXPECT_EQ(iconFontCodePoint(glyph::label), 0xF04FCu);
  EXPECT_EQ(iconFontCodePoint(glyph::cardCode), 0xF0071u);
  auto* button = Gtk::make_managed<Gtk::Button>("Mở menu");
  show(*button);
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  Gtk::MenuItem* labels = buildMenuEntryItem(glyph::label, "Phân loại");
  auto* submenu = Gtk::make_managed<Gtk::Menu>();
  submenu->append(*buildMenuEntryItem(glyph::label, "Khách quen"));
  // The submenu is what gives this entry its chevron; the pin entry below has none and serves as
  // the counterpart.
  labels->set_submenu(*submenu);
  Gtk::MenuItem* pin = buildMenuEntryItem(glyph::toolkitPinOutlined, "Ghim hội thoại");
  menu->append(*labels);
  menu->append(*pin);
  menu->show_all();
  menu->attach_to_widget(*button);
  menu->popup_at_widget(button, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
  // The menu is a window of its own and maps some time after the call, so its entries have no
  // usable positions before this.
  ASSERT_TRUE(test::waitUntil([&] { return labels->get_mapped(); }));
  test::waitForIdle();
  Gtk::Widget* chevron = test::findByText(labels, iconText(glyph::chevronRight));
  ASSERT_NE(chevron, nullptr);
  EXPECT_TRUE(chevron->get_mapped());
  EXPECT_NE(test::findByText(labels, iconText(glyph::label)), nullptr);
  // Either no chevron at all or one that is not on screen will do, so the entry may keep a hidden
  // one.
  Gtk::Widget* none = test::findByText(pin, iconText(glyph::chevronRight));
  EXPECT_TRUE(none == nullptr || !none->get_mapped());
  // The chevron ends the row, inside the entry.
  int x = 0, y = 0;
  // x counts from the entry's left side. In an entry 240 px wide, a 16 px chevron must start past
  // 120 and no later than 224.
  chevron->translate_coordinates(*labels, 0, 0, x, y);
  EXPECT_GT(x, labels->get_allocated_width() / 2);
  EXPECT_LE(x + chevron->get_allocated_width(), labels->get_allocated_width());
  EXPECT_TRUE(test::saveScreenshot(*menu, test::screenshotPath("menu-entry-submenu-light")));
  // An open menu holds the input grab, so it is closed, and the closing carried out, before the
  // next test runs.
  menu->popdown();
  test::waitForIdle();
}

}  // namespace
}  // namespace qv::ui

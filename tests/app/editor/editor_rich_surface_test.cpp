// The editing surface put together in a real window, with the real drop and clipboard plug-ins on
// a hidden engine view: the toolbar with the view's controls and their glyphs, the colour choice,
// the upload flag, dropped images, copy and paste through the desktop clipboard, an input
// method's pre-edit text, and the embeddable editor.
#include <gtest/gtest.h>

#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/spinner.h>

#include <set>

#include "app/core/core_desktop_clipboard.h"
#include "app/editor/tools/editor_colour_choice.h"
#include "app/editor/tools/editor_link_editor.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/editor/tools/editor_toolbar.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/editor/view/editor_rich_upload_status.h"
#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "clipboard/clipboard_plugin.h"
#include "engine/toolkit/toolkit_file_drop_target.h"
#include "file_drop/file_drop_plugin.h"
#include "tests/support/ui/ui_engine_view.h"
#include "tests/support/ui/ui_file_drop.h"
#include "tests/support/ui/ui_test_support.h"

// After our headers: X11 defines macros such as KeyPress.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace qv::editor {
namespace {

using enum RichEditorFeature;
using richtext::TextSelection;

// Visits a widget before its children, depth first, and accepts a null root. It uses
// get_children(), which leaves out a container's internal children, so popovers are not reached
// this way.
void collect(Gtk::Widget* root, const std::function<void(Gtk::Widget&)>& visit) {
  if (root == nullptr) return;
  visit(*root);
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) collect(child, visit);
  }
}

// The walk has no early exit; the check on found keeps the first match in visiting order.
Gtk::Widget* findByWidgetName(Gtk::Widget* root, const std::string& name) {
  Gtk::Widget* found = nullptr;
  collect(root, [&](Gtk::Widget& widget) {
    if (!found && widget.get_name() == name) found = &widget;
  });
  return found;
}

// The icon font's characters lie in the private use areas.
bool isIconText(const Glib::ustring& text) {
  // An icon label holds exactly one character, so ordinary text with a glyph in it does not count.
  if (text.size() != 1) return false;
  const gunichar c = text[0];
  return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// The mapped window of the given widget name .
Gtk::Window* openWindowNamed(const std::string& name) {
  Gtk::Window* found = nullptr;
  // The list also holds windows that are built but hidden, hence the mapped check. With several
  // matches the last one listed is returned.
  for (Gtk::Window* candidate : Gtk::Window::list_toplevels()) {
    if (candidate->get_name() == name && candidate->get_mapped()) found = candidate;
  }
  return found;
}

Gtk::Window* dialogTitled(const std::string& title) {
  Gtk::Window* found = nullptr;
  for (Gtk::Window* candidate : Gtk::Window::list_toplevels()) {
    // Matches the accessible name, not the widget name, for dialogs that are known by their title.
    if (candidate->get_mapped() && test::accessibleName(*candidate) == title) found = candidate;
  }
  return found;
}

// The popover shown over window (a window holds its popovers among its internal children);
// nullptr when none is mapped.
Gtk::Popover* shownPopover(Gtk::Window& window) {
  GtkPopover* found = nullptr;
  // gtk_container_forall() also reaches internal children, which get_children() would miss. The
  // callback captures nothing, so that it converts to a C function pointer, and hands its result
  // back through data.
  gtk_container_forall(
      GTK_CONTAINER(window.gobj()),
      +[](GtkWidget* child, gpointer data) {
        if (GTK_IS_POPOVER(child) && gtk_widget_get_mapped(child)) *static_cast<GtkPopover**>(data) = GTK_POPOVER(child);
      },
      &found);
  return found ? Glib::wrap(found) : nullptr;
}

// Shows one RichEditorView at a time in a test window, over a controller that belongs to the
// fixture. Tests can therefore load or read the document before a view exists and after it is
// gone.
class RichSurfaceTest : public test::UiTest {
 protected:
  // The window is 600 high, so a drop at y 200 falls on the view and one at y 5000 falls outside
  // it.
  RichSurfaceTest() : test::UiTest(1100, 600) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    // The toolbar draws in the application theme.
    ui::installAppTheme(ui::Brightness::light);
  }
  void SetUp() override {
    test::UiTest::SetUp();
    // The plug-in host is made after the base class has set up, and both plug-ins are registered
    // before a test opens its view.
    plugins_.emplace();
    plugins_->add("FileDropPlugin", qv_file_drop_plugin_register_with_registrar);
    plugins_->add("ClipboardPlugin", qv_clipboard_plugin_register_with_registrar);
  }
  // The order matters: the view goes first, pending main loop work then runs while the plug-ins
  // still exist, and the plug-in host goes last, after the base class has torn down.
  void TearDown() override {
    view_.reset();
    test::waitForIdle();
    test::UiTest::TearDown();
    plugins_.reset();
  }
  // The caller's controller and theme are overwritten, so a test sets the other options. The new
  // view is built before the assignment destroys the one it replaces.
  RichEditorView& open(RichEditorOptions options) {
    options.controller = &controller_;
    options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
    view_ = std::make_unique<RichEditorView>(std::move(options));
    show(*view_);
    return *view_;
  }
  RichEditorView& openFull() {
    RichEditorOptions options;
    options.features = richFullFeatures();
    options.variables = {{"ten_khach", "Tên khách"}};
    return open(std::move(options));
  }
  void dragOver(int x, int y) { test::dragFilesOver(*plugins_, x, y); }
  void drop(int x, int y, const std::vector<std::string>& paths) { test::dropFiles(*plugins_, x, y, paths); }
  // One read of the desktop clipboard through the plug-in.
  static std::optional<std::string> readNow(
      const std::function<void(std::function<void(std::optional<std::string>)>)>& read) {
    // An empty answer is a valid result, so a separate flag tells it apart from no answer yet.
    std::optional<std::string> value;
    bool answered = false;
    read([&](std::optional<std::string> answer) {
      value = std::move(answer);
      answered = true;
    });
    EXPECT_TRUE(test::waitUntil([&] { return answered; }));
    return value;
  }
  std::optional<std::string> clipboardHtml() { return readNow(core::readClipboardHtml); }
  std::optional<std::string> clipboardText() { return readNow(core::readClipboardText); }
  // A control at the window's top left, with room below it for a popover.
  Gtk::Button& smallAnchor() {
    auto* anchor = Gtk::make_managed<Gtk::Button>("x");
    anchor->set_halign(Gtk::ALIGN_START);
    anchor->set_valign(Gtk::ALIGN_START);
    show(*anchor);
    return *anchor;
  }
  // The idle wait lets the view take up the new selection before the test goes on.
  void select(long base, long extent) {
    controller_.documentController().updateSelection({base, extent});
    test::waitForIdle();
  }

  // Optional so that SetUp() and TearDown() decide when the host lives, not the fixture's
  // constructor and destructor.
  std::optional<test::PluginHostView> plugins_;
  // Declared before the view, which holds a pointer to it, so that it is destroyed after the view.
  RichEditorController controller_;
  std::unique_ptr<RichEditorView> view_;
};

TEST_F(RichSurfaceTest, TheToolbarHoldsTheViewsControlsAndEveryGlyphComesFromTheIconTable) {
  RichEditorView& view = openFull();
  ASSERT_NE(view.toolbar(), nullptr);
  // The formatting controls, then the inserts in the blocks group, then the tools.
  const std::vector<std::string> inOrder = {
      "Hoàn tác (Ctrl+Z)",         "Đậm (Ctrl+B)",   "Màu chữ",   "Tô nền chữ",      "Trích dẫn",
      "Chèn liên kết (Ctrl+K)",    "Chèn bảng",      "Đường kẻ ngang", "Chèn video (Ctrl+Shift+Y)",
      "Chèn nút hành động (Ctrl+Shift+B)", "Chèn biến {{…}}", "Xoá định dạng", "Tìm & thay thế (Ctrl+Alt+F)",
      "HTML nguồn (xem / sửa mã)", "Toàn màn hình (Ctrl+Shift+F)", "Phím tắt (Ctrl+/)"};
  const std::vector<std::string> names = view.toolbar()->layoutNames();
  // Each search starts where the last one ended, which checks the order while letting other
  // controls stand between the named ones.
  auto at = names.begin();
  for (const std::string& name : inOrder) {
    at = std::find(at, names.end(), name);
    ASSERT_NE(at, names.end()) << name;
  }
  EXPECT_NE(test::findByName(view.toolbar(), "Chèn ảnh từ thư viện hệ thống"), nullptr);

  // The glyphs the icons map to, as label text. An icon in the toolbar that is not in this set was
  // drawn from somewhere else.
  std::set<std::string> tableGlyphs;
  for (RichIcon icon : kAllRichIcons) tableGlyphs.insert(ui::iconText(richIconGlyph(icon)));
  int glyphs = 0;
  // Looks at labels whose text is a single private use character; labels with words are passed
  // over.
  collect(view.toolbarSlot(), [&](Gtk::Widget& widget) {
    auto* label = dynamic_cast<Gtk::Label*>(&widget);
    if (label == nullptr || !isIconText(label->get_text())) return;
    ++glyphs;
    EXPECT_TRUE(tableGlyphs.count(label->get_text())) << std::hex << label->get_text()[0];
  });
  // Without a lower bound the test would pass if the walk found no icon labels at all.
  EXPECT_GT(glyphs, 20);
}

TEST_F(RichSurfaceTest, TheHostsVariablesAreListedInTheHostsOrderBeforeTheDocuments) {
  // The text has a variable of its own, which must come after the three that the host gives.
  controller_.loadHtml(std::string("<p>Kính gửi {{customer_name}}</p>"));
  RichEditorOptions options;
  options.features = richFullFeatures();
  // Not in name order: the menu keeps the host's order.
  options.variables = {{"signature_party_a", "Chữ ký Bên A"}, {"contract_number", "Số hợp đồng"}, {"amount", "Giá trị"}};
  RichEditorView& view = open(std::move(options));
  Gtk::MenuButton* menu = nullptr;
  // forall() includes internal children, unlike the collect() helper, so the menu button is found
  // wherever the toolbar nests it.
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
    if (auto* button = dynamic_cast<Gtk::MenuButton*>(&widget); button && button->get_tooltip_text() == "Chèn biến {{…}}")
      menu = button;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) container->forall([&](Gtk::Widget& child) { walk(child); });
  };
  walk(view);
  ASSERT_NE(menu, nullptr);
  Gtk::Widget* popup = menu->get_popup();
  ASSERT_TRUE(test::click(*menu));
  ASSERT_TRUE(test::waitUntil([popup] { return popup->get_mapped(); }));
  // Starts below zero so that a first item at y 0 passes. Each item must then lie lower in the
  // popup than the one before, which is the order the user sees.
  int last = -1;
  for (const char* name : {"{{signature_party_a}}", "{{contract_number}}", "{{amount}}", "{{customer_name}}"}) {
    Gtk::Widget* item = test::findByName(popup, name);
    ASSERT_NE(item, nullptr) << name;
    int x = 0;
    int y = 0;
    item->translate_coordinates(*popup, 0, 0, x, y);
    EXPECT_GT(y, last) << name;
    last = y;
  }
  popup->hide();
}

TEST_F(RichSurfaceTest, ANarrowToolbarMovesWholeGroupsSoNoLineHoldsOneButton) {
  RichEditorView& view = openFull();
  ASSERT_NE(view.toolbar(), nullptr);
  // The line count of the width before, which is the wider one since the widths go down. It starts
  // at 0, so the first width is held to the minimum of two lines.
  std::size_t wider = 0;
  for (const int width : {1100, 900, 760, 600, 480}) {
    SCOPED_TRACE(width);
    window().resize(width, 600);
    // A resize is carried out by the window system later, so the lines are read once the new width
    // has been allocated.
    ASSERT_TRUE(test::waitUntil([&] { return window().get_allocated_width() == width; }));
    test::waitForIdle();
    const auto lines = view.toolbar()->lineNames();
    // Narrower never takes fewer lines.
    EXPECT_GE(lines.size(), std::max<std::size_t>(wider, 2));
    wider = lines.size();
    // A line with a single control would mean that a group was split at the wrap instead of moved
    // whole.
    for (const auto& line : lines) EXPECT_GE(line.size(), 2u) << line.front();
    // Every control stays inside the toolbar's width.
    Gtk::Widget* last = test::findByName(view.toolbar(), "Phím tắt (Ctrl+/)");
    ASSERT_NE(last, nullptr);
    // The sheet's button is the last control; its left edge in toolbar coordinates plus its width
    // gives the right edge, which must not pass the toolbar's.
    int x = 0, y = 0;
    last->translate_coordinates(*view.toolbar(), 0, 0, x, y);
    EXPECT_LE(x + last->get_allocated_width(), view.toolbar()->get_allocated_width());
  }
}

TEST_F(RichSurfaceTest, TheColourChoiceSetsASwatchOrTheDefault) {
  Gtk::Button& anchor = smallAnchor();
  // JSON values, because a choice is either a colour string or null for the default.
  std::vector<nlohmann::json> chosen;
  for (const char* pick : {"#dc2626", "Mặc định"}) {
    Gtk::Popover* popover =
        showColourChoice(anchor, ui::richTextSwatch::text, [&](const nlohmann::json& value) { chosen.push_back(value); });
    // The popover needs to be laid out and drawn before a click can hit one of its swatches.
    ASSERT_TRUE(test::waitForFrame(*popover));
    Gtk::Widget* target = test::findByName(popover, pick);
    ASSERT_NE(target, nullptr) << pick;
    ASSERT_TRUE(test::click(*target));
    test::waitForIdle();
  }
  EXPECT_EQ(chosen, (std::vector<nlohmann::json>{"#dc2626", nullptr}));
}

TEST(LinkAddress, OnlyOpenableAddressesAreTakenAndABareHostIsAWebOne) {
  // Spaces around the address are trimmed and a bare host gains https. The script and file
  // schemes, text with a space inside and blank text give no address.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"quorvel.vn/bang-gia", "https://quorvel.vn/bang-gia"},
      {"  https://x.test/a?b=1 ", "https://x.test/a?b=1"},
      {"mailto:lan@x.test", "mailto:lan@x.test"},
      {"tel:+84901234567", "tel:+84901234567"},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"hai từ", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(linkAddressOf(text), address) << text;
}

TEST_F(RichSurfaceTest, TheLinkEditorLinksTheSelectionAndRemovesTheLink) {
  controller_.loadHtml("<p>một hai</p>");
  Gtk::Button& anchor = smallAnchor();
  richtext::DocumentController& document = controller_.documentController();
  // "một " takes four offsets, so 4 to 7 is "hai".
  select(4, 7);
  AttachedPopover holder;
  showLinkEditor(holder, anchor, document);
  Gtk::Popover* editor = holder.get();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(test::waitForFrame(*editor));
  auto* field = dynamic_cast<Gtk::Entry*>(test::findByName(editor, "Địa chỉ liên kết"));
  ASSERT_NE(field, nullptr);
  // A refused address must leave the document as it was and the popover open: the same field is
  // filled in again below.
  field->set_text("javascript:alert(1)");
  ASSERT_TRUE(test::click(*test::findByName(editor, "Áp dụng")));
  test::waitForIdle();
  EXPECT_EQ(controller_.toHtml(), "<p>một hai</p>");
  field->set_text("x.test/gia");
  ASSERT_TRUE(test::click(*test::findByName(editor, "Áp dụng")));
  test::waitForIdle();
  EXPECT_NE(controller_.toHtml().find("href=\"https://x.test/gia\""), std::string::npos) << controller_.toHtml();

  // Just the middle letter of the linked word is selected, yet removing must clear the link from
  // the whole word; a part left linked would still show an href.
  select(5, 6);
  test::waitForIdle();
  // The holder lets go of a closed popover by itself, so the next call builds a new one and the
  // old editor pointer must not be used again.
  EXPECT_EQ(holder.get(), nullptr) << "a closed link editor goes";
  showLinkEditor(holder, anchor, document);
  editor = holder.get();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(test::waitForFrame(*editor));
  ASSERT_TRUE(test::click(*test::findByName(editor, "Gỡ liên kết")));
  test::waitForIdle();
  EXPECT_EQ(controller_.toHtml().find("href"), std::string::npos) << controller_.toHtml();
}

TEST_F(RichSurfaceTest, WhileImagesUploadARingStandsInPlaceOfTheImageControl) {
  RichEditorView& view = openFull();
  // The ring and the image control both exist from the start and the flag only swaps which is
  // visible, so these pointers stay good through the test.
  auto* spinner = findByWidgetName(view.toolbarSlot(), "rich-editor-upload-spinner");
  Gtk::Widget* control = test::findByName(view.toolbarSlot(), "Chèn ảnh từ thư viện hệ thống");
  ASSERT_NE(spinner, nullptr);
  ASSERT_NE(control, nullptr);
  EXPECT_FALSE(spinner->get_visible());
  EXPECT_TRUE(control->get_visible());
  view.setUploading(true);
  EXPECT_TRUE(spinner->get_visible());
  EXPECT_FALSE(control->get_visible());
  view.setUploading(false);
  EXPECT_FALSE(spinner->get_visible());
  EXPECT_TRUE(control->get_visible());
}

TEST_F(RichSurfaceTest, DroppedImagesMarkTheBorderAndUploadOneAfterAnother) {
  std::vector<std::string> names;
  // The answers are kept instead of called, so the test decides when each upload ends and can look
  // at the state in between.
  std::vector<std::function<void(ImageUploadAnswer)>> answers;
  RichEditorOptions options;
  options.features = richFullFeatures();
  options.uploadImage = [&](PastedImage image, std::function<void(ImageUploadAnswer)> done) {
    names.push_back(image.name);
    answers.push_back(std::move(done));
  };
  RichEditorView& view = open(std::move(options));
  const ui::RichEditorTheme theme = ui::RichEditorTheme::of(ui::AppPalette::light());
  // The border is 1 wide at rest. Both its width and its colour are awaited, as they need not
  // change in the same moment as the drag.
  dragOver(300, 200);
  EXPECT_TRUE(test::waitUntil(
      [&] { return view.frame().borderWidth() > 1.55 && view.frame().borderColour().hex() == theme.accent.hex(); }));

  // The text file is left out, and the extension is matched whatever its case: b.JPG is taken and
  // keeps its name as written.
  drop(300, 200, {"/tmp/a.png", "/tmp/notes.txt", "/tmp/b.JPG"});
  ASSERT_TRUE(test::waitUntil([&] { return names.size() == 1; }));
  EXPECT_EQ(names[0], "a.png");
  EXPECT_TRUE(test::waitUntil([&] { return view.frame().borderWidth() < 1.05; }));
  EXPECT_TRUE(findByWidgetName(view.toolbarSlot(), "rich-editor-upload-spinner")->get_visible());
  // The second upload starts from within the first one's answer, so its name is there without
  // another turn of the main loop.
  answers[0](ImageUploadAnswer::of("https://img.test/a.png"));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "b.JPG");
  answers[1](ImageUploadAnswer::of("https://img.test/b.jpg"));
  test::waitForIdle();
  const std::string html = controller_.toHtml();
  // Pictures must appear in the order they were dropped.
  EXPECT_LT(html.find("https://img.test/a.png"), html.find("https://img.test/b.jpg")) << html;
  EXPECT_FALSE(findByWidgetName(view.toolbarSlot(), "rich-editor-upload-spinner")->get_visible());

  EXPECT_EQ(view.uploadStatus().failureNotice(), nullptr);

  // Outside the view nothing is taken; a picture that fails is skipped with its reason shown, the
  // next still goes, and the flag ends after the last, keeping what came before.
  drop(300, 5000, {"/tmp/c.png"});
  test::waitForIdle();
  EXPECT_EQ(names.size(), 2u);
  // Kept to show that failed uploads add nothing and remove nothing.
  const std::string before = controller_.toHtml();
  // The label must be on screen, not just present in the widget tree.
  const auto shown = [&](const std::string& text) {
    Gtk::Widget* label = test::findByText(&view, text);
    return label != nullptr && label->get_mapped();
  };
  drop(300, 200, {"/tmp/d.png", "/tmp/e.png"});
  ASSERT_TRUE(test::waitUntil([&] { return names.size() == 3; }));
  // A failure must not end the queue: e.png is still asked for, and the ring stays until that one
  // is answered.
  answers[2](ImageUploadAnswer::failed("mất kết nối"));
  ASSERT_TRUE(test::waitUntil([&] { return names.size() == 4; }));
  EXPECT_EQ(names[3], "e.png");
  EXPECT_TRUE(findByWidgetName(view.toolbarSlot(), "rich-editor-upload-spinner")->get_visible());
  ASSERT_TRUE(test::waitForFrame(view));
  EXPECT_TRUE(shown("Không tải ảnh lên được: mất kết nối"));
  EXPECT_EQ(controller_.toHtml(), before);
  answers[3](ImageUploadAnswer::failed("tệp hỏng"));
  test::waitForIdle();
  EXPECT_FALSE(findByWidgetName(view.toolbarSlot(), "rich-editor-upload-spinner")->get_visible());
  EXPECT_EQ(controller_.toHtml(), before);
  // A later failure replaces the notice of the earlier one, so one reason is shown at a time.
  EXPECT_EQ(test::findByText(&view, "Không tải ảnh lên được: mất kết nối"), nullptr);
  EXPECT_TRUE(shown("Không tải ảnh lên được: tệp hỏng"));
  // The next drop starts without the old notice.
  drop(300, 200, {"/tmp/f.png"});
  ASSERT_TRUE(test::waitUntil([&] { return names.size() == 5; }));
  test::waitForIdle();
  // The upload of f.png is still unanswered here, so it is the start of the drop that removes the
  // notice, not its success.
  EXPECT_EQ(view.uploadStatus().failureNotice(), nullptr);
  answers[4](ImageUploadAnswer::of("https://img.test/f.png"));
  test::waitForIdle();
  EXPECT_NE(controller_.toHtml().find("https://img.test/f.png"), std::string::npos);
}

TEST_F(RichSurfaceTest, FilesOverAViewWithoutImagesLeaveTheBorder) {
  RichEditorOptions options;
  // Neither feature has to do with images, so the view must not offer itself as a place for files.
  options.features = {undo, link};
  RichEditorView& view = open(std::move(options));
  dragOver(300, 100);
  test::waitForIdle();
  // Time for a wrongly started border change to show; checked at once, the width would still be 1
  // either way.
  g_usleep(200'000);
  test::waitForIdle();
  EXPECT_DOUBLE_EQ(view.frame().borderWidth(), 1);
}

TEST_F(RichSurfaceTest, FullScreenTurnsItsControlIntoTheShrinkControl) {
  RichEditorView& view = openFull();
  view.toggleFullscreen();
  ASSERT_TRUE(view.fullscreenOpen());
  // The control is looked up by name again at each step, because entering or leaving full screen
  // changes which name the toolbar slot holds.
  ASSERT_TRUE(test::waitUntil([&] { return test::findByName(view.toolbarSlot(), "Thu nhỏ (Esc)") != nullptr; }));
  EXPECT_EQ(test::findByName(view.toolbarSlot(), "Toàn màn hình (Ctrl+Shift+F)"), nullptr);
  ASSERT_TRUE(test::click(*test::findByName(view.toolbarSlot(), "Thu nhỏ (Esc)")));
  ASSERT_TRUE(test::waitUntil([&] { return !view.fullscreenOpen(); }));
  EXPECT_TRUE(test::waitUntil(
      [&] { return test::findByName(view.toolbarSlot(), "Toàn màn hình (Ctrl+Shift+F)") != nullptr; }));
}

// The full-screen page is a window of its own over the main one: files dropped on its text reach
// the editor, and the main window beneath takes nothing.
TEST_F(RichSurfaceTest, FilesDroppedOnTheFullScreenPageReachTheEditor) {
  std::vector<std::string> names;
  RichEditorOptions options;
  options.features = richFullFeatures();
  options.uploadImage = [&](PastedImage image, std::function<void(ImageUploadAnswer)> done) {
    names.push_back(image.name);
    // Answered at once, so the picture is in the document by the time the test reads its HTML.
    done(ImageUploadAnswer::of("https://img.test/" + image.name));
  };
  RichEditorView& view = open(std::move(options));
  int underneath = 0;
  // A second drop target on the window below, there to catch a file that falls through the page;
  // its count must stay 0.
  FileDropTarget mainWindow(window(), [&](std::vector<std::string>) { ++underneath; });
  view.toggleFullscreen();
  Gtk::Window* page = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (page = openWindowNamed("rich-editor-fullscreen")) != nullptr; }));
  ASSERT_TRUE(test::waitForFrame(*page));
  // The text area itself moves into the page's window, so the drop tests the same widget that the
  // main window showed.
  ASSERT_EQ(view.textArea().get_toplevel(), page);
  ASSERT_TRUE(test::dropFilesOn(*plugins_, view.textArea(), {"/tmp/trang.png"}));
  ASSERT_TRUE(test::waitUntil([&] { return names.size() == 1; }));
  EXPECT_EQ(names[0], "trang.png");
  test::waitForIdle();
  EXPECT_NE(controller_.toHtml().find("https://img.test/trang.png"), std::string::npos);
  EXPECT_EQ(underneath, 0);

  // Back in the main window, the view takes drops there again.
  view.toggleFullscreen();
  // Closing is complete once the text area is back under the main window; a drop before that would
  // have no place to land.
  ASSERT_TRUE(test::waitUntil([&] { return !view.fullscreenOpen() && view.textArea().get_toplevel() == &window(); }));
  ASSERT_TRUE(test::waitForFrame(view));
  ASSERT_TRUE(test::dropFilesOn(*plugins_, view.textArea(), {"/tmp/lai.png"}));
  ASSERT_TRUE(test::waitUntil([&] { return names.size() == 2; }));
  EXPECT_EQ(names[1], "lai.png");
}

TEST_F(RichSurfaceTest, TheShortcutsSheetIsAnEditorDialogOfKeyCapsInOneColumnOverANarrowWindow) {
  // The two widths lie on either side of the 620 at which the sheet changes layout: 1100 gives two
  // columns and 600 gives one.
  for (const int width : {1100, 600}) {
    window().resize(width, 600);
    RichEditorView& view = openFull();
    ASSERT_TRUE(test::waitUntil([&] { return window().get_allocated_width() == width; }));
    view.showShortcuts();
    Gtk::Window* sheet = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (sheet = openWindowNamed("rich-shortcuts-sheet")) != nullptr; }));
    ASSERT_TRUE(test::waitForFrame(*sheet));
    EXPECT_TRUE(test::waitUntil([&] { return test::findByRole(sheet, ATK_ROLE_PUSH_BUTTON) != nullptr; }));
    EXPECT_NE(test::findByText(sheet, "Phím tắt trình soạn"), nullptr);
    int caps = 0;
    // The comparison adds one for each widget that is a key cap and nothing for the others.
    collect(sheet, [&](Gtk::Widget& widget) { caps += dynamic_cast<ui::RichKeyCap*>(&widget) != nullptr; });
    EXPECT_GT(caps, 30);
    EXPECT_EQ(findByWidgetName(sheet, "rich-shortcuts-two-columns") != nullptr, width >= 620) << width;
    // The sheet has to shrink with the window, not keep the width of its two columns.
    EXPECT_LE(sheet->get_allocated_width(), width) << width;
    Gtk::Widget* close = test::findByName(sheet, "Đóng");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(test::click(*close));
    EXPECT_TRUE(test::waitUntil([&] { return openWindowNamed("rich-shortcuts-sheet") == nullptr; }));
    // Takes the view away before the next round resizes the window and opens another.
    view_.reset();
  }
}

TEST_F(RichSurfaceTest, FindAndReplaceStandsOnABarrierOverTheWholeWindowThatGoesWithIt) {
  controller_.loadHtml("<p>một hai một</p>");
  RichEditorView& view = openFull();
  ASSERT_TRUE(test::click(*test::findByName(view.toolbarSlot(), "Tìm & thay thế (Ctrl+Alt+F)")));
  Gtk::Window* veil = nullptr;
  Gtk::Window* dialog = nullptr;
  // The barrier and the dialog are two windows, and both must be mapped before their sizes and
  // their relation can be read.
  ASSERT_TRUE(test::waitUntil([&] {
    veil = openWindowNamed("dialog-veil");
    dialog = dialogTitled("Tìm & thay thế");
    return veil && dialog;
  }));
  ASSERT_TRUE(test::waitForFrame(*veil));
  EXPECT_EQ(veil->get_allocated_width(), window().get_allocated_width());
  EXPECT_EQ(veil->get_allocated_height(), window().get_allocated_height());
  // Being transient for the barrier keeps the dialog stacked above it; tied to the main window, it
  // could end up beneath.
  EXPECT_EQ(dialog->get_transient_for(), veil);
  ASSERT_TRUE(test::pressKey(*dialog, GDK_KEY_Escape));
  // Escape goes to the dialog alone, and the barrier must follow, or the editor would stay
  // covered.
  EXPECT_TRUE(test::waitUntil([&] { return openWindowNamed("dialog-veil") == nullptr; }));
  EXPECT_EQ(dialogTitled("Tìm & thay thế"), nullptr);
}

TEST_F(RichSurfaceTest, CopyAndCutOfferHtmlWithTextAndAPasteKeepsTheFormatting) {
  controller_.loadHtml("<p>một <strong>hai</strong> ba</p>");
  RichEditorView& view = openFull();
  select(4, 7);
  // Emits the signal that the text view's own copy shortcut is bound to, so the whole copy path
  // runs without real keys.
  g_signal_emit_by_name(view.textArea().gobj(), "copy-clipboard");
  std::optional<std::string> html;
  // The clipboard may still hold older content just after the copy, so it is read until the copied
  // word shows.
  ASSERT_TRUE(test::waitUntil([&] {
    html = clipboardHtml();
    return html && html->find("hai") != std::string::npos;
  }));
  EXPECT_NE(html->find("<strong>hai</strong>"), std::string::npos) << *html;
  EXPECT_EQ(clipboardText(), "hai");
  EXPECT_EQ(controller_.toHtml(), "<p>một <strong>hai</strong> ba</p>");

  // Pasted elsewhere by way of the HTML (no own copy on record), the text stays bold.
  richtext::recordCopy({});
  // The text "một hai ba" is ten characters long, so this puts the caret at its end.
  select(10, 10);
  g_signal_emit_by_name(view.textArea().gobj(), "paste-clipboard");
  EXPECT_TRUE(test::waitUntil([&] { return controller_.toHtml().find("ba<strong>hai</strong>") != std::string::npos; }))
      << controller_.toHtml();

  // Offsets 0 to 4 are "một " with its trailing space, which the clipboard text must keep.
  select(0, 4);
  g_signal_emit_by_name(view.textArea().gobj(), "cut-clipboard");
  ASSERT_TRUE(test::waitUntil([&] { return clipboardText() == "một "; }));
  // Searching backwards from position 0 matches only at the start, so this checks how the HTML
  // begins.
  EXPECT_EQ(controller_.toHtml().rfind("<p><strong>hai</strong>", 0), 0u) << controller_.toHtml();
}

TEST_F(RichSurfaceTest, CtrlShiftVPastesTheClipboardsTextWithoutItsFormatting) {
  controller_.loadHtml("<p>một hai</p>");
  RichEditorView& view = openFull();
  // Puts both forms on the clipboard: formatted HTML, which an ordinary paste would prefer, and
  // the plain text this shortcut must take.
  core::writeClipboardHtml("<p><strong>đậm</strong> <em>nghiêng</em></p>", "đậm nghiêng");
  ASSERT_TRUE(test::waitUntil([&] { return clipboardText() == "đậm nghiêng"; }));
  select(4, 4);
  window().present();
  // XTest keys go to whichever window has the keyboard focus, so the window must be active and the
  // text area focused before they are sent.
  ASSERT_TRUE(test::waitUntil([&] { return window().is_active(); }));
  view.textArea().grab_focus();
  test::waitForIdle();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  // The modifiers go down before V and come up after it, as a hand would do it; in another order
  // the editor would see a plain v.
  for (KeySym key : {XK_Control_L, XK_Shift_L, XK_v}) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
  for (KeySym key : {XK_v, XK_Shift_L, XK_Control_L}) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
  XSync(display, False);
  EXPECT_TRUE(test::waitUntil([&] { return controller_.toHtml() == "<p>một đậm nghiênghai</p>"; })) << controller_.toHtml();
}

TEST_F(RichSurfaceTest, AnInputMethodsPreeditStaysOutOfTheDocumentAndCommitsOnce) {
  // The simple input method's code point entry: Ctrl+Shift+U, the hex digits, then space.
  g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
  controller_.loadHtml("<p>x</p>");
  RichEditorView& view = openFull();
  select(1, 1);
  int changes = 0;
  std::vector<std::string> reported;
  // Counts what the document reports, so that pre-edit text leaking into it is noticed even if it
  // is removed again.
  const Subscription counting = controller_.listen([&] { ++changes; });
  window().present();
  ASSERT_TRUE(test::waitUntil([&] { return window().is_active(); }));
  view.textArea().grab_focus();
  test::waitForIdle();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const auto key = [display](KeySym symbol, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
  };
  const auto tap = [&](KeySym symbol) {
    key(symbol, true);
    key(symbol, false);
  };
  // Ctrl and Shift are held only for U. They are released before the digits, which would otherwise
  // arrive as shortcuts.
  key(XK_Control_L, true);
  key(XK_Shift_L, true);
  tap(XK_u);
  key(XK_Shift_L, false);
  key(XK_Control_L, false);
  // The digits e and 9 give U+00E9, the letter é.
  tap(XK_e);
  tap(XK_9);
  XSync(display, False);
  ASSERT_TRUE(test::waitUntil([&] { return view.textArea().composing(); }));
  test::waitForIdle();
  // The pre-edit text is on screen now, but the document still has the old text and has told its
  // listeners nothing.
  EXPECT_EQ(controller_.plainText(), "x");
  EXPECT_EQ(changes, 0);

  // Space ends the entry and commits the letter; the space itself is not typed.
  tap(XK_space);
  XSync(display, False);
  ASSERT_TRUE(test::waitUntil([&] { return controller_.plainText() == "xé"; })) << controller_.plainText();
  test::waitForIdle();
  EXPECT_FALSE(view.textArea().composing());
  EXPECT_EQ(controller_.plainText(), "xé");
  // One undo removes the letter, so the commit is a single step and the typed digits left none of
  // their own.
  controller_.documentController().undo();
  EXPECT_EQ(controller_.plainText(), "x");
}

TEST_F(RichSurfaceTest, TheEmbeddedEditorLoadsReportsAndKeepsItsDocumentAcrossNewOptions) {
  std::vector<std::string> reported;
  RichEditorOptions options;
  options.features = richStandardFeatures();
  options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
  options.onChanged = [&](const std::string& html) { reported.push_back(html); };
  RichEditor editor(options, std::string("<p>đầu</p>"));
  show(editor);
  EXPECT_EQ(editor.toHtml(), "<p>đầu</p>");
  // The starting HTML is reported too, but not by the time the constructor returns, so the test
  // waits for it.
  ASSERT_TRUE(test::waitUntil([&] { return !reported.empty(); }));
  EXPECT_EQ(reported.back(), "<p>đầu</p>");

  editor.loadHtml("<p>mới <em>nghiêng</em></p>");
  ASSERT_TRUE(test::waitUntil([&] { return reported.back() == "<p>mới <em>nghiêng</em></p>"; }));
  options.readOnly = true;
  // New options take the toolbar away and must not reload the starting HTML over the text loaded
  // since.
  editor.setOptions(options);
  test::waitForIdle();
  EXPECT_EQ(editor.view().toolbarSlot(), nullptr);
  EXPECT_EQ(editor.toHtml(), "<p>mới <em>nghiêng</em></p>");
  // Read-only holds for the user's editing; the host can still clear the document.
  editor.clear();
  EXPECT_TRUE(editor.isEmpty());
  EXPECT_EQ(editor.toHtml(), "");
}

TEST_F(RichSurfaceTest, Screenshots) {
  const std::string demo =
      "<h2>Kế hoạch ra mắt quý I</h2><p>Chào cả nhóm, đây là <strong>bản nháp</strong> cho buổi họp "
      "<em>thứ Hai</em>. Hạn chót là <span style=\"color:#dc2626\">15/01</span>, mời mọi người góp ý trước "
      "ngày đó.</p><ul><li>Chốt nội dung trang giới thiệu</li><li>Gửi thư mời khách hàng thân thiết</li></ul>"
      "<blockquote>Làm ít nhưng làm cho tới.</blockquote><p>Liên hệ <a href=\"https://x.test\">trang nội bộ</a> "
      "nếu cần thêm tài liệu.</p>";
  // Two themes at three widths make six rounds, each with a new view, and the theme is installed
  // before that view is built.
  for (const ui::Brightness brightness : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(brightness);
    const std::string theme = brightness == ui::Brightness::light ? "light" : "dark";
    for (const int width : {1320, 900, 600}) {
      // Keeps the rounds' pictures apart by name, as in "editor-toolbar-900-dark".
      const std::string suffix = "-" + std::to_string(width) + "-" + theme;
      window().resize(width, 860);
      controller_.loadHtml(demo);
      RichEditorOptions options;
      options.features = richFullFeatures();
      options.controller = &controller_;
      options.theme = ui::RichEditorTheme::of(brightness == ui::Brightness::light ? ui::AppPalette::light()
                                                                                  : ui::AppPalette::dark());
      options.variables = {{"ten_khach", "Tên khách hàng"}};
      options.minLines = 10;
      options.showWordCount = true;
      options.extraItems = {{"Viết bằng AI", [] {}, richIconGlyph(RichIcon::aiWrite),
                             "", options.theme.accent, nullptr}};
      // The view is built here and not by open(), because its theme follows the round's brightness
      // and it stands in a page with a margin.
      auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
      page->set_border_width(24);
      page->get_style_context()->add_class("qv-page");
      view_ = std::make_unique<RichEditorView>(std::move(options));
      page->pack_start(*view_, Gtk::PACK_SHRINK);
      show(*page);
      ASSERT_TRUE(test::waitUntil([&] { return window().get_allocated_width() == width; })) << width;
      test::waitForIdle();
      screenshot("editor-toolbar" + suffix);

      // The popovers of the toolbar, over a selected word.
      controller_.documentController().updateSelection({27, 35});
      for (const auto& [control, picture] : std::vector<std::pair<std::string, std::string>>{
               {"Màu chữ", "editor-colours"}, {"Chèn liên kết (Ctrl+K)", "editor-link"}}) {
        SCOPED_TRACE(picture + suffix);
        Gtk::Widget* button = test::findByName(view_->toolbarSlot(), control);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(test::click(*button));
        // The popover fades in, to its full opacity, then is drawn so.
        Gtk::Popover* popover = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
          popover = shownPopover(window());
          return popover && popover->get_opacity() == 1.0;
        }));
        ASSERT_TRUE(test::waitForFrame(*popover));
        test::waitForIdle();
        // The pointer rests on the control, whose tooltip may have come meanwhile.
        ASSERT_TRUE(test::waitForTooltipsDrawn());
        screenshot(picture + suffix);
        // The popover has to be gone before the next control is clicked, or the lookup would find
        // the old one again.
        ASSERT_TRUE(test::pressKey(*button, GDK_KEY_Escape));
        ASSERT_TRUE(test::waitUntil([&] { return shownPopover(window()) == nullptr; }));
        test::waitForIdle();
      }

      // Each tool as its control opens it, pictured, then closed.
      struct Tool {
        std::string control;
        std::string picture;
        // Looks the window up afresh on each call and gives nullptr when it is not shown, so the
        // same function serves to wait for opening and for closing.
        std::function<Gtk::Window*()> window;
      };
      const std::vector<Tool> tools = {
          {"Toàn màn hình (Ctrl+Shift+F)", "editor-fullscreen", [] { return openWindowNamed("rich-editor-fullscreen"); }},
          {"HTML nguồn (xem / sửa mã)", "editor-source", [] { return dialogTitled("HTML nguồn"); }},
          {"Tìm & thay thế (Ctrl+Alt+F)", "editor-findreplace", [] { return dialogTitled("Tìm & thay thế"); }},
          {"Phím tắt (Ctrl+/)", "editor-shortcuts", [] { return openWindowNamed("rich-shortcuts-sheet"); }},
      };
      for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.picture + suffix);
        Gtk::Widget* control = test::findByName(view_->toolbarSlot(), tool.control);
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(test::click(*control));
        Gtk::Window* opened = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (opened = tool.window()) != nullptr; }));
        ASSERT_TRUE(test::waitForFrame(*opened));
        // A short pause lets an opening effect finish, so that the picture shows the window in its
        // settled state.
        g_usleep(150'000);
        test::waitForIdle();
        // Pictures the tool's own window, which screenshot() on the main window would not show.
        EXPECT_TRUE(test::saveScreenshot(*opened, test::screenshotPath(tool.picture + suffix)));
        // Full screen is left through the view's own toggle; the other tools are closed with
        // Escape.
        if (tool.picture == "editor-fullscreen") {
          view_->toggleFullscreen();
        } else {
          ASSERT_TRUE(test::pressKey(*opened, GDK_KEY_Escape));
        }
        ASSERT_TRUE(test::waitUntil([&] { return tool.window() == nullptr; }));
        test::waitForIdle();
      }
      // The page leaves the window before the view in it is destroyed, and the idle turn finishes
      // the clean-up before the next round.
      window().remove();
      view_.reset();
      test::waitForIdle();
    }
  }
}

}  // namespace
}  // namespace qv::editor

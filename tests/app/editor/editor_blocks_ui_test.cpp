// Image, gallery and raw HTML blocks inside a real editor window, hovered and clicked with the
// pointer: sizes, frames and tools, the properties and gallery dialogs, and the HTML card.
#include <gtest/gtest.h>

#include <gdkmm/pixbuf.h>
#include <gtkmm/entry.h>

#include "app/editor/blocks/editor_blocks_cta_dialog.h"
#include "app/editor/blocks/editor_blocks_cta_preview.h"
#include "app/editor/blocks/editor_blocks_gallery.h"
#include "app/editor/blocks/editor_blocks_image.h"
#include "app/editor/blocks/editor_blocks_image_properties.h"
#include "app/editor/blocks/editor_blocks_raw_html.h"
#include "app/editor/blocks/editor_blocks_video_dialog.h"
#include "app/editor/blocks/editor_blocks_video_preview.h"
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/tools/editor_html_source.h"
#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_html_view.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/editor/editor_blocks_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

using richtext::Delta;

// Waits for a visible top-level window of type T. The list is read again on each poll because the
// dialog may open some time after the click. If none comes in time the result is null, which is
// why callers ASSERT on it before use.
template <class T>
T* openDialog() {
  T* found = nullptr;
  test::waitUntil([&] {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->get_visible()) found = dialog;
    }
    return found != nullptr;
  });
  return found;
}

// Searches root itself first, then its children in depth, and returns the first match. A null root
// gives null, since both casts then fail, so one call can be passed straight into another.
template <class T>
T* findView(Gtk::Widget* root) {
  if (auto* view = dynamic_cast<T*>(root)) return view;
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (T* view = findView<T>(child)) return view;
    }
  }
  return nullptr;
}

// The views of one kind standing in the editor's text, in the document's order.
template <class T>
std::vector<T*> blocksInOrder(RichEditorView& view) {
  std::vector<T*> found;
  Glib::RefPtr<Gtk::TextBuffer> buffer = view.textArea().get_buffer();
  // Walking the buffer and not the list of child widgets ties the result to where the blocks stand
  // in the text, so index 0 is the topmost block.
  for (Gtk::TextIter it = buffer->begin(); it != buffer->end(); ++it) {
    if (auto anchor = it.get_child_anchor()) {
      for (Gtk::Widget* child : anchor->get_widgets()) {
        if (auto* block = dynamic_cast<T*>(child)) found.push_back(block);
      }
    }
  }
  return found;
}

// A null widget counts as not shown, so checks that something is hidden pass whether it was never
// built or only made invisible. is_visible() takes the ancestors into account as well.
bool shown(Gtk::Widget* widget) { return widget != nullptr && widget->is_visible() && widget->get_mapped(); }

// The fixture writes one picture into a folder the controller may read from, and open() shows a
// document that can refer to it. Members are destroyed in reverse order, so the view goes first,
// then the controller it points to, and the temporary folder last.
class BlocksUiTest : public test::UiTest {
 protected:
  BlocksUiTest() : test::UiTest(900, 700) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
    picture_ = temp_.path() / "pictures" / "one.png";
    std::filesystem::create_directories(picture_.parent_path());
    // The picture is 400 by 200. Tests rely on this 2 to 1 shape when they work out a height from
    // a width.
    auto pixels = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 400, 200);
    pixels->fill(0x5B8DEFFF);
    pixels->save(picture_.string(), "png");
    // Only the folder holding the picture is listed, and pictures elsewhere are expected to be
    // refused.
    controller_.pictureAccess.folders = {temp_.path() / "pictures"};
  }
  // Can be called more than once in a test. The document is set first, so the view is built over
  // its final content. Assigning view_ destroys the view before it, so block pointers from an
  // earlier call must not be used afterwards.
  RichEditorView& open(const Delta& document, bool readOnly = false, bool dark = false) {
    controller_.documentController().setDocument(document);
    RichEditorOptions options;
    options.controller = &controller_;
    options.theme = ui::RichEditorTheme::of(dark ? ui::AppPalette::dark() : ui::AppPalette::light());
    options.readOnly = readOnly;
    options.expand = true;
    view_ = std::make_unique<RichEditorView>(std::move(options));
    show(*view_);
    return *view_;
  }
  // A plain path and not a file: address; the two are treated differently, as one of the tests
  // below checks.
  std::string pictureAddress() const { return picture_.string(); }

  test::TempFolder temp_;
  std::filesystem::path picture_;
  RichEditorController controller_;
  std::unique_ptr<RichEditorView> view_;
};

TEST_F(BlocksUiTest, AnImageIsSizedByItsStyleAndHoverShowsItsToolsThatRemoveIt) {
  Delta document;
  document.insert(richtext::Embed{"image", pictureAddress()}, {{"style", "width:50%"}}).insert("\n");
  open(document);
  auto* image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  // The controller keeps an entry for each embed view on screen, keyed by the widget. It is
  // checked here and again after the removal, so an entry left behind for a destroyed view would
  // be noticed.
  EXPECT_EQ(controller_.embedContexts().count(image), 1u);
  ASSERT_TRUE(test::waitUntil([&] { return image->picture().state() == RichPicture::State::loaded; }));
  test::waitForIdle();
  const int available = image->get_allocated_width();
  // Half the block's width and, at 2 to 1, half of that in height: a block 800 wide gives a
  // picture of 400 by 200. One pixel is allowed for rounding.
  EXPECT_NEAR(image->picture().get_allocated_width(), available / 2, 1);
  EXPECT_NEAR(image->picture().get_allocated_height(), available / 4, 1);
  // The badge for a missing alt is there without any hovering, while the tools appear only once
  // the pointer is over the picture.
  EXPECT_TRUE(shown(test::findByText(image, "Thiếu ALT")));
  EXPECT_FALSE(shown(test::findByText(image, "Sửa ảnh")));
  ASSERT_TRUE(test::movePointer(image->picture()));
  ASSERT_TRUE(test::waitUntil([&] { return shown(test::findByText(image, "Sửa ảnh")); }));
  Gtk::Widget* remove = test::findByName(image, "Xoá");
  ASSERT_NE(remove, nullptr);
  ASSERT_TRUE(test::click(*remove));
  // The document was the embed and its line break, 2 in length. With the image removed only the
  // line break is left.
  ASSERT_TRUE(test::waitUntil([&] { return controller_.documentController().length() == 1; }));
  EXPECT_TRUE(controller_.embedContexts().empty());
}

TEST_F(BlocksUiTest, ASelectionOverAnImageShowsItsToolsAndOneAwayHidesThem) {
  Delta document;
  document.insert("ab").insert(richtext::Embed{"image", pictureAddress()}).insert("cd\n");
  open(document);
  auto* image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(shown(test::findByText(image, "Sửa ảnh")));
  // The image is at offset 2, after "ab". The range 1 to 3 covers "b" and the image, while 3 to 5
  // covers just "cd", so it begins right after the image and must not count as touching it.
  controller_.documentController().updateSelection({1, 3});
  ASSERT_TRUE(test::waitUntil([&] { return shown(test::findByText(image, "Sửa ảnh")); }));
  controller_.documentController().updateSelection({3, 5});
  ASSERT_TRUE(test::waitUntil([&] { return !shown(test::findByText(image, "Sửa ảnh")); }));
}

TEST_F(BlocksUiTest, AStoredPictureOutsideTheAccountsFoldersIsNeverReadAndShowsItsAddress) {
  Delta document;
  document.insert(richtext::Embed{"image", "file:///etc/hostname"}).insert("\n");
  // With an alt on record the badge can't appear for want of one.
  controller_.altBySrc["file:///etc/hostname"] = "Máy";
  open(document, true);
  auto* image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  // Checked without waiting: the address is refused right away and no load is started that could
  // end later.
  EXPECT_EQ(image->picture().state(), RichPicture::State::failed);
  EXPECT_TRUE(shown(test::findByText(image, "file:///etc/hostname")));
  EXPECT_FALSE(shown(test::findByText(image, "Thiếu ALT")));
  // The document is read-only, so hovering must not bring up the tools.
  ASSERT_TRUE(test::movePointer(*image));
  test::waitForIdle();
  EXPECT_FALSE(shown(test::findByText(image, "Sửa ảnh")));
}

TEST_F(BlocksUiTest, AFileAddressInStoredHtmlIsNeverReadEvenInsideTheAccountsFolders) {
  // The same picture by its plain path loads; written as a file: address it shows the broken box.
  for (const std::string& scheme : {std::string("file://"), std::string("FILE://"), std::string("file:")}) {
    const std::string address = scheme + picture_.string();
    controller_.loadHtml("<p><img src=\"" + address + "\" alt=\"Bìa\"></p>");
    const Delta stored = controller_.documentController().document();
    open(stored, true);
    auto* image = findView<RichImageEmbedView>(view_.get());
    ASSERT_NE(image, nullptr) << address;
    test::waitForIdle();
    EXPECT_EQ(image->picture().state(), RichPicture::State::failed) << address;
    EXPECT_TRUE(shown(test::findByText(image, address))) << address;
  }
  // The counterpart to the loop: the same file in the same folder loads by its plain path, so the
  // failures above came from the scheme and not from a missing file or a folder that isn't listed.
  controller_.loadHtml("<p><img src=\"" + pictureAddress() + "\" alt=\"Bìa\"></p>");
  const Delta stored = controller_.documentController().document();
  open(stored, true);
  auto* image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(test::waitUntil([&] { return image->picture().state() == RichPicture::State::loaded; }));
}

TEST_F(BlocksUiTest, TappingAnImageOpensItsPropertiesAndTheAnswerIsWrittenBack) {
  Delta document;
  document.insert(richtext::Embed{"image", pictureAddress()}, {{"style", "width:640px;height:360px"}}).insert("\n");
  open(document);
  auto* image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(test::click(image->picture()));
  auto* dialog = openDialog<ImagePropertiesDialog>();
  ASSERT_NE(dialog, nullptr);
  // The stored size of 640 by 360 names both sides and doesn't have the picture's shape of 400 by
  // 200. The dialog must open on the custom size with the ratio lock off.
  EXPECT_EQ(dialog->state().mode, "custom");
  EXPECT_FALSE(dialog->state().keepRatio);
  // The natural size is known only once the dialog has loaded the picture, and the height worked
  // out from the ratio below depends on it.
  ASSERT_TRUE(test::waitUntil([&] { return test::findByText(dialog, "Gốc 400 × 200 px") != nullptr; }));
  ASSERT_NE(dialog->widthField(), nullptr);
  test::waitForIdle();
  EXPECT_TRUE(test::waitForDialogOpened(*dialog));
  test::saveScreenshot(*dialog, test::screenshotPath("editor-blocks-image-properties-light"));
  ASSERT_TRUE(test::click(*test::findByName(dialog, "Không giữ tỉ lệ")));
  ASSERT_TRUE(test::waitUntil([&] { return test::findByName(dialog, "Đang giữ tỉ lệ ảnh") != nullptr; }));
  // Emptied first, so that the typed characters are the whole content of the field.
  dialog->widthField()->set_text("");
  // The letter is dropped and leaves 200. The lock was just turned on, so the height follows: 200
  // × 200 / 400 = 100.
  ASSERT_TRUE(test::typeText(*dialog->widthField(), "2a00"));
  EXPECT_EQ(dialog->widthField()->get_text(), "200");
  EXPECT_EQ(dialog->heightField()->get_text(), "100");
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Phải")));
  ASSERT_TRUE(test::typeText(dialog->altField(), "Bìa"));
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Áp dụng")));
  ASSERT_TRUE(test::waitUntil([&] { return controller_.altBySrc.count(pictureAddress()) == 1; }));
  EXPECT_EQ(controller_.altBySrc.at(pictureAddress()), "Bìa");
  const auto& ops = controller_.documentController().document().ops();
  // With the ratio kept only the width is written, and the old height must be gone from the style.
  // The size sits on the image itself, but the alignment is on the line break that ends its line,
  // hence front() and back().
  EXPECT_EQ(ops.front().attributes.at("style"), "width:200px");
  EXPECT_EQ(ops.back().attributes.at("align"), "right");
}

TEST_F(BlocksUiTest, OneUndoAfterApplyBringsBackTheAltSizeAndAlignmentTogether) {
  const std::string src = pictureAddress();
  controller_.loadHtml("<p><img src=\"" + src + "\" alt=\"Bìa cũ\" style=\"width:50%\"></p>");
  open(controller_.documentController().document());
  // Taken from the controller and not from the markup above, because the export may spell the same
  // content differently. The comparison after the undo needs the exported form.
  const std::string before = controller_.toHtml();
  auto* image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(test::click(image->picture()));
  auto* dialog = openDialog<ImagePropertiesDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->altField().get_text(), "Bìa cũ");
  dialog->altField().set_text("");
  ASSERT_TRUE(test::typeText(dialog->altField(), "Bìa mới"));
  ASSERT_TRUE(test::click(*test::findByText(dialog, "25%")));
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Giữa")));
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Áp dụng")));
  ASSERT_TRUE(test::waitUntil([&] { return controller_.toHtml().find("width: 25%") != std::string::npos; }))
      << controller_.toHtml();
  const std::string applied = controller_.toHtml();
  EXPECT_NE(applied.find("alt=\"Bìa mới\""), std::string::npos) << applied;

  ASSERT_TRUE(test::pressKey(view_->textArea(), GDK_KEY_z, GDK_CONTROL_MASK));
  test::waitForIdle();
  // The alt lives in altBySrc, beside the document's ops, while size and alignment are attributes
  // in the ops. Comparing the full export and then the map shows that one undo brought back both.
  EXPECT_EQ(controller_.toHtml(), before);
  EXPECT_EQ(controller_.altBySrc.at(src), "Bìa cũ");
  // Nothing more to undo also means that loading the HTML left no step of its own.
  EXPECT_FALSE(controller_.documentController().canUndo()) << "one step held all of it";
  // The cast is needed because in C++ combining two enum flags with | gives an integer.
  ASSERT_TRUE(test::pressKey(view_->textArea(), GDK_KEY_z, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK)));
  test::waitForIdle();
  EXPECT_EQ(controller_.toHtml(), applied);

  // An alt taken away alone comes back with its badge gone again.
  image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(test::click(image->picture()));
  dialog = openDialog<ImagePropertiesDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->altField().set_text("");
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Áp dụng")));
  // An emptied alt removes the picture's entry from the map; it doesn't stay there with an empty
  // text.
  ASSERT_TRUE(test::waitUntil([&] { return controller_.altBySrc.count(src) == 0; }));
  image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return shown(test::findByText(image, "Thiếu ALT")); }));
  ASSERT_TRUE(test::pressKey(view_->textArea(), GDK_KEY_z, GDK_CONTROL_MASK));
  test::waitForIdle();
  EXPECT_EQ(controller_.toHtml(), applied);
  image = findView<RichImageEmbedView>(view_.get());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(test::waitUntil([&] { return !shown(test::findByText(image, "Thiếu ALT")); }));
}

TEST_F(BlocksUiTest, AppliedImagePropertiesShowAtOnceAndReopenFromTheDocument) {
  Delta document;
  document.insert(richtext::Embed{"image", pictureAddress()}, {{"style", "width:50%"}}).insert("\n");
  open(document);
  // Finds the image again on every poll, as applied properties may replace its view. It returns
  // null if there is no image, and the last one found if the wait runs out before the picture has
  // loaded.
  const auto loadedImage = [&] {
    RichImageEmbedView* found = nullptr;
    test::waitUntil([&] {
      found = findView<RichImageEmbedView>(view_.get());
      return found != nullptr && found->picture().state() == RichPicture::State::loaded;
    });
    test::waitForIdle();
    return found;
  };
  RichImageEmbedView* image = loadedImage();
  ASSERT_NE(image, nullptr);
  const int half = image->picture().get_allocated_width();
  // Makes sure the picture has a real size, or the comparison with half of it below would mean
  // little.
  ASSERT_GT(half, 100);
  ASSERT_TRUE(test::click(image->picture()));
  auto* dialog = openDialog<ImagePropertiesDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->state().mode, "50%");
  ASSERT_TRUE(test::click(*test::findByText(dialog, "25%")));
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Giữa")));
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Áp dụng")));
  ASSERT_TRUE(test::waitUntil([&] { return controller_.toHtml().find("width: 25%") != std::string::npos; }))
      << controller_.toHtml();
  image = loadedImage();
  ASSERT_NE(image, nullptr);
  // Going from 50% to 25% halves the drawn width: 400 becomes 200, give or take a pixel.
  ASSERT_TRUE(test::waitUntil([&] { return std::abs(image->picture().get_allocated_width() - half / 2) <= 1; }));
  int left = 0, top = 0;
  // The picture's left edge is measured inside its block. For a block 800 wide and a picture of
  // 200, centred means it starts at 300.
  ASSERT_TRUE(image->picture().translate_coordinates(*image, 0, 0, left, top));
  EXPECT_NEAR(left, (image->get_allocated_width() - image->picture().get_allocated_width()) / 2, 2);
  // One step undoes size and alignment together.
  controller_.documentController().undo();
  EXPECT_EQ(controller_.toHtml().find("width: 25%"), std::string::npos);
  EXPECT_EQ(controller_.toHtml().find("text-align:center"), std::string::npos);
  controller_.documentController().redo();
  image = loadedImage();
  ASSERT_NE(image, nullptr);
  // The dialog is opened on the redone document, so 25% and centre can only come from the stored
  // attributes and not from what the first dialog remembered.
  ASSERT_TRUE(test::click(image->picture()));
  dialog = openDialog<ImagePropertiesDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->state().mode, "25%");
  EXPECT_EQ(dialog->state().align, "center");
  dialog->finish(std::nullopt);
}

TEST_F(BlocksUiTest, TheAltFieldRefusesA126thCharacterAndRemoveAnswersRemoval) {
  std::optional<ImagePropertiesResult> answer;
  // Opened directly, without an editor around it, and with no alt, style or alignment given. The
  // answer arrives in the callback, so it is waited for below.
  showImagePropertiesDialog(&window(), "", "", std::nullopt, {}, ui::RichEditorTheme::of(ui::AppPalette::light()),
                            std::nullopt, [&](std::optional<ImagePropertiesResult> given) { answer = given; });
  auto* dialog = openDialog<ImagePropertiesDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->state().mode, "auto");
  // The size fields exist only in custom mode; in the other modes the pointer is null, not a
  // hidden field.
  EXPECT_EQ(dialog->widthField(), nullptr);
  // One character over the limit: of 126 typed, 125 stay and the last is refused.
  ASSERT_TRUE(test::typeText(dialog->altField(), std::string(126, 'a')));
  EXPECT_EQ(dialog->altField().get_text().size(), 125u);
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Tuỳ chỉnh")));
  ASSERT_TRUE(test::waitUntil([&] { return dialog->widthField() != nullptr; }));
  EXPECT_EQ(dialog->widthField()->get_text(), "");
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Xoá ảnh")));
  ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, ImagePropertiesState::removal());
}

TEST_F(BlocksUiTest, AGalleryShowsTheMissingAltAndRemovingEveryImageDeletesIt) {
  RichGallery gallery;
  // The second alt holds nothing but spaces, which must count as missing just like an absent one.
  gallery.images = {"<img src=\"" + pictureAddress() + "\" alt=\"Một\">", "<img src=\"" + pictureAddress() + "\" alt=\"  \">"};
  Delta document;
  document.insert("a\n").insert(richtext::Embed{kRichGalleryEmbed, gallery.toJsonText()}).insert("\n");
  open(document);
  auto* block = findView<GalleryBlockView>(view_.get());
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->showsMissingAlt());
  EXPECT_TRUE(shown(test::findByText(block, "Thiếu ALT")));
  ASSERT_TRUE(test::movePointer(*block));
  ASSERT_TRUE(test::waitUntil([&] { return shown(test::findByText(block, "Sửa bộ ảnh")); }));
  ASSERT_TRUE(test::click(*test::findByName(block, "Sửa bộ ảnh")));
  Gtk::Window* dialog = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      // The dialog is recognised by its title text, which also tells that it has read both images.
      // The test's own window is passed over.
      if (window != &this->window() && window->get_visible() && test::findByText(window, "Bộ ảnh (2 ảnh)")) dialog = window;
    }
    return dialog != nullptr;
  }));
  test::waitForIdle();
  // The whole list shows: the dialog takes the height its rows and wrapped help ask.
  int minimum = 0, natural = 0;
  dialog->get_child()->get_preferred_height(minimum, natural);
  // Natural height is what the content would like to have; the dialog must reach it so that no row
  // is cut off.
  EXPECT_TRUE(test::waitUntil([&] { return dialog->get_allocated_height() >= natural; }));
  test::waitForIdle();
  EXPECT_TRUE(test::waitForDialogOpened(*dialog));
  test::saveScreenshot(*dialog, test::screenshotPath("editor-blocks-gallery-dialog-light"));
  for (int i = 0; i < 2; ++i) {
    // Looked up again in each turn, as the list may have been rebuilt after the row before it was
    // dropped.
    Gtk::Widget* drop = test::findByName(dialog, "Bỏ khỏi bộ");
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(test::click(*drop));
    test::waitForIdle();
  }
  EXPECT_TRUE(test::findByText(dialog, "Bộ ảnh (0 ảnh)"));
  ASSERT_TRUE(test::click(*test::findByText(dialog, "Áp dụng")));
  // The gallery's embed is gone but the line break after it remains, hence the empty line after
  // "a".
  ASSERT_TRUE(test::waitUntil([&] { return controller_.documentController().plainText() == "a\n\n"; }));
}

// Text above the blocks deleted or typed with the keyboard: each block's button still acts on
// its own block.
TEST_F(BlocksUiTest, ABlocksButtonsActOnItselfAfterTheTextAboveChanged) {
  RichGallery first, second;
  first.images = {"<img src=\"" + pictureAddress() + "\" alt=\"Một\">"};
  second.images = {"<img src=\"" + pictureAddress() + "\" alt=\"Hai\">"};
  const richtext::Embed galleries[] = {{kRichGalleryEmbed, first.toJsonText()}, {kRichGalleryEmbed, second.toJsonText()}};
  const richtext::Embed raws[] = {{kRichRawEmbed, "<div>một</div>"}, {kRichRawEmbed, "<div>hai</div>"}};
  struct Case {
    bool gallery;
    bool typeAbove;
  };
  // The first block starts at offset 3, after "ab" and a line break. Typing three letters moves it
  // to 6, and deleting "ab" moves it to 1. A button that kept the offset from when its block was
  // built would act on the wrong place in both cases.
  for (const Case& row : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    // Adds the case to each failure message, since all four run through the same checks.
    SCOPED_TRACE(std::string(row.gallery ? "gallery" : "raw") + (row.typeAbove ? ", typed above" : ", deleted above"));
    const richtext::Embed* blocks = row.gallery ? galleries : raws;
    Delta document;
    document.insert("ab\n").insert(blocks[0]).insert("\n").insert(blocks[1]).insert("\n");
    RichEditorView& view = open(document);
    test::waitForIdle();
    // The caret goes to the very start of the document, so the keys that follow change only the
    // text above both blocks.
    ASSERT_TRUE(test::pressKey(view.textArea(), GDK_KEY_Home, GDK_CONTROL_MASK));
    if (row.typeAbove) {
      ASSERT_TRUE(test::typeText(view.textArea(), "xyz"));
    } else {
      ASSERT_TRUE(test::pressKey(view.textArea(), GDK_KEY_Delete));
      ASSERT_TRUE(test::pressKey(view.textArea(), GDK_KEY_Delete));
    }
    const std::string above = row.typeAbove ? "xyzab\n" : "\n";
    // rfind with position 0 looks at the beginning only, so this asks whether the text starts with
    // the expected part.
    ASSERT_TRUE(test::waitUntil([&] { return controller_.documentController().plainText().rfind(above, 0) == 0; }));
    test::waitForIdle();
    if (row.gallery) {
      const std::vector<GalleryBlockView*> shownBlocks = blocksInOrder<GalleryBlockView>(view);
      ASSERT_EQ(shownBlocks.size(), 2u);
      ASSERT_TRUE(test::movePointer(*shownBlocks[0]));
      ASSERT_TRUE(test::waitUntil([&] { return shown(test::findByName(shownBlocks[0], "Xoá")); }));
      ASSERT_TRUE(test::click(*test::findByName(shownBlocks[0], "Xoá")));
      ASSERT_TRUE(test::waitUntil([&] { return controller_.toHtml().find("Một") == std::string::npos; }));
      // Just the first gallery is removed; the alt of the second must still be in the export.
      EXPECT_NE(controller_.toHtml().find("Hai"), std::string::npos);
    } else {
      const std::vector<RawBlockView*> shownBlocks = blocksInOrder<RawBlockView>(view);
      ASSERT_EQ(shownBlocks.size(), 2u);
      ASSERT_TRUE(test::click(*test::findByText(shownBlocks[0], "Sửa HTML")));
      auto* source = openDialog<HtmlSourceDialog>();
      ASSERT_NE(source, nullptr);
      source->field().get_buffer()->set_text("<div>mới</div>");
      ASSERT_TRUE(test::click(*test::findByText(source, "Áp dụng")));
      ASSERT_TRUE(test::waitUntil([&] { return controller_.toHtml().find("một") == std::string::npos; }));
      const std::string html = controller_.toHtml();
      // The new HTML has to stand where the old first block stood. If "hai" were missing, find()
      // would give npos, the largest value, and this would pass regardless, so the next line
      // checks for it separately.
      EXPECT_LT(html.find("mới"), html.find("hai")) << html;
      EXPECT_NE(html.find("hai"), std::string::npos) << html;
    }
    // The button's action must leave the text above as the keys left it.
    EXPECT_EQ(controller_.documentController().plainText().rfind(above, 0), 0u);
  }
}

// JSON that can't be read is treated as a gallery without images: the block still appears, with no
// picture and no badge for a missing alt.
TEST_F(BlocksUiTest, ABrokenGalleryShowsAnEmptyBlock) {
  Delta document;
  document.insert(richtext::Embed{kRichGalleryEmbed, "{broken"}).insert("\n");
  open(document);
  auto* block = findView<GalleryBlockView>(view_.get());
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->showsMissingAlt());
  EXPECT_EQ(findView<RichPicture>(block), nullptr);
}

TEST_F(BlocksUiTest, ARawBlockIsALabelledCardWhoseEmptiedHtmlDeletesItWithItsLineBreak) {
  Delta document;
  document.insert(richtext::Embed{kRichRawEmbed, "<style>p { color: red }</style>"}).insert("\ntext\n");
  open(document);
  auto* card = findView<RawBlockView>(view_.get());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(shown(test::findByText(card, "Mã style / script")));
  EXPECT_TRUE(shown(test::findByText(card, "<style>p { color: red }</style>")));
  ASSERT_TRUE(test::click(*test::findByText(card, "Sửa HTML")));
  auto* source = openDialog<HtmlSourceDialog>();
  ASSERT_NE(source, nullptr);
  // Spaces alone count as emptied HTML.
  source->field().get_buffer()->set_text("   ");
  ASSERT_TRUE(test::click(*test::findByText(source, "Áp dụng")));
  // The line break after the block goes with it, so "text" becomes the first line. Had it stayed,
  // there would be an empty line before it.
  ASSERT_TRUE(test::waitUntil([&] { return controller_.documentController().plainText() == "text\n"; }));
}

TEST_F(BlocksUiTest, AReadOnlyRawCardHasNoButtonsAndRendersItsHtml) {
  Delta document;
  document.insert(richtext::Embed{kRichRawEmbed, "<div class=\"box\"><p>Xin chào</p><script>alert(1)</script></div>"})
      .insert("\n");
  open(document, true);
  auto* card = findView<RawBlockView>(view_.get());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(shown(test::findByText(card, "Khối HTML")));
  // Compared with null and not passed to shown(): on a read-only card the button isn't built at
  // all.
  EXPECT_EQ(test::findByText(card, "Sửa HTML"), nullptr);
  auto* body = findView<ui::RichHtmlBody>(card);
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->shownText().find("Xin chào"), std::string::npos);
  // The script's code must not show up as text in the rendered body.
  EXPECT_EQ(body->shownText().find("alert"), std::string::npos);
}

TEST_F(BlocksUiTest, ATapOnARenderedPreviewEditsTheBlocksHtml) {
  Delta document;
  document.insert(richtext::Embed{kRichRawEmbed, "<div class=\"box\"><p>Xin chào</p></div>"}).insert("\n");
  open(document);
  auto* body = findView<ui::RichHtmlBody>(findView<RawBlockView>(view_.get()));
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(test::click(*body));
  auto* source = openDialog<HtmlSourceDialog>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(std::string(source->field().get_buffer()->get_text()), "<div class=\"box\"><p>Xin chào</p></div>");
  // Closes the dialog without an answer, and the check below shows that the stored HTML then stays
  // exactly as it was.
  source->finish(std::nullopt);
  test::waitForIdle();
  EXPECT_EQ(controller_.documentController().document().ops().front().embed->data,
            "<div class=\"box\"><p>Xin chào</p></div>");
}

TEST_F(BlocksUiTest, VideoAndButtonCardsShowThemselvesAndTheirEditButtonsOpenTheirDialogs) {
  VideoBlock video;
  video.kind = "mp4";
  video.src = "https://cdn.test/clip.mp4";
  video.title = "Giới thiệu";
  CtaBlock cta;
  cta.buttons = {CtaButton{"call", "Gọi ngay", "tel:0901234567"}};
  Delta document;
  // The paragraph before the video is part of the same embed, so the check after the edit can tell
  // whether only the video's own markup was replaced.
  document.insert(richtext::Embed{kRichRawEmbed, "<p>Trước</p>" + videoBlockHtml(video, "")})
      .insert("\n")
      .insert(richtext::Embed{kRichRawEmbed, ctaBlockHtml(cta)})
      .insert("\nkết\n");
  open(document);
  // The index counts ops and not blocks; the video's embed comes first in the document, at 0.
  const auto embedData = [this](std::size_t index) {
    return controller_.documentController().document().ops()[index].embed->data;
  };
  // Both cards are of the same class, so they are told apart by the kind each one worked out from
  // its HTML.
  const auto card = [this](RichRawKind kind) {
    return dynamic_cast<RawBlockView*>(test::findEditorBlock(view_.get(), [kind](Gtk::Widget& widget) {
      auto* raw = dynamic_cast<RawBlockView*>(&widget);
      return raw != nullptr && raw->kind() == kind;
    }));
  };
  RawBlockView* videoCard = card(RichRawKind::wcVideo);
  ASSERT_NE(videoCard, nullptr);
  ASSERT_NE(card(RichRawKind::wcCta), nullptr);
  EXPECT_NE(findView<VideoBlockPreview>(videoCard), nullptr);
  EXPECT_NE(findView<CtaPreview>(card(RichRawKind::wcCta)), nullptr);

  // The video dialog reads the block; its answer replaces the anchor and keeps the rest.
  ASSERT_TRUE(test::click(*test::findByText(videoCard, "Sửa video")));
  auto* videoDialog = openDialog<VideoDialog>();
  ASSERT_NE(videoDialog, nullptr);
  EXPECT_EQ(videoDialog->state().block.title, "Giới thiệu");
  EXPECT_EQ(videoDialog->state().source, "https://cdn.test/clip.mp4");
  VideoBlock edited = video;
  edited.title = "Bản mới";
  // The answer is given directly instead of through the dialog's fields, as the point here is what
  // the card does with it.
  videoDialog->finish(VideoDialogResult{edited, false});
  ASSERT_TRUE(test::waitUntil([&] { return embedData(0).find("Bản mới") != std::string::npos; }));
  EXPECT_EQ(embedData(0).rfind("<p>Trước</p>", 0), 0u) << embedData(0);
  EXPECT_EQ(videoBlockFromHtml(embedData(0))->title, "Bản mới");

  // The buttons' dialog reads the block; removing it deletes the block with its line break.
  test::waitForIdle();
  // Found again, since the video's edit changed the document and the views may have been rebuilt.
  RawBlockView* ctaCard = card(RichRawKind::wcCta);
  ASSERT_NE(ctaCard, nullptr);
  ASSERT_TRUE(test::click(*test::findByText(ctaCard, "Sửa nút")));
  auto* ctaDialog = openDialog<CtaDialog>();
  ASSERT_NE(ctaDialog, nullptr);
  ASSERT_EQ(ctaDialog->state().block().buttons.size(), 1u);
  EXPECT_EQ(ctaDialog->state().block().buttons[0].label, "Gọi ngay");
  ctaDialog->finish(CtaDialogResult{std::nullopt, true});
  ASSERT_TRUE(test::waitUntil([&] { return controller_.toHtml().find("wc-cta") == std::string::npos; }));
  const std::string text = controller_.documentController().plainText();
  // The length is in bytes: in UTF-8 "ế" takes 3, so two line breaks, "k", "ế" and "t" make 7.
  // Together with the next check it shows that the removed block left no empty line behind.
  EXPECT_EQ(text.substr(text.size() - 7), "\nkết\n") << text;
  EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
  EXPECT_NE(controller_.toHtml().find("Bản mới"), std::string::npos);
}

// A document with each block, pictured in both themes at the window widths people use.
TEST_F(BlocksUiTest, EachBlockIsPicturedInBothThemes) {
  for (const bool dark : {false, true}) {
    // The theme is set twice, here for the application and through open() for the editor's own
    // palette. Both must agree, or the picture would mix light and dark parts.
    ui::installAppTheme(dark ? ui::Brightness::dark : ui::Brightness::light);
    const std::string theme = dark ? "dark" : "light";
    RichGallery gallery;
    // One image with an alt, one without and one at a web address, so the gallery is pictured with
    // its different states side by side.
    gallery.images = {"<img src=\"" + pictureAddress() + "\" alt=\"Mặt tiền\">", "<img src=\"" + pictureAddress() + "\">",
                      "<img src=\"https://127.0.0.1:1/missing.png\" alt=\"Kho\">"};
    Delta document;
    document.insert("Ảnh bìa của bài viết\n")
        .insert(richtext::Embed{"image", pictureAddress()}, {{"style", "width:50%"}})
        .insert("\n", {{"align", "center"}})
        .insert("Bộ ảnh cửa hàng\n")
        .insert(richtext::Embed{kRichGalleryEmbed, gallery.toJsonText()})
        .insert("\nKhối giữ nguyên\n")
        .insert(richtext::Embed{kRichRawEmbed, "<div class=\"note\"><p><b>Giờ mở cửa:</b> 8:00 – 21:00 mỗi ngày</p></div>"})
        .insert("\n")
        .insert(richtext::Embed{kRichRawEmbed, "<style>.note { color: #0a7; }</style>"})
        .insert("\n");
    open(document, false, dark);
    auto* image = findView<RichImageEmbedView>(view_.get());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return image->picture().state() == RichPicture::State::loaded; }));
    for (const int width : {1320, 900, 600}) {
      window().resize(width, 900);
      test::waitUntil([&] { return window().get_allocated_width() == width; });
      // The window having its new width doesn't mean the text has been laid out again. This waits
      // until the picture is drawn at the width its block has computed for it.
      test::waitUntil([&] { return image->picture().get_allocated_width() == *image->drawnBox().width; });
      test::waitForIdle();
      // Each block's tools show only under the pointer, so it is moved onto the block before its
      // picture is taken.
      ASSERT_TRUE(test::movePointer(image->picture()));
      ASSERT_TRUE(test::waitUntil([&] { return shown(test::findByText(image, "Sửa ảnh")); }));
      // The 900 width carries no number in its file name: "dark" there, but "dark-600" and
      // "dark-1320" for the others.
      const std::string suffix = theme + (width == 900 ? "" : "-" + std::to_string(width));
      screenshot("editor-blocks-image-" + suffix);
      ASSERT_TRUE(test::movePointer(*findView<GalleryBlockView>(view_.get())));
      test::waitForIdle();
      screenshot("editor-blocks-gallery-" + suffix);
      ASSERT_TRUE(test::movePointer(*findView<RawBlockView>(view_.get())));
      test::waitForIdle();
      screenshot("editor-blocks-raw-" + suffix);
    }
    // The view is destroyed and the window put back to its first size, so the second theme starts
    // from the same state as the first.
    view_.reset();
    window().resize(900, 700);
  }
  // The loop ends on the dark theme, so the light one is put back.
  ui::installAppTheme(ui::Brightness::light);
}

}  // namespace
}  // namespace qv::editor

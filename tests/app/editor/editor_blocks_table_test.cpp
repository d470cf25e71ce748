// The table block in a real editor window with real pointer and key events: a cell edited as its
// own editor, the tools shown for the edited cell and their enabling, and the table's deletion
// undone with the cells as typed.
#include <gtest/gtest.h>

#include <gdkmm/pixbuf.h>

#include <map>
#include <set>

#include "app/editor/blocks/editor_blocks_image.h"
#include "app/editor/blocks/editor_blocks_table.h"
#include "app/editor/blocks/editor_blocks_table_insert.h"
#include "app/editor/blocks/editor_blocks_table_ops.h"
#include "app/editor/html/editor_html_blocks.h"
#include "app/editor/view/editor_rich_editor.h"
#include "app/editor/view/editor_rich_view.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_fonts.h"
#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/editor/editor_blocks_test_support.h"
#include "tests/support/temp/test_temp_folder.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::editor {
namespace {

// Each test puts a table into controller_ with open() and then works through view_. The view holds
// a plain pointer to controller_, so the declaration order of the members matters: members are
// destroyed in reverse, and view_ goes before the controller it points to.
class RichTableViewTest : public test::UiTest {
 protected:
  RichTableViewTest() : test::UiTest(900, 600) {
    ui::loadAppFonts(QV_TEST_ASSETS_DIR);
    ui::installAppTheme(ui::Brightness::light);
  }

  // The table is inserted while no view exists yet, so the editor starts with it already in the
  // text and no cell being edited. Its id is kept so that a test can later ask whether the
  // document still holds this very table.
  void open(int rows, int columns) {
    controller_.documentController().updateSelection(richtext::TextSelection::collapsed(0));
    tableId_ = insertTable(controller_, rows, columns).id;
    RichEditorOptions options;
    options.controller = &controller_;
    options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
    options.features = richFullFeatures();
    view_ = std::make_unique<RichEditorView>(std::move(options));
    show(*view_);
    window().present();
    // GTK reports has_focus() only for a widget in the window that has the keyboard, so the tests
    // that wait for focus in a cell need the window to be active first.
    test::waitUntil([&] { return window().is_active(); });
    test::waitForIdle();
  }
  // Returns null when no table stands in the text. The pointer is good only until the block is
  // built again, so callers ask anew after each step that rewrites the table instead of keeping
  // the result.
  RichTableEmbedView* table() {
    return dynamic_cast<RichTableEmbedView*>(test::findEditorBlock(
        view_.get(), [](Gtk::Widget& widget) { return dynamic_cast<RichTableEmbedView*>(&widget) != nullptr; }));
  }
  // A tool of the strip once it has come in, so the pointer finds it where it stays. A tool that
  // rewrites the table builds its view again: the table is looked up afresh each time.
  Gtk::Widget* tool(const std::string& name) {
    test::waitForIdle();
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only return from a void function. A
    // timeout is therefore recorded and the lookup below still runs.
    EXPECT_TRUE(test::waitUntil([&] {
      RichTableEmbedView* shown = table();
      return shown != nullptr && test::stripSettled(shown->toolbarFrame());
    }));
    // Looked up once more after the wait, since the view seen while waiting may have been
    // replaced. Null comes back both for a missing table and for a tool that isn't in the strip.
    RichTableEmbedView* shown = table();
    return shown != nullptr ? test::findByName(&shown->toolbarFrame(), name) : nullptr;
  }
  // Ctrl+Z in the document's own text, where the table stands.
  void undoByKey() {
    // Focus leaves the cell first, so the shortcut is handled by the document's text and not by a
    // cell's own editor. An ASSERT that fails in here ends only this helper; the test that called
    // it goes on.
    view_->textArea().grab_focus();
    test::waitForIdle();
    ASSERT_TRUE(test::pressKey(view_->textArea(), GDK_KEY_z, GDK_CONTROL_MASK));
    test::waitForIdle();
  }
  // Counts opening row tags by their first three characters. In "<tr></tr><tr></tr>" the closing
  // tags begin with "</" and don't match, so the result is 2. Each search starts one past the last
  // hit, or it would find the same tag forever.
  static std::size_t rowsIn(const std::string& html) {
    std::size_t rows = 0;
    for (std::size_t at = html.find("<tr"); at != std::string::npos; at = html.find("<tr", at + 1)) ++rows;
    return rows;
  }
  // The JSON of the first table in the document as it is stored, returned as a copy, so a test can
  // hold the old text and compare it after an edit. This differs from toHtml(), which also shows
  // typing that hasn't reached the embed.
  std::string embedData() {
    for (const richtext::Op& op : controller_.documentController().document().ops()) {
      if (op.isEmbedInsert() && op.embed->type == kRichTableEmbed) return op.embed->data;
    }
    return "";
  }

  RichEditorController controller_;
  std::unique_ptr<RichEditorView> view_;
  std::string tableId_;
};

TEST_F(RichTableViewTest, TypingInACellChangesTheExportAtOnceButNotTheEmbed) {
  open(1, 2);
  ASSERT_NE(table(), nullptr);
  EXPECT_EQ(table()->toolbarFrame().get_child(), nullptr) << "no tools before a cell is edited";
  const std::string stored = embedData();
  Gtk::Widget* cell = table()->cellEditor(0, 1);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(test::click(*cell));
  ASSERT_TRUE(test::typeText(*cell, "Giá 250k"));
  // The export must already hold the typed text while the stored embed, compared on the next line,
  // is still the one read before typing. A change that writes each key into the embed breaks the
  // second check; one that exports only from the embed breaks the first.
  EXPECT_NE(controller_.toHtml().find("Giá 250k"), std::string::npos) << controller_.toHtml();
  EXPECT_EQ(embedData(), stored);
  // Has to be an ASSERT: the next line reads through the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(controller_.activeTableCell.value().has_value());
  EXPECT_EQ(controller_.activeTableCell.value()->cell, 1);
  EXPECT_NE(table()->toolbarFrame().get_child(), nullptr);
}

TEST_F(RichTableViewTest, ToolsAreEnabledByTheEditedCellAndStructuralOnesRewriteTheEmbed) {
  open(1, 2);
  ASSERT_TRUE(test::click(*table()->cellEditor(0, 1)));
  struct Case {
    const char* tool;
    bool enabled;
  };
  // The table is 1 by 2 and the edited cell is its last one. The only row can't be deleted, one of
  // two columns can, nothing stands to the right to merge with, and the cell isn't merged, so
  // there is nothing to split. Adding a row is possible.
  for (const Case& c : std::vector<Case>{{"Xoá hàng", false}, {"Xoá cột", true}, {"Gộp với ô bên phải", false},
                                         {"Tách ô đã gộp", false}, {"Thêm hàng phía dưới", true}}) {
    Gtk::Widget* found = tool(c.tool);
    ASSERT_NE(found, nullptr) << c.tool;
    EXPECT_EQ(found->get_sensitive(), c.enabled) << c.tool;
  }
  ASSERT_TRUE(test::click(*tool("Thêm cột bên phải")));
  test::waitForIdle();
  // Read back from the stored JSON and not from the view: two columns plus the added one must give
  // 3 in the document itself.
  const auto stored = richTableFromJsonText(embedData());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->columnCount(), 3) << "structural tools rewrite the embed";
  // The tool made the block build its view again, so the cell clicked earlier can't be asked. Each
  // poll finds the table and cell afresh, and the null checks come first because either may be
  // missing for a moment.
  ASSERT_TRUE(test::waitUntil([&] {
    return table() != nullptr && table()->cellEditor(0, 1) != nullptr && table()->cellEditor(0, 1)->has_focus();
  })) << "the keys stay in the cell";

  ASSERT_TRUE(test::click(*table()->cellEditor(0, 0)));
  // The tool is found by the name it has on a bordered table, so finding it at all shows that the
  // new table has borders.
  ASSERT_NE(tool("Bỏ viền bảng"), nullptr) << "a new table is bordered";
  ASSERT_TRUE(test::click(*tool("Bỏ viền bảng")));
  test::waitForIdle();
  EXPECT_TRUE(controller_.activeTableCell.value().has_value()) << "the border toggle keeps the cell";
  EXPECT_FALSE(tableIsBordered(*richTableFromJsonText(embedData())));
}

// The text is typed into the second row and the table deleted straight after. As typing alone
// leaves the stored embed unchanged, an undo that restored the embed from before the typing would
// bring back an empty cell and fail here.
TEST_F(RichTableViewTest, DeletingTheTableThenUndoingShowsTheTypedText) {
  open(2, 2);
  Gtk::Widget* cell = table()->cellEditor(1, 0);
  ASSERT_TRUE(test::click(*cell));
  ASSERT_TRUE(test::typeText(*cell, "Đã gõ"));
  Gtk::Widget* remove = tool("Xoá bảng");
  ASSERT_NE(remove, nullptr);
  ASSERT_TRUE(test::click(*remove));
  test::waitForIdle();
  EXPECT_EQ(table(), nullptr);
  // The view being gone proves only what is on screen; this looks for the table's id in the
  // document as well.
  EXPECT_EQ(findTableOffset(controller_, tableId_), std::nullopt);
  controller_.documentController().undo();
  test::waitForIdle();
  ASSERT_NE(table(), nullptr);
  EXPECT_NE(controller_.toHtml().find("Đã gõ"), std::string::npos) << controller_.toHtml();
}

TEST_F(RichTableViewTest, CtrlZTakesBackARowAddedOnScreenAndInTheExport) {
  open(1, 2);
  ASSERT_TRUE(test::click(*table()->cellEditor(0, 0)));
  ASSERT_TRUE(test::click(*tool("Thêm hàng phía dưới")));
  test::waitForIdle();
  ASSERT_NE(table(), nullptr);
  // cellEditor() gives null for a cell the table doesn't have, so asking for row 1 tells whether
  // the second row is on screen. The count of row tags checks the same in the export, 2 after the
  // tool and 1 after the undo.
  EXPECT_NE(table()->cellEditor(1, 0), nullptr);
  EXPECT_EQ(rowsIn(controller_.toHtml()), 2u) << controller_.toHtml();
  undoByKey();
  ASSERT_TRUE(test::waitUntil([&] { return table() != nullptr && table()->cellEditor(1, 0) == nullptr; }));
  // The undo must take away the added row only: the second cell of the first row is still there.
  EXPECT_NE(table()->cellEditor(0, 1), nullptr);
  EXPECT_EQ(rowsIn(controller_.toHtml()), 1u) << controller_.toHtml();
}

// Adding the row and typing afterwards are two undo steps, taken back in reverse order. Both
// shortcuts are sent to the focused editor inside the window, not to the document's text as
// undoByKey() does.
TEST_F(RichTableViewTest, KeysAfterARowToolGoOnInTheCellAndCtrlZTakesBackTheTypingThenTheRow) {
  open(1, 2);
  ASSERT_TRUE(test::click(*table()->cellEditor(0, 0)));
  ASSERT_TRUE(test::click(*tool("Thêm hàng phía dưới")));
  ASSERT_TRUE(test::waitUntil([&] {
    return table() != nullptr && table()->cellEditor(0, 0) != nullptr && table()->cellEditor(0, 0)->has_focus();
  }));
  // Fetched only after the wait above, because the row tool replaced the cell editor that was
  // clicked.
  Gtk::Widget* cell = table()->cellEditor(0, 0);
  ASSERT_TRUE(test::typeText(*cell, "Sau"));
  EXPECT_EQ(rowsIn(controller_.toHtml()), 2u) << controller_.toHtml();
  EXPECT_NE(table()->table().rows[0].cells[0].html.find("Sau"), std::string::npos) << "in the first row's cell";

  ASSERT_TRUE(test::pressKey(*cell, GDK_KEY_z, GDK_CONTROL_MASK));
  ASSERT_TRUE(test::waitUntil([&] { return controller_.toHtml().find("Sau") == std::string::npos; }))
      << controller_.toHtml();
  EXPECT_EQ(rowsIn(controller_.toHtml()), 2u) << "the typing goes first";
  // The first undo may have replaced the cell's editor, so the pointer in cell isn't used again.
  // The second shortcut goes to whatever widget has the focus now, as a real key press would.
  Gtk::Widget* focused = window().get_focus();
  ASSERT_NE(focused, nullptr);
  ASSERT_TRUE(test::pressKey(*focused, GDK_KEY_z, GDK_CONTROL_MASK));
  ASSERT_TRUE(test::waitUntil([&] { return table() != nullptr && table()->cellEditor(1, 0) == nullptr; }));
  EXPECT_EQ(rowsIn(controller_.toHtml()), 1u) << controller_.toHtml();
  // Once the row is taken back from the document, no cell counts as edited any more.
  EXPECT_EQ(controller_.activeTableCell.value(), std::nullopt);
}

TEST_F(RichTableViewTest, CtrlZBringsBackADeletedColumnWithItsTypedText) {
  open(1, 2);
  // The order matters: the last cell clicked is in column 1, so the column tool below deletes the
  // one holding "Hai" and leaves "Một".
  for (const auto& [index, text] : std::vector<std::pair<int, std::string>>{{0, "Một"}, {1, "Hai"}}) {
    Gtk::Widget* cell = table()->cellEditor(0, index);
    ASSERT_TRUE(test::click(*cell));
    ASSERT_TRUE(test::typeText(*cell, text));
  }
  ASSERT_TRUE(test::click(*tool("Xoá cột")));
  test::waitForIdle();
  ASSERT_NE(table(), nullptr);
  EXPECT_EQ(table()->cellEditor(0, 1), nullptr);
  EXPECT_EQ(controller_.toHtml().find("Hai"), std::string::npos) << controller_.toHtml();
  undoByKey();
  ASSERT_TRUE(test::waitUntil([&] { return table() != nullptr && table()->cellEditor(0, 1) != nullptr; }));
  EXPECT_EQ(table()->table().columnCount(), 2);
  const std::string html = controller_.toHtml();
  EXPECT_NE(html.find("Một"), std::string::npos) << html;
  EXPECT_NE(html.find("Hai"), std::string::npos) << html;
  // What the export shows is what is saved: the embed holds it too.
  EXPECT_NE(embedData().find("Hai"), std::string::npos) << embedData();
}

}  // namespace
}  // namespace qv::editor

namespace qv::editor {
namespace {

// Where the line holding text sits in the text area's own coordinates, and its height.
Gdk::Rectangle lineOf(Gtk::TextView& area, const std::string& text) {
  Gtk::TextIter start, end;
  Gdk::Rectangle place;
  // When the text isn't found the rectangle stays at zero in all its fields. Callers can tell by
  // the height, since a real line is never 0 high.
  if (!area.get_buffer()->begin().forward_search(text, Gtk::TEXT_SEARCH_TEXT_ONLY, start, end)) return place;
  int top = 0, height = 0, x = 0, y = 0;
  // The range is that of the whole paragraph, wrapped lines included, and is given in buffer
  // coordinates. Converting it to the widget's window makes it comparable with the allocation of a
  // block standing in the text.
  area.get_line_yrange(start, top, height);
  area.buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, 0, top, x, y);
  return Gdk::Rectangle(x, y, area.get_allocated_width(), height);
}

TEST_F(RichTableViewTest, ACellIsLaidOutOnlyAtTheWidthItKeeps) {
  // Given a sliver before the text knows its width, each of a big table's cells would wrap letter
  // by letter, then be laid out again at its own width.
  ui::installAppTheme(ui::Brightness::light);
  std::string html = "<p>Báo cáo</p><table style=\"width:100%\">";
  for (int r = 0; r < 6; ++r) {
    html += "<tr>";
    for (int c = 0; c < 5; ++c) html += "<td>Ô " + std::to_string(r) + "." + std::to_string(c) + " doanh thu</td>";
    html += "</tr>";
  }
  html += "</table><p>Hết</p>";
  RichEditorController controller(html);
  RichEditorOptions options;
  options.controller = &controller;
  options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
  options.features = richFullFeatures();
  auto view = std::make_unique<RichEditorView>(std::move(options));
  // Found before the view is shown, so the handlers below can be connected in time to see the very
  // first allocation of each cell.
  auto* block = dynamic_cast<RichTableEmbedView*>(test::findEditorBlock(
      view.get(), [](Gtk::Widget& widget) { return dynamic_cast<RichTableEmbedView*>(&widget) != nullptr; }));
  ASSERT_NE(block, nullptr);
  std::map<Gtk::Widget*, std::set<int>> widths;
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 5; ++c) {
      Gtk::Widget* cell = block->cellEditor(r, c);
      ASSERT_NE(cell, nullptr);
      // cell is captured by value because it changes with each turn of the loop. widths is
      // captured by reference, and a set keeps only the different widths a cell was given.
      cell->signal_size_allocate().connect(
          [&widths, cell](Gtk::Allocation& allocation) { widths[cell].insert(allocation.get_width()); });
    }
  }
  show(*view);
  test::waitForIdle();
  ASSERT_TRUE(test::waitUntil([&] { return block->get_allocated_width() > view->get_allocated_width() / 2; }));
  test::waitForIdle();
  // A cell laid out at 20 and then at 150 would hold {20, 150} and fail, while repeated layouts at
  // 150 leave {150} and pass. This must run before the window is resized below, as the handlers
  // stay connected and would add the new width.
  for (const auto& [cell, seen] : widths) {
    EXPECT_EQ(seen, std::set<int>{cell->get_allocated_width()}) << "widths given: " << seen.size();
  }
  // A narrower window narrows the table with its text.
  auto* area = dynamic_cast<Gtk::TextView*>(block->get_parent());
  ASSERT_NE(area, nullptr);
  const int wide = block->get_allocated_width();
  window().resize(600, 600);
  EXPECT_TRUE(test::waitUntil([&] {
    // The table is to fill the text's width exactly: the area less both margins and 2 pixels more.
    const int text = area->get_allocated_width() - area->get_left_margin() - area->get_right_margin() - 2;
    return window().get_allocated_width() == 600 && block->get_allocated_width() < wide &&
           block->get_allocated_width() == text;
  })) << block->get_allocated_width() << " in " << area->get_allocated_width();
  // The window lets go of the view first, then the view is destroyed, and the controller it points
  // to is disposed of last.
  window().remove();
  view.reset();
  controller.dispose();
}

TEST_F(RichTableViewTest, TheLinesAfterATableStartRightBelowItWhateverTheWidthAndHowOftenItOpens) {
  ui::installAppTheme(ui::Brightness::light);
  // Long cells wrap at narrow widths, so the table's height changes with the window's width.
  std::string cells;
  for (int i = 0; i < 3; ++i) cells += "<td>San lấp, đầm nén theo từng lớp ba mươi phân và cắm mốc tim trục</td>";
  test::TempFolder temp;
  const std::filesystem::path picture = temp.path() / "ban-ve.png";
  // The picture is 960 by 600, so the width of 480 in the markup asks for a height of 300. The
  // check for more than 100 below leaves room for a smaller drawing.
  auto pixels = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 960, 600);
  pixels->fill(0x5B8DEFFF);
  pixels->save(picture.string(), "png");
  const std::string html = "<h3>Khối lượng</h3><table><tbody><tr><th>Hạng mục</th><th>Khối lượng</th><th>Đơn vị</th></tr><tr>" +
                           cells + "</tr></tbody></table><h3>Bản vẽ mặt bằng</h3><p><img src=\"" + picture.string() +
                           "\" alt=\"Bản vẽ\" style=\"width: 480px; height: auto;\"></p><p>Hết</p>";
  // The widths go down and up again, so a height kept from an earlier opening would put the
  // following lines in the wrong place.
  for (const int width : {900, 480, 760}) {
    window().resize(width, 700);
    // Each opening is a new editor over the same stored text in a dialog opened again.
    auto controller = std::make_shared<RichEditorController>(html);
    controller->pictureAccess.folders = {temp.path()};
    RichEditor* editor = nullptr;
    ui::FormDialogOptions frame;
    frame.width = 640;
    ui::FormDialog* dialog = ui::showFormDialog(
        window(),
        [controller, &editor](std::function<void()>) -> Gtk::Widget* {
          RichEditorOptions options;
          options.controller = controller.get();
          options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
          options.minLines = 5;
          options.maxLines = 22;
          options.autofocus = true;
          editor = Gtk::make_managed<RichEditor>(std::move(options));
          return editor;
        },
        ui::glyph::edit, [](std::function<void(std::optional<std::string>)> finished) { finished(std::nullopt); },
        "Mô tả công việc", frame, [](bool) {});
    ASSERT_NE(dialog, nullptr);
    const auto table = [&]() -> RichTableEmbedView* {
      return editor ? dynamic_cast<RichTableEmbedView*>(test::findEditorBlock(editor, [](Gtk::Widget& widget) {
        return dynamic_cast<RichTableEmbedView*>(&widget) != nullptr;
      }))
                    : nullptr;
    };
    const auto heading = [&] {
      return lineOf(*dynamic_cast<Gtk::TextView*>(table()->get_parent()), "Bản vẽ mặt bằng").get_y();
    };
    // True only when the whole layout has settled at the current width. Everything is read afresh
    // on each call, so it can be polled while the table is still finding its height.
    const auto placedBelow = [&] {
      RichTableEmbedView* block = table();
      auto* area = block ? dynamic_cast<Gtk::TextView*>(block->get_parent()) : nullptr;
      if (area == nullptr || window().get_allocated_width() != width) return false;
      const Gtk::Allocation box = block->get_allocation();
      const Gdk::Rectangle heading = lineOf(*area, "Bản vẽ mặt bằng");
      // With a table at y 60, 120 high and a bottom margin of 8, this is 188, and the heading may
      // start from 187 to 212. Higher would overlap the table; lower would leave a gap from a
      // height that no longer holds.
      const int below = box.get_y() + box.get_height() + block->get_margin_bottom();
      if (box.get_width() <= area->get_allocated_width() * 3 / 4 || heading.get_height() <= 0 ||
          heading.get_y() < below - 1 || heading.get_y() > below + 24) {
        return false;
      }
      // The picture's block stands on the line after the heading, and the last line below it.
      Gtk::Widget* image = test::findEditorBlock(
          editor, [](Gtk::Widget& widget) { return dynamic_cast<RichImageEmbedView*>(&widget) != nullptr; });
      if (image == nullptr || !static_cast<RichImageEmbedView*>(image)->picture().get_mapped()) return false;
      const Gtk::Allocation shown = image->get_allocation();
      const Gdk::Rectangle last = lineOf(*area, "Hết");
      return shown.get_height() > 100 && shown.get_y() >= heading.get_y() + heading.get_height() - 1 &&
             last.get_y() >= shown.get_y() + shown.get_height() - 1;
    };
    const bool placed = test::waitUntil(placedBelow);
    EXPECT_TRUE(placed) << "width " << width;
    // A cell grown by lines typed into it pushes the heading down with the table's bottom.
    auto* cell = dynamic_cast<Gtk::TextView*>(table()->cellEditor(1, 0));
    ASSERT_NE(cell, nullptr);
    const int before = heading();
    // Four line breaks make the cell four lines taller. The heading must move by more than 40
    // pixels and still pass placedBelow(), so it has to follow the table's new bottom and not just
    // shift.
    cell->get_buffer()->insert(cell->get_buffer()->end(), "\nhai\nba\nbốn\nnăm");
    EXPECT_TRUE(test::waitUntil([&] { return placedBelow() && heading() > before + 40; })) << "width " << width;
    delete dialog;
    test::waitForIdle();
  }
}

class InsertTableTest : public test::UiTest {
 protected:
  InsertTableTest() { ui::loadAppFonts(QV_TEST_ASSETS_DIR); }
};

TEST_F(InsertTableTest, TheGridOpensAtTwoByThreeAndAClickInsertsThatSize) {
  RichEditorController controller(std::string("<p>Mở đầu</p>"));
  RichEditorOptions options;
  options.controller = &controller;
  options.theme = ui::RichEditorTheme::of(ui::AppPalette::light());
  options.features = richFullFeatures();
  RichEditorView view(std::move(options));
  show(view);
  controller.documentController().updateSelection(richtext::TextSelection::collapsed(7));
  ASSERT_TRUE(test::click(*test::findByName(&view, "Chèn bảng")));
  InsertTableGrid* grid = nullptr;
  // The grid opens in a window of its own, so it is looked for among all top-level windows and not
  // below the editor's view.
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (auto* found = dynamic_cast<InsertTableDialog*>(window)) grid = &found->grid();
  }
  ASSERT_NE(grid, nullptr) << "the toolbar's table button opens the grid";
  test::waitForFrame(*grid);
  EXPECT_EQ(grid->hoveredSize(), (TableSize{2, 3}));
  EXPECT_NE(test::findByText(nullptr, "Bảng 2 × 3"), nullptr);
  // With squares 21 pixels apart, eight columns end at 168, so x = 169 is just past the last one
  // and names no size.
  EXPECT_EQ(grid->squareAt(8 * 21 + 1, 0), std::nullopt) << "the largest table is 8 by 8";
  // The square of row 1, column 1: a 1 x 1 table, bordered and 100 % wide.
  ASSERT_TRUE(test::dragPointer(*grid, 10, 10, 10, 10));
  test::waitForIdle();
  std::optional<RichTable> inserted;
  for (const richtext::Op& op : controller.documentController().document().ops()) {
    if (op.isEmbedInsert() && op.embed->type == kRichTableEmbed) inserted = richTableFromJsonText(op.embed->data);
  }
  ASSERT_TRUE(inserted.has_value());
  ASSERT_EQ(inserted->rows.size(), 1u);
  ASSERT_EQ(inserted->rows[0].cells.size(), 1u);
  EXPECT_EQ(inserted->style.get("width"), "100%");
  EXPECT_EQ(inserted->rows[0].cells[0].style.get("border"), "1px solid #c8ccd2");
  // The view is a local variable here, so the window gives it up before it goes out of scope.
  window().remove();
  controller.dispose();
}

}  // namespace
}  // namespace qv::editor

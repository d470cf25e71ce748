// The checklist block of the task form in a real window: the quick add, dragging rows and the
// chips of a line with the editors they open.
#include <gtkmm/label.h>

#include "app/tasks/tasks_ui_checklist_draft_editor.h"
#include "app/tasks/tasks_ui_checklist_item_dialog.h"
#include "app/tasks/tasks_ui_checklist_line_editor.h"
#include "app/tasks/tasks_ui_people_picker.h"
#include "tests/app/tasks/tasks_form_test_support.h"

namespace qv::tasks {
namespace {

using qv::test::click;
using qv::test::findByName;
using qv::test::findByText;
using test::FormEditorsTest;
using test::openWindow;
using test::waitForWindow;

// Drives the checklist editor, its rows and the chips of a line with keys, clicks and drags, and
// compares the draft lines afterwards. The test owns the lines and the widgets write into them, so
// an edit shows in the test's own variables without any save. Where the number of changes matters,
// the callback adds to a counter, which tells one edit from several. A test settles after input
// before it looks, as rows and chips may have been built again. Editors and pickers open as
// windows of their own, so they are waited for and their loads finished first.
class ChecklistEditorTest : public FormEditorsTest {
 protected:
  static ChecklistDraftList linesOf(std::initializer_list<const char*> titles) {
    ChecklistDraftList lines;
    for (const char* t : titles) lines.push_back(newDraftLine(t));
    return lines;
  }
  // The texts of the chips cut to "…", none where there is room.
  static std::vector<std::string> cutTexts(ChecklistLineEditor& chips) {
    std::vector<std::string> cut;
    for (ChecklistChip* chip : {chips.kindChip(), chips.assigneeChip(), chips.dueChip(), chips.approvalChip(), chips.approverChip()}) {
      // approverChip() is null while the line needs no approval.
      if (!chip) continue;
      for (Gtk::Label* label : shell::test::mappedOfType<Gtk::Label>(*chip)) {
        // Pango answers for the width the label was laid out at, so the result holds only once the
        // window has settled.
        if (pango_layout_is_ellipsized(label->get_layout()->gobj())) cut.push_back(label->get_text());
      }
    }
    return cut;
  }
  static std::string titlesOf(const ChecklistDraftList& lines) {
    std::string out;
    // The ";" after each title keeps "a;b;" apart from a single line "ab".
    for (const auto& line : lines) out += line->title + ";";
    return out;
  }
};

TEST_F(ChecklistEditorTest, TheQuickAddMakesOneLinePerTextLine) {
  ChecklistDraftList lines;
  int changes = 0;
  auto* editor = Gtk::make_managed<ChecklistDraftEditor>(lines, std::nullopt, std::nullopt, [&] { ++changes; });
  anchor().slot().pack_start(*editor, false, false);
  editor->show_all();
  settle();
  // Set in one go, since a Return key between the lines would already submit the first of them.
  editor->quickAdd().set_text("a\n\n b \n");
  ASSERT_TRUE(qv::test::pressKey(editor->quickAdd(), GDK_KEY_Return));
  settle();
  EXPECT_EQ(titlesOf(lines), "a;b;");
  // Two lines from one Return are reported as one change.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(editor->quickAdd().get_text(), "");
  EXPECT_TRUE(editor->quickAdd().is_focus());
  ASSERT_EQ(editor->rows().size(), 2u);
  EXPECT_EQ(lines[0]->spec.kind, "check");
  EXPECT_FALSE(lines[0]->approver.has_value());

  // A blank text adds nothing and stays.
  editor->quickAdd().set_text("   ");
  ASSERT_TRUE(qv::test::pressKey(editor->quickAdd(), GDK_KEY_Return));
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(editor->quickAdd().get_text(), "   ");

  // Editing a title writes it into its line; the remove button takes the line out.
  ChecklistDraftRow* first = editor->rows()[0];
  ASSERT_TRUE(qv::test::typeText(first->titleField(), "x"));
  // Where the x lands depends on the caret, so the line is compared with the field and not with a
  // fixed text.
  EXPECT_EQ(lines[0]->title, first->titleField().get_text());
  EXPECT_NE(lines[0]->title, "a");
  ASSERT_TRUE(click(*findByName(editor->rows()[1], "Xoá mục")));
  settle();
  EXPECT_EQ(titlesOf(lines), lines[0]->title + ";");
  EXPECT_EQ(editor->rows().size(), 1u);
}

TEST_F(ChecklistEditorTest, TheFirstOfThreeRowsDraggedToTheEndIsLast) {
  ChecklistDraftList lines = linesOf({"một", "hai", "ba"});
  int changes = 0;
  auto* editor = Gtk::make_managed<ChecklistDraftEditor>(lines, std::nullopt, std::nullopt, [&] { ++changes; });
  anchor().slot().pack_start(*editor, false, false);
  editor->show_all();
  settle();
  const auto rows = editor->rows();
  ASSERT_EQ(rows.size(), 3u);
  // Kept from before the drag, to tell below whether the same widget moved or a new row was built.
  ChecklistDraftRow* moved = rows[0];
  Gtk::EventBox& handle = moved->handle();
  int toX = 0;
  int toY = 0;
  // The drop point is 2 px above the lower edge of the last row, turned into the handle's
  // coordinates because dragPointer is given its points relative to the handle. It lies in the
  // lower half of row 3, so the first line goes behind it.
  rows[2]->translate_coordinates(handle, 0, rows[2]->get_allocated_height() - 2, toX, toY);
  ASSERT_TRUE(qv::test::dragPointer(handle, handle.get_allocated_width() / 2, handle.get_allocated_height() / 2,
                                    handle.get_allocated_width() / 2, toY));
  settle();
  EXPECT_EQ(titlesOf(lines), "hai;ba;một;");
  EXPECT_EQ(editor->rows().back(), moved) << "the row keeps its widgets";
  EXPECT_NE(findByText(moved, "3"), nullptr) << "and shows its new place";
  EXPECT_EQ(changes, 1);
  lines[0]->assignee = Json{{"id", 2}, {"name", "Minh Quân"}};
  lines[0]->due = core::CalendarDateTime{{2020, 3, 4}, {9, 5}};
  lines[1]->needsApproval = true;
  lines[1]->spec.kind = "input";
  lines[1]->spec.target = 3;
  // The lines above were written directly, past the widgets, so the rows have to be told to read
  // them again.
  for (ChecklistDraftRow* row : editor->rows()) row->lineEditor().refresh();
  settle();
  screenshot("tasks-checklist-draft-light");
}

TEST_F(ChecklistEditorTest, TheLineChipsFollowTheLine) {
  auto line = newDraftLine("Đổ bê tông");
  int changes = 0;
  // Passed below as the default approver, which is why the chip reads "Duyệt: Tôi" once approval
  // is on.
  const Json me{{"id", 7}, {"name", "Tôi"}};
  auto* chips = Gtk::make_managed<ChecklistLineEditor>(line, std::nullopt, me, [&] { ++changes; });
  anchor().slot().pack_start(*chips, false, false);
  chips->show_all();
  settle();
  EXPECT_FALSE(chips->kindChip()->active());
  EXPECT_NE(findByText(chips, "Việc thường"), nullptr);
  EXPECT_NE(findByText(chips, "Giao cho…"), nullptr);
  EXPECT_NE(findByText(chips, "Hạn"), nullptr);
  EXPECT_EQ(chips->approverChip(), nullptr);

  // Approval on: the default approver; off and on again: the default once more.
  ASSERT_TRUE(click(*chips->approvalChip()));
  settle();
  ASSERT_NE(chips->approverChip(), nullptr);
  EXPECT_NE(findByText(chips, "Duyệt: Tôi"), nullptr);
  // Another person is written in by hand, so that switching approval off and on can show the
  // default being set anew rather than the last approver kept.
  line->approver = Json{{"id", 8}, {"name", "Khác"}};
  ASSERT_TRUE(click(*chips->approvalChip()));
  settle();
  EXPECT_FALSE(line->approver.has_value());
  EXPECT_EQ(chips->approverChip(), nullptr);
  ASSERT_TRUE(click(*chips->approvalChip()));
  settle();
  EXPECT_EQ(line->approver->value("name", ""), "Tôi");
  // One change for each of the three clicks on the approval chip; writing line->approver directly
  // reports nothing.
  EXPECT_EQ(changes, 3);

  // Without a project nobody can be picked.
  ASSERT_TRUE(click(*chips->assigneeChip()));
  // Lets time pass, so that a picker that was going to open would be there when the next lines
  // look for it.
  advance(400);
  EXPECT_NE(findByText(&window(), "Chọn dự án trước"), nullptr);
  EXPECT_EQ(openWindow<PeoplePickerDialog>(), nullptr);
  EXPECT_EQ(changes, 3);

  // A past due is drawn in the danger colour; clearing it brings "Hạn" back.
  line->due = core::CalendarDateTime{{2020, 3, 4}, {9, 5}};
  chips->refresh();
  settle();
  // The time comes first, then day and month, padded to two digits and without the year: 4 March
  // 2020, 9:05 reads "09:05 04/03".
  EXPECT_NE(findByText(chips, "09:05 04/03"), nullptr);
  EXPECT_TRUE(chips->dueChip()->active());
  EXPECT_EQ(chips->dueChip()->colour(), ui::AppPalette::of(*chips).danger);
  ASSERT_NE(chips->dueChip()->clearButton(), nullptr);
  ASSERT_TRUE(click(*chips->dueChip()->clearButton()));
  settle();
  EXPECT_FALSE(line->due.has_value());
  EXPECT_FALSE(chips->dueChip()->active());
  EXPECT_NE(findByText(chips, "Hạn"), nullptr);
}

TEST_F(ChecklistEditorTest, TheChipsShowTheirWholeTextsWhereThereIsRoom) {
  auto line = newDraftLine("Lắp cửa");
  line->needsApproval = true;
  // With no default approver the approver chip shows its prompt "Chọn người duyệt", one of the
  // words measured below.
  auto* chips = Gtk::make_managed<ChecklistLineEditor>(line, std::nullopt, std::nullopt, [] {});
  anchor().slot().pack_start(*chips, false, false);
  chips->show_all();
  settle();
  EXPECT_NE(findByText(chips, "Giao cho…"), nullptr);
  EXPECT_EQ(cutTexts(*chips), std::vector<std::string>{});
  // The chips' own words can never be cut: they ask for their whole width.
  for (const char* words : {"Giao cho…", "Hạn", "Cần duyệt", "Chọn người duyệt"}) {
    auto* label = dynamic_cast<Gtk::Label*>(findByText(chips, words));
    ASSERT_NE(label, nullptr) << words;
    int minimum = 0;
    int natural = 0;
    label->get_preferred_width(minimum, natural);
    // A label that may be cut to "…" asks for a smaller minimum than its natural width; equal
    // values mean GTK cannot squeeze it.
    EXPECT_EQ(minimum, natural) << words;
  }
  chips->hide();

  // The same line in the item dialog.
  ChecklistItemDialog* dialog = showChecklistItemDialog(anchor(), line, "", std::nullopt, [](bool) {});
  ASSERT_NE(dialog, nullptr);
  // Only mapped labels are looked at, so the dialog has to be on screen before an empty list of
  // cut texts proves anything.
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->get_mapped(); }));
  settle();
  auto inDialog = shell::test::mappedOfType<ChecklistLineEditor>(*dialog);
  ASSERT_EQ(inDialog.size(), 1u);
  EXPECT_NE(findByText(inDialog[0], "Giao cho…"), nullptr);
  EXPECT_EQ(cutTexts(*inDialog[0]), std::vector<std::string>{});
  // Approval off and on again rebuilds the chips in the shown dialog.
  for (int i = 0; i < 2; ++i) {
    // The chip is asked for again in each round, because the click before has rebuilt the chips.
    ASSERT_TRUE(click(*inDialog[0]->approvalChip()));
    settle();
  }
  EXPECT_EQ(cutTexts(*inDialog[0]), std::vector<std::string>{});
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("tasks-checklist-item-dialog-light"));
}

TEST_F(ChecklistEditorTest, TheKindAndPeopleChipsOpenTheirEditors) {
  auto line = newDraftLine("  Lắp cửa  ");
  int changes = 0;
  // With a project given, the assignee chip opens the people picker instead of asking for a
  // project.
  auto* chips = Gtk::make_managed<ChecklistLineEditor>(line, std::string("1"), std::nullopt, [&] { ++changes; });
  anchor().slot().pack_start(*chips, false, false);
  chips->show_all();
  settle();

  ASSERT_TRUE(click(*chips->kindChip()));
  settle();
  ui::FormDialog* editor = waitForWindow<ui::FormDialog>();
  ASSERT_NE(editor, nullptr);
  finishLoads();
  EXPECT_NE(findByText(editor, "Kiểu việc của mục"), nullptr);
  EXPECT_NE(findByText(editor, "Lắp cửa"), nullptr) << "the line's text as the subtitle";
  ASSERT_TRUE(click(*findByName(editor, "Nhập kết quả")));
  settle();
  Gtk::Entry* target = entryNamed(editor, "Số kết quả cần nhập");
  ASSERT_NE(target, nullptr);
  retype(*target, "5");
  choose(*editor);
  EXPECT_EQ(line->spec.kind, "input");
  EXPECT_EQ(line->spec.target, 5);
  EXPECT_TRUE(chips->kindChip()->active());
  ASSERT_TRUE(click(*chips->assigneeChip()));
  settle();
  PeoplePickerDialog* picker = waitForWindow<PeoplePickerDialog>();
  ASSERT_NE(picker, nullptr);
  finishLoads();
  EXPECT_NE(findByText(picker, "Giao mục cho"), nullptr);
  ASSERT_TRUE(click(*findByName(picker, "Minh Quân")));
  settle();
  ASSERT_TRUE(line->assignee.has_value());
  EXPECT_EQ(line->assignee->value("name", ""), "Minh Quân");
  EXPECT_NE(findByText(chips, "Minh Quân"), nullptr);
  ASSERT_NE(chips->assigneeChip()->clearButton(), nullptr);
  ASSERT_TRUE(click(*chips->assigneeChip()->clearButton()));
  settle();
  EXPECT_FALSE(line->assignee.has_value());
  ASSERT_TRUE(click(*chips->approvalChip()));
  settle();
  EXPECT_TRUE(line->needsApproval) << "the chips answer after a clear";
  // The four changes are the kind chosen, the assignee chosen, the assignee cleared and the
  // approval switched on.
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace qv::tasks

/*
 * Builds the sheet that lists the editor's keyboard shortcuts. A fixed table holds the groups and
 * rows; shortcutGroupsFor drops the rows whose feature the editor lacks, and buildShortcutsBody
 * lays the rest out in one column or two, depending on the width it gets. ShortcutsSheet puts that
 * body in a dialog frame sized to the parent window, and showShortcutsSheet opens it. The table is
 * for display only: the presses themselves are matched elsewhere, so a changed key binding has to
 * be changed here as well.
 */
#include "app/editor/view/editor_rich_shortcuts.h"

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>

#include "app/core/core_translate.h"
#include "app/editor/tools/editor_rich_icons.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_rich_controls.h"
#include "app/ui_kit/ui_kit_rich_dialog_frame.h"
#include "app/ui_kit/ui_kit_text.h"
#include "engine/toolkit/toolkit_accessible.h"
#include "engine/toolkit/toolkit_width_switch.h"

namespace qv::editor {
namespace {
using core::translateText;
using enum RichEditorFeature;

constexpr int kColumnGap = 28;
constexpr int kRowSpace = 6;
constexpr int kCapGap = 3;

// The colour comes from a style provider added to this label's own context, so it reaches no other
// label.
Gtk::Label* colouredText(const std::string& text, double size, int weight, const ui::AppColor& colour) {
  Gtk::Label* label = ui::makeText(text, size, weight);
  auto css = Gtk::CssProvider::create();
  css->load_from_data("label { color: " + colour.css() + "; }");
  label->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  return label;
}

// One key of a combination; "dấu cách" is a word for the space bar, so it is translated.
Gtk::Widget* keyCap(const std::string& key) {
  return Gtk::make_managed<ui::RichKeyCap>(key == "dấu cách" ? translateText("dấu cách") : key);
}

Gtk::Widget* groupView(const RichShortcutGroup& group, const ui::RichEditorTheme& theme) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label* title = colouredText(translateText(group.title), 11, 700, theme.accent);
  // Capitals are made after translation and through ustring, which knows Unicode letters; working
  // byte by byte would miss accented ones such as "đ".
  title->set_text(Glib::ustring(title->get_text()).uppercase());
  auto attributes = Pango::AttrList();
  // Pango counts letter spacing in its own units, PANGO_SCALE to a point or device unit, hence the
  // factor.
  auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(0.6 * PANGO_SCALE));
  attributes.insert(spacing);
  title->set_attributes(attributes);
  title->set_xalign(0);
  title->set_margin_bottom(4);
  box->pack_start(*title, Gtk::PACK_SHRINK);
  for (const RichShortcutRow& row : group.rows) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    line->set_margin_top(kRowSpace);
    line->set_margin_bottom(kRowSpace);
    Gtk::Label* description = colouredText(translateText(row.description), 13, 400, theme.text.withOpacity(0.9));
    description->set_xalign(0);
    description->set_line_wrap(true);
    // Wrapping words, not key caps, makes room in a narrow column.
    description->set_width_chars(10);
    description->set_max_width_chars(28);
    line->pack_start(*description, Gtk::PACK_EXPAND_WIDGET);
    auto* keys = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, kCapGap);
    for (std::size_t i = 0; i < row.combinations.size(); ++i) {
      // The slash stands only between alternatives; the keys of one combination follow one another
      // with just the cap gap.
      if (i > 0) {
        Gtk::Label* slash = colouredText("/", 12, 400, theme.text.withOpacity(0.42));
        slash->set_margin_start(kCapGap);
        slash->set_margin_end(kCapGap);
        keys->pack_start(*slash, Gtk::PACK_SHRINK);
      }
      for (const std::string& key : row.combinations[i]) keys->pack_start(*keyCap(key), Gtk::PACK_SHRINK);
    }
    keys->set_valign(Gtk::ALIGN_CENTER);
    // The keys are packed from the end and the description takes the remaining width, so the caps
    // of all rows in a group end at the same edge.
    line->pack_end(*keys, Gtk::PACK_SHRINK);
    box->pack_start(*line, Gtk::PACK_SHRINK);
    auto* rule = Gtk::make_managed<Gtk::Box>();
    rule->set_size_request(-1, 1);
    auto css = Gtk::CssProvider::create();
    css->load_from_data("box { background-color: " + theme.text.withOpacity(0.5).css() + "; }");
    rule->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    box->pack_start(*rule, Gtk::PACK_SHRINK);
  }
  return box;
}
}  // namespace

const std::vector<RichShortcutGroup>& richShortcutGroups() {
  // Each row has its combinations, its description and the feature it needs; an empty last field
  // means the row is shown in every editor. Texts stay in the source language here and are
  // translated when a group is built, so a changed wording must also be changed as a translation
  // key. In the alignment row "E", "R" and "J" stand alone to keep it short: they are pressed with
  // Ctrl and Shift, like "L".
  static const std::vector<RichShortcutGroup> groups = {
      {"Định dạng chữ",
       {{{{"Ctrl", "B"}, {"Ctrl", "I"}, {"Ctrl", "U"}}, "Đậm / nghiêng / gạch chân", {}},
        {{{"Ctrl", "Shift", "X"}}, "Gạch ngang", {}},
        {{{"Ctrl", ","}, {"Ctrl", "."}}, "Chỉ số dưới · chỉ số trên", {}},
        {{{"Ctrl", "\\"}}, "Xoá định dạng", {}}}},
      {"Đoạn văn",
       {{{{"Ctrl", "Alt", "1…6"}}, "Tiêu đề H1 … H6", {}},
        {{{"Ctrl", "Alt", "0"}}, "Đoạn văn thường", {}},
        {{{"Ctrl", "Shift", "7"}, {"Ctrl", "Shift", "8"}}, "Danh sách số · danh sách chấm", {}},
        {{{"Ctrl", "Shift", "9"}}, "Trích dẫn", {}},
        {{{"Ctrl", "]"}, {"Ctrl", "["}}, "Thụt lề · bỏ thụt", {}},
        {{{"Ctrl", "Shift", "L"}, {"E"}, {"R"}, {"J"}}, "Căn trái / giữa / phải / đều", {}},
        {{{"Tab"}, {"Shift", "Tab"}}, "Thụt / bỏ thụt danh sách", {}},
        {{{"Shift", "Enter"}}, "Xuống dòng trong cùng đoạn (<br>)", {}}}},
      {"Chèn & công cụ",
       {{{{"Ctrl", "K"}}, "Chèn liên kết", {}},
        {{{"Ctrl", "Shift", "Y"}}, "Chèn video", video},
        {{{"Ctrl", "Shift", "B"}}, "Chèn nút hành động", cta},
        {{{"Ctrl", "F"}}, "Tìm trong nội dung", search},
        {{{"Ctrl", "Alt", "F"}}, "Tìm & thay thế", search},
        {{{"Ctrl", "Shift", "F"}, {"Esc"}}, "Toàn màn hình · thoát", fullscreen},
        {{{"Ctrl", "/"}}, "Bảng phím tắt này", {}}}},
      {"Sửa & dán",
       {{{{"Ctrl", "Z"}, {"Ctrl", "Shift", "Z"}}, "Hoàn tác · làm lại", {}},
        {{{"Ctrl", "V"}}, "Dán (giữ bảng, định dạng từ Word / web)", {}},
        {{{"Ctrl", "Shift", "V"}}, "Dán chữ thường", {}},
        {{{"#", "dấu cách"}}, "Tiêu đề (gõ đầu dòng)", {}},
        {{{"-", "dấu cách"}, {"1.", "dấu cách"}}, "Danh sách chấm / số", {}}}},
  };
  return groups;
}

std::vector<RichShortcutGroup> shortcutGroupsFor(const RichFeatures& features) {
  std::vector<RichShortcutGroup> groups;
  for (const RichShortcutGroup& group : richShortcutGroups()) {
    RichShortcutGroup kept{group.title, {}};
    for (const RichShortcutRow& row : group.rows) {
      // With the standard features the video and cta rows go, and the third group keeps five of
      // its seven. Every group in the table has rows that need no feature, so none ends up as a
      // bare title and the two-column order holds.
      if (!row.needs || features.count(*row.needs)) kept.rows.push_back(row);
    }
    groups.push_back(std::move(kept));
  }
  return groups;
}

Gtk::Widget* buildShortcutsBody(const RichFeatures& features, const ui::RichEditorTheme& theme) {
  const std::vector<RichShortcutGroup> groups = shortcutGroupsFor(features);
  // Both builders hold their own copies of the groups and the theme, since they may run after this
  // function has returned and its arguments are gone.
  auto* layout = Gtk::make_managed<WidthSwitch>([groups, theme](WidthSwitch&) -> Gtk::Widget* {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 18);
    column->set_name("rich-shortcuts-one-column");
    for (const RichShortcutGroup& group : groups) column->pack_start(*groupView(group, theme), Gtk::PACK_SHRINK);
    return column;
  });
  // From this width on, the grid takes the place of the column. The groups are built anew for it,
  // as a widget can have only one parent.
  layout->from(kShortcutsTwoColumnsFrom, [groups, theme](WidthSwitch&) -> Gtk::Widget* {
    auto* grid = Gtk::make_managed<Gtk::Grid>();
    grid->set_name("rich-shortcuts-two-columns");
    // Equal columns keep the right-hand groups in line, however long the descriptions on the left
    // are.
    grid->set_column_homogeneous(true);
    grid->set_column_spacing(kColumnGap);
    grid->set_row_spacing(18);
    // The first and third group on the left, the second and fourth on the right.
    for (std::size_t i = 0; i < groups.size(); ++i) {
      Gtk::Widget* group = groupView(groups[i], theme);
      group->set_valign(Gtk::ALIGN_START);
      // Groups 0 to 3 land at column and row (0,0), (1,0), (0,1) and (1,1).
      grid->attach(*group, static_cast<int>(i % 2), static_cast<int>(i / 2));
    }
    return grid;
  });
  return layout;
}

namespace {
// The sheet in the editor dialogs' frame over the editor's window.
class ShortcutsSheet : public ui::AnswerDialog<bool> {
 public:
  // The base class gets an empty callback and false as its answer: the sheet only shows something,
  // and nobody waits for a result.
  ShortcutsSheet(Gtk::Window* parent, const RichFeatures& features, const ui::RichEditorTheme& theme)
      : AnswerDialog({}, false) {
    constexpr int kMaxWidth = 820, kMaxHeight = 760, kMargin = 24;
    ui::prepareModalWindow(*this, parent);
    set_name("rich-shortcuts-sheet");
    const std::string title = translateText("Phím tắt trình soạn");
    setAccessible(*this, title, AccessibleRole::dialog);
    ui::RichDialogFrameOptions options;
    options.icon = richIconGlyph(RichIcon::shortcuts);
    options.title = title;
    options.subtitle = translateText("Cùng bộ phím với trình soạn trên web");
    options.accent = theme.accent;
    options.maxWidth = kMaxWidth;
    options.maxHeight = kMaxHeight;
    options.padLeft = options.padRight = 22;
    options.padTop = options.padBottom = 18;
    // Closing from the frame finishes the dialog with the same false it started with.
    auto* frame = Gtk::make_managed<ui::RichDialogFrame>(*buildShortcutsBody(features, theme), options,
                                                         [this] { finish(false); });
    // A narrow window gets the one-column sheet, never one cut by its edges.
    int width = kMaxWidth, height = kMaxHeight;
    if (parent) {
      parent->get_size(width, height);
      // A parent of 600 by 500 gives a sheet of 552 by 452, a 24 px margin on each side; one of
      // 1000 by 900 gives the full 820 by 760. The lower bound of 1 matters for a parent of 48 px
      // or less, where the subtraction would give zero or a negative size.
      width = std::max(1, std::min(kMaxWidth, width - 2 * kMargin));
      height = std::max(1, std::min(kMaxHeight, height - 2 * kMargin));
      // The frame must get the same limits as the window, or its own maximum would still be the
      // full size. Without a parent both keep the full size.
      frame->limitTo(width, height);
    }
    // The sheet takes the room it may have: its columns follow the window, not its content, and
    // its body scrolls only when the window is short.
    set_default_size(width, height);
    add(*frame);
    show_all();
  }
  // Covers a sheet that goes away without finish(), for instance along with its parent.
  ~ShortcutsSheet() override { answerIfUnfinished(); }
};
}  // namespace

void showShortcutsSheet(Gtk::Widget& over, const RichFeatures& features, const ui::RichEditorTheme& theme) {
  // The cast gives null when the widget is not inside a window yet; the sheet then opens at its
  // full size. No pointer is kept here, so the caller cannot close the sheet.
  new ShortcutsSheet(dynamic_cast<Gtk::Window*>(over.get_toplevel()), features, theme);
}

}  // namespace qv::editor

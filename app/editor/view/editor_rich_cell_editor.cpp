/*
 * Sets up the widget first, then a style sheet shared between cells, then the embed builders, and
 * last the mirror that shows the cell's document. The builders get a cell editor factory in turn,
 * so a table block built in a cell has the same kind of editor to use.
 */
#include "app/editor/view/editor_rich_cell_editor.h"

#include <gtkmm/cssprovider.h>

#include <map>

#include "app/ui_kit/ui_kit_icons.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"
#include "app/ui_kit/ui_kit_theme.h"

namespace qv::editor {

RichCellEditor::RichCellEditor(RichEditorController& cell, const ui::RichEditorTheme& theme, bool readOnly)
    : cell_(cell) {
  set_name("rich-table-cell");
  set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  set_editable(!readOnly);
  set_can_focus(!readOnly);
  // Tab moves the keyboard focus on instead of typing a tab character.
  set_accepts_tab(false);
  cell_.documentController().setReadOnly(readOnly);
  // One sheet for every cell of a theme: a table holds hundreds of cells.
  static std::map<std::string, Glib::RefPtr<Gtk::CssProvider>> sheets;
  const std::string css = "*, * text { background-color: transparent; color: " + theme.text.css() +
                          "; font-family: " + ui::kTextFontFamily + "; font-size: " + ui::cssPixels(theme.baseSize) +
                          "; }";
  auto& sheet = sheets[css];
  // A new key starts as an empty pointer, so the sheet is parsed once for each distinct text and
  // then kept.
  if (!sheet) {
    sheet = Gtk::CssProvider::create();
    sheet->load_from_data(css);
  }
  get_style_context()->add_provider(sheet, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  // Filled before the mirror is made, because the mirror's callback looks builders up here
  // whenever it needs a widget.
  builders_ = richEmbedBuilders(theme, cell_, richCellEditorFactory(theme));
  mirror_ = std::make_unique<RichBufferMirror>(
      *this, cell_.documentController(), RichDocumentStyles::of(theme),
      [this, readOnly](const richtext::Embed& embed, const richtext::Attributes& attributes,
                       std::size_t offset, RichEmbedLocator locate) -> Gtk::Widget* {
        const RichEmbedBuilder* builder = builderFor(builders_, embed.type);
        if (builder == nullptr) return nullptr;
        return builder->build(
            {embed, attributes, lineFormatAt(cell_.documentController(), offset), offset, std::move(locate)}, readOnly);
      });
}

RichCellEditorFactory richCellEditorFactory(const ui::RichEditorTheme& theme) {
  // The theme is captured by value, so the factory can outlive the reference passed in.
  return [theme](RichEditorController& cell, bool readOnly) -> Gtk::Widget* {
    return Gtk::make_managed<RichCellEditor>(cell, theme, readOnly);
  };
}

}  // namespace qv::editor

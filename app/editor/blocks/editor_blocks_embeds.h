// The embed builders every rich editor registers, one per embed type: each turns an embed into
// the view of its block and gives the plain text the document uses for it (copy as text,
// searching).
#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/blocks/editor_blocks_table.h"
#include "app/editor/html/editor_html_table.h"
#include "app/editor/tools/editor_image_library_dialog.h"
#include "app/editor/view/editor_rich_controller.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::editor {

// An embed where it stands: its attributes, those of its line, and its document offset.
// Where an embed sits now, or nothing once it is gone: text before it moves it.
using RichEmbedLocator = std::function<std::optional<std::size_t>()>;
inline std::optional<std::size_t> locateEmbed(const RichEmbedLocator& locate) {
  return locate ? locate() : std::nullopt;
}

struct RichEmbedNode {
  richtext::Embed embed;
  richtext::Attributes attributes;
  richtext::Attributes line;
  std::size_t offset = 0;
  RichEmbedLocator locate;
};

struct RichEmbedBuilder {
  std::string type;
  std::function<Gtk::Widget*(const RichEmbedNode& node, bool readOnly)> build;
  std::function<std::string(const richtext::Embed& embed)> plainText;
};

// What the video and button blocks' dialogs take from the editor's host; each may be empty.
struct RichBlockHost {
  std::function<std::string()> baseUrl;
  std::function<std::string()> titleHint;
  std::function<void(std::function<void(std::map<std::string, std::string>)>)> loadContacts;
  ImagePicker pickImages;
};

// image, "rich-gallery", "rich-hr", "rich-raw", "rich-table", in this order. Without a cell
// editor, tables show their cells' texts.
std::vector<RichEmbedBuilder> richEmbedBuilders(const ui::RichEditorTheme& theme, RichEditorController& controller,
                                                RichCellEditorFactory cellEditor = {}, RichBlockHost host = {});
// The builder for an embed type, or null.
const RichEmbedBuilder* builderFor(const std::vector<RichEmbedBuilder>& builders, const std::string& type);

// The trimmed value of a property of an inline style (the name matched case-sensitively), or
// nothing when it is missing or empty.
std::optional<std::string> styleValueOf(const std::string& style, const std::string& name);
// A selection that is not collapsed and holds the offset: start <= offset < end.
bool embedInSelection(const richtext::TextSelection& selection, std::size_t offset);

// What an image block is shown with.
struct RichImageEmbed {
  std::string src;
  std::optional<std::string> width;
  std::optional<std::string> height;
  std::string align;
  bool selected = false;
  std::size_t offset = 0;
};
RichImageEmbed imageEmbedOf(const RichEmbedNode& node, const richtext::TextSelection& selection, bool readOnly);

// The type of the embed at offset, or nothing when another character stands there.
std::optional<std::string> embedTypeAt(const richtext::DocumentController& document, std::size_t offset);

// Keeps the widget as wide as the text area it stands in.
void followTextWidth(Gtk::Widget& widget);

// The live model of a table embed: the registered one of its id, else the data read and
// registered, else a blank 2 by 2 table under a fresh id. The data is never changed.
RichTable liveTableFor(const std::string& data);

// The document's text with each embed in its builder's plain form.
std::string richPlainText(const richtext::Delta& document, const std::vector<RichEmbedBuilder>& builders);

}  // namespace qv::editor

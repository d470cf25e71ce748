// A kept raw HTML block shown as a labelled card: its kind's glyph and label, a preview by kind
// (rendered HTML through the sanitiser, or source text; scripts are never run), and the edit
// buttons; an emptied edit deletes the block.
#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

#include "app/editor/blocks/editor_blocks_cta.h"
#include "app/editor/blocks/editor_blocks_embeds.h"
#include "app/ui_kit/ui_kit_hover.h"

namespace qv::editor {

enum class RichRawKind { wcVideo, wcCta, imageSlot, figure, code, script, video, html };

// The first rule that holds: a video link, a call-to-action block, an image placeholder, then by
// the leading tag, an embedded player, else plain HTML.
RichRawKind rawBlockKind(const std::string& html);
// The value of the first double-quoted src attribute, or nothing.
std::optional<std::string> firstSrcAttribute(const std::string& html);
// The card's label of a kind.
std::string rawKindLabel(RichRawKind kind);

// The embed at offset, when it is a raw block, takes the trimmed html; blank html deletes the
// block with the line break after it, unless the block ends the document.
void updateRawEmbed(RichEditorController& controller, std::size_t offset, const std::string& html);

class RawBlockView : public ui::HoverRegion {
 public:
  RawBlockView(std::string html, const ui::RichEditorTheme& theme, RichEditorController& controller,
               RichBlockHost host, bool readOnly, RichEmbedLocator locate);
  ~RawBlockView() override;
  RichRawKind kind() const { return kind_; }
  void editRawBlockHtml();
  void editRawBlockWidget();

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  // A tap on the card: the block's own dialog, else its HTML.
  void tap();
  Gtk::Widget* preview();
  Gtk::Widget* ctaCard(const CtaBlock& block);
  Gtk::Widget* codeText(const std::string& text, int lines, bool muted);

  std::string html_;
  ui::RichEditorTheme theme_;
  RichEditorController& controller_;
  RichBlockHost host_;
  bool readOnly_;
  RichEmbedLocator locate_;
  RichRawKind kind_;
};

}  // namespace qv::editor

// How a block of call-to-action buttons shows on screen: the buttons in their style, size,
// shape and placement; those that would not be written dimmed.
#pragma once

#include <gtkmm/box.h>

#include "app/editor/blocks/editor_blocks_cta.h"
#include "app/editor/tools/editor_rich_icons.h"

namespace qv::editor {

RichIcon ctaKindGlyph(const std::string& kind);

class CtaPreview : public Gtk::Box {
 public:
  // showAll draws every button (the dialog), else only the valid ones (the editor's card).
  CtaPreview(const CtaBlock& block, bool showAll);
};

}  // namespace qv::editor

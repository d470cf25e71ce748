// The colours of the editor's dialogs and controls: the theme's text colour at fixed opacities
// and an accent (the theme's own unless a caller gives one).
#pragma once

#include <optional>

#include "app/ui_kit/ui_kit_palette.h"

namespace Gtk {
class Widget;
}

namespace qv::ui {

struct RichEditorPalette {
  AppColor accent, text, muted, borderTint, softTint, raisedSegment, danger;
  bool dark = false;

  static RichEditorPalette of(const AppPalette& palette, std::optional<AppColor> accent = std::nullopt);
  static RichEditorPalette of(const Gtk::Widget& context, std::optional<AppColor> accent = std::nullopt);
};

// colour with its opacity replaced (not multiplied) by alpha.
inline AppColor atOpacity(const AppColor& colour, double alpha) { return {colour.r, colour.g, colour.b, alpha}; }

}  // namespace qv::ui

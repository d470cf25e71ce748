/*
 * Builds the colour set of editor controls from a theme palette; the widget overload only looks up
 * that widget's palette and hands it to the other.
 */
#include "app/ui_kit/ui_kit_rich_palette.h"

namespace qv::ui {

RichEditorPalette RichEditorPalette::of(const AppPalette& palette, std::optional<AppColor> accent) {
  const bool dark = palette.isDark;
  const AppColor text = palette.text;
  // Positional, so the order must follow the fields' declaration.
  return {accent.value_or(palette.accent),
          text,
          atOpacity(text, 0.62),
          atOpacity(text, dark ? 0.14 : 0.12),
          atOpacity(text, dark ? 0.06 : 0.045),
          dark ? atOpacity(text, 0.14) : status::white,
          status::loss,
          dark};
}

RichEditorPalette RichEditorPalette::of(const Gtk::Widget& context, std::optional<AppColor> accent) {
  return of(AppPalette::of(context), accent);
}

}  // namespace qv::ui

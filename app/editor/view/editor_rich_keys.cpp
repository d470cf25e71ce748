/*
 * Matches key presses to format commands from one fixed table. richCommandFor goes through the
 * bindings in order and gives the command of the first whose activator accepts the press. The soft
 * break is tested apart from the table, by the key's symbol and not its position.
 */
#include "app/editor/view/editor_rich_keys.h"

#include <gdk/gdkkeysyms.h>

#include "engine/toolkit/toolkit_hid_usage.h"

namespace qv::editor {

bool RichShortcutActivator::accepts(const KeyStroke& press) const {
  // Shift and Alt must equal the binding in both directions, because one key can serve twice: 0x09
  // is "full" with Shift and "replace" with Alt.
  return press.key.kind == KeyKind::down && hidUsageOfX11Keycode(press.key.physical) == hidUsage && press.control &&
         !press.meta && press.shift == shift && press.alt == alt;
}

const std::vector<RichKeyBinding>& richEditorKeyBindings() {
  static const std::vector<RichKeyBinding> bindings = [] {
    std::vector<RichKeyBinding> made = {
        {{0x1B, true, false}, "strike"}, {{0x36, false, false}, "sub"}, {{0x37, false, false}, "sup"},
        {{0x31, false, false}, "clear"}, {{0x27, false, true}, "p"},
    };
    for (int level = 1; level <= 6; ++level) {
      // The digit keys 1 to 6 have consecutive usages from 0x1E, so level 3 gives 0x20 and "h3".
      made.push_back({{static_cast<std::uint32_t>(0x1E + level - 1), false, true}, "h" + std::to_string(level)});
    }
    const std::vector<RichKeyBinding> rest = {
        {{0x24, true, false}, "ol"},      {{0x25, true, false}, "ul"},     {{0x26, true, false}, "quote"},
        {{0x30, false, false}, "indent"}, {{0x2F, false, false}, "outdent"}, {{0x0F, true, false}, "left"},
        {{0x08, true, false}, "center"},  {{0x15, true, false}, "right"},  {{0x0D, true, false}, "justify"},
        {{0x09, true, false}, "full"},    {{0x1C, true, false}, "video"},  {{0x05, true, false}, "cta"},
        {{0x09, false, true}, "replace"}, {{0x38, false, false}, "keys"},
    };
    made.insert(made.end(), rest.begin(), rest.end());
    return made;
  }();
  return bindings;
}

std::string richCommandFor(const KeyStroke& press) {
  for (const RichKeyBinding& binding : richEditorKeyBindings()) {
    if (binding.activator.accepts(press)) return binding.command;
  }
  return {};
}

bool isSoftBreakPress(const KeyStroke& press) {
  const bool enter = press.keyval == GDK_KEY_Return || press.keyval == GDK_KEY_KP_Enter;
  return enter && press.key.kind != KeyKind::up && press.shift && !press.control && !press.alt && !press.meta;
}

}  // namespace qv::editor

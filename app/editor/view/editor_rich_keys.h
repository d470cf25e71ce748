// The editor's key bindings, matched by physical key so that every keyboard layout presses the
// same positions: each names a format command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/toolkit/toolkit_text_area.h"

namespace qv::editor {

struct RichShortcutActivator {
  std::uint32_t hidUsage = 0;  // USB HID usage, page 7
  bool shift = false;
  bool alt = false;

  // A first press (no repeat) of the key with Control held, Meta not, Shift and Alt as bound.
  bool accepts(const KeyStroke& press) const;
};

struct RichKeyBinding {
  RichShortcutActivator activator;
  std::string command;
};

// Made once per process and shared by every editor.
const std::vector<RichKeyBinding>& richEditorKeyBindings();
// The command a press is bound to, or empty.
std::string richCommandFor(const KeyStroke& press);
// Enter with Shift, without Control, Alt or Meta; repeats too.
bool isSoftBreakPress(const KeyStroke& press);

}  // namespace qv::editor

// The sheet "Phím tắt trình soạn": the editor's keys in four groups, the rows a feature needs
// left out when the editor lacks it; two columns from 620 px, one below.
#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>
#include <vector>

#include "app/editor/view/editor_rich_features.h"
#include "app/ui_kit/ui_kit_rich_editor_theme.h"

namespace qv::editor {

struct RichShortcutRow {
  // Alternative combinations, each its key texts.
  std::vector<std::vector<std::string>> combinations;
  std::string description;  // untranslated
  std::optional<RichEditorFeature> needs;
};

struct RichShortcutGroup {
  std::string title;  // untranslated
  std::vector<RichShortcutRow> rows;
};

const std::vector<RichShortcutGroup>& richShortcutGroups();
// The groups with the rows the features allow.
std::vector<RichShortcutGroup> shortcutGroupsFor(const RichFeatures& features);

// Two equal columns 28 px apart from this width up.
inline constexpr int kShortcutsTwoColumnsFrom = 620;

// The sheet's body, to stand in a dialog frame.
Gtk::Widget* buildShortcutsBody(const RichFeatures& features, const ui::RichEditorTheme& theme);
// The sheet in the editor dialogs' frame, modal over the widget's window, at most 820 x 760
// and never wider or taller than that window allows, its body scrolling.
void showShortcutsSheet(Gtk::Widget& over, const RichFeatures& features, const ui::RichEditorTheme& theme);

}  // namespace qv::editor

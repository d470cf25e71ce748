// The format commands of the editor's key bindings and toolbar, on one document: toggles,
// clearing, indentation and the soft line break; the view's own actions come as callbacks.
#pragma once

#include <functional>
#include <string>

#include "platform/richtext/richtext_document.h"

namespace qv::editor {

// The view's actions a command may start; an empty one is a feature the editor lacks.
struct RichCommandActions {
  std::function<void()> fullscreen;
  std::function<void()> video;
  std::function<void()> callToAction;
  std::function<void()> findReplace;
  std::function<void()> shortcuts;
};

// Removes the attribute when the selection's style holds it with this value, else applies it.
void toggleAttribute(richtext::DocumentController& target, const std::string& name, const nlohmann::json& value);
// Every inline and line format found in the selection (and waiting at a caret), removed.
void clearFormatting(richtext::DocumentController& target);
// The lines the selection touches one indentation level in (+1) or out (-1).
void changeIndent(richtext::DocumentController& target, int step);
// The selection replaced by one U+2028, the caret after it; nothing without a selection.
void insertSoftLineBreak(richtext::DocumentController& target);
// Nothing in a read-only editor or for an unknown command.
void runFormatCommand(richtext::DocumentController& target, bool readOnly, const std::string& command,
                      const RichCommandActions& actions);

}  // namespace qv::editor

/*
 * Turns command names into attribute changes on the selection of whichever document is passed in.
 * Inline formats go through formatSelection, while line formats go through formatText with an
 * explicit range, which may be empty at a caret. A null value removes an attribute. Helpers that
 * need whole lines first collect the offsets of their line ends, where line formats are stored.
 */
#include "app/editor/view/editor_rich_commands.h"

#include <algorithm>
#include <set>

namespace qv::editor {
namespace {
using richtext::Delta;
using richtext::Op;
using richtext::TextSelection;

constexpr int kMaxIndent = 8;
const char* const kLineSeparator = "\xE2\x80\xA8";

// Offsets of the line ends of the lines that [start, end] touches.
std::vector<std::size_t> lineEndsOf(const richtext::DocumentController& target, std::size_t start, std::size_t end) {
  // In "ab\ncd\n" the line ends are at 2 and 5. A caret at 3 gives {5}, and a selection from 1 to
  // 3 gives {2, 5}, since touching the start of a line counts as touching it.
  std::vector<std::size_t> ends;
  std::size_t at = 0;
  for (const Op& op : target.document().ops()) {
    if (op.isTextInsert()) {
      std::size_t index = 0;
      for (std::size_t byte = 0; byte < op.text.size(); ++byte) {
        // Skips UTF-8 continuation bytes, so positions count characters as the document's offsets
        // do.
        if ((static_cast<unsigned char>(op.text[byte]) & 0xC0) == 0x80) continue;
        const std::size_t position = at + index++;
        if (op.text[byte] == '\n' && position >= start) {
          ends.push_back(position);
          // The first line end at or past the selection's end closes the last touched line.
          if (position >= end) return ends;
        }
      }
    }
    at += op.length();
  }
  return ends;
}

// Passes null, so it removes the named format whatever its value.
void setAlways(richtext::DocumentController& target, const std::string& name) {
  // Also at a caret: a line format goes to the caret's line.
  const TextSelection& selection = target.selection();
  if (!selection.valid()) return;
  target.formatText(selection.start(), selection.end() - selection.start(), name, nullptr);
}
}  // namespace

void toggleAttribute(richtext::DocumentController& target, const std::string& name, const nlohmann::json& value) {
  const richtext::Attributes style = target.selectionStyle();
  const auto it = style.find(name);
  // Both name and value must match: on a level 2 header, h2 removes the header, while h3 finds
  // another value and applies 3.
  const bool present = it != style.end() && it->second == value;
  if (richtext::scopeOf(name) == richtext::AttributeScope::line) {
    const TextSelection& selection = target.selection();
    if (!selection.valid()) return;
    target.formatText(selection.start(), selection.end() - selection.start(), name,
                      present ? nlohmann::json(nullptr) : value);
    return;
  }
  target.formatSelection(name, present ? nlohmann::json(nullptr) : value);
}

void clearFormatting(richtext::DocumentController& target) {
  const TextSelection selection = target.selection();
  if (!selection.valid()) return;
  const std::size_t start = selection.start();
  const std::size_t end = selection.end();
  std::set<std::string> names;
  const std::vector<std::size_t> ends = lineEndsOf(target, start, end);
  // Reaches past the last touched line end, where the line formats are. With "ab\n" and only "a"
  // selected, end is 1 and the line end is at 2, so the slice runs to 3 and finds a list format.
  const std::size_t reach = ends.empty() ? end : std::max(end, ends.back() + 1);
  const Delta touched = target.document().slice(start, reach);
  for (const Op& op : touched.ops()) {
    for (const auto& [name, value] : op.attributes) {
      if (!value.is_null()) names.insert(name);
    }
  }
  // Formats waiting at a caret are in no op yet, so they are added by name.
  for (const auto& [name, value] : target.pendingStyle()) names.insert(name);
  // Inline formats found past the selection on its last line are left as they are by the range.
  for (const std::string& name : names) {
    // A caret has no characters to reformat, so an inline format is cleared through the selection
    // call.
    if (selection.isCollapsed() && richtext::scopeOf(name) == richtext::AttributeScope::inline_) {
      target.formatSelection(name, nullptr);
    } else {
      target.formatText(start, end - start, name, nullptr);
    }
  }
}

void changeIndent(richtext::DocumentController& target, int step) {
  const TextSelection selection = target.selection();
  if (!selection.valid()) return;
  for (std::size_t lineEnd : lineEndsOf(target, selection.start(), selection.end())) {
    // A line end without a whole-number indent counts as level 0.
    int level = 0;
    const Delta lineEndOp = target.document().slice(lineEnd, lineEnd + 1);
    for (const Op& op : lineEndOp.ops()) {
      const auto it = op.attributes.find("indent");
      if (it != op.attributes.end() && it->second.is_number_integer()) level = it->second.get<int>();
    }
    const int next = std::clamp(level + step, 0, kMaxIndent);
    // At a limit nothing is changed: level 8 with step 1 clamps back to 8.
    if (next == level) continue;
    // Level 0 is stored as no attribute. Formatting moves no text, so the line ends collected
    // before the loop stay correct.
    target.formatText(lineEnd, 1, "indent", next == 0 ? nlohmann::json(nullptr) : nlohmann::json(next));
  }
}

void insertSoftLineBreak(richtext::DocumentController& target) {
  const TextSelection selection = target.selection();
  if (!selection.valid()) return;
  const std::size_t start = selection.start();
  // The separator takes three bytes but counts as one character, so a break put in at 4 leaves the
  // caret at 5.
  target.replaceText(start, selection.end() - start, std::string(kLineSeparator), TextSelection::collapsed(start + 1));
}

void runFormatCommand(richtext::DocumentController& target, bool readOnly, const std::string& command,
                      const RichCommandActions& actions) {
  if (readOnly) return;
  // Calling an empty std::function would throw, so an action that was not supplied is skipped.
  const auto run = [](const std::function<void()>& action) {
    if (action) action();
  };
  // Sub and sup share the "script" attribute, so one replaces the other. "p" and "left" only
  // remove an attribute: a plain paragraph has no header, and left is the lack of an align.
  if (command == "strike") toggleAttribute(target, "strike", true);
  else if (command == "sub") toggleAttribute(target, "script", "sub");
  else if (command == "sup") toggleAttribute(target, "script", "super");
  else if (command == "clear") clearFormatting(target);
  else if (command == "p") setAlways(target, "header");
  else if (command == "ol") toggleAttribute(target, "list", "ordered");
  else if (command == "ul") toggleAttribute(target, "list", "bullet");
  else if (command == "quote") toggleAttribute(target, "blockquote", true);
  else if (command == "indent") changeIndent(target, 1);
  else if (command == "outdent") changeIndent(target, -1);
  else if (command == "left") setAlways(target, "align");
  else if (command == "center" || command == "right" || command == "justify") toggleAttribute(target, "align", command);
  else if (command == "full") run(actions.fullscreen);
  else if (command == "video") run(actions.video);
  else if (command == "cta") run(actions.callToAction);
  else if (command == "replace") run(actions.findReplace);
  else if (command == "keys") run(actions.shortcuts);
  else if (command.size() == 2 && command[0] == 'h' && command[1] >= '1' && command[1] <= '6') {
    // The digit becomes a number, so "h3" gives the integer 3, and comparison with the stored
    // level is by number.
    toggleAttribute(target, "header", command[1] - '0');
  }
}

}  // namespace qv::editor

/*
 * Applies row edits to one working copy of the block and hands that copy out only when at least
 * one of its buttons is valid. The contacts map starts empty, so buttons made before
 * receiveContacts runs are built without contact defaults, and those with a blank link get one
 * when it does.
 */
#include "app/editor/blocks/editor_blocks_cta_dialog_state.h"

#include "app/core/core_translate.h"
#include "app/editor/html/editor_html_style.h"

namespace qv::editor {

CtaDialogState::CtaDialogState(std::optional<CtaBlock> existing) : block_(existing.value_or(CtaBlock{})) {
  if (block_.buttons.empty()) addButton("call");
}

void CtaDialogState::receiveContacts(std::map<std::string, std::string> contacts) {
  contacts_ = std::move(contacts);
  for (CtaButton& button : block_.buttons) {
    if (trimText(button.href).empty()) button.href = suggestedCtaLink(button.kind, contacts_);
  }
}

void CtaDialogState::addButton(const std::string& kind) { block_.buttons.push_back(newCtaButton(kind, contacts_)); }

void CtaDialogState::changeKind(std::size_t row, const std::string& kind) {
  if (row < block_.buttons.size()) changeCtaKind(block_.buttons[row], kind, contacts_);
}

void CtaDialogState::moveUp(std::size_t row) {
  // Row 0 has nothing above it, and stopping there also keeps row - 1 from wrapping round to a
  // huge index.
  if (row == 0 || row >= block_.buttons.size()) return;
  std::swap(block_.buttons[row - 1], block_.buttons[row]);
}

void CtaDialogState::removeButton(std::size_t row) {
  if (row < block_.buttons.size()) block_.buttons.erase(block_.buttons.begin() + static_cast<long>(row));
}

std::optional<CtaBlock> CtaDialogState::save() {
  if (block_.validButtons().empty()) {
    error_ = core::translateText("Cần ít nhất một nút có nhãn và link hợp lệ (https://, tel:, mailto:, /đường-dẫn)");
    return std::nullopt;
  }
  // The whole block is returned, including buttons that are not valid.
  return block_;
}

}  // namespace qv::editor

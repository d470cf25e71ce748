// What the call-to-action dialog holds while it is open: the working block, one row per button,
// the company's contact defaults once they arrived, and the error of a refused save.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/editor/blocks/editor_blocks_cta.h"

namespace qv::editor {

class CtaDialogState {
 public:
  // A new block starts with one call button.
  explicit CtaDialogState(std::optional<CtaBlock> existing = std::nullopt);

  const CtaBlock& block() const { return block_; }
  CtaBlock& block() { return block_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::map<std::string, std::string>& contacts() const { return contacts_; }

  // Rows whose link is still empty get the suggested link of their kind.
  void receiveContacts(std::map<std::string, std::string> contacts);
  void addButton(const std::string& kind);
  void changeKind(std::size_t row, const std::string& kind);
  void moveUp(std::size_t row);
  void removeButton(std::size_t row);
  // The block to write, or none with the error set when no button is usable.
  std::optional<CtaBlock> save();

 private:
  CtaBlock block_;
  std::map<std::string, std::string> contacts_;
  std::optional<std::string> error_;
};

}  // namespace qv::editor

/*
 * Keeps a message row behind a shared pointer; default-constructed instances share one static
 * empty row rather than a null pointer.
 */
#include "app/chat/messages/messages_shared_row.h"

#include <utility>

namespace qv::chat {

namespace {
const std::shared_ptr<const store::MessageRow>& emptyRow() {
  static const auto empty = std::make_shared<const store::MessageRow>();
  return empty;
}
}  // namespace

SharedMessageRow::SharedMessageRow() : row_(emptyRow()) {}

SharedMessageRow::SharedMessageRow(store::MessageRow row)
    : row_(std::make_shared<const store::MessageRow>(std::move(row))) {}

std::shared_ptr<const std::string> SharedMessageRow::body() const {
  if (!row_->body) return std::make_shared<const std::string>();
  // The aliasing constructor points at the body but shares ownership of the row, so the text stays
  // valid after this object is gone.
  return std::shared_ptr<const std::string>(row_, &*row_->body);
}

}  // namespace qv::chat

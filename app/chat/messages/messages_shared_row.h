// One message row held once, however many list rows, menus and bars of the history show it: a
// long body is not copied each time a row is bound or hovered.
#pragma once

#include <memory>
#include <string>

#include "app/store/store_records.h"

namespace qv::chat {

class SharedMessageRow {
 public:
  SharedMessageRow();  // an empty row
  // Converting: a row handed where a shared one is wanted is moved into one.
  SharedMessageRow(store::MessageRow row);  // NOLINT(google-explicit-constructor)

  const store::MessageRow& operator*() const { return *row_; }
  const store::MessageRow* operator->() const { return row_.get(); }
  // The row's body, sharing the row rather than copying the text; empty when it has none.
  std::shared_ptr<const std::string> body() const;

  // Equal when the rows are, so a row read again unchanged still counts as the same.
  bool operator==(const SharedMessageRow& other) const { return row_ == other.row_ || *row_ == *other.row_; }

 private:
  std::shared_ptr<const store::MessageRow> row_;
};

}  // namespace qv::chat

// Values, rows and outcomes of the database layer. An SQL value is NULL, an integer, a real or a
// text; a row keeps its result columns in order under their labels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qv::db {

using DbValue = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool isNull(const DbValue& value) { return std::holds_alternative<std::monostate>(value); }
// The value's text form for messages and inspection: NULL reads "null".
std::string describeValue(const DbValue& value);

// A nullable text or integer as a statement argument.
inline DbValue nullableText(const std::optional<std::string>& text) {
  return text ? DbValue(*text) : DbValue();
}
inline DbValue nullableInt(const std::optional<std::int64_t>& number) {
  return number ? DbValue(*number) : DbValue();
}

using DbArgs = std::vector<DbValue>;

// One result row: labels and values in result order.
class DbRow {
 public:
  DbRow() = default;
  DbRow(std::vector<std::string> labels, std::vector<DbValue> values)
      : DbRow(std::make_shared<const std::vector<std::string>>(std::move(labels)), std::move(values)) {}
  // The rows of one result share their labels, so a long result keeps one copy of them.
  DbRow(std::shared_ptr<const std::vector<std::string>> labels, std::vector<DbValue> values)
      : labels_(std::move(labels)), values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  const std::string& label(std::size_t i) const { return (*labels_)[i]; }
  const DbValue& at(std::size_t i) const { return values_[i]; }
  // The value under a label, or nullptr when the row has no such label.
  const DbValue* find(std::string_view label) const;
  // The same for moving a value out of a row that is read once.
  DbValue* find(std::string_view label) { return const_cast<DbValue*>(std::as_const(*this).find(label)); }
  // Integer or text readers; a missing label, NULL or a mismatched type gives none. An integer
  // reader truncates a real and parses a decimal text.
  std::optional<std::int64_t> integer(std::string_view label) const;
  std::optional<std::string> text(std::string_view label) const;

  bool operator==(const DbRow& other) const {
    return values_ == other.values_ && (labels_ == other.labels_ || labelsOrEmpty() == other.labelsOrEmpty());
  }

 private:
  const std::vector<std::string>& labelsOrEmpty() const {
    static const std::vector<std::string> none;
    return labels_ ? *labels_ : none;
  }

  std::shared_ptr<const std::vector<std::string>> labels_;
  std::vector<DbValue> values_;
};

using DbRows = std::vector<DbRow>;

// A failure of the database layer: the SQLite message (first line kept whole) and its code.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& message, int code = 1)
      : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// What a statement changed.
struct DbChange {
  std::int64_t changes = 0;
  std::int64_t lastInsertRowid = 0;
};

// A value or the text of the failure that replaced it.
template <class T>
class DbOutcome {
 public:
  DbOutcome(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose
  static DbOutcome failure(std::string error) {
    DbOutcome outcome;
    outcome.error_ = std::move(error);
    return outcome;
  }
  bool ok() const { return value_.has_value(); }
  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& take() { return std::move(*value_); }
  const std::string& error() const { return error_; }

 private:
  DbOutcome() = default;
  std::optional<T> value_;
  std::string error_;
};

}  // namespace qv::db

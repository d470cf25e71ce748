// A value or none, like std::optional, whose copies share one immutable value: for holder states
// too big to copy on every read (a list of thousands of rows). Two are equal when they share the
// value or hold equal ones.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace qv {

template <class T>
class SharedValue {
 public:
  SharedValue() = default;
  SharedValue(std::nullopt_t) {}
  SharedValue(T value) : value_(std::make_shared<const T>(std::move(value))) {}
  SharedValue(std::optional<T> value) {
    if (value) value_ = std::make_shared<const T>(std::move(*value));
  }

  bool has_value() const { return value_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }
  // The value, or nullptr for none.
  const T* get() const { return value_.get(); }
  const T& value() const {
    if (!value_) throw std::bad_optional_access();
    return *value_;
  }
  T value_or(T fallback) const { return value_ ? *value_ : std::move(fallback); }

  bool operator==(const SharedValue& other) const {
    if (value_ == other.value_) return true;
    return value_ && other.value_ && *value_ == *other.value_;
  }
  bool operator==(const T& other) const { return value_ && *value_ == other; }

 private:
  std::shared_ptr<const T> value_;
};

}  // namespace qv

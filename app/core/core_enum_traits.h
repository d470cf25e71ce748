// Names, printable forms and stored positions of the application's enumerations.
//
// Each enumeration has a traits specialisation (QV_ENUM_TRAITS) with its type name and its value
// names in declared order. The printable form is "<type>.<value>"; the position in declared
// order is the stored form only where the traits say storedByIndex, so nobody stores the
// position of a type whose order means nothing.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qv::core {

template <class E>
struct EnumTraits;

template <class E>
concept NamedEnum = requires { EnumTraits<E>::names; };

template <class E>
concept IndexedEnum = NamedEnum<E> && EnumTraits<E>::storedByIndex;

template <NamedEnum E>
constexpr std::size_t enumCount() {
  return EnumTraits<E>::names.size();
}

// The value name: "chats".
template <NamedEnum E>
constexpr std::string_view enumName(E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < enumCount<E>() ? EnumTraits<E>::names[i] : std::string_view();
}

// The printable form: "NavSection.chats".
template <NamedEnum E>
std::string toString(E value) {
  return std::string(EnumTraits<E>::typeName) + "." + std::string(enumName(value));
}

// The value of that name (exact, case-sensitive), or none.
template <NamedEnum E>
constexpr std::optional<E> enumFromName(std::string_view name) {
  for (std::size_t i = 0; i < enumCount<E>(); ++i) {
    if (EnumTraits<E>::names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

template <NamedEnum E>
constexpr E enumFromName(std::string_view name, E fallback) {
  return enumFromName<E>(name).value_or(fallback);
}

// Every value in declared order (the order of a list or menu that shows them all).
template <NamedEnum E>
constexpr std::array<E, enumCount<E>()> enumValues() {
  std::array<E, enumCount<E>()> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<E>(i);
  return values;
}

// The stored position.
template <IndexedEnum E>
constexpr int enumIndex(E value) {
  return static_cast<int>(value);
}

// The value stored at a position, or none for a position outside the type.
template <IndexedEnum E>
constexpr std::optional<E> enumFromIndex(long long index) {
  if (index < 0 || index >= static_cast<long long>(enumCount<E>())) return std::nullopt;
  return static_cast<E>(index);
}

}  // namespace qv::core

// Declares the traits of Type (at namespace qv::core): the printable type name, whether the
// position is stored, its last enumerator (so a forgotten name fails to compile) and the names.
#define QV_ENUM_TRAITS(Type, printedName, byIndex, lastValue, ...)                        \
  template <>                                                                             \
  struct EnumTraits<Type> {                                                               \
    static constexpr std::string_view typeName = printedName;                             \
    static constexpr bool storedByIndex = byIndex;                                        \
    static constexpr std::array<std::string_view, static_cast<std::size_t>(lastValue) + 1> \
        names{__VA_ARGS__};                                                               \
  };                                                                                      \
  static_assert(!EnumTraits<Type>::names.back().empty(), "a value of " printedName " has no name")

// Records that compare by value, with hashes that agree with their equality.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_enums.h"

namespace qv::core {

namespace detail {
inline void hashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
inline std::size_t hashDate(const std::optional<std::chrono::year_month_day>& date) {
  if (!date) return 0;
  return std::hash<int>()(static_cast<int>(date->year())) * 31 * 12 +
         static_cast<unsigned>(date->month()) * 31 + static_cast<unsigned>(date->day()) + 1;
}
}  // namespace detail

// Key of a cached attachment image: the same attachment in another variant is another key.
struct AttachmentImageKey {
  std::string attachmentId;
  MediaVariant variant = MediaVariant::thumb;
  bool operator==(const AttachmentImageKey&) const = default;
};

// An image shown from bytes in memory: equal only to a source holding the very same bytes
// object, so comparing never walks the bytes.
struct MemoryImageSource {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  bool operator==(const MemoryImageSource& other) const { return bytes == other.bytes; }
};

// The document list's filter: seven texts, all compared.
struct DocumentListFilter {
  std::string query;
  std::string type;
  std::string folderId;
  std::string ownerId;
  std::string status;
  std::string tag;
  std::string sort;
  bool operator==(const DocumentListFilter&) const = default;
};

// A report period: a preset number (days) and the chosen "Từ ngày" / "Đến ngày" dates.
struct DateRangeFilter {
  int preset = 0;
  std::optional<std::chrono::year_month_day> start;
  std::optional<std::chrono::year_month_day> end;
  bool operator==(const DateRangeFilter&) const = default;
};

// The order list's filter.
struct OrderListFilter {
  std::string state;
  std::string query;
  std::string channel;
  int page = 0;
  bool operator==(const OrderListFilter&) const = default;
};

}  // namespace qv::core

template <>
struct std::hash<qv::core::AttachmentImageKey> {
  std::size_t operator()(const qv::core::AttachmentImageKey& key) const {
    std::size_t seed = std::hash<std::string>()(key.attachmentId);
    qv::core::detail::hashCombine(seed, static_cast<std::size_t>(key.variant));
    return seed;
  }
};

template <>
struct std::hash<qv::core::MemoryImageSource> {
  std::size_t operator()(const qv::core::MemoryImageSource& source) const {
    return std::hash<const void*>()(source.bytes.get());
  }
};

template <>
struct std::hash<qv::core::DocumentListFilter> {
  std::size_t operator()(const qv::core::DocumentListFilter& f) const {
    std::size_t seed = 0;
    for (const std::string* text : {&f.query, &f.type, &f.folderId, &f.ownerId, &f.status, &f.tag, &f.sort}) {
      qv::core::detail::hashCombine(seed, std::hash<std::string>()(*text));
    }
    return seed;
  }
};

template <>
struct std::hash<qv::core::DateRangeFilter> {
  std::size_t operator()(const qv::core::DateRangeFilter& f) const {
    std::size_t seed = std::hash<int>()(f.preset);
    qv::core::detail::hashCombine(seed, qv::core::detail::hashDate(f.start));
    qv::core::detail::hashCombine(seed, qv::core::detail::hashDate(f.end));
    return seed;
  }
};

template <>
struct std::hash<qv::core::OrderListFilter> {
  std::size_t operator()(const qv::core::OrderListFilter& f) const {
    std::size_t seed = std::hash<std::string>()(f.state);
    qv::core::detail::hashCombine(seed, std::hash<std::string>()(f.query));
    qv::core::detail::hashCombine(seed, std::hash<std::string>()(f.channel));
    qv::core::detail::hashCombine(seed, std::hash<int>()(f.page));
    return seed;
  }
};

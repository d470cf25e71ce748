// The rules of the image library dialog that need no window: link mode, the result of a confirm
// with its alt texts, the upload batch and the load sequence that keeps older answers out.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::editor {

// The trimmed text is one http or https address without blanks (the scheme in lower case).
bool isImageLink(const std::string& text);

// The file name without a final extension of 2 to 5 letters or digits, trimmed.
std::string altFromFileName(const std::string& name);

struct LibraryConfirm {
  std::vector<nlohmann::json> chosen;
  std::optional<nlohmann::json> doubleTapped;
  std::string linkText;
  std::string altText;
  bool gallery = false;
};

// The maps the dialog closes with: the double-tapped image, else the link, else the chosen ones,
// each with "alt" and "gallery" set; empty when there is nothing to give.
std::vector<nlohmann::json> libraryResult(const LibraryConfirm& confirm);

// At most this many files go in one upload.
inline constexpr std::size_t kMaxUploadFiles = 10;
std::vector<std::string> uploadBatch(const std::vector<std::string>& paths);

// Each grid load takes the next number; only the newest may apply what it brings.
class LoadSequence {
 public:
  std::uint64_t begin() { return ++current_; }
  bool isCurrent(std::uint64_t load) const { return load == current_; }

 private:
  std::uint64_t current_ = 0;
};

}  // namespace qv::editor

// The one temporary folder of the tests: made fresh under the temporary directory (TMPDIR), removed
// with everything in it when the value goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace qv::test {

class TempFolder {
 public:
  // The folder's name starts with prefix; a random tail keeps parallel tests apart.
  explicit TempFolder(const std::string& prefix = "qv-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    // A test may have taken the owner's rights away; give them back so the tree can go.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TempFolder& operator=(TempFolder&& other) noexcept {
    std::swap(path_, other.path_);
    return *this;
  }

  const std::filesystem::path& path() const { return path_; }
  // The path of name inside the folder; nothing is made.
  std::filesystem::path file(const std::string& name) const { return path_ / name; }
  // Writes contents to name inside the folder and gives its path.
  std::filesystem::path write(const std::string& name, const std::string& contents) const {
    const std::filesystem::path target = file(name);
    std::ofstream(target, std::ios::binary) << contents;
    return target;
  }
  // Makes the folder name (and its parents) inside the folder and gives its path.
  std::filesystem::path folder(const std::string& name) const {
    const std::filesystem::path target = file(name);
    std::filesystem::create_directories(target);
    return target;
  }

 private:
  std::filesystem::path path_;
};

// A file's bytes; empty when it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qv::test

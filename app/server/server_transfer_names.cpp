#include "app/server/server_transfer_names.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace qv::server {
namespace {

namespace fs = std::filesystem;

// The name a download gets when nothing of the caller's name is left after cleaning.
constexpr const char* kFallbackFileName = "download";

}  // namespace

std::string nameTag(const std::string& name) {
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA1, reinterpret_cast<const guchar*>(name.data()), name.size());
  std::string tag = std::string("~") + std::string(digest).substr(0, 16);
  g_free(digest);
  return tag;
}

namespace {

// Endings that downloads give to the files beside their target.
constexpr std::array<std::string_view, 3> kSideSuffixes = {".part", ".validator", ".moving"};

bool endsWithSideSuffix(std::string_view name) {
  return std::any_of(kSideSuffixes.begin(), kSideSuffixes.end(), [&](std::string_view s) { return name.ends_with(s); });
}

// A name kept as it is: one plain name that no cleaned name and no file beside a target can be.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\~\0", 4)) == std::string::npos &&
         !endsWithSideSuffix(name);
}

}  // namespace

std::string transferTargetPath(const core::AccountPaths& paths, const std::string& fileName) {
  if (isPlainName(fileName)) return (paths.tmpFolder() / fileName).string();
  // Every separator splits the name; "." and ".." parts are dropped and the rest joined with
  // "_", so what is left is one plain name inside "tmp". The tag of the whole name keeps two
  // names that clean to the same text ("a/b", "a_b") apart; no plain name has a "~".
  std::vector<std::string> parts;
  std::string current;
  auto flush = [&] {
    if (!current.empty() && current != "." && current != "..") parts.push_back(current);
    current.clear();
  };
  for (char c : fileName) {
    if (c == '/' || c == '\\' || c == '\0') {
      flush();
    } else {
      current += c == '~' ? '_' : c;
    }
  }
  flush();
  std::string name;
  for (const std::string& part : parts) {
    if (!name.empty()) name += '_';
    name += part;
  }
  if (name.empty()) name = kFallbackFileName;
  // The tag goes before a short extension, so the file still opens as its kind.
  const std::size_t dot = name.rfind('.');
  const bool keepExtension = dot != std::string::npos && dot > 0 && name.size() - dot <= 6 &&
                             !endsWithSideSuffix(name);
  const std::string tagged = keepExtension ? name.substr(0, dot) + nameTag(fileName) + name.substr(dot)
                                           : name + nameTag(fileName);
  return (paths.tmpFolder() / tagged).string();
}

std::optional<std::string> keptDownload(const core::AccountPaths& paths, const std::string& fileName) {
  const fs::path target = fs::absolute(transferTargetPath(paths, fileName));
  std::error_code error;
  if (!fs::is_regular_file(target, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(target, error);
  if (error || size == 0) return std::nullopt;
  return target.string();
}

}  // namespace qv::server

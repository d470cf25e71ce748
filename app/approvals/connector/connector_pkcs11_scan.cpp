/*
 * Searches folder trees for shared libraries whose file names contain one of a fixed set of words.
 * The blocking walk runs as a background task and hands back a sorted list of paths without
 * duplicates, or an empty list if it fails. Limits on depth and on the number of matches keep it
 * short on large trees.
 */
#include "app/approvals/connector/connector_pkcs11_scan.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string_view>
#include <utility>

#include "app/core/core_background_task.h"

namespace qv::connector {

namespace {

// A root is depth 0, so files up to four folders below it are looked at.
constexpr int kDeepest = 4;
// Tested on entering a folder, which is then read to its end, so the result can hold more than
// this.
constexpr std::size_t kEnough = 40;
constexpr std::array<std::string_view, 19> kMakerWords = {
    "opensc", "pkcs11", "p11",     "etpkcs", "etoken", "castle", "vnpt",    "viettel", "bkav",  "fpt",
    "newca",  "cyber",  "safenet", "gclib",  "ngp11",  "epass",  "shuttle", "vtoken",  "wdpkcs"};

std::string lowered(const std::string& text) {
  gchar* lower = g_ascii_strdown(text.c_str(), -1);
  std::string result = lower;
  g_free(lower);
  return result;
}

// The name must end in ".so": "libeToken.so" matches, while "libp11.so.3" does not.
bool looksLikeTokenLibrary(const std::string& name) {
  const std::string lower = lowered(name);
  if (lower.size() < 3 || lower.compare(lower.size() - 3, 3, ".so") != 0) return false;
  return std::any_of(kMakerWords.begin(), kMakerWords.end(),
                     [&lower](std::string_view word) { return lower.find(word) != std::string::npos; });
}

void walk(const std::filesystem::path& folder, int depth, std::set<std::string>& found) {
  if (depth > kDeepest || found.size() > kEnough) return;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) return;
    const std::filesystem::directory_entry& entry = *entries;
    std::error_code kind;
    const std::filesystem::file_status status = entry.symlink_status(kind);
    // Links are not followed, so the walk cannot run in a circle or list a library again under a
    // link's name.
    if (kind || std::filesystem::is_symlink(status)) continue;
    const std::string name = entry.path().filename().string();
    if (std::filesystem::is_regular_file(status)) {
      if (looksLikeTokenLibrary(name)) found.insert(entry.path().string());
    } else if (std::filesystem::is_directory(status) && depth < kDeepest) {
      if (name.empty() || name[0] == '.' || name == "node_modules") continue;
      walk(entry.path(), depth + 1, found);
    }
  }
}

}  // namespace

std::vector<std::string> defaultPkcs11ScanRoots() { return {"/usr/lib", "/usr/local/lib", "/opt"}; }

std::vector<std::string> scanPkcs11Libraries_worker(const std::vector<std::string>& roots) {
  std::set<std::string> found;
  for (const std::string& root : roots) {
    std::error_code error;
    // Unlike the entries inside it, a root may itself be a link to a folder.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(root, error)) ||
        std::filesystem::is_directory(root, error)) {
      walk(root, 0, found);
    }
  }
  return {found.begin(), found.end()};
}

void scanPkcs11Libraries(std::vector<std::string> roots, std::function<void(std::vector<std::string>)> done) {
  core::runInBackground<std::vector<std::string>>(
      [roots = std::move(roots)] { return scanPkcs11Libraries_worker(roots); },
      [done](std::vector<std::string>& paths) { done(std::move(paths)); },
      [done](const std::string& error) {
        g_warning("[connector] token library scan failed: %s", error.c_str());
        done({});
      });
}

}  // namespace qv::connector

// The folders of one open account. Every account has its own data folder (the database and its
// key companions), cache folder (logs, temporary files) and media root (downloaded media).
#pragma once

#include <filesystem>

namespace qv::core {

struct AccountPaths {
  std::filesystem::path dataFolder;
  std::filesystem::path cacheFolder;
  std::filesystem::path mediaRoot;

  // Downloads of the feature screens land here; names never leave it.
  std::filesystem::path tmpFolder() const { return cacheFolder / "tmp"; }
  std::filesystem::path logsFolder() const { return cacheFolder / "logs"; }
};

}  // namespace qv::core

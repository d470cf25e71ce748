/*
 * Works out one account's folder paths and creates or deletes those folders on disk. The paths are
 * joined from the storage key and two base folders; only ensureDirectories and deleteLocalData
 * touch the disk. Both take the media root from mediaRoot(), so they follow an override.
 */
#include "app/session/session_folders.h"

#include <glib.h>

#include <algorithm>
#include <vector>

#include "app/core/core_private_files.h"

namespace qv::session {

std::filesystem::path applicationCacheFolder() {
  return std::filesystem::path(g_get_user_cache_dir()) / "com.maravanesoft.quorvel";
}

// The paths are built from the member storageKey_ because the parameter has been moved from by
// then; storageKey_ must stay declared before them.
AccountFolders::AccountFolders(std::string storageKey, const std::filesystem::path& supportFolder,
                               const std::filesystem::path& cacheFolder)
    : storageKey_(std::move(storageKey)),
      dataFolder_(supportFolder / "accounts" / storageKey_),
      cacheFolder_(cacheFolder / storageKey_) {}

AccountFolders AccountFolders::of(const core::StoredSession& account, const std::filesystem::path& supportFolder,
                                  const std::filesystem::path& cacheFolder) {
  return AccountFolders(account.folderName(), supportFolder, cacheFolder);
}

std::filesystem::path AccountFolders::mediaRoot() const {
  if (!mediaRootOverride_) return dataFolder_ / "media";
  return *mediaRootOverride_ / "quorvel_app" / "media" / storageKey_;
}

AccountFolders AccountFolders::withMediaRoot(const std::filesystem::path& folder) const {
  AccountFolders copy = *this;
  copy.mediaRootOverride_ = folder;
  return copy;
}

core::AccountPaths AccountFolders::paths() const {
  return core::AccountPaths{dataFolder_, cacheFolder_, mediaRoot()};
}

void AccountFolders::ensureDirectories() const {
  for (const auto& folder : {dataFolder_, cacheFolder_, mediaRoot(), thumbsDir(), previewsDir(), tmpDir()}) {
    core::makePrivateFolder(folder);
  }
}

void AccountFolders::deleteLocalData() const {
  std::vector<std::filesystem::path> done;
  for (const auto& folder : {dataFolder_, cacheFolder_, mediaRoot()}) {
    if (std::find(done.begin(), done.end(), folder) != done.end()) continue;
    done.push_back(folder);
    // symlink_status looks at the link itself, so a dangling link is removed too. The default
    // media root went with the data folder and is skipped here.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder))) std::filesystem::remove_all(folder);
  }
}

}  // namespace qv::session

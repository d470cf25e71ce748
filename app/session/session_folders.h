// The folders one account keeps on this machine: a data folder (database, thumbnails, the lock
// file) under the application support folder, a cache folder (logs, previews, temporary files)
// under the application cache folder, and a media root, both named by the account's folder name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/core/core_account_paths.h"
#include "app/core/core_stored_session.h"

namespace qv::session {

// The settings key of a media root chosen by the user (a folder outside the data folder).
inline constexpr char kMediaRootSetting[] = "media.root";

// The platform's application cache folder: the user's cache folder joined with the application id.
std::filesystem::path applicationCacheFolder();

// Immutable: the with... operations give copies.
class AccountFolders {
 public:
  // storageKey names the folders: "accounts"/storageKey in supportFolder, storageKey in cacheFolder.
  AccountFolders(std::string storageKey, const std::filesystem::path& supportFolder,
                 const std::filesystem::path& cacheFolder);
  // The folders of a saved account (named by StoredSession::folderName()).
  static AccountFolders of(const core::StoredSession& account, const std::filesystem::path& supportFolder,
                           const std::filesystem::path& cacheFolder);

  const std::string& storageKey() const { return storageKey_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
  const std::optional<std::filesystem::path>& mediaRootOverride() const { return mediaRootOverride_; }

  // "media" in the data folder; with an override: override/"quorvel_app"/"media"/storage key, so
  // several accounts can share one chosen folder.
  std::filesystem::path mediaRoot() const;
  std::filesystem::path thumbsDir() const { return dataFolder_ / "thumbs"; }
  std::filesystem::path previewsDir() const { return cacheFolder_ / "previews"; }
  std::filesystem::path tmpDir() const { return cacheFolder_ / "tmp"; }
  std::filesystem::path logsDir() const { return cacheFolder_ / "logs"; }
  std::filesystem::path databaseFile() const { return dataFolder_ / "chat.db"; }

  AccountFolders withMediaRoot(const std::filesystem::path& folder) const;
  // What the sync worker is started with.
  core::AccountPaths paths() const;

  // Creates data folder, cache folder, media root, thumbs, previews and tmp (with parents;
  // present is fine), each open to its owner only (mode 0700, also when it was there already).
  // Throws std::filesystem::filesystem_error. Blocks on disk: workers only.
  void ensureDirectories() const;
  // Deletes the data folder, the cache folder and the media root (each once, when present) with
  // everything in them. Throws std::filesystem::filesystem_error. Blocks on disk: workers only.
  void deleteLocalData() const;

  bool operator==(const AccountFolders&) const = default;

 private:
  std::string storageKey_;
  std::filesystem::path dataFolder_;
  std::filesystem::path cacheFolder_;
  std::optional<std::filesystem::path> mediaRootOverride_;
};

}  // namespace qv::session

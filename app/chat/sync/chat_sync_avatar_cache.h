// AvatarCache keeps local copies of the avatar pictures of users and conversations: each address
// is downloaded once, at most four at a time, into a file named after the address's SHA-1, and
// the file's path is written into avatar_path of every row that wants it. Worker thread only.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/core/core_account_paths.h"
#include "app/core/core_log_file.h"
#include "app/server/server_media_client.h"
#include "app/server/server_outcome.h"
#include "app/store/store_database.h"

namespace qv::chat {

// One avatar to refresh: its owner and what is stored of it.
struct AvatarEntry {
  bool ownerIsConversation = false;
  std::string id;
  store::OptText avatarUrl, avatarPath;
};

class AvatarCache {
 public:
  static constexpr int kRunningLimit = 4;
  static constexpr std::int64_t kReceiveTimeoutMs = 30'000;

  struct Parts {
    store::ChatDatabase& database;
    server::MediaClient& media;
    core::AccountPaths paths;
    core::LogFile& log;
  };
  explicit AvatarCache(Parts parts);
  AvatarCache(const AvatarCache&) = delete;
  AvatarCache& operator=(const AvatarCache&) = delete;

  // Decides per entry (no address: skipped; its file there: written where missing; else queued
  // once per address) and starts the downloads; done when the decisions are stored.
  void refresh(std::vector<AvatarEntry> entries, server::OutcomeCallback done);
  // One refresh over every stored conversation, then every stored user.
  void sweep(server::OutcomeCallback done);
  // The queue empties and nothing more reaches the database; running downloads finish.
  void close();

  // thumbs/avatars/<SHA-1 of the address, 40 lower-case hex digits>.img in the data folder.
  std::filesystem::path avatarFile(const std::string& address) const;

  int sweeps() const { return sweeps_; }
  // Downloads started and not yet ended.
  int running() const { return running_; }
  bool closed() const { return closed_; }

 private:
  using Owner = std::pair<bool, std::string>;  // is a conversation, id
  void pump();
  void download(const std::string& address);
  // The download of address ended: its owners get the file when it is there.
  void finish(const std::string& address, bool landed);
  void writePaths(std::vector<std::pair<Owner, std::string>> writes, server::OutcomeCallback done);

  Parts parts_;
  std::deque<std::string> queue_;
  std::map<std::string, std::set<Owner>> waiting_;
  int running_ = 0;
  int sweeps_ = 0;
  bool closed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::chat

// A throw-away signed-in account for benchmarks that run the real sync worker: folders under a
// fresh temporary directory, an encrypted database on its own worker and a session for a server.
#pragma once

#include <glib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/core/core_account_paths.h"
#include "app/core/core_stored_session.h"
#include "app/server/server_worker_protocol.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"

namespace qv::bench {

class BenchAccount {
 public:
  BenchAccount(const std::string& baseUrl, const std::string& userId) {
    gchar* made = g_dir_make_tmp("qv-bench-account-XXXXXX", nullptr);
    root_ = made;
    g_free(made);
    paths = core::AccountPaths{root_ / "data", root_ / "cache", root_ / "media"};
    for (const auto& folder : {paths.dataFolder, paths.cacheFolder, paths.mediaRoot, paths.tmpFolder()}) {
      std::filesystem::create_directories(folder);
    }
    database = store::startDatabaseWorker(paths.dataFolder / "chat.db", store::generateDbKey());
    session.baseUrl = baseUrl;
    session.userId = userId;
    session.legacyToken = "bench-token";
  }
  ~BenchAccount() {
    if (database) database->shutDown();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BenchAccount(const BenchAccount&) = delete;
  BenchAccount& operator=(const BenchAccount&) = delete;

  server::WorkerStart start() const { return server::WorkerStart{database->connectPort(), paths, session}; }

  core::AccountPaths paths;
  std::unique_ptr<store::DatabaseWorkerHandle> database;
  core::StoredSession session;

 private:
  std::filesystem::path root_;
};

}  // namespace qv::bench

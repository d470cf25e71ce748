// What the crash tests' stand-alone account processes share: the account opened under a folder
// with its database key (data, cache and media folders, the database worker, the real sync
// worker against a server), and, on the test's side, the start of such a process.
#pragma once

#include <gio/gio.h>
#include <glib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/core_account_paths.h"
#include "app/core/core_stored_session.h"
#include "app/server/server_worker_handle.h"
#include "app/store/store_open.h"

namespace qv::test {

// The account of a process that may be killed at any moment and started again on its folder.
class AccountProcess {
 public:
  static constexpr const char* kUserId = "u7";

  AccountProcess(const std::filesystem::path& root, const std::string& server, const std::string& key)
      : paths{root / "data", root / "cache", root / "media"} {
    for (const auto& folder : {paths.dataFolder, paths.cacheFolder, paths.mediaRoot, paths.tmpFolder()}) {
      std::filesystem::create_directories(folder);
    }
    database = store::startDatabaseWorker(paths.dataFolder / "chat.db", key);
    core::StoredSession session;
    session.baseUrl = server;
    session.userId = kUserId;
    session.legacyToken = "tok-crash";
    server::WorkerHandle::spawn(server::WorkerStart{database->connectPort(), paths, session},
                                [this](std::unique_ptr<server::WorkerHandle> ready) { worker = std::move(ready); });
    while (!worker) g_main_context_iteration(nullptr, TRUE);
  }
  // Stops the sync worker, then the database worker; what the process holds of either goes first.
  void close() {
    bool stopped = false;
    worker->stop([&] { stopped = true; });
    while (!stopped) g_main_context_iteration(nullptr, TRUE);
    database->shutDown();
  }

  core::AccountPaths paths;
  std::unique_ptr<store::DatabaseWorkerHandle> database;
  std::unique_ptr<server::WorkerHandle> worker;
};

// Starts program with args; a failure to start fails the test and gives none.
inline GSubprocess* startAccountProcess(const char* program, const std::vector<std::string>& args) {
  std::vector<const char*> argv{program};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  GSubprocess* child = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_NONE, &error);
  if (!child) {
    g_printerr("could not start %s: %s\n", program, error ? error->message : "");
  }
  if (error) g_error_free(error);
  return child;
}

}  // namespace qv::test

// A stand-alone account process for the outbox's crash test: it opens the account under a folder
// with its database key, runs the real sync worker against a server, optionally queues N text
// messages through the interface's own send action (then writes the file "queued"), and exits
// once no outbox row is left. The test kills it with SIGKILL in the middle and starts it again.
//
//   chat_outbox_crash_child <folder> <server base URL> <database key> <messages to queue>
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/session/session_chat_actions.h"
#include "app/store/store_database.h"
#include "app/store/store_open.h"
#include "tests/app/server/server_account_process.h"

using namespace qv;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <folder> <server> <key> <count>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const int count = std::atoi(argv[4]);
  test::AccountProcess account(root, argv[2], argv[3]);
  auto chat = store::connectChatDatabase(account.database->connectPort());
  session::ChatActions actions(*chat, *account.worker, account.paths, test::AccountProcess::kUserId);

  int committed = 0;
  for (int i = 0; i < count; ++i) {
    actions.sendText("c1", "tin " + std::to_string(i), std::nullopt, [&](std::string error) {
      if (!error.empty()) std::fprintf(stderr, "send failed: %s\n", error.c_str());
      if (++committed == count) std::ofstream(root / "queued") << "ok\n";
    });
  }

  bool empty = false;
  db::DbWatch watch = chat->outboxDao().watchPendingCount([&](db::DbOutcome<store::Count> pending) {
    empty = pending.ok() && pending.value() == 0 && committed == count;
  });
  while (!empty) g_main_context_iteration(nullptr, TRUE);
  watch.cancel();
  chat.reset();
  account.close();
  return 0;
}

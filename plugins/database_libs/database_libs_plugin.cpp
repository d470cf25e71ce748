#include "database_libs/database_libs_plugin.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "common/plugin_channel.h"
#include "common/plugin_support.h"

namespace {

using qv::Json;
using qv::plugins::Reply;

constexpr char kChannel[] = "quorvel/sqlcipher";

// "PRAGMA cipher_version" of the linked library; nullopt when it is plain SQLite without the
// cipher. Opens and closes an in-memory database, so it runs on a worker thread.
std::optional<std::string> cipherVersion_worker() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("the database library could not open a database: " + message);
  }
  std::optional<std::string> version;
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &statement, nullptr);
  if (rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    if (text != nullptr) version = reinterpret_cast<const char*>(text);
  }
  std::string error = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  if (!error.empty()) throw std::runtime_error("PRAGMA cipher_version failed: " + error);
  return version;
}

// Reports which SQLCipher library the process carries; the library itself is linked in.
class Plugin {
 public:
  explicit Plugin(QvMessenger* messenger) : channel_(messenger, kChannel) {
    channel_.on("getVersion", [](const Json&, const Reply& reply) {
      auto version = std::make_shared<std::optional<std::string>>();
      qv::plugins::runInWorker([version] { *version = cipherVersion_worker(); },
                               [version, reply](const std::string& error) {
                                 if (!error.empty()) {
                                   reply.error("sqlite_failed", error);
                                 } else if (*version) {
                                   reply.success(**version);
                                 } else {
                                   reply.success(nullptr);
                                 }
                               });
    });
  }

 private:
  qv::plugins::PluginChannel channel_;
};

}  // namespace

void qv_database_libs_plugin_register_with_registrar(QvPluginRegistrar* registrar) {
  qv::plugins::registerPlugin<Plugin>(registrar, kChannel);
}

/*
 * Prepares a saved sign-in for a start-up run: the constructor points a fixture record at a
 * freshly started test server and probes the keyring once, and that result decides whether later
 * installs try the keyring or go straight to a file.
 */
#include "bench/startup/bench_startup_account.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "plugins/secure_storage/secure_storage_schema.h"
#include "tests/server/test_server.h"

namespace qv::bench {
namespace {

// The client's own names: its application folder and its accounts entry.
constexpr char kApplicationFolder[] = "com.maravanesoft.quorvel";
constexpr char kAccountsEntry[] = "quorvel_app.accounts";

const SecretSchema* clientSchema() { return plugins::secure_storage::schema(); }

std::string readFixture(const char* name) {
  std::ifstream in(std::string(QV_BENCH_FIXTURES) + "/" + name);
  if (!in) throw std::runtime_error(std::string("no fixture ") + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

SavedAccount::SavedAccount() : server_(std::make_unique<test::TestServer>()) {
  record_ = readFixture("accounts.json");
  const std::string marker = "@BASE_URL@";
  // Only the first marker is replaced; a fixture without one makes replace throw
  // std::out_of_range.
  record_.replace(record_.find(marker), marker.size(), server_->baseUrl());
  // A trial store is the probe; its result must be set before uninstall(), which does nothing
  // while in_keyring_ is false.
  in_keyring_ = store();
  uninstall();
}

SavedAccount::~SavedAccount() { uninstall(); }

bool SavedAccount::store() const {
  GError* error = nullptr;
  // The entry name is both label and "key" attribute; uninstall() clears by that attribute, so the
  // two must match.
  const bool stored = secret_password_store_sync(clientSchema(), SECRET_COLLECTION_DEFAULT, kAccountsEntry,
                                                 record_.c_str(), nullptr, &error, "key", kAccountsEntry,
                                                 nullptr);
  if (error != nullptr) g_error_free(error);
  return stored;
}

void SavedAccount::install(const std::filesystem::path& data_home) const {
  const std::filesystem::path folder = data_home / kApplicationFolder;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "app_state.json") << readFixture("app_state.json");
  // A keyring that passed the probe but fails now also falls back to the file.
  if (!in_keyring_ || !store()) std::ofstream(folder / "accounts.json") << record_;
}

void SavedAccount::uninstall() const {
  if (in_keyring_) secret_password_clear_sync(clientSchema(), nullptr, nullptr, "key", kAccountsEntry, nullptr);
}

}  // namespace qv::bench

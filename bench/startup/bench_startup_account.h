// The saved account of the signed-in start: the scripted server it signs in to, its entry in the
// keyring and the application state file that names it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace qv::test {
class TestServer;
}

namespace qv::bench {

class SavedAccount {
 public:
  // Starts the scripted server; checks whether a keyring is there.
  SavedAccount();
  ~SavedAccount();
  SavedAccount(const SavedAccount&) = delete;
  SavedAccount& operator=(const SavedAccount&) = delete;

  // Writes the state file into the client's application folder under the XDG data folder
  // `data_home` and stores the account in the keyring under the entry the client reads (without
  // a keyring, in the client's fallback file beside the state file).
  void install(const std::filesystem::path& data_home) const;
  // Takes the account out of the keyring again, so that the next start is signed out.
  void uninstall() const;
  bool inKeyring() const { return in_keyring_; }

 private:
  bool store() const;

  std::unique_ptr<test::TestServer> server_;
  std::string record_;
  bool in_keyring_ = false;
};

}  // namespace qv::bench

// The database key shared by every account of this operating-system user: 32 random bytes as 64
// lower-case hexadecimal digits, kept in the desktop secure store ("quorvel.db_key.v1"), or in
// "db.key" of the application support folder when the secure store cannot be used. The secure
// store is reached only through the channel "quorvel/secure_storage" on the interface thread;
// file work runs on short-lived workers.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qv::store {

inline constexpr char kDbKeyEntry[] = "quorvel.db_key.v1";
inline constexpr char kDbKeyFileName[] = "db.key";
inline constexpr char kSecureStorageChannel[] = "quorvel/secure_storage";

// 32 bytes from the system's secure random source, each as two lower-case hex digits.
std::string generateDbKey();
// Exactly 64 characters of 0-9 and a-f.
bool isValidDbKey(const std::optional<std::string>& key);
// The raw-key statement: PRAGMA key = "x'<64 digits>'".
std::string sqlcipherKeyPragma(const std::string& key);
std::string trimmed(const std::string& text);

// Secure-store read of the key entry: (value or none, "") or (none, error) when the read failed.
void readDbKey(std::function<void(std::optional<std::string> value, std::string error)> done);
// Writes the entry, reads it back and reports whether it matches.
void storeDbKeyInSecureStore(const std::string& key, std::function<void(bool stored)> done);

// What getDbKey settled on.
struct DbKeyChoice {
  std::optional<std::string> key;  // none: the opening cannot go on; detail says why
  std::string detail;
  // Every key store answered, so a file that the key does not open may be set aside.
  bool everyStoreRead = true;
  // No key because the keyring could not be read or refused a new key while encrypted data
  // exists that a new key could never open.
  bool keyringFault = false;
};

// Finds or makes the key every account shares (interface thread; answers on a later turn).
// - The keyring's key, else the key of "db.key"; when both hold a different key, the one that
//   opens the existing encrypted files (this account's first) is used, and the other store is
//   brought in line unless some file still opens only with the other key.
// - A new key is made only when no encrypted "chat.db" exists under any account of
//   supportFolder (nor at databaseFile), unless the keyring answered and takes the new key. It
//   goes to the keyring, else to "db.key" (mode 0600 from its creation).
void getDbKey(const std::filesystem::path& supportFolder, const std::filesystem::path& databaseFile,
              std::function<void(DbKeyChoice choice)> done);

}  // namespace qv::store

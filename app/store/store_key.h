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

// Finds or makes the key (interface thread; answers on a later turn). The key file is written
// only when the secure store cannot take the key, with mode 0600 from its creation. When the
// secure store fails on read, no valid key file exists and databaseFile is an existing encrypted
// database, no key is made (a new key could never open that file): it fails so that the opening
// leaves the file alone and the next opening tries the secure store again.
void getDbKey(const std::filesystem::path& supportFolder, const std::filesystem::path& databaseFile,
              std::function<void(std::optional<std::string> key, std::string error)> done);

// Writes text to path, created with mode 0600 (and set to 0600 when it existed), flushed to
// disk. Throws std::runtime_error on failure. Blocks: workers only.
void writePrivateFile(const std::filesystem::path& path, const std::string& text);

}  // namespace qv::store

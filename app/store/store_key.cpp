/*
 * Finds the key for the encrypted account databases, which may sit in the keyring, in a key file
 * or in both. getDbKey reads the keyring first, because the background scan needs that key for its
 * trial opens. The scan adds the key file's key and the encrypted files to one KeyStores record,
 * and settleKey chooses from it. A new key is made only when neither store holds a valid one.
 */
#include "app/store/store_key.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/core/core_background_task.h"
#include "app/core/core_private_files.h"
#include "app/core/core_translate.h"
#include "app/store/store_key_early.h"
#include "app/store/store_open.h"
#include "engine/toolkit/toolkit_channel.h"

namespace qv::store {

// The 32 bytes become 64 lowercase hex digits, the one form isValidDbKey accepts.
std::string generateDbKey() {
  unsigned char bytes[32];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on until all 32 are filled.
    ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("getrandom: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(64);
  for (unsigned char byte : bytes) {
    // High half first: byte 0x3f adds 3, then f.
    key += kHex[byte >> 4];
    key += kHex[byte & 0xf];
  }
  return key;
}

bool isValidDbKey(const std::optional<std::string>& key) {
  if (!key || key->size() != 64) return false;
  for (char c : *key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// SQLCipher takes 64 hex digits in the x'...' form as the raw key and skips passphrase derivation.
// The key goes straight into the statement text, so it must have passed isValidDbKey.
std::string sqlcipherKeyPragma(const std::string& key) { return "PRAGMA key = \"x'" + key + "'\""; }

std::string trimmed(const std::string& text) {
  auto begin = text.find_first_not_of(" \t\r\n\v\f");
  if (begin == std::string::npos) return "";
  auto end = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(begin, end - begin + 1);
}

// done gets the value, or nothing with an empty error when there is no text entry, or nothing with
// an error text. makeNewKey depends on the difference between the last two.
void readDbKey(std::function<void(std::optional<std::string>, std::string)> done) {
  invokeMethod(kSecureStorageChannel, "read", {{"key", kDbKeyEntry}}, [done](const ChannelResult& result) {
    if (!result.ok()) return done(std::nullopt, result.describe());
    if (result.value.is_string()) return done(result.value.get<std::string>(), "");
    done(std::nullopt, "");
  });
}

void storeDbKeyInSecureStore(const std::string& key, std::function<void(bool)> done) {
  forgetEarlyDbKeyRead();
  invokeMethod(kSecureStorageChannel, "write", {{"key", kDbKeyEntry}, {"value", key}},
               [key, done](const ChannelResult& written) {
                 if (!written.ok()) return done(false);
                 // A write that reports success counts only after the same key has been read back.
                 readDbKey([key, done](std::optional<std::string> value, std::string error) {
                   done(error.empty() && value == key);
                 });
               });
}

namespace {

namespace fs = std::filesystem;

// One encrypted "chat.db" and which of the two known keys open it (tried only when they differ).
struct KeyedFile {
  bool own = false;
  bool opensWithKeyring = false;
  bool opensWithFile = false;
};

// What the two key stores hold and the encrypted files they must open.
struct KeyStores {
  std::optional<std::string> keyringKey;
  // False means the read failed; true without a keyringKey means the entry was absent or
  // malformed.
  bool keyringRead = false;
  std::string keyringError;
  std::optional<std::string> fileKey;
  std::vector<KeyedFile> encrypted;
};

bool isEncryptedDatabase(const fs::path& path) {
  std::error_code ignored;
  const auto size = fs::file_size(path, ignored);
  // A missing or empty file needs no key; counting it could stop makeNewKey from handing one out.
  return !ignored && size > 0 && !isPlainSqliteFile(path);
}

// The encrypted "chat.db" of every account folder in supportFolder, and databaseFile when it is one.
std::vector<fs::path> encryptedDatabases(const fs::path& supportFolder, const fs::path& databaseFile) {
  std::vector<fs::path> found;
  if (!databaseFile.empty() && isEncryptedDatabase(databaseFile)) found.push_back(databaseFile);
  std::error_code error;
  for (fs::directory_iterator it(supportFolder / "accounts", error), end; !error && it != end; it.increment(error)) {
    const fs::path candidate = it->path() / "chat.db";
    std::error_code same;
    // The account's own file is already listed. A second entry under another path would have own =
    // false and pass for some other account's file.
    if (!databaseFile.empty() && fs::equivalent(candidate, databaseFile, same)) continue;
    if (isEncryptedDatabase(candidate)) found.push_back(candidate);
  }
  return found;
}

std::optional<std::string> readKeyFile(const fs::path& keyFile) {
  std::ifstream in(keyFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  std::string key = trimmed(text.str());
  // A malformed file is treated like a missing one, so settleKey gets no invalid key from it.
  if (!isValidDbKey(key)) return std::nullopt;
  return key;
}

// Worker side: the key file and the encrypted files, each tried with both keys when they differ.
KeyStores scanKeyStores_worker(KeyStores stores, const fs::path& keyFile, const fs::path& supportFolder,
                               const fs::path& databaseFile) {
  stores.fileKey = readKeyFile(keyFile);
  const bool differ = stores.keyringKey && stores.fileKey && *stores.keyringKey != *stores.fileKey;
  for (const fs::path& path : encryptedDatabases(supportFolder, databaseFile)) {
    // differ also guards the dereferences, since both keys exist whenever it is true. A false
    // result from tryOpenWithKey counts as opened.
    stores.encrypted.push_back({path == databaseFile, differ && !tryOpenWithKey(path, *stores.keyringKey),
                                differ && !tryOpenWithKey(path, *stores.fileKey)});
  }
  return stores;
}

void writeKeyFile(fs::path keyFile, std::string key, std::function<void(std::string error)> done) {
  core::runInBackground(
      [keyFile, key] {
        core::makePrivateFolder(keyFile.parent_path());
        core::writePrivateFile(keyFile, key);
      },
      [done] { done(""); }, [done](const std::string& error) { done(error); });
}

DbKeyChoice keyringFault(std::string detail) { return {std::nullopt, std::move(detail), false, true}; }

// Both stores hold a valid key and they differ: the one that opens this account's file, else the
// one that alone opens some other file, else the keyring's. The other store gets the chosen key
// unless a file still opens only with the other one.
void settleDifferentKeys(const KeyStores& stores, const fs::path& keyFile, std::function<void(DbKeyChoice)> done) {
  auto onlyFile = [](const KeyedFile& f) { return f.opensWithFile && !f.opensWithKeyring; };
  auto onlyKeyring = [](const KeyedFile& f) { return f.opensWithKeyring && !f.opensWithFile; };
  const auto own = std::find_if(stores.encrypted.begin(), stores.encrypted.end(), [](const KeyedFile& f) { return f.own; });
  bool useFileKey;
  if (own != stores.encrypted.end()) {
    // If neither key opens the own file, this is false and the keyring's key is taken.
    useFileKey = onlyFile(*own);
  } else {
    useFileKey = std::any_of(stores.encrypted.begin(), stores.encrypted.end(), onlyFile) &&
                 std::none_of(stores.encrypted.begin(), stores.encrypted.end(), onlyKeyring);
  }
  const std::string key = useFileKey ? *stores.fileKey : *stores.keyringKey;
  // Overwriting the other store would lose the only key to such a file. If the own file opens only
  // with the file key and another account's only with the keyring's, the file key is returned and
  // the keyring stays as it is.
  const bool otherStillNeeded = useFileKey ? std::any_of(stores.encrypted.begin(), stores.encrypted.end(), onlyKeyring)
                                           : std::any_of(stores.encrypted.begin(), stores.encrypted.end(), onlyFile);
  // Captures copies, since the stores reference may be gone when a write calls back.
  auto finish = [key, done] { done(DbKeyChoice{key, "", true, false}); };
  if (otherStillNeeded) return finish();
  // The result of the copy is ignored, because the chosen key is still in the store it came from.
  if (useFileKey) return storeDbKeyInSecureStore(key, [finish](bool) { finish(); });
  writeKeyFile(keyFile, key, [finish](std::string) { finish(); });
}

// Neither store holds a valid key.
void makeNewKey(const KeyStores& stores, const fs::path& keyFile, std::function<void(DbKeyChoice)> done) {
  const bool encryptedDataExists = !stores.encrypted.empty();
  if (!stores.keyringRead && encryptedDataExists) {
    // A passing keyring failure must not cost the data: a new key cannot open those files.
    return done(keyringFault(core::translateText(
        "không đọc được khoá từ kho bảo mật ({error}); giữ nguyên chat.db đã mã hoá, lần mở sau sẽ thử lại",
        {{"error", stores.keyringError}})));
  }
  const std::string key = generateDbKey();
  // The key is handed out only after the file was written: a database encrypted with an unsaved
  // key could not be opened again.
  auto toKeyFile = [keyFile, key, done] {
    writeKeyFile(keyFile, key, [key, done](std::string error) {
      if (!error.empty()) return done(DbKeyChoice{std::nullopt, error, true, false});
      done(DbKeyChoice{key, "", true, false});
    });
  };
  // No encrypted file exists at this point, and a keyring that could not be read is not asked to
  // write.
  if (!stores.keyringRead) return toKeyFile();
  storeDbKeyInSecureStore(key, [key, encryptedDataExists, toKeyFile, done](bool stored) {
    if (stored) return done(DbKeyChoice{key, "", true, false});
    // The keyring may only hide its entry (a locked collection answers "none"): as after a failed read.
    if (encryptedDataExists) {
      return done(keyringFault(core::translateText(
          "kho bảo mật không nhận khoá mới; giữ nguyên chat.db đã mã hoá, lần mở sau sẽ thử lại")));
    }
    toKeyFile();
  });
}

void settleKey(const KeyStores& stores, const fs::path& keyFile, std::function<void(DbKeyChoice)> done) {
  if (stores.keyringKey && stores.fileKey && *stores.keyringKey != *stores.fileKey) {
    return settleDifferentKeys(stores, keyFile, std::move(done));
  }
  // Covers two equal keys as well as a keyring key alone; neither store is written.
  if (stores.keyringKey) return done(DbKeyChoice{stores.keyringKey, "", true, false});
  if (stores.fileKey) return done(DbKeyChoice{stores.fileKey, "", stores.keyringRead, false});
  makeNewKey(stores, keyFile, std::move(done));
}

}  // namespace

void getDbKey(const fs::path& supportFolder, const fs::path& databaseFile, std::function<void(DbKeyChoice)> done) {
  const fs::path keyFile = supportFolder / kDbKeyFileName;
  readDbKeyForOpening([supportFolder, databaseFile, keyFile, done](std::optional<std::string> stored,
                                                                   std::string readError) {
    KeyStores stores;
    stores.keyringRead = readError.empty();
    stores.keyringError = readError;
    // An entry that is not a valid key counts as none, while keyringRead stays true.
    if (stored && isValidDbKey(trimmed(*stored))) stores.keyringKey = trimmed(*stored);
    // The scan reads and tries database files, so it runs in the background on its own copy of
    // stores.
    core::runInBackground<KeyStores>(
        [stores, keyFile, supportFolder, databaseFile] {
          return scanKeyStores_worker(stores, keyFile, supportFolder, databaseFile);
        },
        [keyFile, done](KeyStores& found) { settleKey(found, keyFile, done); },
        [done](const std::string& failure) { done(DbKeyChoice{std::nullopt, failure, true, false}); });
  });
}

}  // namespace qv::store

#include "app/store/store_key.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/core/core_translate.h"
#include "app/store/store_open.h"
#include "engine/toolkit/toolkit_channel.h"
#include "platform/worker/platform_worker.h"

namespace qv::store {

std::string generateDbKey() {
  unsigned char bytes[32];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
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

std::string sqlcipherKeyPragma(const std::string& key) { return "PRAGMA key = \"x'" + key + "'\""; }

std::string trimmed(const std::string& text) {
  auto begin = text.find_first_not_of(" \t\r\n\v\f");
  if (begin == std::string::npos) return "";
  auto end = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(begin, end - begin + 1);
}

void readDbKey(std::function<void(std::optional<std::string>, std::string)> done) {
  invokeMethod(kSecureStorageChannel, "read", {{"key", kDbKeyEntry}}, [done](const ChannelResult& result) {
    if (!result.ok()) return done(std::nullopt, result.describe());
    if (result.value.is_string()) return done(result.value.get<std::string>(), "");
    done(std::nullopt, "");
  });
}

void storeDbKeyInSecureStore(const std::string& key, std::function<void(bool)> done) {
  invokeMethod(kSecureStorageChannel, "write", {{"key", kDbKeyEntry}, {"value", key}},
               [key, done](const ChannelResult& written) {
                 if (!written.ok()) return done(false);
                 readDbKey([key, done](std::optional<std::string> value, std::string error) {
                   done(error.empty() && value == key);
                 });
               });
}

void writePrivateFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(path.string() + ": " + std::strerror(errno));
  bool ok = ::fchmod(fd, 0600) == 0;
  std::size_t written = 0;
  while (ok && written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  int saved = errno;
  ::close(fd);
  if (!ok) throw std::runtime_error(path.string() + ": " + std::strerror(saved));
}

namespace {

void useKeyFile(std::filesystem::path keyFile, std::string key,
                std::function<void(std::optional<std::string>, std::string)> done) {
  runShortLivedWorker(
      "db-key-write",
      [keyFile, key]() -> Json {
        writePrivateFile(keyFile, key);
        return key;
      },
      [done](std::optional<Json> value, std::string error) {
        if (value) return done(value->get<std::string>(), "");
        done(std::nullopt, error);
      });
}

}  // namespace

void getDbKey(const std::filesystem::path& supportFolder, const std::filesystem::path& databaseFile,
              std::function<void(std::optional<std::string>, std::string)> done) {
  std::filesystem::path keyFile = supportFolder / kDbKeyFileName;
  readDbKey([keyFile, databaseFile, done](std::optional<std::string> stored, std::string readError) {
    const bool secureStoreUsable = readError.empty();
    if (stored && isValidDbKey(trimmed(*stored))) return done(trimmed(*stored), "");
    runShortLivedWorker(
        "db-key-read",
        [keyFile, databaseFile]() -> Json {
          Json found = {{"fileKey", nullptr}, {"encryptedDatabase", false}};
          try {
            std::ifstream in(keyFile, std::ios::binary);
            if (in) {
              std::stringstream text;
              text << in.rdbuf();
              found["fileKey"] = trimmed(text.str());
            }
          } catch (...) {
          }
          std::error_code ignored;
          if (!databaseFile.empty() && std::filesystem::file_size(databaseFile, ignored) > 0 && !ignored &&
              !isPlainSqliteFile(databaseFile)) {
            found["encryptedDatabase"] = true;
          }
          return found;
        },
        [keyFile, secureStoreUsable, readError, done](std::optional<Json> found, std::string) {
          std::optional<std::string> fileKey;
          bool encrypted = false;
          if (found) {
            if ((*found)["fileKey"].is_string()) fileKey = (*found)["fileKey"].get<std::string>();
            encrypted = (*found)["encryptedDatabase"].get<bool>();
          }
          if (isValidDbKey(fileKey)) return done(fileKey, "");
          if (!secureStoreUsable && encrypted) {
            // A passing keyring failure must not cost the data: a new key cannot open the file.
            return done(std::nullopt,
                        core::translateText("không đọc được khoá từ kho bảo mật ({error}); giữ nguyên chat.db đã mã hoá, lần mở sau sẽ thử lại",
                                            {{"error", readError}}));
          }
          std::string key = generateDbKey();
          if (!secureStoreUsable) return useKeyFile(keyFile, key, done);
          storeDbKeyInSecureStore(key, [key, keyFile, done](bool stored) {
            if (stored) return done(key, "");
            useKeyFile(keyFile, key, done);
          });
        });
  });
}

}  // namespace qv::store

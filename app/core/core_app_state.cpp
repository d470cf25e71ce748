// Holds the application's choices and PIN locks as one JSON object in memory, mirrored to
// app_state.json, and beside it the saved accounts, which go to the secure store or, when that
// fails, to accounts.json. load fills the JSON object and hands over the shared state;
// loadAccounts settles the account list from four places read at once. Setters change memory
// first, and file work and PIN hashing run in the background and come back through callbacks.
// stateWrites_ and accountWrites_ decide whether a request starts a write and whether another
// follows. listKnown_ tells whether the list may replace the keyring's or must be merged with it.
#define G_LOG_DOMAIN "app-state"

#include "app/core/core_app_state.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "app/core/core_background_task.h"
#include "app/core/core_pin_hash.h"
#include "app/core/core_private_files.h"
#include "app/core/core_server_address.h"
#include "engine/toolkit/toolkit_channel.h"
#include "platform/clock/platform_clock.h"
#include "platform/worker/platform_worker.h"

namespace qv::core {
namespace {

constexpr const char* kFileName = "app_state.json";
// A malformed state file is kept under its name with this appended.
constexpr const char* kBrokenSuffix = ".broken";
constexpr const char* kAccountsFileName = "accounts.json";
constexpr const char* kSessionFileName = "session.json";
constexpr const char* kSecureChannel = "quorvel/secure_storage";
// Recent servers kept for the login form.
constexpr std::size_t kMaxServers = 10;
// Wrong PINs in a row before entry is refused for a while.
constexpr int kFreeTries = 5;
constexpr std::int64_t kFirstWaitMs = 30000;
constexpr std::int64_t kMaxWaitMs = 900000;

// Fills the whole buffer or ends the process: g_error aborts, so a device id or PIN salt is never
// made from missing random bytes.
std::vector<unsigned char> secureRandomBytes(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  std::size_t filled = 0;
  while (filled < count) {
    ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      g_error("no secure random source: %s", g_strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

// Runs fn on a later main-loop turn, so an answer known at once still arrives asynchronously.
void later(std::function<void()> fn) { invokeOnContext(nullptr, std::move(fn)); }

// ---- Background file work (GIO worker threads). The work function sees only copied texts.

struct FileResult {
  bool found = false;  // reads: the file was there
  std::string text;    // reads: its contents
  std::string error;   // "" on success
};

void inBackground(std::function<FileResult()> work_worker,
                  std::function<void(const FileResult&)> on_main) {
  runInBackground<FileResult>(std::move(work_worker), [on_main = std::move(on_main)](FileResult& result) {
    if (on_main) on_main(result);
  });
}

// Reads errno, so it must run straight after the failed call, before a clean-up call such as
// g_unlink or close can change it.
std::string errnoText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + g_strerror(errno);
}

// Has three outcomes: found with the text, not found with an empty error when the file does not
// exist, and not found with an error when it could not be read. load depends on the difference,
// since only the last forbids overwriting.
FileResult readFile_worker(const std::string& path) {
  FileResult result;
  gchar* contents = nullptr;
  gsize length = 0;
  g_autoptr(GError) error = nullptr;
  if (g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    result.found = true;
    result.text.assign(contents, length);
    g_free(contents);
  } else if (!g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT)) {
    result.error = error->message;
  }
  return result;
}

FileResult deleteFile_worker(const std::string& path) {
  FileResult result;
  if (g_unlink(path.c_str()) != 0 && errno != ENOENT) result.error = errnoText("cannot delete", path);
  return result;
}

// Writes "app_state.json.tmp", open to its owner only from its creation, then moves it over the
// file.
FileResult writeStateFile_worker(const std::string& folder, const std::string& text) {
  FileResult result;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    result.error = errnoText("cannot create", folder);
    return result;
  }
  // The temporary file sits in the same folder, so the rename stays on one file system and swaps
  // the old contents for the new in one step.
  g_autofree gchar* path = g_build_filename(folder.c_str(), kFileName, nullptr);
  g_autofree gchar* tmp = g_strconcat(path, ".tmp", nullptr);
  try {
    writePrivateFile(tmp, text);
  } catch (const std::exception& failure) {
    result.error = failure.what();
    return result;
  }
  if (g_rename(tmp, path) != 0) {
    result.error = errnoText("cannot replace", path);
    g_unlink(tmp);
  }
  return result;
}

// Writes a file that only its owner may read: the temporary copy is created with mode 0600
// (O_CREAT | O_EXCL), flushed, then renamed over the file, so no reader ever sees it open to
// others or half written.
FileResult writePrivateFile_worker(const std::string& folder, const std::string& path,
                                   const std::string& text) {
  FileResult result;
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    result.error = errnoText("cannot create", folder);
    return result;
  }
  // g_mkstemp_full needs the six X characters at the end and overwrites them in place, so tmp
  // afterwards holds the real name used for the rename and the clean-up.
  std::string tmp = path + ".XXXXXX";
  int fd = g_mkstemp_full(tmp.data(), O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.error = errnoText("cannot create", tmp);
    return result;
  }
  std::size_t written = 0;
  // write may take only part of the text: if 4096 of 10000 bytes go out, the next round starts at
  // offset 4096 with 5904 left. An error leaves written short, which the check after the loop
  // turns into a failure.
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    written += static_cast<std::size_t>(n);
  }
  // fsync comes before the rename, so the contents are flushed before the final name points to
  // them.
  const bool ok = written == text.size() && fsync(fd) == 0;
  if (!ok) result.error = errnoText("cannot write", tmp);
  if (close(fd) != 0 && result.error.empty()) result.error = errnoText("cannot write", tmp);
  if (result.error.empty() && g_rename(tmp.c_str(), path.c_str()) != 0) {
    result.error = errnoText("cannot replace", path);
  }
  if (!result.error.empty()) g_unlink(tmp.c_str());
  return result;
}

// ---- The secure store, through its channel.

// found: the entry exists (value holds it); ok false: the store could not be read.
void secureRead(const std::string& key,
                std::function<void(bool ok, std::optional<std::string> value)> done) {
  invokeMethod(kSecureChannel, "read", {{"key", key}}, [done = std::move(done)](const ChannelResult& r) {
    // A failed call and a missing entry must stay distinct: the first leaves the keyring's list
    // unknown, the second means nothing is stored. A value that is not text counts as missing.
    if (!r.ok()) return done(false, std::nullopt);
    if (r.value.is_string()) return done(true, r.value.get<std::string>());
    done(true, std::nullopt);
  });
}

void secureWrite(const std::string& key, const std::string& value,
                 std::function<void(const ChannelResult&)> done) {
  invokeMethod(kSecureChannel, "write", {{"key", key}, {"value", value}}, std::move(done));
}

void secureDelete(const std::string& key, std::function<void()> done) {
  invokeMethod(kSecureChannel, "delete", {{"key", key}},
               [done = std::move(done)](const ChannelResult&) { done(); });
}

// The number of a lenient JSON number field, else fallback.
std::int64_t numberField(const Json& object, const char* key, std::int64_t fallback) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return fallback;
  if (it->is_number_float()) {
    // A fraction is cut toward zero, so 4.9 gives 4; infinity and NaN have no integer value and
    // give the fallback.
    const double v = it->get<double>();
    return std::isfinite(v) ? static_cast<std::int64_t>(std::trunc(v)) : fallback;
  }
  return it->get<std::int64_t>();
}

}  // namespace

// Sixteen random bytes become 32 hex digits, high half first (0xa7 gives "a7"), so an id is
// "desk-" plus 32 characters, 37 in all.
std::string makeDeviceId() {
  std::string id = "desk-";
  static const char digits[] = "0123456789abcdef";
  for (unsigned char b : secureRandomBytes(16)) {
    id += digits[b >> 4];
    id += digits[b & 0xf];
  }
  return id;
}

std::string AppState::filePath() const {
  g_autofree gchar* path = g_build_filename(folder_.c_str(), kFileName, nullptr);
  return path;
}

std::string AppState::accountsFilePath() const {
  g_autofree gchar* path = g_build_filename(folder_.c_str(), kAccountsFileName, nullptr);
  return path;
}

std::string AppState::sessionFilePath() const {
  g_autofree gchar* path = g_build_filename(folder_.c_str(), kSessionFileName, nullptr);
  return path;
}

void AppState::load(const std::string& folder, std::function<void(std::shared_ptr<AppState>)> done,
                    SecureEntryNames entries, AccountReads accountReads) {
  std::shared_ptr<AppState> state(new AppState(folder, std::move(entries)));
  // Started before the state file is read, so both run side by side and a later loadAccounts finds
  // the answers in or already under way.
  if (accountReads == AccountReads::alongside) state->startAccountReads();
  const std::string path = state->filePath();
  // The file is parsed on the worker; a read that failed carries its error instead.
  struct StateRead {
    FileResult file;
    Json values = Json::object();
  };
  runInBackground<StateRead>(
      [folder, path] {
        g_mkdir_with_parents(folder.c_str(), 0700);
        StateRead read{readFile_worker(path)};
        if (!read.file.found) return read;
        // The false argument turns off exceptions: bad text gives a discarded value, which is not
        // an object and so goes on to the rename below.
        Json parsed = Json::parse(read.file.text, nullptr, false);
        if (parsed.is_object()) {
          read.values = std::move(parsed);
          return read;
        }
        // Malformed: the new state replaces it, so the old bytes are kept beside it.
        const std::string kept = path + kBrokenSuffix;
        // If the old bytes cannot be moved aside, the error set below makes save refuse to write,
        // so they stay in place. A rename that succeeds replaces an earlier ".broken" file.
        if (g_rename(path.c_str(), kept.c_str()) == 0) {
          g_warning("app_state.json was not a JSON object; kept as %s", kept.c_str());
        } else {
          read.file.error = errnoText("cannot keep the malformed", path);
        }
        return read;
      },
      [state, done = std::move(done)](StateRead& read) {
        if (!read.file.error.empty()) {
          // Not "nothing stored": this run keeps its choices in memory and never writes over it.
          g_warning("app_state.json could not be read, this run leaves it as it is: %s", read.file.error.c_str());
          state->readError_ = read.file.error;
        } else {
          state->values_ = std::move(read.values);
        }
        if (!state->deviceId().empty()) return done(state);
        // A new id is written before done runs, so later starts find it. After a failed read it
        // lasts for this run only.
        state->values_["device_id"] = makeDeviceId();
        if (!state->readError_.empty()) return done(state);
        state->save([state, done](const std::string& error) {
          if (!error.empty()) g_warning("app_state.json could not be saved: %s", error.c_str());
          done(state);
        });
      });
}

void AppState::save(Done done) {
  if (!readError_.empty()) {
    const std::string error = "app_state.json could not be read, so it is not overwritten: " + readError_;
    return later([done = std::move(done), error] {
      if (done) done(error);
    });
  }
  if (!stateWrites_.request(std::move(done))) return;
  auto self = shared_from_this();
  // The object is turned into text here, before the worker starts, so later changes to values_
  // cannot race with the write. When finish asks for another round, save takes a fresh copy that
  // includes them.
  inBackground([folder = folder_, text = values_.dump(2)] { return writeStateFile_worker(folder, text); },
               [self](const FileResult& result) {
                 if (self->stateWrites_.finish(result.error)) self->save();
               });
}

// ---- Choices

std::string AppState::deviceId() const {
  auto it = values_.find("device_id");
  return it != values_.end() && it->is_string() ? it->get<std::string>() : "";
}

std::string AppState::language() const {
  auto it = values_.find("language");
  return it != values_.end() && it->is_string() ? it->get<std::string>() : "";
}

void AppState::setLanguage(const std::string& code, Done done) {
  values_["language"] = code;
  save(std::move(done));
}

std::string AppState::themeMode() const {
  auto it = values_.find("theme_mode");
  if (it == values_.end() || !it->is_string()) return "system";
  const std::string mode = it->get<std::string>();
  return mode == "light" || mode == "dark" ? mode : "system";
}

void AppState::setThemeMode(const std::string& name, Done done) {
  values_["theme_mode"] = name;
  save(std::move(done));
}

// The older "chat_wallpaper" text counts only while "chat_background" is not an object, so the
// first setChatBackground puts it out of use. Fields that are missing or of the wrong type keep
// the defaults of ChatBackground.
ChatBackground AppState::chatBackground() const {
  ChatBackground background;
  auto it = values_.find("chat_background");
  if (it == values_.end() || !it->is_object()) {
    auto old = values_.find("chat_wallpaper");
    if (old != values_.end() && old->is_string()) background.preset = chatWallpaperFromName(old->get<std::string>());
    return background;
  }
  const Json& object = *it;
  if (auto p = object.find("preset"); p != object.end() && p->is_string()) {
    background.preset = chatWallpaperFromName(p->get<std::string>());
  }
  if (auto a = object.find("animate"); a != object.end() && a->is_boolean()) background.animate = a->get<bool>();
  if (auto i = object.find("image"); i != object.end() && i->is_string()) background.image = i->get<std::string>();
  if (auto d = object.find("dim"); d != object.end() && d->is_number()) {
    const double dim = d->get<double>();
    // NaN is handled first because comparisons with it are false and clamp would let it through.
    // Otherwise 1.5 becomes 0.8 and -1 becomes 0.
    background.dim = std::isnan(dim) ? 0.25 : std::clamp(dim, 0.0, 0.8);
  }
  return background;
}

void AppState::setChatBackground(const ChatBackground& background, Done done) {
  values_["chat_background"] = {
      {"preset", std::string(enumName(background.preset))},
      {"animate", background.animate},
      {"image", background.image ? Json(*background.image) : Json(nullptr)},
      {"dim", static_cast<double>(background.dim)},
  };
  save(std::move(done));
}

bool AppState::alwaysOnTop() const {
  auto it = values_.find("always_on_top");
  return it != values_.end() && it->is_boolean() && it->get<bool>();
}

void AppState::setAlwaysOnTop(bool on) { values_["always_on_top"] = on; }

// ---- Servers

std::optional<std::string> AppState::currentServer() const {
  auto it = values_.find("current_server");
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::vector<std::string> AppState::servers() const {
  std::vector<std::string> list;
  auto it = values_.find("servers");
  if (it == values_.end() || !it->is_array()) return list;
  for (const Json& entry : *it) {
    if (entry.is_string()) list.push_back(entry.get<std::string>());
  }
  return list;
}

std::optional<std::string> AppState::lastLoginFor(const std::string& server) const {
  auto it = values_.find("last_login");
  if (it == values_.end() || !it->is_object()) return std::nullopt;
  auto entry = it->find(server);
  if (entry == it->end() || !entry->is_string()) return std::nullopt;
  return entry->get<std::string>();
}

void AppState::setCurrentServer(const std::string& address, Done done) {
  const std::string normalized = normalizeServerUrl(address);
  // The chosen address goes first and the others keep their order behind it, without a second copy
  // of it. With ten stored and a new one chosen, the last of the ten drops out.
  Json list = Json::array({normalized});
  for (const std::string& server : servers()) {
    if (server != normalized && list.size() < kMaxServers) list.push_back(server);
  }
  values_["current_server"] = normalized;
  values_["servers"] = std::move(list);
  save(std::move(done));
}

void AppState::rememberLastLogin(const std::string& server, const std::string& login, Done done) {
  auto it = values_.find("last_login");
  Json logins = it != values_.end() && it->is_object() ? *it : Json::object();
  logins[server] = login;
  values_["last_login"] = std::move(logins);
  save(std::move(done));
}

// Compares the text as given, so address must be spelled as servers() returns it.
void AppState::removeServer(const std::string& address, Done done) {
  Json list = Json::array();
  for (const std::string& server : servers()) {
    if (server != address) list.push_back(server);
  }
  if (currentServer() == address) {
    // The first server left takes over: removing A from A, B, C while A is current makes B
    // current. An empty list leaves null, which currentServer reads as none.
    values_["current_server"] = list.empty() ? Json(nullptr) : list.front();
  }
  values_["servers"] = list;
  if (auto it = values_.find("last_login"); it != values_.end() && it->is_object()) it->erase(address);
  save(std::move(done));
}

// ---- PIN locks

Json AppState::pins() const {
  auto it = values_.find("pins");
  return it != values_.end() && it->is_object() ? *it : Json::object();
}

namespace {

// The per-account object under map in values, or null.
const Json* accountEntry(const Json& values, const char* map, const std::string& key) {
  // The returned pointer leads into values, so it holds only until that map is changed or
  // replaced.
  auto it = values.find(map);
  if (it == values.end() || !it->is_object()) return nullptr;
  auto entry = it->find(key);
  return entry != it->end() && entry->is_object() ? &*entry : nullptr;
}

}  // namespace

bool AppState::hasPin(const StoredSession& account) const {
  return accountEntry(values_, "pins", account.key()) != nullptr;
}

int AppState::pinLength(const StoredSession& account) const {
  const Json* entry = accountEntry(values_, "pins", account.key());
  return static_cast<int>(entry ? numberField(*entry, "len", 6) : 6);
}

int AppState::pinFailCount(const StoredSession& account) const {
  const Json* entry = accountEntry(values_, "pin_fails", account.key());
  return static_cast<int>(entry ? numberField(*entry, "n", 0) : 0);
}

// Returns the milliseconds left, or nothing once the time has passed. A stored "until" of 0 means
// no wait applies and gives a remainder below 1.
std::optional<std::int64_t> AppState::pinLockRemaining(const StoredSession& account) const {
  const Json* entry = accountEntry(values_, "pin_fails", account.key());
  if (entry == nullptr) return std::nullopt;
  const std::int64_t remaining = numberField(*entry, "until", 0) - nowMillis();
  if (remaining < 1) return std::nullopt;
  return remaining;
}

namespace {

// The iterated hash takes thousands of digests: it runs in the background so the interface
// thread never waits on it. The PIN crosses as a copied text and is never logged.
void hashPinInBackground(std::string salt, std::string pin, std::function<void(std::optional<std::string>)> done) {
  runInBackground<std::string>([salt = std::move(salt), pin = std::move(pin)] { return hashPin(salt, pin); },
                               [done](std::string& hash) { done(std::move(hash)); },
                               [done](const std::string&) { done(std::nullopt); });
}

}  // namespace

// Each call draws a new 16-byte salt, stored beside the hash because verifyPin needs it to repeat
// the computation. The former PIN stays in force until the new hash is ready.
void AppState::setPin(const StoredSession& account, const std::string& pin, Done done) {
  const auto bytes = secureRandomBytes(16);
  g_autofree gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
  std::string salt = encoded;
  // Counts characters, not bytes, so a PIN of four two-byte characters has length 4, not 8.
  const auto length = g_utf8_strlen(pin.c_str(), static_cast<gssize>(pin.size()));
  auto self = shared_from_this();
  hashPinInBackground(salt, pin, [self, account, salt, length, done = std::move(done)](std::optional<std::string> hash) {
    if (!hash) {
      if (done) done("PIN hash failed");
      return;
    }
    // The map is read now and not before hashing, so PINs set or removed for other accounts in the
    // meantime are kept.
    Json copy = self->pins();
    copy[account.key()] = {{"salt", salt}, {"hash", *hash}, {"len", length}};
    self->values_["pins"] = std::move(copy);
    self->clearPinFails(account);
    self->save(done);
  });
}

// An account without a PIN passes at once; a locked one is refused without hashing or adding to
// the count. Otherwise the answer waits until the failure count has been saved, and the text
// passed to done reports that save, not the PIN.
void AppState::verifyPin(const StoredSession& account, const std::string& pin,
                         std::function<void(bool, const std::string&)> done) {
  const Json* entry = accountEntry(values_, "pins", account.key());
  if (entry == nullptr) return later([done] { done(true, ""); });
  if (pinLockRemaining(account)) return later([done] { done(false, ""); });
  const Json& salt = (*entry)["salt"];
  const Json& hash = (*entry)["hash"];
  // Copied out, because entry points into values_ and may no longer be valid when the hash
  // arrives.
  const std::string expected = hash.is_string() ? hash.get<std::string>() : std::string();
  const bool hashIsText = hash.is_string();
  auto self = shared_from_this();
  hashPinInBackground(
      salt.is_string() ? salt.get<std::string>() : salt.dump(), pin,
      [self, account, expected, hashIsText, done](std::optional<std::string> computed) {
        // A stored hash that is not text never matches, and a hash that could not be computed
        // counts as a wrong try.
        const bool ok = hashIsText && computed && *computed == expected;
        auto it = self->values_.find("pin_fails");
        Json fails = it != self->values_.end() && it->is_object() ? *it : Json::object();
        if (ok) {
          fails.erase(account.key());
        } else {
          const int n = self->pinFailCount(account) + 1;
          // The first four failures carry no wait. The fifth gives 30000 << 0 = 30000 ms, the
          // sixth 60000 and the ninth 480000; the tenth would give 960000 and is cut to 900000.
          // Holding the shift at 5 keeps a long run of failures from overflowing it.
          const std::int64_t wait =
              n < kFreeTries ? 0 : std::min(kFirstWaitMs << std::min(n - kFreeTries, 5), kMaxWaitMs);
          fails[account.key()] = {{"n", n}, {"until", wait > 0 ? nowMillis() + wait : 0}};
        }
        self->values_["pin_fails"] = std::move(fails);
        self->save([ok, done](const std::string& error) { done(ok, error); });
      });
}

void AppState::removePin(const StoredSession& account, Done done) {
  Json copy = pins();
  // erase returns the number of keys removed. With 0 there was no PIN and nothing is written, yet
  // done still runs, which the join in removeAccount depends on.
  if (copy.erase(account.key()) == 0) {
    if (done) later([done] { done(""); });
    return;
  }
  values_["pins"] = std::move(copy);
  clearPinFails(account);
  save(std::move(done));
}

// Changes memory only; setPin and removePin save afterwards.
void AppState::clearPinFails(const StoredSession& account) {
  auto it = values_.find("pin_fails");
  Json copy = it != values_.end() && it->is_object() ? *it : Json::object();
  copy.erase(account.key());
  values_["pin_fails"] = std::move(copy);
}

// ---- Saved accounts

AccountsRecord AppState::accountsRecord() const {
  AccountsRecord record{activeKey_, accounts_, !listKnown_, {}};
  if (record.partial) record.removed = removedMeanwhile_;
  return record;
}

void AppState::takeAccounts(const AccountsRecord& record) {
  activeKey_ = record.active;
  accounts_ = record.accounts;
}

// The four places a saved list can be, all asked at once: on a first start every one of them
// answers "nothing", and asking one after the other would put four waits before the first frame.
struct AppState::SavedAccountSources {
  // Must equal the number of reads startAccountReads begins, or the waiters would run too early or
  // not at all.
  int pending = 4;
  std::vector<std::function<void()>> whenRead;  // run once every source has answered
  bool keyringOk = false;
  std::optional<std::string> keyringRecord;
  FileResult accountsFile;
  bool oldKeyringOk = false;
  std::optional<std::string> oldKeyringSession;
  FileResult oldSessionFile;
};

void AppState::startAccountReads() {
  auto sources = std::make_shared<SavedAccountSources>();
  accountReads_ = sources;
  auto arrived = [sources] {
    if (--sources->pending > 0) return;
    // The waiters are moved out before they run. A waiter holds sources itself, so leaving it in
    // whenRead would keep both alive for good.
    for (auto& waiter : std::exchange(sources->whenRead, {})) waiter();
  };
  // ok and value refer to fields of sources; the callback captures sources as well, which keeps
  // them valid until the answer comes.
  auto readKeyring = [sources, arrived](const std::string& key, bool& ok, std::optional<std::string>& value) {
    secureRead(key, [sources, arrived, &ok, &value](bool readOk, std::optional<std::string> read) {
      ok = readOk;
      value = std::move(read);
      arrived();
    });
  };
  auto readFile = [sources, arrived](const std::string& path, FileResult& into) {
    inBackground([path] { return readFile_worker(path); }, [sources, arrived, &into](const FileResult& file) {
      into = file;
      arrived();
    });
  };
  readKeyring(entries_.accounts, sources->keyringOk, sources->keyringRecord);
  readFile(accountsFilePath(), sources->accountsFile);
  readKeyring(entries_.session, sources->oldKeyringOk, sources->oldKeyringSession);
  readFile(sessionFilePath(), sources->oldSessionFile);
}

void AppState::loadAccounts(std::function<void()> done) {
  if (accountsLoaded_) return later(std::move(done));
  accountsLoaded_ = true;
  if (!accountReads_) startAccountReads();
  auto sources = accountReads_;
  auto settle = [self = shared_from_this(), sources, done = std::move(done)] {
    self->accountReads_.reset();
    self->settleLoadedAccounts(*sources, done);
  };
  if (sources->pending == 0) return settle();
  sources->whenRead.push_back(std::move(settle));
}

// Starts from the keyring's record, lets accounts.json replace or extend it, and turns to the
// older single session only when neither gave a record.
void AppState::settleLoadedAccounts(const SavedAccountSources& sources, std::function<void()> done) {
  // A failed read is not an empty list: until the keyring answers, saves merge into it.
  listKnown_ = sources.keyringOk;
  const bool found = sources.keyringOk && sources.keyringRecord.has_value();
  if (found) {
    DecodedAccounts keyring = decodeAccountsRecord(*sources.keyringRecord);
    if (!keyring.ok) g_warning("the saved accounts could not be read");
    takeAccounts(keyring.record);
  }
  const FileResult& file = sources.accountsFile;
  if (!file.found) {
    if (found) return done();
    return migrateOldSession(sources, std::move(done));
  }
  DecodedAccounts record = decodeAccountsRecord(file.text);
  if (!record.ok) g_warning("accounts.json could not be read");
  takeAccountsFile(record, found);
  // The keyring answers: it takes the list now and the file goes.
  if (sources.keyringOk && record.ok) return saveAccounts([done](const std::string&) { done(); });
  // Reached when the keyring did not answer or the file could not be decoded; the file then stays
  // where it is.
  done();
}

void AppState::takeAccountsFile(const DecodedAccounts& file, bool keyringRecordFound) {
  if (!listKnown_) {
    // A complete file is the latest whole list; a partial one only what changed meanwhile.
    takeAccounts(file.record);
    // A complete file makes the list known even without the keyring, so the next save writes it
    // whole. A partial or undecodable one leaves it to be merged later.
    listKnown_ = file.ok && !file.record.partial;
    // Removals from the earlier run are carried on, or the merge would bring those accounts back.
    removedMeanwhile_ = file.record.removed;
    return;
  }
  if (!file.ok) {
    // An undecodable file never displaces a keyring record; without one, at most its active key is
    // taken.
    if (!keyringRecordFound) takeAccounts(file.record);
    return;
  }
  // Written after the keyring's record (a keyring write deletes it), so it is the newer one.
  takeAccounts(file.record.partial ? mergeAccounts(file.record, accountsRecord()) : file.record);
}

// The older single saved session (keyring first, then "session.json"), read at loading: made the
// active account when usable, then deleted in both places whatever it held. A keyring that could
// not be read keeps its entry for a later start; where both places held nothing there is nothing
// to delete.
void AppState::migrateOldSession(const SavedAccountSources& sources, std::function<void()> done) {
  const bool inKeyring = sources.oldKeyringOk && sources.oldKeyringSession.has_value();
  const bool inFile = sources.oldSessionFile.found;
  auto self = shared_from_this();
  // The clean-up is a chain, keyring entry first and then the file, and each step skips a place
  // that held nothing, so done runs once at the end.
  auto deleteFile = [self, inFile, done] {
    if (!inFile) return done();
    inBackground([path = self->sessionFilePath()] { return deleteFile_worker(path); },
                 [done](const FileResult&) { done(); });
  };
  auto cleanUp = [self, inKeyring, deleteFile] {
    if (!inKeyring) return deleteFile();
    secureDelete(self->entries_.session, deleteFile);
  };
  const std::optional<std::string> text =
      inKeyring ? sources.oldKeyringSession : inFile ? std::optional<std::string>(sources.oldSessionFile.text)
                                                     : std::nullopt;
  if (!text) return done();
  auto account = StoredSession::fromJson(Json::parse(*text, nullptr, false));
  if (account && account->isUsable()) {
    // Saving comes first and the clean-up runs from its callback, so the old copies are still
    // there while the new record is being written.
    return setActiveAccount(*account, [cleanUp](const std::string&) { cleanUp(); });
  }
  cleanUp();
}

std::optional<StoredSession> AppState::activeAccount() const {
  if (!activeKey_) return std::nullopt;
  for (const StoredSession& account : accounts_) {
    if (account.key() == *activeKey_) {
      if (account.isUsable()) return account;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

void AppState::setActiveAccount(const StoredSession& account, Done done) {
  const std::string key = account.key();
  std::vector<StoredSession> list{account};
  for (const StoredSession& other : accounts_) {
    if (other.key() != key) list.push_back(other);
  }
  accounts_ = std::move(list);
  activeKey_ = key;
  saveAccounts(std::move(done));
}

void AppState::clearActive(Done done) {
  activeKey_.reset();
  saveAccounts(std::move(done));
}

void AppState::forgetTokens(const StoredSession& account, Done done) {
  const std::string key = account.key();
  for (StoredSession& entry : accounts_) {
    if (entry.key() != key) continue;
    // Starting from an empty session and copying five fields back clears everything else. A new
    // field that should survive must be copied here too.
    StoredSession kept;
    kept.baseUrl = entry.baseUrl;
    kept.userId = entry.userId;
    kept.name = entry.name;
    kept.email = entry.email;
    kept.avatar = entry.avatar;
    entry = std::move(kept);
  }
  if (activeKey_ == key) activeKey_.reset();
  saveAccounts(std::move(done));
}

void AppState::removeAccount(const StoredSession& account, Done done) {
  const std::string key = account.key();
  std::erase_if(accounts_, [&](const StoredSession& entry) { return entry.key() == key; });
  if (activeKey_ == key) activeKey_.reset();
  // Needed only while the keyring's list is unknown; otherwise the whole list is written and the
  // entry is simply absent from it. A key is noted once even if the account is removed, added
  // again and removed again.
  if (!listKnown_ && std::find(removedMeanwhile_.begin(), removedMeanwhile_.end(), key) == removedMeanwhile_.end()) {
    removedMeanwhile_.push_back(key);
  }
  // Both writes run; done reports the first failure once both are over.
  struct Join {
    int left = 2;
    std::string error;
    Done done;
  };
  auto join = std::make_shared<Join>();
  join->done = std::move(done);
  // Must be called exactly twice, once by each write, so both have to report back even with
  // nothing to do.
  auto one = [join](const std::string& error) {
    if (join->error.empty()) join->error = error;
    if (--join->left == 0 && join->done) join->done(join->error);
  };
  saveAccounts(one);
  removePin(account, one);
}

// Chooses the route: a known list goes straight to the keyring, an unknown one is merged after a
// fresh read, and if that read fails, a partial record goes to the file.
void AppState::saveAccounts(Done done) {
  if (!accountWrites_.request(std::move(done))) return;
  if (listKnown_) return writeAccountsToKeyring();
  // Never one account over the stored list: the keyring's list is read first.
  auto self = shared_from_this();
  secureRead(entries_.accounts, [self](bool ok, std::optional<std::string> value) {
    if (ok) {
      self->mergeKeyringRecord(value);
      return self->writeAccountsToKeyring();
    }
    g_warning("the keyring could not be read; the changed accounts go to %s, readable only by you, until it can",
              self->accountsFilePath().c_str());
    // The record is built in the callback, so it includes changes made while the read was under
    // way.
    self->writeAccountsFile(self->accountsRecord().encode());
  });
}

void AppState::mergeKeyringRecord(const std::optional<std::string>& value) {
  AccountsRecord stored;
  if (value) {
    DecodedAccounts keyring = decodeAccountsRecord(*value);
    if (!keyring.ok) g_warning("the saved accounts could not be read");
    stored = keyring.record;
  }
  // Must come before listKnown_ is set, because only a partial accountsRecord carries the removed
  // keys. With B in memory, A removed and A, C in the keyring, the result is B, C.
  takeAccounts(mergeAccounts(accountsRecord(), stored));
  listKnown_ = true;
  removedMeanwhile_.clear();
}

void AppState::writeAccountsToKeyring() {
  auto self = shared_from_this();
  const std::string record = accountsRecord().encode();
  secureWrite(entries_.accounts, record, [self, record](const ChannelResult& result) {
    const std::string path = self->accountsFilePath();
    if (result.ok()) {
      // The file must go once the keyring is newer: takeAccountsFile treats an existing
      // accounts.json as the later record, so a leftover would bring back old accounts.
      inBackground([path] { return deleteFile_worker(path); },
                   [self](const FileResult&) { self->finishAccountsSave(""); });
      return;
    }
    g_warning("the keyring could not be used (%s); the saved accounts go to %s, readable only by you",
              result.describe().c_str(), path.c_str());
    self->writeAccountsFile(record);
  });
}

void AppState::writeAccountsFile(const std::string& record) {
  auto self = shared_from_this();
  inBackground([folder = folder_, path = accountsFilePath(), record] { return writePrivateFile_worker(folder, path, record); },
               [self](const FileResult& file) {
                 if (!file.error.empty()) g_warning("accounts.json could not be written: %s", file.error.c_str());
                 // Only the file's result is reported, so a successful fallback counts as a
                 // successful save.
                 self->finishAccountsSave(file.error);
               });
}

void AppState::finishAccountsSave(const std::string& error) {
  // Another round starts when finish asks for one, and it takes the list as it stands then.
  if (accountWrites_.finish(error)) saveAccounts();
}

}  // namespace qv::core

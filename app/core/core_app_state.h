// The application state: the file "app_state.json" in the application support folder (choices
// needed before an account opens, recent servers, PIN locks) and the saved accounts, kept in the
// secure store entry "quorvel_app.accounts" (fallback file "accounts.json").
//
// One AppState per process, used on the interface thread only. The in-memory copy is the truth:
// every change updates memory at once, then writes the whole file (or record) in the background
// (GIO worker threads, the secure-store channel); callbacks land back on the interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_accounts_record.h"
#include "app/core/core_enums.h"
#include "app/core/core_stored_session.h"
#include "app/core/core_write_queue.h"
#include "platform/json/platform_json.h"

namespace qv::core {

// The chat wallpaper as "chat_background" stores it.
struct ChatBackground {
  ChatWallpaper preset = ChatWallpaper::suong;
  bool animate = false;
  std::optional<std::string> image;  // the user's own picture
  double dim = 0.25;                 // 0.0 to 0.8
  bool operator==(const ChatBackground&) const = default;
};

// Names of the secure-store entries. Tests give their own, so runs sharing one keyring stay
// apart; the program uses the defaults.
struct SecureEntryNames {
  std::string accounts = "quorvel_app.accounts";
  std::string session = "quorvel_app.session";  // older single saved session, read once
};

class AppState : public std::enable_shared_from_this<AppState> {
 public:
  // "" on success, else the error's text.
  using Done = std::function<void(const std::string& error)>;

  // Reads "app_state.json" in folder (missing: an empty state; not a JSON object: an empty state,
  // the old file kept as "app_state.json.broken"); a missing or empty "device_id" gets a new one,
  // saved before done runs. A file that could not be read leaves an empty state whose saves
  // report an error and never write over it.
  // With AccountReads::alongside the saved accounts' reads go out at once, beside the file's;
  // loadAccounts then settles what they found.
  enum class AccountReads { whenAsked, alongside };
  static void load(const std::string& folder, std::function<void(std::shared_ptr<AppState>)> done,
                   SecureEntryNames entries = {}, AccountReads accountReads = AccountReads::whenAsked);

  const std::string& folder() const { return folder_; }
  std::string filePath() const;
  const Json& values() const { return values_; }

  // Writes "app_state.json.tmp" and moves it over "app_state.json". Saves are serialised and
  // the last state wins; done (optional) runs when the save that includes this state is done.
  void save(Done done = {});

  // ---- Choices
  std::string deviceId() const;  // "desk-" and 32 lower-case hexadecimal digits
  std::string language() const;  // "" when not set
  void setLanguage(const std::string& code, Done done = {});
  // "system", "light" or "dark"; anything else reads as "system".
  std::string themeMode() const;
  void setThemeMode(const std::string& name, Done done = {});
  // From "chat_background", else from the older "chat_wallpaper" name.
  ChatBackground chatBackground() const;
  void setChatBackground(const ChatBackground& background, Done done = {});
  bool alwaysOnTop() const;  // true only for the boolean true
  void setAlwaysOnTop(bool on);  // memory only; the caller saves

  // ---- Servers
  std::optional<std::string> currentServer() const;
  std::vector<std::string> servers() const;  // most recent first
  std::optional<std::string> lastLoginFor(const std::string& server) const;
  // Normalises the address, makes it current and first of the at most 10 recent servers.
  void setCurrentServer(const std::string& address, Done done = {});
  void rememberLastLogin(const std::string& server, const std::string& login, Done done = {});
  // Drops the address from the recent servers and "last_login"; when it was current, the first
  // remaining server becomes current (none when none remains).
  void removeServer(const std::string& address, Done done = {});

  // ---- PIN locks, per account key
  Json pins() const;  // a copy of "pins", {} when missing or not an object
  bool hasPin(const StoredSession& account) const;
  int pinLength(const StoredSession& account) const;     // 6 when absent
  int pinFailCount(const StoredSession& account) const;  // 0 when absent
  // Milliseconds before another PIN entry is accepted, none when under 1 ms.
  std::optional<std::int64_t> pinLockRemaining(const StoredSession& account) const;
  // Stores a fresh salt, the hash and the length, clears the fail entry, saves. The hash is made
  // on a worker, so the entry is in memory only once it is done (at the latest when done runs).
  void setPin(const StoredSession& account, const std::string& pin, Done done = {});
  // True without checking when there is no PIN; false without counting during a wait;
  // otherwise books the result (a wrong PIN from the fifth in a row starts a growing wait) and
  // saves. The hash is made on a worker. done gets the answer and the save's error text.
  void verifyPin(const StoredSession& account, const std::string& pin,
                 std::function<void(bool ok, const std::string& error)> done);
  // Removes the PIN and its fail entry; saves only when there was a PIN.
  void removePin(const StoredSession& account, Done done = {});
  // Memory only; the caller saves.
  void clearPinFails(const StoredSession& account);

  // ---- Saved accounts
  // Fills the list and the active key once (later calls only run done): from the secure store,
  // and from "accounts.json" when it exists (written after the keyring's record, so it wins, or
  // is merged into it when it was written while the keyring could not be read; the result is
  // saved before done runs); with neither, migrates the older single session. While the
  // keyring cannot be read, its list counts as unknown, not as empty.
  void loadAccounts(std::function<void()> done);
  bool accountsLoaded() const { return accountsLoaded_; }
  std::vector<StoredSession> accounts() const { return accounts_; }
  const std::optional<std::string>& activeKey() const { return activeKey_; }
  // The first account with the active key, only when it is usable.
  std::optional<StoredSession> activeAccount() const;
  // The account goes first (replacing any with its key) and becomes active; saved.
  void setActiveAccount(const StoredSession& account, Done done = {});
  void clearActive(Done done = {});
  // Keeps the account in place without its tokens and session id; clears the active key when
  // it named it; saved.
  void forgetTokens(const StoredSession& account, Done done = {});
  // Drops every account with its key, saves, then removes its PIN.
  void removeAccount(const StoredSession& account, Done done = {});
  // Writes the record to the secure store and deletes "accounts.json"; when the store refuses,
  // writes "accounts.json" readable by the owner only, with a warning. While the keyring's list
  // is unknown it is read first and the changes are merged into it; when it still cannot be
  // read, the keyring is left alone and the changes go to "accounts.json" marked partial, to be
  // merged later. No error reaches done unless the file could not be written either.
  void saveAccounts(Done done = {});

 private:
  AppState(std::string folder, SecureEntryNames entries)
      : folder_(std::move(folder)), entries_(std::move(entries)) {}

  std::string accountsFilePath() const;
  std::string sessionFilePath() const;
  // What memory holds, partial while the keyring's list is unknown.
  AccountsRecord accountsRecord() const;
  void takeAccounts(const AccountsRecord& record);
  // Takes in the record of "accounts.json" found at loading.
  void takeAccountsFile(const DecodedAccounts& file, bool keyringRecordFound);
  struct SavedAccountSources;
  void startAccountReads();
  void settleLoadedAccounts(const SavedAccountSources& sources, std::function<void()> done);
  void migrateOldSession(const SavedAccountSources& sources, std::function<void()> done);
  // The keyring's answer to a read while its list was unknown: merged into memory.
  void mergeKeyringRecord(const std::optional<std::string>& value);
  void writeAccountsToKeyring();
  void writeAccountsFile(const std::string& record);
  void finishAccountsSave(const std::string& error);

  std::string folder_;
  SecureEntryNames entries_;
  Json values_ = Json::object();
  WriteQueue stateWrites_;
  std::string readError_;  // why "app_state.json" could not be read; "" when it was

  std::vector<StoredSession> accounts_;
  std::optional<std::string> activeKey_;
  bool accountsLoaded_ = false;
  std::shared_ptr<SavedAccountSources> accountReads_;  // reads under way, until settled
  // Whether memory holds the keyring's list (read, or found empty); false while it could not be
  // read, when memory holds only what changed meanwhile.
  bool listKnown_ = false;
  std::vector<std::string> removedMeanwhile_;  // while the list is unknown
  WriteQueue accountWrites_;
};

// "desk-" and 16 bytes from the secure random source as 32 lower-case hexadecimal digits.
std::string makeDeviceId();

}  // namespace qv::core

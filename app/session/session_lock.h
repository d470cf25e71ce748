// The per-account lock: an exclusive flock on a file in the account's data folder, held while the
// account is open, so a second window of the program (in this process or another) cannot open
// the same account and drain its queues twice. The kernel releases it when the holder closes it
// or the process dies; it is never inherited by child processes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace qv::session {

inline constexpr char kLockFileName[] = "session.lock";

// The refusal shown when another window holds the account (translated).
std::string accountInUseText();

class AccountLock {
 public:
  struct Attempt {
    std::unique_ptr<AccountLock> lock;  // set when taken
    bool inUse = false;                 // someone else holds it
    std::string error;                  // the system's reason when the file cannot be used
  };
  // Creates dataFolder/kLockFileName when missing and takes the lock without waiting. Blocks on
  // disk: background jobs only (the refusal is left untranslated here because each thread has its
  // own language; accountInUseText() on the interface thread). The attempt, lock and all, may be
  // handed to another thread.
  static Attempt tryAcquire(const std::filesystem::path& dataFolder);
  ~AccountLock();
  AccountLock(const AccountLock&) = delete;
  AccountLock& operator=(const AccountLock&) = delete;

  const std::filesystem::path& file() const { return file_; }

 private:
  AccountLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
  int fd_ = -1;
  std::filesystem::path file_;
};

}  // namespace qv::session

/*
 * Takes an account by a non-blocking flock on a file in its data folder and reports the result as
 * a held lock, as in use, or as a system error.
 */
#include "app/session/session_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/core/core_translate.h"

namespace qv::session {

std::string accountInUseText() {
  return core::translateText("Tài khoản này đang mở trong một cửa sổ khác của chương trình.");
}

AccountLock::Attempt AccountLock::tryAcquire(const std::filesystem::path& dataFolder) {
  Attempt attempt;
  const std::filesystem::path file = dataFolder / kLockFileName;
  // O_CLOEXEC: a child process (a started helper) must not keep the account locked.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    attempt.error = file.string() + ": " + std::strerror(errno);
    return attempt;
  }
  int result;
  // Each open owns its flock separately, so a second try within this process is refused too; EINTR
  // only means a signal came, hence the repeat.
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // close may overwrite errno, so the reason is saved first.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      attempt.inUse = true;
    } else {
      attempt.error = file.string() + ": " + std::strerror(error);
    }
    return attempt;
  }
  attempt.lock.reset(new AccountLock(fd, file));
  return attempt;
}

AccountLock::~AccountLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the flock
}

}  // namespace qv::session

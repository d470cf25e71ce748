/*
 * Creates folders and writes files with owner-only modes, and reports failures as exceptions that
 * carry the system's error.
 */
#include "app/core/core_private_files.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace qv::core {

void makePrivateFolder(const std::filesystem::path& folder) {
  // The chmod is for a folder that already existed, whose mode g_mkdir_with_parents leaves alone.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 || ::chmod(folder.c_str(), 0700) != 0) {
    throw std::filesystem::filesystem_error("cannot make a private folder", folder,
                                            std::error_code(errno, std::generic_category()));
  }
}

void writePrivateFile(const std::filesystem::path& path, const std::string& text) {
  // O_TRUNC is left out: an existing file is emptied only after its mode has been narrowed.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error(path.string() + ": " + std::strerror(errno));
  // An older file may be open to others: narrowed before the new text is in it.
  bool ok = ::fchmod(fd, 0600) == 0 && ::ftruncate(fd, 0) == 0;
  std::size_t written = 0;
  while (ok && written < text.size()) {
    // One write may take only part of the text, so the loop goes on from written.
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // close may overwrite errno, so the cause is kept first.
  int saved = errno;
  ::close(fd);
  if (!ok) throw std::runtime_error(path.string() + ": " + std::strerror(saved));
}

}  // namespace qv::core

#include "base/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/errors.h"
#include "base/format.h"

namespace Tarnix {

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // No program makes a folder there, and none would go away by itself: say what to do about it.
  if (file < 0 && errno == EISDIR) {
    throw IoError(
        Format("Cannot hold {0}: it is a folder, where only the file that a running program holds "
               "belongs. Remove that folder (nothing reads what it holds) and start again.",
               path));
  }
  if (file < 0) throw IoError(Format("Cannot open {0}: {1}", path, std::strerror(errno)));
  if (flock(file, LOCK_EX | LOCK_NB) == 0) return FileLock(file);
  const int error = errno;
  close(file);
  if (error == EWOULDBLOCK) return std::nullopt;
  throw IoError(Format("Cannot lock {0}: {1}", path, std::strerror(error)));
}

FileLock::FileLock(FileLock&& other) noexcept : _file(std::exchange(other._file, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (_file >= 0) close(_file);
    _file = std::exchange(other._file, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  if (_file >= 0) close(_file);
}

}  // namespace Tarnix

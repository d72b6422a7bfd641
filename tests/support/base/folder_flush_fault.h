#pragma once

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>

// A folder whose flush fails, as one on a failing disk does, while its files still go in: the
// program's own `fsync` stands in for the system's. Include this from one test source of a program
// only, since it defines that function.

namespace Tarnix::Testing {

/// The folder whose flushes fail, empty for none.
inline std::string failingFolder;
inline std::atomic<bool> foldersFail = false;

/// While it lives, every flush of `folder` fails with EIO; those of files and other folders don't.
class FolderFlushFault {
 public:
  explicit FolderFlushFault(const std::filesystem::path& folder) {
    failingFolder = std::filesystem::canonical(folder).string();
    foldersFail = true;
  }
  ~FolderFlushFault() { foldersFail = false; }
  FolderFlushFault(const FolderFlushFault&) = delete;
  FolderFlushFault& operator=(const FolderFlushFault&) = delete;
};

inline bool FlushFails(int file) {
  if (!foldersFail) return false;
  struct stat status{};
  if (fstat(file, &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  std::error_code error;
  const auto path =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file), error).string();
  return !error && path == failingFolder;
}

}  // namespace Tarnix::Testing

extern "C" int fsync(int file) {
  if (Tarnix::Testing::FlushFails(file)) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(syscall(SYS_fsync, file));
}

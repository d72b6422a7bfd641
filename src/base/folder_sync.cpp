#include "base/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Tarnix {

std::error_code SyncFolderOf(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const int file = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file < 0) return {errno, std::generic_category()};
  std::error_code error;
  // Some file systems keep no folder that could be synced; there is nothing more to do then.
  if (fsync(file) != 0 && errno != EINVAL && errno != EROFS)
    error = {errno, std::generic_category()};
  close(file);
  return error;
}

}  // namespace Tarnix

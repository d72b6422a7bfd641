#pragma once

#include <optional>
#include <string>

namespace Tarnix {

/// One process's exclusive hold on a file, made if it is missing, kept until the hold goes or the
/// process ends in any way: the kernel lets go of it then, so a killed process leaves nothing held.
class FileLock {
 public:
  /// The hold, or nothing when another holds the file. Throws `IoError` when the file can't be
  /// opened or locked at all, saying how to mend a folder that stands in its place.
  static std::optional<FileLock> TryTake(const std::string& path);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int file) : _file(file) {}

  int _file = -1;
};

}  // namespace Tarnix

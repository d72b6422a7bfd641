#include "protocol/protobuf_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "base/folder_sync.h"
#include "base/format.h"

namespace Tarnix {
namespace {

bool Write(const std::string& path, std::span<const uint8_t> data, bool flush) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = data.empty() || std::fwrite(data.data(), data.size(), 1, file) == 1;
  const bool flushed = written && std::fflush(file) == 0 && (!flush || fsync(fileno(file)) == 0);
  return std::fclose(file) == 0 && flushed;
}

/// False only when the device fails: a file that isn't there can't be lost.
bool SyncFile(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return errno == ENOENT;
  const bool synced = fsync(file) == 0;
  close(file);
  return synced;
}

}  // namespace

bool ProtobufCacheFile::CacheExists() const {
  std::error_code ignored;
  return std::filesystem::is_regular_file(_cachePath, ignored);
}

bool ProtobufCacheFile::Delete() const {
  // A read-only folder refuses even the removal of a file that isn't there.
  if (!CacheExists()) return true;
  std::error_code error;
  std::filesystem::remove(_cachePath, error);
  return !error;
}

void ProtobufCacheFile::Replace(const std::string& outputPath, std::span<const uint8_t> data,
                                const MessageType& type, uint32_t uniqueId, bool flush) {
  const std::string temporaryPath = Format("{0}Tarnix.Core.Protobuf.ProtobufCache[{1}]_temp{2}",
                                           outputPath, type.fullName, uniqueId);
  if (Write(temporaryPath, data, flush) &&
      std::rename(temporaryPath.c_str(), outputPath.c_str()) == 0) {
    // A rename that the folder doesn't keep is lost with the power, and the old file is back.
    // Unflushed, that too is for `FlushToDevice`.
    if (flush) std::ignore = SyncFolderOf(outputPath);
    return;
  }
  const std::string reason = std::generic_category().message(errno);
  std::remove(temporaryPath.c_str());
  throw ProtobufCacheException(Format("Can't write {0}: {1}", outputPath, reason));
}

bool ProtobufCacheFile::FlushToDevice(const std::string& path) {
  // The file's bytes, then the folder that gives it its name, which a rename changed.
  return SyncFile(path) && !SyncFolderOf(path);
}

}  // namespace Tarnix

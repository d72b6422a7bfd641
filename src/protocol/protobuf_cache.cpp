#include "protocol/protobuf_cache.h"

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

bool WriteAndFlush(const std::string& path, std::span<const uint8_t> data) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = data.empty() || std::fwrite(data.data(), data.size(), 1, file) == 1;
  const bool flushed = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  return std::fclose(file) == 0 && flushed;
}

}  // namespace

bool ProtobufCacheFile::CacheExists() const {
  std::error_code ignored;
  return std::filesystem::is_regular_file(_cachePath, ignored);
}

void ProtobufCacheFile::Delete() const {
  if (CacheExists()) {
    std::remove(_cachePath.c_str());
  }
}

void ProtobufCacheFile::Replace(const std::string& outputPath, std::span<const uint8_t> data,
                                const MessageType& type, uint32_t uniqueId) {
  const std::string temporaryPath = Format("{0}Tarnix.Core.Protobuf.ProtobufCache[{1}]_temp{2}",
                                           outputPath, type.fullName, uniqueId);
  if (WriteAndFlush(temporaryPath, data) &&
      std::rename(temporaryPath.c_str(), outputPath.c_str()) == 0) {
    // A rename that the folder doesn't keep is lost with the power, and the old file is back.
    std::ignore = SyncFolderOf(outputPath);
    return;
  }
  const std::string reason = std::generic_category().message(errno);
  std::remove(temporaryPath.c_str());
  throw ProtobufCacheException(Format("Can't write {0}: {1}", outputPath, reason));
}

}  // namespace Tarnix

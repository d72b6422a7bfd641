#include "protocol/protobuf_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <system_error>
#include <tuple>

#include "base/crc32.h"
#include "base/errors.h"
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

/// The check's field: its number is the highest there is, which no message uses, and its value a
/// fixed 32 bits, so that it always takes the last nine bytes.
constexpr uint8_t kCheckTag[] = {0xFD, 0xFF, 0xFF, 0xFF, 0x0F};
constexpr size_t kCheckSize = sizeof(kCheckTag) + 4;

Bytes WithCheck(std::span<const uint8_t> data) {
  Bytes checked(data.begin(), data.end());
  checked.insert(checked.end(), std::begin(kCheckTag), std::end(kCheckTag));
  for (uint32_t crc = Crc32(data), byte = 0; byte < 4; ++byte, crc >>= 8)
    checked.push_back(static_cast<uint8_t>(crc));
  return checked;
}

}  // namespace

namespace Core::Protobuf {

std::optional<Bytes> ProtobufCacheFile::ReadChecked(const std::string& cachePath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(cachePath, error)) return std::nullopt;
  std::ifstream file(cachePath, std::ios::binary);
  // Unopened, the stream reads as an empty file, which is an empty record.
  if (!file.is_open()) throw IoError(Format("Can't open {0}", cachePath));
  Bytes bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(file), {});
  } catch (const std::ios_base::failure&) {
    // The device's failure, which the file's buffer throws in mid-read: the file is not damaged.
    throw IoError(Format("Can't read {0}", cachePath));
  }
  if (file.bad()) throw IoError(Format("Can't read {0}", cachePath));
  const std::span<const uint8_t> all(bytes);
  if (bytes.size() < kCheckSize ||
      !std::ranges::equal(all.subspan(bytes.size() - kCheckSize, sizeof(kCheckTag)), kCheckTag))
    return bytes;
  const std::span<const uint8_t> message = all.first(bytes.size() - kCheckSize);
  uint32_t kept = 0;
  for (size_t byte = 0; byte < 4; ++byte)
    kept |= uint32_t{all[bytes.size() - 4 + byte]} << (8 * byte);
  if (kept != Crc32(message)) throw DecodeError(Format("The check of {0} doesn't hold", cachePath));
  bytes.resize(message.size());
  return bytes;
}

bool ProtobufCacheFile::Exists(const std::string& cachePath) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(cachePath, ignored);
}

bool ProtobufCacheFile::Delete(const std::string& cachePath) {
  // A read-only folder refuses even the removal of a file that isn't there.
  if (!Exists(cachePath)) return true;
  std::error_code error;
  std::filesystem::remove(cachePath, error);
  return !error;
}

void ProtobufCacheFile::Replace(const std::string& outputPath, std::span<const uint8_t> data,
                                const MessageType& type, uint32_t uniqueId, bool flush) {
  const std::string temporaryPath = Format("{0}Tarnix.Core.Protobuf.ProtobufCache[{1}]_temp{2}",
                                           outputPath, type.fullName, uniqueId);
  if (Write(temporaryPath, WithCheck(data), flush) &&
      std::rename(temporaryPath.c_str(), outputPath.c_str()) == 0) {
    // A rename that the folder doesn't keep is lost with the power, and the old file is back.
    // Unflushed, that too is for `FlushToDevice`.
    if (flush) std::ignore = SyncFolderOf(outputPath);
    return;
  }
  // The calls above answer their failures rather than raise them, so what the caller must hear
  // is raised here, as the cache's own error, with the device's reason.
  const std::string reason = std::generic_category().message(errno);
  std::remove(temporaryPath.c_str());
  throw ProtobufCacheException(Format("Can't write {0}: {1}", outputPath, reason));
}

bool ProtobufCacheFile::FlushToDevice(const std::string& path) {
  // The file's bytes, then the folder that gives it its name, which a rename changed.
  return SyncFile(path) && !SyncFolderOf(path);
}

}  // namespace Core::Protobuf
}  // namespace Tarnix

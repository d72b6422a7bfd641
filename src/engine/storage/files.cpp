/*
 * Reads whole files, replaces them in one step and makes file names out of arbitrary text.
 * WriteAtomically fills a temporary file through WriteAndSync, renames it over the target and then
 * flushes the folder. A failure of that last step gets its own error category, by which IsInPlace
 * tells it from a write that left the old file standing.
 */
#include "engine/storage/files.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "base/folder_sync.h"

namespace Tarnix::Files {
namespace {

std::error_code LastError() {
  return {errno, std::generic_category()};
}

std::error_code WriteAndSync(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    // One call may take only part of the bytes: if 4096 of 10000 are written, the loop goes on
    // with the other 5904. An interrupted call is simply repeated.
    const ssize_t written = write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return LastError();
    bytes.remove_prefix(written);
  }
  return fdatasync(file) == 0 ? std::error_code() : LastError();
}

/// The errors of a replacement that is done but not yet known to survive a loss of power, by the
/// folder flush's own error number.
class NotKeptThroughPowerLoss final : public std::error_category {
 public:
  const char* name() const noexcept override { return "files.folder-flush"; }
  std::string message(int value) const override {
    return fmt::format("written, but the folder could not be flushed: {0}",
                       std::generic_category().message(value));
  }
};

// Error categories compare by address, so IsInPlace recognises errors made with this very object.
const NotKeptThroughPowerLoss kNotKeptThroughPowerLoss;

bool IsPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

std::optional<std::string> Read(const std::filesystem::path& path) {
  std::error_code ignored;
  return Read(path, ignored);
}

std::optional<std::string> Read(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;

  // Cleared so that a number left by an earlier call is not reported as the reason the open
  // failed.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = errno != 0 ? LastError() : std::make_error_code(std::errc::io_error);
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) {
    error = std::make_error_code(std::errc::io_error);
    return std::nullopt;
  }
  return bytes;
}

bool TakesWrites(const std::filesystem::path& folder) {
  return access(folder.c_str(), W_OK) == 0;
}

std::error_code WriteAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return error;

  // In the target's own folder, because a rename cannot cross file systems.
  std::string temporary = path.string() + ".XXXXXX";
  const int file = mkostemp(temporary.data(), O_CLOEXEC);
  if (file < 0) return LastError();

  // The bytes are flushed before the rename; otherwise a loss of power could leave the new name on
  // an incomplete file.
  error = WriteAndSync(file, bytes);
  if (close(file) != 0 && !error) error = LastError();
  if (!error) std::filesystem::rename(temporary, path, error);
  if (error) {
    unlink(temporary.c_str());
    return error;
  }
  if (const std::error_code unsynced = SyncFolderOf(path))
    return {unsynced.value(), kNotKeptThroughPowerLoss};
  return {};
}

bool IsInPlace(std::error_code error) {
  return !error || error.category() == kNotKeptThroughPowerLoss;
}

std::string SafeName(std::string_view text) {
  // No other text gives a lone "%", since a '%' in the text becomes "%25". A leading dot is
  // escaped as well: ".." becomes "%2E." and "a/b" becomes "a%2Fb".
  if (text.empty()) return "%";

  std::string name;
  for (const char c : text) {
    if (IsPlain(c) || (c == '.' && !name.empty())) {
      name += c;
    } else {
      name += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return name;
}

}  // namespace Tarnix::Files

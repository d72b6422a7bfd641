#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

/// Whole-file reading and writing. Nothing here throws, and any thread may call it.
namespace Tarnix::Files {

/// The bytes of a regular file, or nothing when it is missing or unreadable.
std::optional<std::string> Read(const std::filesystem::path& path);
/// The same, with why it gave nothing: a missing file, a folder in its place, a denied or failed
/// read. Cleared when it gives the bytes.
std::optional<std::string> Read(const std::filesystem::path& path, std::error_code& error);

/// Replaces a file so that a reader, or the next run after a crash of the program or the machine,
/// sees either the old bytes or the new ones. Missing folders are created. An error that
/// `IsInPlace` accepts means the new bytes did replace the file, but the folder could not be made
/// to keep the replacement through a loss of power: a reader and the next start find them.
[[nodiscard]] std::error_code WriteAtomically(const std::filesystem::path& path,
                                              std::string_view bytes);

/// Whether a write whose result this is left its new bytes in place: one that succeeded, or one
/// whose only fault was the folder's flush.
bool IsInPlace(std::error_code error);

/// Whether the folder takes writes: false for one on a disk that is mounted read-only, or that
/// this program may not write. A full disk still takes them, as far as this can tell.
bool TakesWrites(const std::filesystem::path& folder);

/// Turns any text, such as a name sent by the server, into one path component that cannot leave
/// its folder. Letters, digits, '_', '-' and inner dots stay; other bytes become "%XX", so
/// different texts give different names.
std::string SafeName(std::string_view text);

}  // namespace Tarnix::Files

#pragma once

#include <filesystem>
#include <system_error>

namespace Tarnix {

/// Puts on the disk what a folder lists, so that a file renamed or made in it is still there
/// after the power goes. A rename alone survives a crash of the program, not of the machine.
std::error_code SyncFolderOf(const std::filesystem::path& path);

}  // namespace Tarnix

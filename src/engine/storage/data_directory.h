#pragma once

#include <filesystem>
#include <string_view>

/// The folder in which everything that outlives a run is kept: settings, cached game data and
/// downloaded bundles. Main thread only; hand a worker the path.
namespace Tarnix::DataDirectory {

/// The folder, which exists. Until `Set` is called it is a scratch folder that is deleted when the
/// engine shuts down, so a test or a tool never touches a player's data.
const std::filesystem::path& Path();

/// Chooses the folder and creates it. Call it before anything is read or stored. Throws
/// `std::filesystem::filesystem_error` when the folder cannot be made.
void Set(const std::filesystem::path& path);

/// Where the desktop wants an application's data: under $XDG_DATA_HOME, or ~/.local/share.
std::filesystem::path ForUser(std::string_view applicationName);

}  // namespace Tarnix::DataDirectory

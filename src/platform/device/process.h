#pragma once

#include <filesystem>
#include <string>
#include <vector>

/// Runs other programs. Arguments reach them as they are: no shell is involved.
namespace Tarnix::Core::Process {

/// Waits for the program to end. Empty when it cannot be started.
std::string ReadOutput(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& directory);

/// Leaves the program running; returns whether it started.
bool Launch(const std::string& program, const std::vector<std::string>& args);

}  // namespace Tarnix::Core::Process

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

/// Runs other programs. Arguments reach them as they are: no shell is involved.
namespace Tarnix::Core::Process {

/// Waits for the program to end. Empty when it cannot be started.
std::string ReadOutput(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& directory);

/// A program made ready to run in a folder, its output to be read; nothing runs until it is asked.
struct Setup {
  std::string program;
  std::filesystem::path directory;

  /// Runs it with `args` and waits for it to end. Empty when it cannot be started.
  std::string ReadOutput(const std::vector<std::string>& args) const {
    return Process::ReadOutput(program, args, directory);
  }
};

/// What a program left when it ended: its exit status (-1 when something else ended it) and what
/// it wrote to its output and to its errors.
struct Outcome {
  int exitCode = -1;
  std::string output;
  std::string errors;
};

/// Waits for the program to end, reading both of its streams. None when it cannot be started.
std::optional<Outcome> Run(const std::string& program, const std::vector<std::string>& args);

/// Leaves the program running; returns whether it started.
bool Launch(const std::string& program, const std::vector<std::string>& args);

}  // namespace Tarnix::Core::Process

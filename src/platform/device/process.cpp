#include "platform/device/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/static.h"

namespace Tarnix::Core::Process {
namespace {

Static<std::vector<pid_t>> launched;

/// The child reads nothing, and writes to `output` if that is given.
std::optional<pid_t> Spawn(const std::string& program, std::vector<std::string> args,
                           std::optional<int> output, const std::filesystem::path& directory) {
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_RDWR, 0);
  }
  if (output) posix_spawn_file_actions_adddup2(&actions, *output, STDOUT_FILENO);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  pid_t child = 0;
  const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? std::optional(child) : std::nullopt;
}

}  // namespace

std::string ReadOutput(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& directory) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  const auto [readEnd, writeEnd] = ends;
  const std::optional<pid_t> child = Spawn(program, args, writeEnd, directory);
  close(writeEnd);

  std::string output;
  char buffer[4096];
  while (const ssize_t count = read(readEnd, buffer, sizeof buffer)) {
    if (count < 0 && errno != EINTR) break;
    if (count > 0) output.append(buffer, count);
  }
  close(readEnd);
  if (child) waitpid(*child, nullptr, 0);
  return output;
}

bool Launch(const std::string& program, const std::vector<std::string>& args) {
  std::erase_if(*launched, [](pid_t earlier) { return waitpid(earlier, nullptr, WNOHANG) != 0; });

  const std::optional<pid_t> child = Spawn(program, args, std::nullopt, {});
  if (child) launched->push_back(*child);
  return child.has_value();
}

}  // namespace Tarnix::Core::Process

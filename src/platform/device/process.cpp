/*
 * Starts other programs through one spawning helper and differs in what follows. `ReadOutput`
 * drains one pipe and then waits, `Run` drains two and keeps the exit status, and `Launch` returns
 * at once, leaving the child's id to be collected by a later `Launch`. The pipes are
 * close-on-exec, so a child keeps only the ends copied onto its standard streams.
 */
#include "platform/device/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "base/static.h"

namespace Tarnix::Core::Process {
namespace {

Static<std::vector<pid_t>> launched;

/// The child reads nothing, and writes to `output` and `errors` if they are given.
std::optional<pid_t> Spawn(const std::string& program, std::vector<std::string> args,
                           std::optional<int> output, const std::filesystem::path& directory,
                           std::optional<int> errors = std::nullopt) {
  // The program's name becomes `argv[0]`. `argv` points into these strings, so `args` must not
  // change from here until the spawn.
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added: a pipe copied onto a stream below replaces its
  // `/dev/null`, and would be lost if it came first.
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_RDWR, 0);
  }
  if (output) posix_spawn_file_actions_adddup2(&actions, *output, STDOUT_FILENO);
  if (errors) posix_spawn_file_actions_adddup2(&actions, *errors, STDERR_FILENO);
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
  // While the parent holds a write end, `read` never reports the end of the output. After a failed
  // spawn, this close makes the first `read` return 0.
  close(writeEnd);

  std::string output;
  char buffer[4096];
  while (const ssize_t count = read(readEnd, buffer, sizeof buffer)) {
    if (count < 0 && errno != EINTR) break;
    if (count > 0) output.append(buffer, count);
  }
  close(readEnd);
  // Waiting comes after the draining, because a child blocked on a full pipe would never end.
  if (child) waitpid(*child, nullptr, 0);
  return output;
}

std::optional<Outcome> Run(const std::string& program, const std::vector<std::string>& args) {
  int output[2];
  int errors[2];
  if (pipe2(output, O_CLOEXEC) != 0) return std::nullopt;
  if (pipe2(errors, O_CLOEXEC) != 0) {
    close(output[0]);
    close(output[1]);
    return std::nullopt;
  }
  const std::optional<pid_t> child = Spawn(program, args, output[1], {}, errors[1]);
  close(output[1]);
  close(errors[1]);

  // Both streams at once, so that a child that fills one while the other is read never stalls.
  Outcome outcome;
  pollfd ends[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
  std::string* texts[2] = {&outcome.output, &outcome.errors};
  int open = 2;
  while (child && open > 0) {
    if (poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, even a hang-up without data: `read` then returns 0, which
      // finishes the stream.
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(ends[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        texts[i]->append(buffer, count);
      } else if (count == 0 || errno != EINTR) {
        // `poll` skips negative descriptors. The real one stays in `output` or `errors`, to be
        // closed after the loop.
        ends[i].fd = -1;
        --open;
      }
    }
  }
  close(output[0]);
  close(errors[0]);
  if (!child) return std::nullopt;

  int status = 0;
  while (waitpid(*child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child that exits with 3 gives 3; one ended by a signal gives -1.
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

bool Launch(const std::string& program, const std::vector<std::string>& args) {
  // With `WNOHANG`, 0 means still running, so that id stays. An ended child is collected here and
  // its id dropped, as is an id that `waitpid` fails on.
  std::erase_if(*launched, [](pid_t earlier) { return waitpid(earlier, nullptr, WNOHANG) != 0; });

  const std::optional<pid_t> child = Spawn(program, args, std::nullopt, {});
  if (child) launched->push_back(*child);
  return child.has_value();
}

}  // namespace Tarnix::Core::Process

/*
 * Runs helper programs and spreads jobs over threads. RunProgram gives the child three files in
 * memory as its standard streams, waits for it to end, and only then reads what it wrote, so
 * neither side can block the other. InParallel lets the calling thread and its helpers draw
 * indexes from one shared counter.
 */
#include "tools/content_builder/common/process.h"

#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace Tarnix::Builder {
namespace {

/// A file in memory that stands in for a child's stream. Unlike a pipe it never fills up.
class MemoryFile {
 public:
  // Writing at offset 0 with pwrite leaves the file position at the start, where the child begins
  // to read. A failed memfd_create is caught here too, as pwrite then returns -1.
  explicit MemoryFile(std::string_view bytes = {}) : _file(memfd_create("stream", MFD_CLOEXEC)) {
    if (pwrite(_file, bytes.data(), bytes.size(), 0) != std::ssize(bytes)) {
      throw std::runtime_error("cannot make a stream for a helper program");
    }
  }
  // A copy would close the same descriptor twice.
  MemoryFile(const MemoryFile&) = delete;
  ~MemoryFile() { close(_file); }

  int Descriptor() const { return _file; }

  std::string Read() const {
    std::string bytes(lseek(_file, 0, SEEK_END), '\0');
    bytes.resize(std::max<ssize_t>(0, pread(_file, bytes.data(), bytes.size(), 0)));
    return bytes;
  }

 private:
  int _file;
};

}  // namespace

std::string RunProgram(std::vector<std::string> arguments, std::string_view input) {
  // These pointers lead into `arguments`, which must stay unchanged until the child is started.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const MemoryFile in(input);
  const MemoryFile out;
  const MemoryFile errors;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.Descriptor(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.Descriptor(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors.Descriptor(), STDERR_FILENO);
  pid_t child = 0;
  const int failure = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) throw std::runtime_error("cannot run " + arguments[0] + "; is it installed?");

  int status = 0;
  // A status other than 0 covers both an exit code and death by a signal.
  if (waitpid(child, &status, 0) != child || status != 0) {
    std::string complaint = errors.Read();
    std::ranges::replace(complaint, '\n', ' ');
    throw std::runtime_error(arguments[0] + " failed: " + complaint);
  }
  return out.Read();
}

void InParallel(size_t count, const std::function<void(size_t)>& job) {
  std::atomic<size_t> next = 0;
  const auto work = [&] {
    for (size_t index = next++; index < count; index = next++) job(index);
  };
  std::vector<std::jthread> helpers;
  // The calling thread is one of the workers, so 3 jobs on 8 cores start 2 helpers. Where the
  // number of cores is unknown and given as 0, it does all the jobs alone.
  const size_t threads = std::min<size_t>(count, std::thread::hardware_concurrency());
  for (size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  // The helpers are joined when `helpers` goes out of scope, before the counter that they use.
  work();
}

}  // namespace Tarnix::Builder

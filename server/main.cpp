#include <CLI/CLI.hpp>
#include <malloc.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <iostream>

#include "server/game_server.h"
#include "server/http_host.h"

namespace {

using namespace Tarnix;
using namespace Tarnix::Server;
namespace fs = std::filesystem;

void WriteBootstrap(const fs::path& contentDirectory, const fs::path& path) {
  const Bytes bytes = GameServer::MakeBootstrapData(contentDirectory);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  if (!file.flush()) throw IoError("Cannot write " + path.string());
}

/// The C library gives each thread that allocates at once a heap of its own, up to eight a core,
/// and by default grows their bounds with the largest blocks freed and then keeps as much as those
/// took: a large body, read and dropped on each of the 128 threads in turn, left its size behind
/// on every one of them. A few shared heaps, and fixed bounds that give a large block and a freed
/// heap's end back to the system at once, keep what the calls leave to what a few of them take.
void KeepFewHeaps() {
  constexpr int kHeaps = 8;
  constexpr int kLargeBlock = 128 * 1024;
  mallopt(M_ARENA_MAX, kHeaps);
  mallopt(M_MMAP_THRESHOLD, kLargeBlock);
  mallopt(M_TRIM_THRESHOLD, kLargeBlock);
}

void ServeUntilStopped(const ServerOptions& options, int port) {
  // Blocked before any thread starts, so that only the wait below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopSignals, signal);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  KeepFewHeaps();
  GameServer server(options);
  // A mistake in the data shows now, and not at the first login.
  for (const GameModelInfo* model : Catalog::Instance().gameModels) server.Data().Model(*model);

  const HttpHost host(server, port);
  std::cout << "Listening on " << host.Address() << std::endl;
  int received = 0;
  sigwait(&stopSignals, &received);
}

}  // namespace

int main(int argc, char** argv) try {
  ServerOptions options;
  options.contentDirectory =
      fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
  int port = 0;
  fs::path bootstrapFile;

  CLI::App command("The local game and content server of Glimmerhall.", "glimmerhall-server");
  command.add_option("--port", port, "The loopback port; 0 takes a free one")
      ->check(CLI::Range(0, 65535));
  command.add_option("--data-dir", options.dataDirectory,
                     "Where to keep the players; without it they are forgotten at exit");
  command.add_option("--content-dir", options.contentDirectory, "The built content");
  command.add_flag("--testing-users", options.testingUsers,
                   "Make a testing user of whoever logs in");
  command.add_option("--write-bootstrap", bootstrapFile,
                     "Write the data for a first start to this file, and exit");
  int64_t clockAhead = 0;
  command
      .add_option("--clock-ahead", clockAhead,
                  "Run the server's clock this many seconds ahead of the machine's (or behind, "
                  "when negative), to meet a tournament's or an event's end; testers only")
      ->needs("--testing-users");
  CLI11_PARSE(command, argc, argv);
  // The game follows the server's clock, so that its tournaments, brackets and events end when
  // the server's do.
  if (clockAhead != 0) {
    options.clock = [clockAhead] { return static_cast<int64_t>(std::time(nullptr)) + clockAhead; };
  }

  if (bootstrapFile.empty()) {
    ServeUntilStopped(options, port);
  } else {
    WriteBootstrap(options.contentDirectory, bootstrapFile);
  }
  return 0;
} catch (const std::exception& error) {
  std::cerr << "glimmerhall-server: " << error.what() << '\n';
  return 1;
}

/*
 * Runs the benchmarks that the command line selects, or hands over to RunStartChild when the first
 * argument is `--start` and another follows.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <exception>
#include <iostream>

#include "bench/game_session.h"
#include "bench/start.h"

int main(int argc, char** argv) {
  using namespace Tarnix::Bench;
  // Comes before Initialize, since ReportUnrecognizedArguments would turn `--start` down.
  if (argc >= 3 && std::strcmp(argv[1], "--start") == 0) {
    try {
      return RunStartChild(argv[2], argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
    } catch (const std::exception& error) {
      std::cerr << "glimmerhall-bench: " << error.what() << '\n';
      return 1;
    }
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  GameSession::EndShared();
  benchmark::Shutdown();
  return 0;
}

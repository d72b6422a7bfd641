#pragma once

#include <string>

namespace Tarnix::Bench {

/// What a child started by the start benchmarks does, from its own command line: "--start lobby
/// URL FOLDER" plays the game against that server until the lobby takes a tap, "--start window"
/// opens an empty window and draws it once. Each writes "ready" and its peak memory when there, and
/// leaves. Returns the exit status.
int RunStartChild(const std::string& what, const std::string& serverUrl,
                  const std::string& dataDirectory);

}  // namespace Tarnix::Bench

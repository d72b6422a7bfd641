#pragma once

#include <string>

/// Shader programs linked from their sources once, and kept in the data folder as the driver's own
/// binaries. A later start reads those back instead: compiling a shader brings the driver's whole
/// shading-language compiler into memory, with its built-in functions, and keeps it there.
namespace Tarnix::ProgramCache {

/// How this run came by its programs.
struct Counts {
  int compiled = 0;  ///< from their sources
  int read = 0;      ///< from binaries kept by an earlier run
};

/// A linked program of the current context, made of the two stages' sources. A kept binary that
/// the driver of this run can't take, or whose bytes are damaged, is compiled again in its place.
/// Throws `Error` when a source doesn't compile or the two don't link.
unsigned Link(const std::string& vertexSource, const std::string& fragmentSource);

Counts CountsSoFar();

}  // namespace Tarnix::ProgramCache

#include "engine/graphics/program_cache.h"

#include <GLES3/gl3.h>
#include <sched.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/log.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"

namespace Tarnix::ProgramCache {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolder = "programs";
constexpr uint32_t kMagic = 0x47505231;  // a kept program, and the layout of its header

/// What a kept program's file begins with; the driver's binary follows.
struct Header {
  uint32_t magic;
  uint32_t format;
  uint64_t length;
  uint64_t checksum;  // of the binary
};

Counts counts;

uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 14695981039346656037ull) {
  for (const char byte : bytes) {
    hash ^= static_cast<uint8_t>(byte);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string_view GlText(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

/// How many cores the process may run on. A software driver that draws on that many threads
/// refuses the binaries that it made with another number of them.
int Cores() {
  cpu_set_t cores;
  return sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
}

/// A binary stands only for the same sources on the same driver of the same version, with as many
/// cores: a start on a different number of them keeps its own beside it.
fs::path FileFor(const std::string& vertexSource, const std::string& fragmentSource) {
  const std::string cores = std::to_string(Cores());
  uint64_t hash = Fnv1a(GlText(GL_VENDOR));
  for (const std::string_view part :
       {GlText(GL_RENDERER), GlText(GL_VERSION), std::string_view(cores),
        std::string_view(vertexSource), std::string_view(fragmentSource)}) {
    hash = Fnv1a(part, Fnv1a("\n", hash));
  }
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "%016llx.program", static_cast<unsigned long long>(hash));
  return DataDirectory::Path() / kFolder / name.data();
}

bool DriverKeepsBinaries() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

bool IsLinked(GLuint program) {
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  return linked == GL_TRUE;
}

/// The program that an earlier run kept, if the driver takes it as it stands.
std::optional<GLuint> Read(const fs::path& file) {
  const std::optional<std::string> bytes = Files::Read(file);
  if (!bytes || bytes->size() < sizeof(Header)) return std::nullopt;
  Header header;
  std::memcpy(&header, bytes->data(), sizeof header);
  const std::string_view binary = std::string_view(*bytes).substr(sizeof header);
  if (header.magic != kMagic || header.length != binary.size() ||
      header.checksum != Fnv1a(binary)) {
    return std::nullopt;
  }
  const GLuint program = glCreateProgram();
  glProgramBinary(program, header.format, binary.data(), static_cast<GLsizei>(binary.size()));
  // A driver that refuses a binary says so by an error as well as by the link's state.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (IsLinked(program)) return program;
  glDeleteProgram(program);
  return std::nullopt;
}

/// Keeps the linked program for the next run; one that can't be kept is compiled again then.
void Keep(GLuint program, const fs::path& file) {
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::string bytes(sizeof(Header) + static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  GLenum format = 0;
  glGetProgramBinary(program, length, &written, &format, bytes.data() + sizeof(Header));
  if (glGetError() != GL_NO_ERROR || written != length) return;
  const Header header{.magic = kMagic,
                      .format = format,
                      .length = static_cast<uint64_t>(length),
                      .checksum = Fnv1a(std::string_view(bytes).substr(sizeof(Header)))};
  std::memcpy(bytes.data(), &header, sizeof header);
  if (const std::error_code failed = Files::WriteAtomically(file, bytes)) {
    Log::Debug("A shader program cannot be kept: {0}", failed.message());
  }
}

void Attach(GLuint program, GLenum stage, const std::string& source) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);

  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_FALSE) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
    glDeleteShader(shader);
    throw Error(std::string("A shader does not compile: ") + log.data());
  }
  glAttachShader(program, shader);
  glDeleteShader(shader);
}

}  // namespace

unsigned Link(const std::string& vertexSource, const std::string& fragmentSource) {
  const bool keeps = DriverKeepsBinaries();
  const fs::path file = keeps ? FileFor(vertexSource, fragmentSource) : fs::path();
  if (keeps) {
    if (const std::optional<GLuint> kept = Read(file)) {
      ++counts.read;
      return *kept;
    }
  }

  const GLuint program = glCreateProgram();
  try {
    if (keeps) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    Attach(program, GL_VERTEX_SHADER, vertexSource);
    Attach(program, GL_FRAGMENT_SHADER, fragmentSource);
    glLinkProgram(program);
    if (!IsLinked(program)) throw Error("A shader does not link.");
  } catch (...) {
    glDeleteProgram(program);
    throw;
  }
  ++counts.compiled;
  if (keeps) Keep(program, file);
  return program;
}

Counts CountsSoFar() {
  return counts;
}

}  // namespace Tarnix::ProgramCache

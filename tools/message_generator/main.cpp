// Turns the wire schemas into C++ classes. docs/protocol.md describes what goes in and comes out.

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "tools/message_generator/emitter.h"

namespace Tarnix::MessageGenerator {
namespace {

/// An unchanged file keeps its date, so that nothing that includes it is compiled again.
void WriteIfChanged(const std::filesystem::path& path, const std::string& text) {
  // Both streams are binary, so the comparison sees the exact bytes that a write would produce,
  // without newline translation.
  std::ifstream old(path, std::ios::binary);
  if (old && std::string(std::istreambuf_iterator<char>(old), {}) == text) {
    return;
  }
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  // Flushing before the test brings a failed write, such as on a full disk, to light here; the
  // destructor would swallow it.
  if (!(file << text << std::flush)) {
    throw std::runtime_error("Can't write " + path.string());
  }
}

void Generate(const std::vector<Schema>& schemas, const std::filesystem::path& outputRoot) {
  // The map sorts families by name, which keeps the registry's order stable. Its pointers refer
  // into `schemas`, which must not change while they are in use.
  std::map<std::string, std::vector<const Schema*>> families;
  for (const Schema& schema : schemas) {
    WriteIfChanged(outputRoot / (schema.stem + ".gen.h"), EmitHeader(schema));
    families[schema.family].push_back(&schema);
  }

  std::vector<std::string> names;
  for (const auto& [name, members] : families) {
    WriteIfChanged(outputRoot / "protocol/messages" / (name + ".gen.cpp"),
                   EmitFamily(name, members));
    names.push_back(name);
  }
  WriteIfChanged(outputRoot / "protocol/registry.gen.cpp", EmitRegistry(names));
}

}  // namespace
}  // namespace Tarnix::MessageGenerator

int main(int argc, char** argv) {
  using namespace Tarnix::MessageGenerator;
  if (argc != 4) {
    std::cerr << "Usage: message-generator DESCRIPTOR_SET SOURCE_ROOT OUTPUT_ROOT\n";
    return 2;
  }
  try {
    // Loading finishes before Generate starts, so a refused schema stops the run with no output
    // file touched. Status 1 means such a failure, 2 a wrong command line.
    Generate(LoadSchemas(argv[1], argv[2]), argv[3]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "error: " << error.what() << '\n';
    return 1;
  }
}

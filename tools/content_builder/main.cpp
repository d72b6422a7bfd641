/*
 * The command line of the builder: it hands the folders to BuildContent, joins the mistakes into
 * one text, and prints it or writes it to the report. Wrong usage ends with 2, and an exception
 * with 1.
 */
#include <fmt/core.h>

#include <exception>
#include <filesystem>
#include <string>

#include "engine/storage/files.h"
#include "tools/content_builder/baked/bake_cache.h"
#include "tools/content_builder/builder.h"

using namespace Tarnix;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    fmt::print(stderr,
               "Usage: content-builder SOURCE OUTPUT [REPORT]\n"
               "With REPORT, mistakes in the content go to that file and are no failure.\n");
    return 2;
  }
  try {
    std::string report;
    const std::filesystem::path source = std::filesystem::weakly_canonical(argv[1]);
    for (const std::string& problem :
         Builder::BuildContent({source, argv[2], Builder::BakeCache::DefaultFolder()})) {
      report += problem + '\n';
    }
    if (argc == 4) {
      if (!report.empty())
        fmt::print("The content has mistakes; the target `content` lists them.\n");
      // WriteAtomically returns an error code, which is true on failure. An empty report is
      // written too, and so replaces the one from an earlier build.
      return Files::WriteAtomically(argv[3], report) ? 1 : 0;
    }
    fmt::print(stderr, "{}", report);
    return report.empty() ? 0 : 1;
  } catch (const std::exception& error) {
    fmt::print(stderr, "content-builder: {}\n", error.what());
    return 1;
  }
}

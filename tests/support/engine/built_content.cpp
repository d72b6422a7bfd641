/*
 * Runs the content builder as a separate process over a scratch folder and points an engine at
 * what it made. The constructor makes the folder and the destructor deletes it with everything in
 * it. `Build` has to come first, since the other methods lead into its output or copy files beside
 * it.
 */
#include "tests/support/engine/built_content.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "base/strings.h"
#include "engine/content/content_layout.h"
#include "engine/net/http_message.h"
#include "engine/storage/files.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

namespace fs = std::filesystem;

BuiltContent::BuiltContent() {
  std::string pattern = fs::temp_directory_path() / "glimmerhall-content-XXXXXX";
  _root = mkdtemp(pattern.data());
}

BuiltContent::~BuiltContent() {
  fs::remove_all(_root);
}

std::vector<std::string> BuiltContent::Build(const std::map<std::string, std::string>& files) {
  std::string source = _root / "content";
  // Only the sources are cleared, so no file of an earlier call is built again.
  fs::remove_all(source);
  for (const auto& [path, text] : files) {
    fs::create_directories((fs::path(source) / path).parent_path());
    std::ofstream(fs::path(source) / path) << text;
  }

  std::string builder =
      fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools/content-builder";
  std::string output = Output();
  std::string report = _root / "problems.txt";
  char* const arguments[] = {builder.data(), source.data(), output.data(), report.data(), nullptr};
  pid_t child = 0;
  // Stays -1 if the builder can't be started, so that the expectation below fails then too.
  int status = -1;
  if (posix_spawn(&child, arguments[0], nullptr, nullptr, arguments, environ) == 0) {
    waitpid(child, &status, 0);
  }
  EXPECT_EQ(status, 0) << builder << " failed";

  // A report that can't be read counts as empty, and empty lines are no complaints.
  std::vector<std::string> problems = Split(Files::Read(report).value_or(""), '\n');
  std::erase(problems, "");
  return problems;
}

std::string BuiltContent::CdnUrl(const std::string& path) const {
  return Url::FromFilePath((Output() / ContentLayout::kCdnFolder / path).string());
}

EngineOptions BuiltContent::Options() const {
  EngineOptions options = TestEngineOptions();
  options.contentDirectory = Output();
  return options;
}

void BuiltContent::TakeGameServerData() const {
  // This engine lives for one statement, just to tell the default content folder.
  const fs::path game = Engine(TestEngineOptions()).Options().contentDirectory;
  fs::copy(game / ContentLayout::kServerFolder, Output() / ContentLayout::kServerFolder,
           fs::copy_options::recursive | fs::copy_options::skip_existing);
}

}  // namespace Tarnix::Testing

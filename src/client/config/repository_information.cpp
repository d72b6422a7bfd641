/*
 * Answers questions about a git working copy by running the tool and reading its text. Each query
 * goes through RunCommand, and the yes-or-no ones only test whether anything was printed. Dispose
 * drops the process setup, after which RunCommand returns an empty text.
 */
#include "client/config/repository_information.h"

#include <utility>

#include "base/format.h"
#include "base/strings.h"
#include "platform/device/process.h"

namespace Tarnix::Core::Initialization {

namespace fs = std::filesystem;

Ref<RepositoryInformation> RepositoryInformation::GetRepositoryInformationForPath(
    const fs::path& path, const fs::path& gitPath) {
  // Built before the check, because the check itself has to run the tool in that directory.
  const auto information = New<RepositoryInformation>(path, gitPath);
  if (!information->IsGitRepository()) return nullptr;
  return information;
}

RepositoryInformation::RepositoryInformation(const fs::path& path, const fs::path& gitPath)
    : _gitProcess(Process::Setup{
          .program = fs::is_regular_file(gitPath) ? fs::absolute(gitPath).string() : "git",
          .directory = fs::is_directory(path) ? path : fs::current_path(),
      }) {}

std::string RepositoryInformation::RunCommand(std::string_view arguments) const {
  if (!_gitProcess) return {};
  std::vector<std::string> args = Split(arguments, ' ');
  // Repeated spaces leave empty pieces, which git would take as arguments: "log  -1" must become
  // "log" and "-1".
  std::erase(args, "");
  return std::string(Trim(_gitProcess->ReadOutput(args)));
}

void RepositoryInformation::Dispose() {
  if (std::exchange(_disposed, true)) return;
  _gitProcess.reset();
}

bool RepositoryInformation::IsGitRepository() const {
  return !RunCommand("log -1").empty();
}

std::string RepositoryInformation::CommitHash() const {
  return RunCommand("rev-parse HEAD");
}

std::string RepositoryInformation::BranchName() const {
  // On a detached head git prints "HEAD" here instead of a branch.
  return RunCommand("rev-parse --abbrev-ref HEAD");
}

std::string RepositoryInformation::TrackedBranchName() const {
  return RunCommand("rev-parse --abbrev-ref --symbolic-full-name @{u}");
}

bool RepositoryInformation::HasUnpushedCommits() const {
  return !RunCommand("log @{u}..HEAD").empty();
}

bool RepositoryInformation::HasUncommittedChanges() const {
  // Untracked files are listed too, so they count as changes by default.
  return !RunCommand("status --porcelain").empty();
}

std::string RepositoryInformation::Log(int skip) const {
  return RunCommand(Format("log --skip={0} -n1", skip));
}

}  // namespace Tarnix::Core::Initialization

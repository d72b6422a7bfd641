#include "client/config/repository_information.h"

#include "base/format.h"
#include "base/strings.h"
#include "platform/device/process.h"

namespace Tarnix::Core::Initialization {

namespace fs = std::filesystem;

std::optional<RepositoryInformation> RepositoryInformation::GetRepositoryInformationForPath(
    const fs::path& path, const fs::path& gitPath) {
  RepositoryInformation information(path, gitPath);
  if (!information.IsGitRepository()) return std::nullopt;
  return information;
}

RepositoryInformation::RepositoryInformation(const fs::path& path, const fs::path& gitPath)
    : _directory(fs::is_directory(path) ? path : fs::current_path()),
      _tool(fs::is_regular_file(gitPath) ? fs::absolute(gitPath) : "git") {}

std::string RepositoryInformation::RunCommand(const std::vector<std::string>& args) const {
  return std::string(Trim(Process::ReadOutput(_tool, args, _directory)));
}

bool RepositoryInformation::IsGitRepository() const {
  return !RunCommand({"log", "-1"}).empty();
}

std::string RepositoryInformation::CommitHash() const {
  return RunCommand({"rev-parse", "HEAD"});
}

std::string RepositoryInformation::BranchName() const {
  return RunCommand({"rev-parse", "--abbrev-ref", "HEAD"});
}

std::string RepositoryInformation::TrackedBranchName() const {
  return RunCommand({"rev-parse", "--abbrev-ref", "--symbolic-full-name", "@{u}"});
}

bool RepositoryInformation::HasUnpushedCommits() const {
  return !RunCommand({"log", "@{u}..HEAD"}).empty();
}

bool RepositoryInformation::HasUncommittedChanges() const {
  return !RunCommand({"status", "--porcelain"}).empty();
}

std::string RepositoryInformation::Log(int skip) const {
  return RunCommand({"log", Format("--skip={0}", skip), "-n1"});
}

}  // namespace Tarnix::Core::Initialization

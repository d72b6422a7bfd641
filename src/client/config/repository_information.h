#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Tarnix::Core::Initialization {

/// Asks the version-control tool about a working copy. Each query runs it once and waits.
class RepositoryInformation {
 public:
  /// Nothing unless `path` lies in a repository.
  static std::optional<RepositoryInformation> GetRepositoryInformationForPath(
      const std::filesystem::path& path, const std::filesystem::path& gitPath);

  /// A missing `path` means the current directory; a missing `gitPath`, the system's tool.
  RepositoryInformation(const std::filesystem::path& path, const std::filesystem::path& gitPath);

  /// The trimmed output; empty when the tool cannot be run.
  std::string RunCommand(const std::vector<std::string>& args) const;

  bool IsGitRepository() const;
  std::string CommitHash() const;
  std::string BranchName() const;
  std::string TrackedBranchName() const;
  bool HasUnpushedCommits() const;
  bool HasUncommittedChanges() const;
  /// One entry of the log, the newest being 0; empty past the oldest.
  std::string Log(int skip) const;

 private:
  std::filesystem::path _directory;
  std::filesystem::path _tool;
};

}  // namespace Tarnix::Core::Initialization

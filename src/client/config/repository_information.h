#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/collections/lazy_sequence.h"
#include "core/lifecycle/disposable.h"
#include "platform/device/process.h"

namespace Tarnix::Core::Initialization {

/// Asks the version-control tool about a working copy. Each query runs it once and waits; once
/// disposed, none runs and each answers as the tool would with no output.
class RepositoryInformation final : public IDisposable {
 public:
  /// Nothing unless `path` lies in a repository.
  static Ref<RepositoryInformation> GetRepositoryInformationForPath(
      const std::filesystem::path& path, const std::filesystem::path& gitPath);

  /// A missing `path` means the current directory; a missing `gitPath`, the system's tool, found
  /// on the search path as `git`: this system's tools carry no ".exe".
  RepositoryInformation(const std::filesystem::path& path, const std::filesystem::path& gitPath);

  /// The trimmed output of the tool given `arguments`, split at their spaces and passed as they
  /// stand, through no shell; empty when the tool cannot be run.
  std::string RunCommand(std::string_view arguments) const;

  bool IsGitRepository() const;
  std::string CommitHash() const;
  std::string BranchName() const;
  std::string TrackedBranchName() const;
  bool HasUnpushedCommits() const;
  bool HasUncommittedChanges() const;
  /// Lets the tool go; later calls do nothing.
  void Dispose() override;

  /// One entry of the log, the newest being 0; empty past the oldest.
  std::string Log(int skip) const;
  /// Every entry of the log, newest first, asked of the tool one at a time as the walk reaches it.
  auto Log() const {
    return QzLinq::LazySequence(Ref<const RepositoryInformation>(this),
                                [](std::shared_ptr<const Ref<const RepositoryInformation>> self)
                                    -> QzLinq::Enumerator<std::string> {
                                  for (int skip = 0;; ++skip) {
                                    std::string entry = (*self)->Log(skip);
                                    if (entry.empty()) co_return;
                                    co_yield std::move(entry);
                                  }
                                });
  }

 private:
  bool _disposed = false;
  /// The tool, ready to run in the working copy.
  std::optional<Process::Setup> _gitProcess;
};

}  // namespace Tarnix::Core::Initialization

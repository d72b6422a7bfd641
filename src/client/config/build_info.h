#pragma once

#include <string>

#include "base/static.h"
#include "engine/authoring/asset.h"
#include "engine/authoring/fields.h"

namespace Tarnix::Core::Initialization {

/// When and from what this build was made.
class IBuildInfo : public virtual Object {
 public:
  virtual int BuildNumber() const = 0;
  virtual std::string BuildTime() const = 0;
  virtual std::string GitPath() const = 0;
  virtual std::string SharedBranchName() const = 0;
  virtual std::string GameBranchName() const = 0;
  virtual std::string SharedCommitHash() const = 0;
  virtual std::string GameCommitHash() const = 0;
};

/// The record that a release pipeline may put among the built-in resources.
class BuildInfo final : public Asset, public IBuildInfo {
 public:
  static constexpr char kDefaultGitRepositoryPath[] = "/usr/bin/git";

  static void Describe(Fields<BuildInfo>& fields);

  void Init() { _gitPath = kDefaultGitRepositoryPath; }
  /// Counts one more build, made now.
  void RecordBuild();
  /// The working copy's branches and commits are written into the record where the build is
  /// made, not by the game: here it does nothing.
  void UpdateGitData() {}

  int BuildNumber() const override { return _buildNumber; }
  void SetBuildNumber(int number) { _buildNumber = number; }
  std::string BuildTime() const override { return _buildTime; }
  void SetBuildTime(std::string time) { _buildTime = std::move(time); }
  std::string GitPath() const override { return _gitPath; }
  void SetGitPath(std::string path) { _gitPath = std::move(path); }
  std::string SharedBranchName() const override { return _sharedBranchName; }
  void SetSharedBranchName(std::string name) { _sharedBranchName = std::move(name); }
  std::string GameBranchName() const override { return _gameBranchName; }
  void SetGameBranchName(std::string name) { _gameBranchName = std::move(name); }
  std::string SharedCommitHash() const override { return _sharedCommitHash; }
  void SetSharedCommitHash(std::string hash) { _sharedCommitHash = std::move(hash); }
  std::string GameCommitHash() const override { return _gameCommitHash; }
  void SetGameCommitHash(std::string hash) { _gameCommitHash = std::move(hash); }

 private:
  int _buildNumber = 0;
  std::string _buildTime;
  std::string _gitPath;
  std::string _sharedBranchName;
  std::string _gameBranchName;
  std::string _sharedCommitHash;
  std::string _gameCommitHash;
};

class NullBuildInfo final : public IBuildInfo {
 public:
  int BuildNumber() const override { return 0; }
  std::string BuildTime() const override;
  std::string GitPath() const override { return {}; }
  std::string SharedBranchName() const override { return {}; }
  std::string GameBranchName() const override { return {}; }
  std::string SharedCommitHash() const override { return {}; }
  std::string GameCommitHash() const override { return {}; }
};

class BuildInfoUtils final {
 public:
  /// Where the build's tooling writes the record, `kGeneratedFolder` and `kBuildInfo` below it,
  /// with the extension of its assets.
  static constexpr char kResourcesFolderPath[] = "Assets/Resources";
  static constexpr char kGeneratedFolder[] = "EditorGenerated";
  static constexpr char kBuildInfo[] = "BuildInfo";
  static constexpr char kAssetExtension[] = ".asset";

  /// The built-in record, or a `NullBuildInfo`.
  static Ref<IBuildInfo> CurrentBuildInfo();
  /// The record is written when the build is made; the game itself writes none.
  static void GenerateBuildInfo() {}

 private:
  /// Read once.
  static inline Static<Ref<IBuildInfo>> _currentBuildInfo;
};
}  // namespace Tarnix::Core::Initialization

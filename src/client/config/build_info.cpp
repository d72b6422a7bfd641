#include "client/config/build_info.h"

#include <limits>

#include "base/format.h"
#include "base/static.h"
#include "engine/content/resources.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core::Initialization {
namespace {

// Month, day, hour and minute, with no year.
constexpr char kBuildTimeFormat[] = "MM/dd,HH:mm";

}  // namespace

REGISTER_TYPE(BuildInfo);

void BuildInfo::Describe(Fields<BuildInfo>& fields) {
  fields.Optional("buildNumber", &BuildInfo::_buildNumber);
  fields.Optional("buildTime", &BuildInfo::_buildTime);
  fields.Optional("gitPath", &BuildInfo::_gitPath);
  fields.Optional("sharedBranchName", &BuildInfo::_sharedBranchName);
  fields.Optional("gameBranchName", &BuildInfo::_gameBranchName);
  fields.Optional("sharedCommitHash", &BuildInfo::_sharedCommitHash);
  fields.Optional("gameCommitHash", &BuildInfo::_gameCommitHash);
}

void BuildInfo::RecordBuild() {
  // The count comes from the record's file: at the top of an int's range it stays there.
  if (_buildNumber < std::numeric_limits<int>::max()) ++_buildNumber;
  _buildTime = Time::LocalNow().ToString(kBuildTimeFormat);
}

std::string NullBuildInfo::BuildTime() const {
  return DateTime().ToString(kBuildTimeFormat);
}

Ref<IBuildInfo> BuildInfoUtils::CurrentBuildInfo() {
  // A reference to the shared slot, so the assignments below fill the cache itself.
  Ref<IBuildInfo>& info = *_currentBuildInfo;
  if (!info) info = Resources::Load<BuildInfo>(Format("{0}/{1}", kGeneratedFolder, kBuildInfo));
  if (!info) info = New<NullBuildInfo>();
  return info;
}

}  // namespace Tarnix::Core::Initialization

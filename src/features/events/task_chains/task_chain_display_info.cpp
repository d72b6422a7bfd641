/*
 * Answers how a task chain looks: the header, intro, prize and help come from the current message
 * at each call, while the look of each task is built ahead in HandleDataUpdated. Chain texts are
 * therefore looked up again every time, and task texts once per update. The getters accept missing
 * data and return an empty value or, for the main header, a default text. Task lookups fall back
 * to one shared null object, so callers can read the result without a null check.
 */
#include "features/events/task_chains/task_chain_display_info.h"

#include "base/build_config.h"
#include "client/models/app_strings.h"
#include "core/math/color_utils.h"

namespace Tarnix::Game {
namespace {

Static<Ref<ITaskChainTaskDisplayInfo>> nullInfo;

std::string Text(const std::string& key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

}  // namespace

TaskChainTaskDisplayInfo::TaskChainTaskDisplayInfo(const TaskChainTaskDisplayInfoMessage& message)
    : _additionalText(Text(message.additionalText)),
      _narrativeText(Text(message.narrativeText)),
      _image(message.image),
      _hostImage(message.hostImage),
      _color(Core::ColorUtils::MakeFromPackedInt(message.packedColor)) {}

Ref<ITaskChainTaskDisplayInfo> NullTaskChainTaskDisplayInfo::Instance() {
  // The first call makes the object and later calls share it, so a list with several missing
  // entries holds one object several times.
  if (!*nullInfo) *nullInfo = New<NullTaskChainTaskDisplayInfo>();
  return *nullInfo;
}

bool ITaskChainTaskDisplayInfoExtensions::IsValid(const Ref<ITaskChainTaskDisplayInfo>& info) {
  return info && !Is<NullTaskChainTaskDisplayInfo>(info);
}

std::string TaskChainDisplayInfo::TokenPrefabName() const {
  if (kDebugBuild && !_overrideTokenPrefabName.empty()) return _overrideTokenPrefabName;
  return Data() ? Data()->tokenPrefabName : std::string();
}

int TaskChainDisplayInfo::NumberOfHelpStrings() const {
  return Data() ? static_cast<int>(Data()->helpStringKeys.size()) : 0;
}

std::optional<std::string> TaskChainDisplayInfo::GetHelpStringKey(int index) const {
  // NumberOfHelpStrings is 0 without data, so this test also keeps a null Data() from being read
  // below. With 3 keys, 0 to 2 pass and 3 gives nullopt.
  if (index < 0 || index >= NumberOfHelpStrings()) return std::nullopt;
  return Data()->helpStringKeys[index];
}

std::string TaskChainDisplayInfo::MainHeaderText() const {
  if (!Data() || Data()->mainHeaderText.empty()) return Text(kDefaultMainHeaderText);
  return Text(Data()->mainHeaderText);
}

std::string TaskChainDisplayInfo::IntroText() const {
  return Data() ? Text(Data()->introText) : std::string();
}

std::string TaskChainDisplayInfo::IntroImageName() const {
  return Data() ? Data()->introImageName : std::string();
}

std::string TaskChainDisplayInfo::GrandPrizeText() const {
  return Data() ? Text(Data()->grandPrizeText) : std::string();
}

std::optional<std::vector<std::string>> TaskChainDisplayInfo::GrandPrizeImageNames() const {
  if (!Data()) return std::nullopt;
  return Data()->grandPrizeImageNames;
}

bool TaskChainDisplayInfo::ShouldShowEventAfterCompletion() const {
  return Data() && Data()->showEventAfterCompletion;
}

Ref<ITaskChainTaskDisplayInfo> TaskChainDisplayInfo::GetDisplayInfoForIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_taskDisplayInfos.size())) {
    return NullTaskChainTaskDisplayInfo::Instance();
  }
  return _taskDisplayInfos[index];
}

void TaskChainDisplayInfo::HandleDataUpdated(const Ref<TaskChainDisplayInfoMessage>& data) {
  // Cleared before the null test, so losing the data also drops the old looks, and each index then
  // gives the null info.
  _taskDisplayInfos.clear();
  if (!data) return;
  // One per task, by its place: a missing entry leaves the null info in its place rather than
  // moving every later task's looks onto the task before it.
  for (const Ref<TaskChainTaskDisplayInfoMessage>& record : data->taskDisplayInfo) {
    _taskDisplayInfos.push_back(
        record ? Ref<ITaskChainTaskDisplayInfo>(New<TaskChainTaskDisplayInfo>(*record))
               : NullTaskChainTaskDisplayInfo::Instance());
  }
}

}  // namespace Tarnix::Game

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/color.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/features/task_chain.gen.h"

namespace Tarnix::Game {

/// How one task of the chain is shown.
class ITaskChainTaskDisplayInfo : public virtual Object {
 public:
  virtual const std::string& AdditionalText() const = 0;
  virtual const std::string& NarrativeText() const = 0;
  /// Sprite names.
  virtual const std::string& Image() const = 0;
  virtual const std::string& HostImage() const = 0;
  virtual Color32 Color() const = 0;
};

/// Its texts are looked up once, when it is made.
class TaskChainTaskDisplayInfo final : public ITaskChainTaskDisplayInfo {
 public:
  explicit TaskChainTaskDisplayInfo(const TaskChainTaskDisplayInfoMessage& message);

  const std::string& AdditionalText() const override { return _additionalText; }
  const std::string& NarrativeText() const override { return _narrativeText; }
  const std::string& Image() const override { return _image; }
  const std::string& HostImage() const override { return _hostImage; }
  Color32 Color() const override { return _color; }

 private:
  std::string _additionalText;
  std::string _narrativeText;
  std::string _image;
  std::string _hostImage;
  Color32 _color;
};

/// Empty texts and a transparent colour.
class NullTaskChainTaskDisplayInfo final : public ITaskChainTaskDisplayInfo {
 public:
  static Ref<ITaskChainTaskDisplayInfo> Instance();

  const std::string& AdditionalText() const override { return _empty; }
  const std::string& NarrativeText() const override { return _empty; }
  const std::string& Image() const override { return _empty; }
  const std::string& HostImage() const override { return _empty; }
  Color32 Color() const override { return {0, 0, 0, 0}; }

 private:
  std::string _empty;
};

inline namespace ITaskChainTaskDisplayInfoExtensions {
bool IsValid(const Ref<ITaskChainTaskDisplayInfo>& info);
}

/// Model "TaskChainDisplayInfo": the chain's texts, pictures and help, and how each task looks.
class TaskChainDisplayInfo final : public Core::GameContextModel<TaskChainDisplayInfoMessage> {
 public:
  static constexpr char kPropertyName[] = "TaskChainDisplayInfo";

  /// Rebuilds its objects over the new data.
  void HandleDataUpdated(const Ref<TaskChainDisplayInfoMessage>& data) override;
  static constexpr char kDefaultMainHeaderText[] = "TASK_CHAIN:MAIN:HEADER_TEXT";

  /// A debug build honours the override of the debug menu.
  std::string TokenPrefabName() const;
  void SetOverrideTokenPrefabName(std::string name) { _overrideTokenPrefabName = std::move(name); }
  int NumberOfHelpStrings() const;
  /// Empty outside the list.
  std::optional<std::string> GetHelpStringKey(int index) const;
  std::string MainHeaderText() const;
  std::string IntroText() const;
  std::string IntroImageName() const;
  std::string GrandPrizeText() const;
  /// Empty without data.
  std::optional<std::vector<std::string>> GrandPrizeImageNames() const;
  bool ShouldShowEventAfterCompletion() const;
  /// The null display info outside the list.
  Ref<ITaskChainTaskDisplayInfo> GetDisplayInfoForIndex(int index) const;

 private:
  std::vector<Ref<ITaskChainTaskDisplayInfo>> _taskDisplayInfos;
  std::string _overrideTokenPrefabName;
};

}  // namespace Tarnix::Game

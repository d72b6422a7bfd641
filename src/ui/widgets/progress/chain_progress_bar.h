#pragma once

#include <string>
#include <vector>

#include "assets/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"

namespace Tarnix::UI {

struct ChainProgressBarViewConfig {
  int progress = 0;      // steps completed
  int progressGoal = 0;  // steps in all
};

/// A bar under a row of bubbles, one for each step: done, current or still ahead.
class ChainProgressBarView final : public Behaviour,
                                   public IConfigurable<ChainProgressBarViewConfig> {
 public:
  static void Describe(Fields<ChainProgressBarView>& fields);

  void Configure(const ChainProgressBarViewConfig& config) override;
  void ResetBubbleImageList();
  void SetupChainProgressBar(int progress, int progressGoal);

 private:
  Ref<Slider> _chainQuestProgressBar;
  // The bubbles to copy. The first two also mark the ends of the row.
  Ref<Image> _chainQuestProgressBubbleFillFirstImage;
  Ref<Image> _chainQuestProgressBubbleEmptyLastImage;
  Ref<Image> _chainQuestProgressBubbleCurrentImage;
  Ref<SceneObject> _chainQuestProgressBarView;
  std::vector<Ref<SceneObject>> _bubbleImages;
};

/// Loads a chain bar by name, and keeps its values until it has arrived.
class ChainProgressBarViewController final : public Object {
 public:
  explicit ChainProgressBarViewController(std::string prefabName)
      : _prefabName(std::move(prefabName)) {}

  void ShowView(const Ref<SceneObject>& parent);
  void DismissView();
  void SetProgressData(int progress, int progressGoal);
  void ReloadProgressView();

 private:
  void OnViewLoaded(const Ref<SceneObject>& object);

  Ref<ChainProgressBarView> _view;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  std::string _prefabName;
  int _progress = 0;
  int _progressGoal = 0;
};

}  // namespace Tarnix::UI

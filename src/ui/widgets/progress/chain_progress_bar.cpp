#include "ui/widgets/progress/chain_progress_bar.h"

#include <utility>

#include "assets/templates/prefab_loader.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"

namespace Tarnix::UI {

void ChainProgressBarView::Describe(Fields<ChainProgressBarView>& fields) {
  using View = ChainProgressBarView;
  fields.Required("slider", &View::_chainQuestProgressBar);
  fields.Required("doneBubble", &View::_chainQuestProgressBubbleFillFirstImage);
  fields.Required("aheadBubble", &View::_chainQuestProgressBubbleEmptyLastImage);
  fields.Required("currentBubble", &View::_chainQuestProgressBubbleCurrentImage);
  fields.Required("bubbleParent", &View::_chainQuestProgressBarView);
}
REGISTER_TYPE(ChainProgressBarView);

void ChainProgressBarView::Configure(const ChainProgressBarViewConfig& config) {
  ResetBubbleImageList();
  SetupChainProgressBar(config.progress, config.progressGoal);
}

void ChainProgressBarView::ResetBubbleImageList() {
  for (const Ref<SceneObject>& bubble : std::exchange(_bubbleImages, {})) Destroy(bubble);
}

void ChainProgressBarView::SetupChainProgressBar(int progress, int progressGoal) {
  // Between the bubbles; a count of none or less, from no matter where, gives none.
  const auto gaps = static_cast<float>(std::max(progressGoal, 1) - 1);
  _chainQuestProgressBar->SetMaxValue(gaps);
  _chainQuestProgressBar->SetValue(static_cast<float>(progress));

  SceneObject& done = _chainQuestProgressBubbleFillFirstImage->Owner();
  SceneObject& ahead = _chainQuestProgressBubbleEmptyLastImage->Owner();
  SceneObject& current = _chainQuestProgressBubbleCurrentImage->Owner();
  const float spacing = gaps > 0 ? (ahead.LocalPosition().x - done.LocalPosition().x) / gaps : 0;

  for (int i = 0; i < progressGoal; ++i) {
    const SceneObject& original = i < progress ? done : i == progress ? current : ahead;
    const Ref<SceneObject> bubble = Instantiate(original, _chainQuestProgressBarView.Get());
    bubble->SetLocalPosition(done.LocalPosition() + Vector3(spacing * i, 0, 0));
    bubble->SetActive(true);
    _bubbleImages.push_back(bubble);
  }
  for (SceneObject* original : {&done, &ahead, &current}) original->SetActive(false);
}

void ChainProgressBarViewController::ShowView(const Ref<SceneObject>& parent) {
  // A bar still on its way for an earlier showing is no longer wanted: one bar at a time.
  if (const auto pending = std::exchange(_loadRequest, nullptr)) pending->Cancel();
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      parent, _prefabName, Bind(this, &ChainProgressBarViewController::OnViewLoaded));
}

void ChainProgressBarViewController::OnViewLoaded(const Ref<SceneObject>& object) {
  _loadRequest = nullptr;
  // A bar from an earlier showing goes first, so that one bar stands at a time.
  DismissView();
  _view = object ? object->GetComponent<ChainProgressBarView>() : nullptr;
  if (!_view) {
    // A bar that can't be made is left out rather than standing bare in its place.
    if (object) Destroy(*object);
    return;
  }
  ReloadProgressView();
}

void ChainProgressBarViewController::DismissView() {
  // A bar still on its way is dismissed too, or it would arrive after the dismissal.
  if (const auto pending = std::exchange(_loadRequest, nullptr)) pending->Cancel();
  if (const auto view = std::exchange(_view, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), _prefabName, 0, "");
  }
}

void ChainProgressBarViewController::SetProgressData(int progress, int progressGoal) {
  _progress = progress;
  _progressGoal = progressGoal;
  ReloadProgressView();
}

void ChainProgressBarViewController::ReloadProgressView() {
  if (_view) _view->Configure({.progress = _progress, .progressGoal = _progressGoal});
}

}  // namespace Tarnix::UI

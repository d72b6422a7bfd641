#include "debug/object_logger.h"

#include <cmath>

#include "assets/pools/game_object_util.h"
#include "base/format.h"
#include "core/curves/base_curve.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Core {

void DebugObjectLogger::Describe(Fields<DebugObjectLogger>&) {}
REGISTER_TYPE(DebugObjectLogger);

std::vector<Ref<Component>> DebugObjectLogger::GetComponentsContainingPrivateMethod(
    const std::vector<Ref<Component>>& components, const std::string& methodName) {
  std::optional<FrameCallback> callback;
  if (methodName == "Update") callback = FrameCallback::Frame;
  if (methodName == "FixedUpdate") callback = FrameCallback::FixedStep;
  if (methodName == "LateUpdate") callback = FrameCallback::LateFrame;
  std::vector<Ref<Component>> found;
  if (!callback) return found;
  for (const Ref<Component>& component : components) {
    const auto behaviour = As<Behaviour>(component);
    if (behaviour && behaviour->Type().hasCallback[static_cast<int>(*callback)]) {
      found.push_back(component);
    }
  }
  return found;
}

int DebugObjectLogger::GetDescendantCount(const SceneObject& gameObject) {
  if (!gameObject.IsActiveInHierarchy()) return 0;
  int count = 0;
  for (const SceneObject* child : gameObject.Children()) count += 1 + GetDescendantCount(*child);
  return count;
}

void DebugObjectLogger::DisplayObjectHierarchy(const SceneObject& gameObject, int currentDepth) {
  if (!gameObject.IsActiveInHierarchy() || !_outputStream) return;
  const std::string indent(static_cast<size_t>(std::max(currentDepth - 1, 0)) * 2, ' ');
  const bool deepest = currentDepth >= MaximumDepth;
  const int count =
      deepest ? GetDescendantCount(gameObject) : static_cast<int>(gameObject.Children().size());
  *_outputStream << indent << "[" << count << "] " << GameObjectExtensions::GetFullName(gameObject)
                 << "\n";
  if (deepest) return;
  for (const SceneObject* child : gameObject.Children()) {
    DisplayObjectHierarchy(*child, currentDepth + 1);
  }
}

// The plotter.

CurveContainerPlotter::CurveContainerPlotter(Ref<BaseCurve> curve, int numOfContainers,
                                             float offset, float startScale, float endScale)
    : _numOfContainers(numOfContainers),
      _curveOffset(offset),
      _curve(std::move(curve)),
      _startScale(startScale),
      _endScale(endScale) {
  for (int i = 0; i < _numOfContainers; ++i) {
    const Ref<SceneObject> container =
        GameObjectUtil::GetGameObjectWithName(Format("Container {0}", i));
    if (_curve) container->SetParent(&_curve->Owner(), Keep::Local);
    _containers.push_back(container);
  }
  RefreshContainerPositions();
}

void CurveContainerPlotter::SetCurveOffset(float offset) {
  if (offset == _curveOffset) return;
  _curveOffset = offset;
  RefreshContainerPositions();
}

void CurveContainerPlotter::RefreshContainerPositions() {
  if (!_curve || _numOfContainers <= 0) return;
  for (int i = 0; i < std::ssize(_containers); ++i) {
    if (!_containers[i]) continue;
    float t = std::fmod(static_cast<float>(i) / _numOfContainers + _curveOffset, 1.0f);
    if (t < 0) t += 1;
    _containers[i]->SetLocalPosition(_curve->GetPoint(t));
    _containers[i]->SetLocalScale(Vector3(1, 1, 1) * GetScale(t));
  }
}

void CurveContainerPlotter::Cleanup() {
  for (const Ref<SceneObject>& container : _containers) {
    if (container) GameObjectUtil::DestroyOrAddToObjectPool(container);
  }
  _containers.clear();
}

void InspectorViewer::Describe(Fields<InspectorViewer>& fields) {
  fields.Optional("refreshEveryFrame", &InspectorViewer::refreshEveryFrame);
}
REGISTER_TYPE(InspectorViewer);

}  // namespace Tarnix::Core

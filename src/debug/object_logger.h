#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/forward.h"
#include "core/lifecycle/singleton.h"
#include "engine/scene/component.h"

// Small tools for developers: counting objects by kind and listing the scene, and placing
// containers along a curve.
namespace Tarnix::Core {

/// Counts objects by kind, and lists the scene's objects with the size of what is below them.
class DebugObjectLogger final : public Behaviour {
 public:
  static constexpr char DebugLogFile[] = "DebugObjectLog.txt";
  static constexpr int MaximumDepth = 5;

  static void Describe(Fields<DebugObjectLogger>& fields);

  template <class T>
  static bool IsSameOrSubclassOf(const Object& obj) {
    return dynamic_cast<const T*>(&obj) != nullptr;
  }
  /// The behaviours that take the engine's callback of that name: "Update", "FixedUpdate" or
  /// "LateUpdate"; none for any other name.
  static std::vector<Ref<Component>> GetComponentsContainingPrivateMethod(
      const std::vector<Ref<Component>>& components, const std::string& methodName);
  template <class T, class Objects>
  static int GetNumberOfObjectsOfType(const Objects& objects) {
    int count = 0;
    for (const auto& object : objects) {
      if (object && IsSameOrSubclassOf<T>(*object)) ++count;
    }
    return count;
  }
  /// 0 for an object that isn't active; else its children and all below the active ones.
  static int GetDescendantCount(const SceneObject& gameObject);

  /// Writes a line for the object and, above the deepest level, one for each child below it.
  void DisplayObjectHierarchy(const SceneObject& gameObject, int currentDepth);
  /// Where the listing goes; nothing is written without one.
  void SetOutputStream(std::ostream* output) { _outputStream = output; }

 private:
  std::ostream* _outputStream = nullptr;
};

/// Places containers along a curve, their scale going from one value to another along it. It owns
/// them from its making to `Cleanup`.
class CurveContainerPlotter final : public Object {
 public:
  CurveContainerPlotter(Ref<BaseCurve> curve, int numOfContainers, float offset, float startScale,
                        float endScale);

  int Segments() const { return static_cast<int>(_containers.size()); }
  const Ref<SceneObject>& operator[](int index) const { return _containers.at(index); }

  float CurveOffset() const { return _curveOffset; }
  void SetCurveOffset(float offset);
  float GetScale(float t) const { return _startScale + (_endScale - _startScale) * t; }

  void RefreshContainerPositions();
  void Cleanup();

 private:
  int _numOfContainers;
  float _curveOffset;
  Ref<BaseCurve> _curve;
  std::vector<Ref<SceneObject>> _containers;
  float _startScale;
  float _endScale;
};

// Marks for an inspector of fields and methods. They carry data only: nothing here reads them.
struct ReadOnlyAttribute {};
struct DefaultGameObjectNameAttribute {};
struct DisableInspectorOnPlayAttribute {};
struct InspectorCommentAttribute {
  InspectorCommentAttribute(std::string comment, bool expanded, std::string overrideName)
      : comment(std::move(comment)), expanded(expanded), overrideName(std::move(overrideName)) {}
  std::string comment;
  bool expanded;
  std::string overrideName;
};
struct MultiplePropertyDrawerAttribute {
  explicit MultiplePropertyDrawerAttribute(std::vector<std::string> extensions = {})
      : Extensions(std::move(extensions)) {}
  std::vector<std::string> Extensions;
};
struct CustomInspectorAttribute {};
struct MakeInspectorButtonAttribute {
  MakeInspectorButtonAttribute() = default;
  explicit MakeInspectorButtonAttribute(std::string displayName)
      : DisplayName(std::move(displayName)), HasDisplayName(true) {}
  std::string DisplayName;
  bool HasDisplayName = false;
};

/// The kinds that an inspector may show. It does nothing while the game runs.
class InspectorViewer final : public Singleton<InspectorViewer> {
 public:
  static void Describe(Fields<InspectorViewer>& fields);

  std::vector<std::string> inspectableTypes;
  bool refreshEveryFrame = false;
};

}  // namespace Tarnix::Core

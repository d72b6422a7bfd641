#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "core/forward.h"
#include "core/lifecycle/singleton.h"
#include "engine/scene/component.h"

// Small tools for developers: counting objects by kind and listing the scene, placing containers
// along a curve, drawing a box's edges, scaling what is drawn immediately, and building a library.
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
  /// "LateUpdate"; none for any other name. A C++ class can't be asked for a method by its name,
  /// and those three, which a behaviour overrides to be called each frame, are the names asked
  /// about: the performance run counts who runs every frame.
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

namespace GizmosExtensions {

/// Draws the twelve edges of a box with the debug lines, from its eight corners: one face in
/// order, then the opposite face in the same order. Any other number of points is an error.
void DrawWireCube(std::span<const Vector3> boundingPoints);

}  // namespace GizmosExtensions

namespace GUIUtils {

/// Makes what is drawn immediately for a screen of `referenceResolution` fill this one.
void ScaleGUIMatrixWithReferenceResolution(Vector2 referenceResolution);

}  // namespace GUIUtils

namespace LibraryUtils {

/// The machine's C++ compiler, found where programs are.
inline constexpr char kCompiler[] = "c++";

/// Compiles C++ sources into the shared library `libraryName`.so in `outputFolder` with the
/// machine's compiler, linked with the engine's library when it is one of its own, and with the
/// libraries at `referencePaths`; each define is a name with an optional `=value`. It waits for
/// the compiler and logs how it went, with what the compiler said when it failed. No shell is
/// involved, and no path or define can change what the compiler is asked to do.
void BuildLibrary(
    const std::string& libraryName, const std::vector<std::filesystem::path>& sourcePaths,
    const std::filesystem::path& outputFolder,
    const std::optional<std::vector<std::string>>& defineStrings = std::nullopt,
    const std::optional<std::vector<std::filesystem::path>>& referencePaths = std::nullopt);

}  // namespace LibraryUtils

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

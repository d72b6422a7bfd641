/*
 * Fills in developer tools that share little with one another: the object counter and hierarchy
 * lister, a plotter that spreads containers along a curve, box and GUI scaling helpers, and a
 * library builder. The lister recurses through active objects and writes to a stream set
 * beforehand. The plotter creates its containers at construction, moves them again when the offset
 * changes, and gives them up in its cleanup. The builder turns its inputs into one checked
 * argument list before it starts the compiler, and reports the result through the log alone.
 */
#include "debug/object_logger.h"

#include <dlfcn.h>

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "assets/pools/game_object_util.h"
#include "base/format.h"
#include "base/log.h"
#include "core/curves/base_curve.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/debug_lines.h"
#include "engine/graphics/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/immediate_gui.h"
#include "platform/device/process.h"

namespace Tarnix::Core {

// No fields are described: the output stream is a plain pointer set at run time through
// `SetOutputStream`.
void DebugObjectLogger::Describe(Fields<DebugObjectLogger>&) {}
REGISTER_TYPE(DebugObjectLogger);

// The name is mapped to a frame callback, then looked up in the flags that each behaviour's type
// carries. Components that aren't behaviours are skipped, and the order of the input is kept.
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

// An inactive child still counts as one, but nothing below it does. With one active child that has
// three leaves and one inactive child that has three, the result is (1 + 3) + (1 + 0) = 5.
int DebugObjectLogger::GetDescendantCount(const SceneObject& gameObject) {
  if (!gameObject.IsActiveInHierarchy()) return 0;
  int count = 0;
  for (const SceneObject* child : gameObject.Children()) count += 1 + GetDescendantCount(*child);
  return count;
}

void DebugObjectLogger::DisplayObjectHierarchy(const SceneObject& gameObject, int currentDepth) {
  if (!gameObject.IsActiveInHierarchy() || !_outputStream) return;
  // Depths 0 and 1 both start at the margin; depth 3 gives four spaces.
  const std::string indent(static_cast<size_t>(std::max(currentDepth - 1, 0)) * 2, ' ');
  const bool deepest = currentDepth >= MaximumDepth;
  // At the deepest level the number covers everything below, since no further lines will show it.
  // Higher up it is the direct children, inactive ones included, though those get no line of their
  // own.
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
    // Parenting comes before the first refresh because that sets local positions, which are
    // relative to the curve's owner. Without a curve the containers stay unparented and unplaced.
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
  // The count is a divisor below, so zero must not get past here.
  if (!_curve || _numOfContainers <= 0) return;
  for (int i = 0; i < std::ssize(_containers); ++i) {
    if (!_containers[i]) continue;
    // Even spacing, shifted by the offset and wrapped round the curve: four containers with offset
    // 0.5 land at 0.5, 0.75, 0 and 0.25.
    float t = std::fmod(static_cast<float>(i) / _numOfContainers + _curveOffset, 1.0f);
    // `fmod` keeps the sign of its input, so an offset of -0.25 gives the first container -0.25,
    // which becomes 0.75.
    if (t < 0) t += 1;
    _containers[i]->SetLocalPosition(_curve->GetPoint(t));
    _containers[i]->SetLocalScale(Vector3(1, 1, 1) * GetScale(t));
  }
}

void CurveContainerPlotter::Cleanup() {
  for (const Ref<SceneObject>& container : _containers) {
    if (container) GameObjectUtil::DestroyOrAddToObjectPool(container);
  }
  // Emptying the list keeps a second call from releasing the same containers again, and leaves
  // later refreshes nothing to move.
  _containers.clear();
}

// The box, the scale and the library.

void GizmosExtensions::DrawWireCube(std::span<const Vector3> boundingPoints) {
  if (boundingPoints.size() != 8) {
    Log::Error("GizmosExtensions.DrawWireCube has invalid number of bounding points.");
    return;
  }
  // Corners 0 to 3 form one face and 4 to 7 the other; the modulo closes each loop by joining the
  // fourth corner to the first.
  for (int face = 0; face < 8; face += 4) {
    for (int i = 0; i < 4; ++i) {
      DebugLines::Draw(boundingPoints[face + i], boundingPoints[face + (i + 1) % 4]);
    }
  }
  for (int i = 0; i < 4; ++i) DebugLines::Draw(boundingPoints[i], boundingPoints[i + 4]);
}

void GUIUtils::ScaleGUIMatrixWithReferenceResolution(Vector2 referenceResolution) {
  // A reference with no size scales to nothing sensible; what was set stays.
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return;
  // Each axis scales by itself, so a screen of another shape stretches the drawing. A 1920 by 1080
  // reference on a 960 by 540 screen gives 0.5 for both.
  const Vector3 scale(Screen::Width() / referenceResolution.x,
                      Screen::Height() / referenceResolution.y, 1);
  // Dividing by a tiny positive size can overflow to infinity, which would spoil the matrix.
  if (!std::isfinite(scale.x) || !std::isfinite(scale.y)) return;
  ImmediateGui::SetMatrix(glm::scale(Matrix4(1), scale));
}

namespace {

/// A name, then `=` and a value on one line if it has one.
bool IsDefine(const std::string& define) {
  // Without an `=`, `find` gives `npos` and the name is the whole string. "MODE=1" passes, while
  // "=1", "1X" and "A-B=1" are refused.
  const size_t end = define.find('=');
  const std::string_view name = std::string_view(define).substr(0, end);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return define.find_first_of("\r\n") == std::string::npos;
}

/// The file that holds the engine's code when that is a shared library of its own.
std::optional<std::filesystem::path> EngineLibrary() {
  Dl_info info{};
  // `dladdr` tells which loaded file holds the address of an engine function; it returns 0 when it
  // finds none.
  if (dladdr(reinterpret_cast<const void*>(&Screen::Width), &info) == 0 || !info.dli_fname) {
    return std::nullopt;
  }
  const std::filesystem::path file = info.dli_fname;
  // When the engine is linked into the program itself, this names the executable, which is not
  // passed on as a library.
  if (file.extension() != ".so") return std::nullopt;
  return std::filesystem::absolute(file);
}

/// Every path made absolute, so that none can be read as an option.
std::string Absolute(const std::filesystem::path& path) {
  if (path.empty()) throw std::invalid_argument("A library can't be built from an empty path.");
  // A source called "-x.cpp" becomes something like "/work/-x.cpp", which starts with a slash
  // instead of a dash.
  return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace

void LibraryUtils::BuildLibrary(
    const std::string& libraryName, const std::vector<std::filesystem::path>& sourcePaths,
    const std::filesystem::path& outputFolder,
    const std::optional<std::vector<std::string>>& defineStrings,
    const std::optional<std::vector<std::filesystem::path>>& referencePaths) {
  try {
    // Refusing a slash keeps the result directly inside the output folder.
    if (libraryName.empty() || libraryName == "." || libraryName == ".." ||
        libraryName.find('/') != std::string::npos) {
      throw std::invalid_argument(Format("\"{0}\" can't name a library.", libraryName));
    }
    const std::string library = Absolute(outputFolder / (libraryName + ".so"));
    std::vector<std::string> args = {"-shared", "-fPIC", "-std=c++20", "-o", library};
    for (const std::string& define : defineStrings.value_or(std::vector<std::string>{})) {
      if (!IsDefine(define)) throw std::invalid_argument(Format("\"{0}\" is no define.", define));
      // The prefix and the define form a single argument, so spaces in a value don't split it.
      args.push_back("-D" + define);
    }
    for (const std::filesystem::path& source : sourcePaths) args.push_back(Absolute(source));
    // Libraries follow the sources because linkers may resolve symbols from left to right.
    for (const std::filesystem::path& reference :
         referencePaths.value_or(std::vector<std::filesystem::path>{})) {
      args.push_back(Absolute(reference));
    }
    if (const std::optional<std::filesystem::path> engine = EngineLibrary()) {
      args.push_back(engine->string());
    }

    Log::Info("Building library {0} in {1}...", libraryName, outputFolder.string());
    const std::optional<Process::Outcome> outcome = Process::Run(kCompiler, args);
    // No outcome means that the compiler never ran; a non-zero exit code means that it ran and
    // failed.
    if (!outcome) {
      Log::Error("Could not start {0} to build library {1}.", kCompiler, libraryName);
    } else if (outcome->exitCode != 0) {
      Log::Error("Building library {0} failed:\n{1}", libraryName, outcome->errors);
    } else {
      Log::Info("Built library {0} at {1}.", libraryName, library);
    }
  } catch (const std::exception& error) {
    // Refused names, defines and empty paths end up here too, so the caller sees a log entry
    // instead of an exception.
    Log::Exception(error, "building a library");
  }
}

void InspectorViewer::Describe(Fields<InspectorViewer>& fields) {
  fields.Optional("inspectableTypes", &InspectorViewer::inspectableTypes);
  fields.Optional("refreshEveryFrame", &InspectorViewer::refreshEveryFrame);
}
REGISTER_TYPE(InspectorViewer);

}  // namespace Tarnix::Core

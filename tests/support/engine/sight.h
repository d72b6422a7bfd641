#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/scene_object.h"

namespace Tarnix::Testing {

/// What is on the screen at one moment, worked out from the scene without drawing it.
class Sight {
 public:
  Sight();

  /// The active objects, seen or not, that a `Player`'s target names, in tree order.
  static std::vector<Ref<SceneObject>> Named(std::string_view target);
  /// The screen box around its collider, rectangle or renderer.
  static std::optional<Rect> OwnArea(const SceneObject& object);

  /// The screen box around what is drawn on and below it; nothing when that isn't seen.
  std::optional<Rect> SeenArea(const SceneObject& object) const;
  /// The objects whose text is seen and reads exactly so.
  std::vector<Ref<SceneObject>> Saying(std::string_view words) const;
  /// Those seen on and below the object, or anywhere, in tree order.
  std::vector<std::string> Texts(const SceneObject* within = nullptr) const;
  std::string Describe() const;

 private:
  void LookAtCanvases();
  void LookAtRenderers();
  void Note(const Component& drawn, Rect area);
  void Describe(const SceneObject& object, int depth, std::string& description) const;

  std::unordered_map<const SceneObject*, Rect> _areas;
  std::unordered_map<const SceneObject*, std::string> _texts;
};

}  // namespace Tarnix::Testing

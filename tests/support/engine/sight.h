#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/scene_object.h"

namespace Tarnix {
struct TextLayout;
}

namespace Tarnix::Testing {

/// The words on the last line of a laid-out text.
int WordsOnTheLastLine(const TextLayout& layout);

/// What is on the screen at one moment, worked out from the scene without drawing it.
class Sight {
 public:
  Sight();
  /// Only what is drawn on and below those objects, and the texts that read exactly `words`:
  /// enough to tell which of them are seen and what says the words, for a fraction of a whole
  /// look. What it answers about those it answers as a whole look would.
  Sight(const std::vector<Ref<SceneObject>>& within, std::optional<std::string_view> words);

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
  /// Whether a look that is only after some things needs this one.
  bool Wanted(const Component& drawn) const;
  void Describe(const SceneObject& object, int depth, std::string& description) const;

  std::unordered_map<const SceneObject*, Rect> _areas;
  std::unordered_map<const SceneObject*, std::string> _texts;
  // For a look after some things only: the objects, and the words.
  bool _partial = false;
  std::unordered_set<const SceneObject*> _within;
  std::optional<std::string> _words;
};

}  // namespace Tarnix::Testing

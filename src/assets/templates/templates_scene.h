#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

class PackedSpriteReference;

/// What content loads by name without code, on show (`--scene templates`): each card holds one
/// loader, and the line under it says what it holds now. The buttons call this scene, which shows,
/// wakes, sets a trigger or asks; the loading itself is the loader's own.
class TemplatesScene final : public Behaviour {
 public:
  static void Describe(Fields<TemplatesScene>& fields);

  void OnFrame() override;

  /// The object whose component loaded a star as it started is hidden, or shown again.
  void HideShow();
  /// The sleeping object wakes, and its adapter loads a star under it.
  void Wake();
  /// The box's graph enters its loading state, its flag put down first.
  void Enter();
  /// The quad is given the die's mesh through a mesh loader that the call adds to it.
  void LoadMesh();
  /// The cube whose shader is bound again as it starts is shown.
  void ShowLinked();
  /// The sheet is asked for the next name of the list, and its picture shows what it gives.
  void NextName();

 private:
  void Say(int card, const std::string& text);

  /// The line of each card, in the cards' order.
  std::vector<Ref<TextBlock>> _captions;
  Ref<SceneObject> _loader;
  Ref<SceneObject> _sleeper;
  Ref<Animator> _state;
  Ref<MeshRenderer> _model;
  std::string _meshName;
  Ref<SceneObject> _linked;
  Ref<PackedSpriteReference> _sheet;
  Ref<SpriteRenderer> _picture;
  std::vector<std::string> _names;

  int _entered = 0;
  /// The mesh loader has called back.
  bool _meshArrived = false;
  /// The name that the sheet was asked for last, an index into the names; -1 before the first.
  int _asked = -1;
};

}  // namespace Tarnix::Core

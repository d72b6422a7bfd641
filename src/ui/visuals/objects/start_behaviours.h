#pragma once

#include <string>
#include <vector>

#include "base/color.h"
#include "engine/forward.h"
#include "engine/graphics/shader_globals.h"
#include "engine/scene/component.h"

// Behaviours that act once, when they start.

namespace Tarnix::UI {

/// Moves its object under one that has the first of the tags in use, keeping its local placement.
class ParentObjectToTag final : public Behaviour {
 public:
  static void Describe(Fields<ParentObjectToTag>& fields);

  void OnStart() override;

  std::vector<std::string> tags;
};

/// Sorts the trail on its object. An empty name and an order of 0 change nothing.
class TrailRendererSortingOrder final : public Behaviour {
 public:
  static void Describe(Fields<TrailRendererSortingOrder>& fields);

  void OnStart() override;

  std::string sortingLayerName;
  int sortingOrderInLayer = 0;
};

/// Destroys its object.
class SuicideBehaviour final : public Behaviour {
 public:
  void OnStart() override { Destroy(Owner()); }
};

/// Publishes the direction behind its object to all shaders, by default as that of the light.
class rotationVectorGizmo final : public Behaviour {
 public:
  static void Describe(Fields<rotationVectorGizmo>& fields);

  void OnStart() override;

  /// How an editor would draw the direction; the game itself never draws them.
  Ref<Mesh> arrow;
  Color gizmoColor{0.6f, 0, 1, 0.6f};
  std::string overrideVariable = ShaderGlobals::kLightDirection;
};

}  // namespace Tarnix::UI

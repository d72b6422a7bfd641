#pragma once

#include <optional>

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// A place in the world, as a value.
struct TransformData {
  explicit TransformData(const SceneObject& transform)
      : TransformData(transform.Position(), transform.Rotation(), transform.WorldScale()) {}
  TransformData(Vector3 position, Quaternion rotation, Vector3 scale = Vector3(1))
      : position(position), rotation(rotation), scale(scale) {}
  /// The rotation is all zeros, not the identity, which tells that none was given.
  explicit TransformData(Vector3 position) : TransformData(position, Quaternion(0, 0, 0, 0)) {}
  explicit TransformData(Quaternion rotation) : TransformData(Vector3(0), rotation) {}

  /// Nothing when neither is given.
  static std::optional<TransformData> MakeNullable(std::optional<Vector3> position,
                                                   std::optional<Quaternion> rotation = {});
  static std::optional<TransformData> MakeNullable(std::optional<Quaternion> rotation) {
    return MakeNullable(std::nullopt, rotation);
  }

  /// To within a hundredth of a unit and of a degree.
  bool Equals(const TransformData& other) const;
  /// Of the exact values, so two that are equal may differ in it.
  size_t GetHashCode() const;

  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

/// Marks one object of a template, for code that doesn't know its layout.
class TransformHolder final : public Component {
 public:
  static void Describe(Fields<TransformHolder>& fields);

  /// That of the first holder on the object or its active children.
  static Ref<SceneObject> GetTransformReference(const SceneObject& obj);

  Ref<SceneObject> transformRef;
};

}  // namespace Tarnix::UI

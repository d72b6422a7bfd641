/*
 * Builds, compares and hashes placements held as plain values, and finds the object that a holder
 * in a hierarchy points to. Comparison allows a tolerance while the hash doesn't, so the two can't
 * serve together as the key rules of a hash table.
 */
#include "ui/visuals/objects/transform_data.h"

#include <initializer_list>
#include <string>

#include "base/format.h"
#include "core/math/vector_extensions.h"

namespace Tarnix::UI {

REGISTER_TYPE(TransformHolder);

std::optional<TransformData> TransformData::MakeNullable(std::optional<Vector3> position,
                                                         std::optional<Quaternion> rotation) {
  // A rotation alone is placed at the origin. A position alone keeps the all-zero rotation as its
  // mark.
  if (rotation) return TransformData(position.value_or(Vector3(0)), *rotation);
  if (position) return TransformData(*position);
  return std::nullopt;
}

bool TransformData::Equals(const TransformData& other) const {
  constexpr float kPrecision = 0.01f;
  return Core::Vector3Extensions::EqualsVector3(position, other.position, kPrecision) &&
         Core::QuaternionExtensions::EqualsQuaternion(rotation, other.rotation, kPrecision) &&
         Core::Vector3Extensions::EqualsVector3(scale, other.scale, kPrecision);
}

namespace {

size_t HashOf(std::initializer_list<float> parts) {
  size_t hash = 0;
  // Multiplying before each addition makes the order count, so swapping x and y normally changes
  // the hash. Overflow just wraps, as the type is unsigned.
  for (const float part : parts) hash = hash * 31 + std::hash<float>()(part);
  return hash;
}

}  // namespace

// The text of the three parts' hashes, so that a place hashes as it is written down.
size_t TransformData::GetHashCode() const {
  // The commas keep neighbouring hashes apart: 1 and 23 don't read like 12 and 3.
  const std::string text = Format("{0},{1},{2}", HashOf({position.x, position.y, position.z}),
                                  HashOf({rotation.x, rotation.y, rotation.z, rotation.w}),
                                  HashOf({scale.x, scale.y, scale.z}));
  return std::hash<std::string>()(text);
}

void TransformHolder::Describe(Fields<TransformHolder>& fields) {
  fields.Optional("transformRef", &TransformHolder::transformRef);
}

Ref<SceneObject> TransformHolder::GetTransformReference(const SceneObject& obj) {
  const Ref<TransformHolder> holder = obj.GetComponentInChildren<TransformHolder>();
  // Null means either that no holder was found or that its reference is unset.
  return holder ? holder->transformRef : nullptr;
}

}  // namespace Tarnix::UI

#include "ui/visuals/objects/transform_data.h"

#include "core/math/vector_extensions.h"

namespace Tarnix::UI {

REGISTER_TYPE(TransformHolder);

std::optional<TransformData> TransformData::MakeNullable(std::optional<Vector3> position,
                                                         std::optional<Quaternion> rotation) {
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

size_t TransformData::GetHashCode() const {
  size_t hash = 0;
  for (const float part : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z,
                           rotation.w, scale.x, scale.y, scale.z}) {
    hash = hash * 31 + std::hash<float>()(part);
  }
  return hash;
}

void TransformHolder::Describe(Fields<TransformHolder>& fields) {
  fields.Optional("transformRef", &TransformHolder::transformRef);
}

Ref<SceneObject> TransformHolder::GetTransformReference(const SceneObject& obj) {
  const Ref<TransformHolder> holder = obj.GetComponentInChildren<TransformHolder>();
  return holder ? holder->transformRef : nullptr;
}

}  // namespace Tarnix::UI

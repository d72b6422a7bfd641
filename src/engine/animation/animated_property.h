#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/object.h"

namespace Tarnix {

class Component;
class SceneObject;
struct Field;
struct TypeInfo;

/// The value of a key: up to four numbers or, for a field of any other type, a spare component
/// whose field holds it.
struct AnimatedValue {
  bool operator==(const AnimatedValue&) const = default;

  Vector4 numbers{0};
  Ref<Object> holder;
};

/// What a track animates, as content names it: "Panel/Glow/Image.color.a".
struct PropertyPath {
  enum class Kind { Position, Offset, Rotation, Scale, Size, Active, Field };

  static PropertyPath Parse(std::string_view text);

  std::string text;
  std::string objectPath;  // empty for the root
  Kind kind = Kind::Field;
  std::string componentName;  // empty for the first component that has the field
  std::string fieldName;
  int firstChannel = 0;
  int channelCount = 4;
};

/// A `PropertyPath` that has found its object. It does nothing once that is destroyed.
class AnimatedProperty {
 public:
  static std::optional<AnimatedProperty> Find(const PropertyPath& path, SceneObject& root);

  /// Whether it can take values between two keys.
  bool IsContinuous() const;
  AnimatedValue Get() const;
  void Set(const AnimatedValue& value) const;

 private:
  Vector4 GetNumbers() const;
  void SetNumbers(Vector4 numbers) const;
  bool IsAlive() const;
  bool IsNumeric() const;

  const PropertyPath* _path = nullptr;
  Ref<SceneObject> _object;
  Ref<Component> _component;
  const Field* _field = nullptr;
};

}  // namespace Tarnix

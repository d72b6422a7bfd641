/*
 * Turns a written path into the object property or component field that it names, then reads and
 * writes the value there. `Parse` splits the text, `Find` resolves it below a root, and `Get` and
 * `Set` work on what was found, checking each time that it still exists. An `AnimatedProperty`
 * keeps only a pointer to its path, so the path must outlive it. Offsets are remembered on the
 * object itself, in a small component, so that they add to its position instead of replacing it.
 */
#include "engine/animation/animated_property.h"

#include "engine/scene/rect_transform.h"

namespace Tarnix {
namespace {

using Kind = PropertyPath::Kind;

constexpr std::pair<std::string_view, Kind> kObjectProperties[] = {
    {"position", Kind::Position}, {"offset", Kind::Offset}, {"rotation", Kind::Rotation},
    {"scale", Kind::Scale},       {"size", Kind::Size},     {"active", Kind::Active},
};

/// How far clips have pushed an object from its own place.
class ClipOffset final : public Component {
 public:
  static void Describe(Fields<ClipOffset>& fields) {
    fields.Optional("applied", &ClipOffset::applied);
  }

  // The part of the object's present position that came from `SetOffset`.
  Vector3 applied{0};
};
REGISTER_TYPE(ClipOffset);

// Both spellings share the indices 0 to 3: 'x' and 'r' are channel 0, 'w' and 'a' are channel 3.
std::optional<int> ChannelNamed(char letter) {
  for (const std::string_view letters : {"xyzw", "rgba"}) {
    if (const size_t at = letters.find(letter); at != std::string_view::npos) return at;
  }
  return std::nullopt;
}

// For an object with a rect, x and y are its anchored position, while z is still the local one.
Vector3 PositionOf(const SceneObject& object) {
  const Vector3 local = object.LocalPosition();
  const RectTransform* rect = object.GetRectTransform();
  return rect ? Vector3(rect->AnchoredPosition(), local.z) : local;
}

void MoveTo(SceneObject& object, Vector3 position) {
  RectTransform* rect = object.GetRectTransform();
  if (!rect) return object.SetLocalPosition(position);
  const Vector3 local = object.LocalPosition();
  // Only the depth goes through the local position, with the present x and y passed back
  // unchanged; the anchored position set next decides those two.
  if (local.z != position.z) object.SetLocalPosition({local.x, local.y, position.z});
  rect->SetAnchoredPosition(Vector2(position));
}

Vector3 OffsetOf(const SceneObject& object) {
  const Ref<ClipOffset> offset = object.GetComponent<ClipOffset>();
  return offset ? offset->applied : Vector3(0);
}

// Takes the old offset out and puts the new one in, so the object's own place survives. At x 115
// with an offset of 15, a new offset of 25 moves it to 125, and an offset of 0 returns it to 100.
// `std::exchange` hands back the old value while storing the new.
void SetOffset(SceneObject& object, Vector3 value) {
  Ref<ClipOffset> offset = object.GetComponent<ClipOffset>();
  if (!offset) offset = object.AddComponent<ClipOffset>();
  MoveTo(object, PositionOf(object) - std::exchange(offset->applied, value) + value);
}

/// Between -180 and 180, so that easing back to 0 takes the short way.
Vector3 SignedAngles(const SceneObject& object) {
  // An angle read as 350 comes out as -10.
  const Vector3 angles = object.LocalEulerAngles();
  return {DeltaAngle(0, angles.x), DeltaAngle(0, angles.y), DeltaAngle(0, angles.z)};
}

}  // namespace

// "Panel/Glow/Image.color.a" gives the object path "Panel/Glow", channel 3, the component "Image"
// and the field "color". The object path is cut off first, so that dots in it are not taken for
// those of a component or channel.
PropertyPath PropertyPath::Parse(std::string_view text) {
  PropertyPath path{.text = std::string(text)};
  if (const size_t slash = text.rfind('/'); slash != std::string_view::npos) {
    path.objectPath = text.substr(0, slash);
    text.remove_prefix(slash + 1);
  }
  // The length test makes sure that a name is left in front of the suffix. A last letter that
  // names no channel stays part of the field's name.
  if (text.size() > 2 && text[text.size() - 2] == '.') {
    if (const std::optional<int> channel = ChannelNamed(text.back())) {
      path.firstChannel = *channel;
      path.channelCount = 1;
      text.remove_suffix(2);
    }
  }
  // Compared before the component is split off, so "scale" is the object's own property but
  // "Image.scale" is a field of `Image`.
  for (const auto& [name, kind] : kObjectProperties) {
    if (name == text) path.kind = kind;
  }
  if (const size_t dot = text.rfind('.'); dot != std::string_view::npos) {
    path.componentName = text.substr(0, dot);
    text.remove_prefix(dot + 1);
  }
  path.fieldName = text;
  return path;
}

std::optional<AnimatedProperty> AnimatedProperty::Find(const PropertyPath& path,
                                                       SceneObject& root) {
  AnimatedProperty property;
  property._path = &path;
  property._object = path.objectPath.empty() ? Ref(&root) : root.FindChild(path.objectPath);
  if (!property._object) return std::nullopt;
  if (path.kind == Kind::Size && !property._object->GetRectTransform()) return std::nullopt;
  if (path.kind != Kind::Field) return property;

  // Without a component name, the first component with a numeric field of this name is taken, and
  // a field of another type is passed over.
  for (Component* component : property._object->Components()) {
    if (!path.componentName.empty() && component->Type().name != path.componentName) continue;
    property._component = component;
    property._field = component->Type().FindField(path.fieldName);
    // The keys of any other type were read for the component that the path names.
    if (property._field && (property.IsNumeric() || !path.componentName.empty())) return property;
  }
  return std::nullopt;
}

// Bools, `Active` and fields without channels have nothing between two keys, even where the value
// is held as a number.
bool AnimatedProperty::IsContinuous() const {
  if (_field) return IsNumeric() && _field->type != &kValueType<bool>;
  return _path->kind != Kind::Active;
}

AnimatedValue AnimatedProperty::Get() const {
  if (!IsAlive()) return {};
  if (IsNumeric()) return {.numbers = GetNumbers()};
  // The value goes into the same field of a newly created component, which serves only as its
  // container; `Set` copies it back the same way.
  const Ref<Object> holder = _component->Type().create();
  _field->type->copy(_field->Address(*holder), _field->Address(*_component), {});
  return {.holder = holder};
}

void AnimatedProperty::Set(const AnimatedValue& value) const {
  if (!IsAlive()) return;
  if (IsNumeric()) {
    // Starts from the present numbers so that channels outside the track keep theirs: with first
    // channel 3 and a count of 1, a colour changes only its alpha.
    Vector4 numbers = GetNumbers();
    for (int i = _path->firstChannel; i < _path->firstChannel + _path->channelCount; ++i) {
      numbers[i] = value.numbers[i];
    }
    SetNumbers(numbers);
  } else if (value.holder) {
    _field->type->copy(_field->Address(*_component), _field->Address(*value.holder), {});
  }
  // The field was written straight at its address, so the component has to be told. The object's
  // own properties have no component here.
  if (_component) _component->NotifyFieldsChanged();
}

Vector4 AnimatedProperty::GetNumbers() const {
  switch (_path->kind) {
    case Kind::Position:
      return {PositionOf(*_object), 0};
    case Kind::Offset:
      return {OffsetOf(*_object), 0};
    case Kind::Rotation:
      return {SignedAngles(*_object), 0};
    case Kind::Scale:
      return {_object->LocalScale(), 0};
    case Kind::Size:
      return {_object->GetRectTransform()->Size(), 0, 0};
    case Kind::Active:
      return Vector4(_object->IsActiveSelf() ? 1 : 0);
    case Kind::Field:
      return _field->type->getChannels(_field->Address(*_component));
  }
  return {};
}

void AnimatedProperty::SetNumbers(Vector4 numbers) const {
  switch (_path->kind) {
    case Kind::Position:
      return MoveTo(*_object, Vector3(numbers));
    case Kind::Offset:
      return SetOffset(*_object, Vector3(numbers));
    case Kind::Rotation:
      return _object->SetLocalEulerAngles(Vector3(numbers));
    case Kind::Scale:
      return _object->SetLocalScale(Vector3(numbers));
    case Kind::Size:
      return _object->GetRectTransform()->SetSize(Vector2(numbers));
    case Kind::Active:
      return _object->SetActive(numbers.x != 0);
    case Kind::Field:
      return _field->type->setChannels(_field->Address(*_component), numbers);
  }
}

// For a size the rect must still be there too, because `GetNumbers` and `SetNumbers` use it
// without a check of their own.
bool AnimatedProperty::IsAlive() const {
  if (_field) return static_cast<bool>(_component);
  return _object && (_path->kind != Kind::Size || _object->GetRectTransform());
}

bool AnimatedProperty::IsNumeric() const {
  return !_field || _field->type->channels > 0;
}

}  // namespace Tarnix

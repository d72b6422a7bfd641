/*
 * Reads animation clips from content data into tracks and events sorted by time, and checks a clip
 * against the objects it is to animate. A key of the clip's map that is not a setting is a
 * property path, which `ReadTrack` turns into a track; `ReadEvents` handles the method calls. The
 * length grows to the last key or event unless the content states one. Mistakes are reported to
 * the context and reading goes on, so one pass can report several. `Check` is a separate step
 * because reading knows no objects.
 */
#include "engine/animation/animation_clip.h"

#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "engine/animation/key_time.h"
#include "engine/scene/component.h"

namespace Tarnix {
namespace {

using Kind = PropertyPath::Kind;

const AssetKinds::Entry kClipKind{
    "clip", {.read = [](const Data& data, ReadContext& context) -> Ref<Asset> {
      return AnimationClip::Read(data, context);
    }}};

// `Read` takes any other key for a property path, so a new setting must be listed here or it would
// be read as a track as well.
bool IsSetting(std::string_view key) {
  return key == "length" || key == "loop" || key == "restore" || key == "ease" || key == "events" ||
         key == "snap";
}

/// Numbers as written: a list, one number, a bool or a colour.
std::vector<float> ReadNumbers(const Data& data, ReadContext& context) {
  if (data.text == "true" || data.text == "false") return {data.text == "true" ? 1.0f : 0.0f};
  // A colour is tried only when the text is not a number, so text that could be either is a
  // number.
  if (data.IsScalar() && !ParseDouble(data.text)) {
    if (const auto color = Color::Parse(data.text)) return {color->r, color->g, color->b, color->a};
  }
  std::vector<float> numbers;
  ReadValue(numbers, data, context);
  if (numbers.empty() || numbers.size() > 4) context.Error(data, "expected one to four numbers");
  // Even after an error the list is left with one to four numbers, because `ReadNumericKeys` takes
  // its front and copies it into four floats. An empty list becomes a single 0.
  numbers.resize(Clamp(Count(numbers), 1, 4));
  return numbers;
}

/// Reads the keys of a track into numbers, and narrows the track to the channels that they set.
void ReadNumericKeys(AnimationClip::Track& track, std::span<const Data* const> values,
                     ReadContext& context) {
  PropertyPath& property = track.property;
  int widest = 1;
  for (size_t i = 0; i < values.size(); ++i) {
    const std::vector<float> numbers = ReadNumbers(*values[i], context);
    Vector4& target = track.keys[i].value.numbers;
    // The first number fills all four channels, then a list overwrites them from x on: 5 gives 5,
    // 5, 5, 5. A track of one channel thus finds its number at any index, such as 3 for alpha.
    target = Vector4(numbers.front());
    std::ranges::copy(numbers, &target.x);
    // A single number suits a track of any width, so it may stand among lists; the lists
    // themselves must agree in size.
    if (Count(numbers) == 1) continue;
    if (property.channelCount == 1 || (widest > 1 && widest != Count(numbers))) {
      context.Error(*values[i], "this key has the wrong number of values for its track");
    }
    widest = Count(numbers);
  }
  if (property.channelCount == 1) return;
  // Lists of three numbers narrow the track to three channels. With single numbers only, a
  // rotation turns about z alone and a position or offset moves in x and y, so the remaining
  // channels keep what the object has. Other properties keep all four channels.
  if (widest > 1) {
    property.channelCount = widest;
  } else if (property.kind == Kind::Rotation) {
    property.firstChannel = 2;
    property.channelCount = 1;
  } else if (property.kind == Kind::Position || property.kind == Kind::Offset) {
    property.channelCount = 2;
  }
}

void ReadKeyValues(AnimationClip::Track& track, std::span<const Data* const> values, const Data& at,
                   ReadContext& context) {
  PropertyPath& property = track.property;
  // Without a component name the field's type is not known until an object is searched, so the
  // keys have to be numbers.
  if (property.componentName.empty()) return ReadNumericKeys(track, values, context);

  const TypeInfo* type = TypeInfo::Find(property.componentName);
  // The type must be one that can be created, since values without channels are held in spare
  // components, here and in `AnimatedProperty::Get`.
  const Field* field = type && type->create ? type->FindField(property.fieldName) : nullptr;
  if (!field) return context.Error(at, Format("no component has the field '{0}'", property.text));
  // Stored as the type's own name, because `AnimatedProperty::Find` compares it with the names of
  // the components' types.
  property.componentName = type->name;
  if (field->type->channels > 0) return ReadNumericKeys(track, values, context);

  for (size_t i = 0; i < values.size(); ++i) {
    // Each key gets its own holder, as one shared component would leave all keys with the value
    // read last.
    const Ref<Object> holder = track.keys[i].value.holder = type->create();
    field->type->read(field->Address(*holder), *values[i], context);
  }
}

AnimationClip::Track ReadTrack(const Data::Entry& entry, Easing usualEasing, ReadContext& context) {
  AnimationClip::Track track{.property = PropertyPath::Parse(entry.key)};
  std::vector<const Data*> values;
  for (const Data::Entry& key : entry.value.entries) {
    const auto [time, easing] = KeyTime::Read(key, context);
    // An easing written on the key wins over the clip's usual one.
    track.keys.push_back({.time = time, .easing = easing ? easing : usualEasing});
    values.push_back(&key.value);
  }
  // A value without entries becomes a single key, so a track has at least one; `Read` relies on
  // this when it takes `keys.back()`.
  if (values.empty()) {  // a constant
    track.keys.emplace_back();
    values.push_back(&entry.value);
  }
  ReadKeyValues(track, values, entry.value, context);
  // Sorting has to wait until the values are read, because until then `values[i]` belongs to
  // `keys[i]`. Being stable, it keeps keys of the same time in written order.
  StableSortBy(track.keys, &AnimationClip::Key::time);
  return track;
}

// The narrower readings come first: "true" is a bool, "3" an int, "3.5" a float, and whatever fits
// none of these stays text.
MethodArgument ReadArgument(const Data& data) {
  if (data.text == "true" || data.text == "false") return data.text == "true";
  if (const std::optional<int> whole = ParseInt(data.text)) return *whole;
  if (const std::optional<float> real = Detail::ParseFloatValue(data.text)) return *real;
  return data.text;
}

AnimationClip::Event ReadEvent(float time, const Data& data, ReadContext& context) {
  const Data* call = data.IsMap() ? data.Find("call") : &data;
  const Data* argument = data.Find("with");
  // In a map, `with` is the only key allowed beside `call`. The size must therefore be 2 with an
  // argument and 1 without, which reports a misspelt key.
  if (!call || !call->IsScalar() || (data.IsMap() && data.entries.size() != (argument ? 2 : 1))) {
    context.Error(data, "an event is a method's name, or {call: Method, with: value}");
    return {};
  }
  AnimationClip::Event event{.time = time, .method = call->text};
  // "Panel/Glow.Play" calls `Play` on the object "Panel/Glow"; without a dot the object path stays
  // empty, which means the root.
  if (const size_t dot = call->text.rfind('.'); dot != std::string::npos) {
    event.objectPath = call->text.substr(0, dot);
    event.method = call->text.substr(dot + 1);
  }
  if (argument) event.argument = ReadArgument(*argument);
  return event;
}

std::vector<AnimationClip::Event> ReadEvents(const Data& data, ReadContext& context) {
  std::vector<AnimationClip::Event> events;
  if (!Detail::ExpectMap(data, context)) return events;
  for (const Data::Entry& entry : data.entries) {
    const float time = KeyTime::Read(entry, context).time;
    // One time may hold several events, and the stable sort below keeps them in the order written.
    for (const Data& item : Detail::ItemsOf(entry.value)) {
      events.push_back(ReadEvent(time, item, context));
    }
  }
  StableSortBy(events, &AnimationClip::Event::time);
  return events;
}

// One component with a method of that name is enough; the argument is not compared with what the
// method takes.
bool CanReceive(SceneObject& root, const AnimationClip::Event& event) {
  const Ref<SceneObject> object =
      event.objectPath.empty() ? Ref(&root) : root.FindChild(event.objectPath);
  return object && std::ranges::any_of(object->Components(), [&](const Component* component) {
           return component->Type().FindMethod(event.method) != nullptr;
         });
}

}  // namespace

Ref<AnimationClip> AnimationClip::Read(const Data& data, ReadContext& context) {
  const Ref<AnimationClip> clip = New<AnimationClip>();
  if (!Detail::ExpectMap(data, context)) return clip;

  const Data* ease = data.Find("ease");
  const Easing usualEasing = ease ? ReadEasing(ease->text, *ease, context) : nullptr;
  for (const Data::Entry& entry : data.entries) {
    if (IsSetting(entry.key)) continue;
    clip->tracks.push_back(ReadTrack(entry, usualEasing, context));
    // The last key is the latest because `ReadTrack` has sorted them, and the same holds for the
    // last event below.
    clip->length = std::max(clip->length, clip->tracks.back().keys.back().time);
  }
  if (const Data* events = data.Find("events")) clip->events = ReadEvents(*events, context);
  if (!clip->events.empty()) clip->length = std::max(clip->length, clip->events.back().time);

  if (const Data* length = data.Find("length")) {
    // A stated length may go beyond the last key or event but not fall short of it: with keys up
    // to 2, a length of 3 is accepted and 1.5 is reported.
    const float needed = clip->length;
    ReadValue(clip->length, *length, context);
    if (clip->length < needed) context.Error(*length, "the clip has keys beyond this length");
  }
  if (const Data* restore = data.Find("restore")) ReadValue(clip->restore, *restore, context);
  if (const Data* loop = data.Find("loop")) ReadValue(clip->loop, *loop, context);
  if (const Data* snap = data.Find("snap")) {
    ReadValue(clip->snap, *snap, context);
    // Written as a negated test so that NaN is refused along with negative sizes.
    if (!(clip->snap >= 0)) {
      context.Error(*snap, "a snap is a size of 0 or more");
      clip->snap = 0;
    }
  }
  // Decided last, when the length is final: a clip whose keys and events are all at 0, with no
  // longer length stated, has nothing to repeat.
  clip->loop = clip->loop && clip->length > 0;
  return clip;
}

// A map is a clip written in place; any other value is read as a reference to a clip.
Ref<AnimationClip> AnimationClip::ReadOrFind(const Data& data, ReadContext& context) {
  if (data.IsMap()) return Read(data, context);
  Ref<AnimationClip> clip;
  ReadValue(clip, data, context);
  return clip;
}

// Goes through all tracks and events without stopping at the first that fails. What it finds is
// not kept, so passing here binds the clip to no object.
void AnimationClip::Check(SceneObject& root, const Data& at, ReadContext& context) const {
  for (const Track& track : tracks) {
    if (AnimatedProperty::Find(track.property, root)) continue;
    context.Error(at, Format("'{0}' has no '{1}' to animate", root.Name(), track.property.text));
  }
  for (const Event& event : events) {
    if (CanReceive(root, event)) continue;
    context.Error(at, Format("a clip calls '{0}', which no component of '{1}' has", event.method,
                             event.objectPath.empty() ? root.Name() : event.objectPath));
  }
}

}  // namespace Tarnix

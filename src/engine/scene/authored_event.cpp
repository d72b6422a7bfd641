/*
 * Resolves the listeners written in content to a target and a method, and calls them when the
 * event is raised. `Read` does all the searching by name and reports an unknown handler through
 * its context, so `Call` only walks a list that is ready. A clone takes over that list, with each
 * target passed through the clone map.
 */
#include "engine/scene/authored_event.h"

#include "base/format.h"
#include "base/log.h"
#include "engine/scene/component.h"

namespace Tarnix {
namespace {

struct Receiver {
  Object* target = nullptr;
  const Method* method = nullptr;
};

// The first component that has the method wins, and the object itself is asked last. `target` is
// set even when nothing was found, so callers must test `method`.
Receiver FindReceiver(SceneObject& object, std::string_view name) {
  for (Component* component : object.Components()) {
    if (const Method* method = component->Type().FindMethod(name)) return {component, method};
  }
  return {&object, TypeOf<SceneObject>().FindMethod(name)};
}

/// An authored listener, as the log names it: its method and the object it was found on.
std::string Where(const Object& target, const Method& method) {
  const auto* object = dynamic_cast<const SceneObject*>(&target);
  if (const auto* component = dynamic_cast<const Component*>(&target)) object = &component->Owner();
  return Format("the authored listener {0} on {1}", method.name, object ? object->Path() : "");
}

}  // namespace

void AuthoredListeners::Read(const Data& data, ReadContext& context) {
  _listeners.clear();
  for (const Data& item : Detail::ItemsOf(data)) ReadOne(item, context);
}

void AuthoredListeners::ReadOne(const Data& data, ReadContext& context) {
  const Data* call = data.IsMap() ? data.Find("call") : &data;
  if (!call) return context.Error(data, "a listener needs 'call'");
  // An explicit null means no listener and is not an error.
  if (call->IsNull()) return;

  const size_t dot = call->text.rfind('.');
  // Without a dot, `npos + 1` wraps to 0 and the whole text is the name. `Panel/Hint.Show` splits
  // into the path `Panel/Hint` and the name `Show`.
  const std::string name = call->text.substr(dot + 1);
  Receiver receiver;
  if (dot == std::string::npos) {
    // Goes up from the owner and stops at the first object that answers to the name, so a nearer
    // handler hides one further up.
    for (SceneObject* at = context.Owner(); at && !receiver.method; at = at->Parent()) {
      receiver = FindReceiver(*at, name);
    }
  } else {
    Data path = *call;
    path.text.resize(dot);
    const Ref<SceneObject> object = As<SceneObject>(context.FindObject(path));
    if (!object) return;
    receiver = FindReceiver(*object, name);
  }
  if (!receiver.method) return context.Error(*call, Format("unknown handler '{0}'", call->text));

  const Data* with = data.Find("with");
  _listeners.push_back(
      {receiver.target, receiver.method, with ? MethodArgument(with->text) : MethodArgument()});
}

void AuthoredListeners::CopyFrom(const AuthoredListeners& other, const CloneMap& clones) {
  _listeners = other._listeners;
  for (Listener& listener : _listeners) {
    listener.target = clones.Map(listener.target.Get());
    listener.enabled = true;
  }
}

void AuthoredListeners::SetListenerEnabled(size_t index, bool enabled) {
  if (index < _listeners.size()) _listeners[index].enabled = enabled;
}

bool AuthoredListeners::IsListenerEnabled(size_t index) const {
  return index < _listeners.size() && _listeners[index].enabled;
}

void AuthoredListeners::Call(const MethodArgument& argument) const {
  if (_muted) return;
  for (size_t i = 0; i < _listeners.size(); ++i) {
    // Copied out of the list, because the method called may clear or reread these listeners, which
    // would leave a reference dangling. The size is checked again at each turn for the same
    // reason.
    const auto [target, method, own, enabled] = _listeners[i];
    if (!target || !enabled) continue;
    // As at any raise, a listener's error is its own: the listeners after it, those added in code
    // among them, still hear, and the component goes on.
    try {
      method->Call(*target, std::holds_alternative<std::monostate>(own) ? argument : own);
    } catch (const std::exception& error) {
      Log::Exception(error, Where(*target, *method));
    }
  }
}

}  // namespace Tarnix

/*
 * Connects components to the scene around them: changes to fields, enabling and routines are
 * passed on to `Lifecycle` and `RoutineScheduler`, which do the work. A static object also tells
 * the authoring code how to recognise a component and how to find a wanted one on a scene object.
 */
#include "engine/scene/component.h"

#include "base/format.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/routine_scheduler.h"

namespace Tarnix {
namespace {

const SceneReferences::Served kServesTheReferences{
    {.isComponent = [](const Object& object) { return Is<Component>(&object); },
     .componentOf = [](Object& whole, const WantedType& wanted) -> Object* {
       const auto* object = dynamic_cast<SceneObject*>(&whole);
       if (!object) return nullptr;
       for (Component* component : object->Components()) {
         if (wanted.accepts(*component)) return component;
       }
       return nullptr;
     }}};

}  // namespace

std::string Component::ToString() const {
  // `Name` reads through `_owner`, which is null until the component has an object.
  return _owner ? Format("{0} ({1})", Name(), Type().name) : Object::ToString();
}

RectTransform& Component::GetRectTransform() const {
  RectTransform* rect = Owner().GetRectTransform();
  if (!rect) throw NullReferenceError(Format("{0} has no rectangle.", Owner().Path()));
  return *rect;
}

void Component::NotifyFieldsChanged() {
  // The fields written may include `enabled`, so the running state must catch up before
  // `OnFieldsChanged` is told.
  Lifecycle::Refresh(*this);
  Owner().MarkChanged();
  OnFieldsChanged();
}

void Behaviour::Describe(Fields<Behaviour>& fields) {
  fields.Optional("enabled", &Behaviour::_enabled);
}

void Behaviour::SetEnabled(bool enabled) {
  // Before waking, only the flag changes; `Lifecycle` reads it once the component has woken.
  if (std::exchange(_enabled, enabled) != enabled && IsAwake()) Lifecycle::Refresh(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return Lifecycle::StartRoutine(*this, std::move(routine));
}

void Behaviour::StopAllRoutines() {
  RoutineScheduler::StopAll(*this);
}

}  // namespace Tarnix

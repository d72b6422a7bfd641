/*
 * Turns the messages that dragged and turned objects send into one line of text. A start clears
 * the step count, each update adds one, and the end reads it without clearing, so Steps() still
 * answers afterwards.
 */
#include "input/touch/drags_scene.h"

#include "base/format.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::Core {

void DragsSceneNotes::Describe(Fields<DragsSceneNotes>& fields) {
  fields.Required("line", &DragsSceneNotes::_line);
  fields.Optional("name", &DragsSceneNotes::_name);
  fields.Method("OnDragStarted", &DragsSceneNotes::OnDragStarted);
  fields.Method("OnDragUpdated", &DragsSceneNotes::OnDragUpdated);
  fields.Method("OnDragEnded", &DragsSceneNotes::OnDragEnded);
  fields.Method("OnObjectRotated", &DragsSceneNotes::OnObjectRotated);
}
REGISTER_TYPE(DragsSceneNotes);

void DragsSceneNotes::OnDragStarted(const Ref<Component>& dragged) {
  _steps = 0;
  Say(Format("Picked up the {0}", NameOf(dragged)));
}

void DragsSceneNotes::OnDragUpdated(const Ref<Component>& dragged) {
  // A DraggableObjectAlongPlane reports twice for each drag event, so five events count as ten
  // steps.
  ++_steps;
  Say(Format("Carrying the {0}: {1} steps", NameOf(dragged), _steps));
}

void DragsSceneNotes::OnDragEnded(const Ref<Component>& dragged) {
  Say(Format("Set down the {0} after {1} steps", NameOf(dragged), _steps));
}

void DragsSceneNotes::OnObjectRotated(const Ref<Component>& rotated) {
  // The remainder keeps its sign: -90 stays -90 here and is shown as 270, while 359.6 rounds to
  // 360 and gives 0.
  const int facing = rotated ? RoundToInt(rotated->Owner().EulerAngles().y) % 360 : 0;
  Say(Format("The {0} faces {1} degrees", NameOf(rotated), facing < 0 ? facing + 360 : facing));
}

std::string DragsSceneNotes::NameOf(const Ref<Component>& reporter) const {
  if (!_name.empty()) return _name;
  return reporter ? ToLower(reporter->Owner().Name()) : std::string("house");
}

void DragsSceneNotes::Say(const std::string& words) {
  _line->SetText(words);
}

}  // namespace Tarnix::Core

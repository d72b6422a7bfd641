/*
 * Turns each frame's touches, mouse movement and scrolling into events on scene objects. In the
 * input step the first enabled event system supplies a module, which raycasts for every pointer,
 * updates what it hovers, and then presses, drags or releases. What a pointer has pressed, dragged
 * and entered stays in its event data from frame to frame, so a release can be matched with its
 * press. Events go to an object's listening components, and for most of them the nearest ancestor
 * with a handler is looked up first.
 */
#include "engine/input/event_system.h"

#include <tuple>

#include "base/lists.h"
#include "base/log.h"
#include "base/static.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/input/input.h"
#include "engine/input/raycaster.h"
#include "engine/runtime/engine.h"

namespace Tarnix {
namespace {

using PointerEvents::FindHandler;
using PointerEvents::Send;

constexpr float kDragInches = 0.25f;

// In the order of enabling: the front one is current, and the next takes over when it is disabled.
Static<std::vector<EventSystem*>> enabledSystems;
Static<Ref<InputModule>> drivenModule;

/// Presses that the last module began are ended here, between events, if it has been switched off.
void ProcessInput() {
  const Ref<EventSystem> system = EventSystem::Current();
  const Ref<InputModule> module = system ? system->ActiveModule() : nullptr;
  if (*drivenModule && *drivenModule != module) (*drivenModule)->CancelPointers();
  *drivenModule = module;
  if (module) module->Process();
}

const FrameStep kInputStep{FramePhase::Input, &ProcessInput};

Ref<Camera> CameraOf(const RaycastResult& hit) {
  return hit.raycaster ? hit.raycaster->EventCamera() : nullptr;
}

/// The order in which things are drawn, backwards.
auto FrontFirstKey(const RaycastResult& hit) {
  // The sort is ascending, so values that should be high in front are negated: layer 2 gives -2
  // and comes before layer 0. A hit without a camera counts as infinitely deep, which puts it
  // ahead of every hit that has one. Distance keeps its sign, since nearer is in front.
  const Ref<Camera> camera = CameraOf(hit);
  const float cameraDepth = camera ? camera->Depth() : std::numeric_limits<float>::infinity();
  return std::tuple(-cameraDepth, -hit.sortingLayer, -hit.sortingOrder, hit.distance, -hit.depth,
                    hit.index);
}

// Having the interface isn't enough: a disabled behaviour is passed over, and so is an optional
// handler that declines pointers just now. Finding and delivering both ask here, so they agree on
// who listens.
bool Listens(Component& component, bool (*handles)(Object&)) {
  if (!handles(component)) return false;
  const auto* behaviour = dynamic_cast<Behaviour*>(&component);
  if (behaviour && !behaviour->IsEnabled()) return false;
  const auto* optional = dynamic_cast<IOptionalPointerHandler*>(&component);
  return !optional || optional->TakesPointers();
}

}  // namespace

REGISTER_TYPE(InputModule);
REGISTER_TYPE(EventSystem);

Ref<Camera> PointerEventData::PressCamera() const {
  return CameraOf(pressRaycast);
}

Ref<Camera> PointerEventData::EnterCamera() const {
  return CameraOf(currentRaycast);
}

void PointerEvents::Deliver(SceneObject& object, bool (*handles)(Object&),
                            FunctionRef<void(Object&)> call) {
  // Handlers may add or remove components or switch the object off, so the count and the active
  // state are read again before each one. An exception is logged for its component and the rest
  // still hear the event.
  for (size_t i = 0; i < object.Components().size() && object.IsActiveInHierarchy(); ++i) {
    Component& component = *object.Components()[i];
    if (!Listens(component, handles)) continue;
    try {
      call(component);
    } catch (const std::exception& error) {
      Log::Exception(error, Format("{0} on {1}", component.Type().name, object.Path()));
    }
  }
}

// Starts at the object itself and climbs to the root, so a press on a label can reach the button
// above it. Inactive objects are skipped, not the end of the climb; a null start gives null.
SceneObject* PointerEvents::FindHandler(SceneObject* object, bool (*handles)(Object&)) {
  for (; object; object = object->Parent()) {
    if (!object->IsActiveInHierarchy()) continue;
    for (Component* component : object->Components()) {
      if (Listens(*component, handles)) return object;
    }
  }
  return nullptr;
}

Ref<PointerEventData> InputModule::FindPointer(int pointerId) const {
  for (const Ref<PointerEventData>& pointer : _pointers) {
    if (pointer->pointerId == pointerId) return pointer;
  }
  return nullptr;
}

Ref<PointerEventData> InputModule::GetOrCreatePointer(int pointerId) {
  if (Ref<PointerEventData> known = FindPointer(pointerId)) return known;
  _pointers.push_back(New<PointerEventData>());
  _pointers.back()->pointerId = pointerId;
  return _pointers.back();
}

void InputModule::Process() {
  bool mouseIsDown = false;
  for (const Touch& touch : Input::Touches()) {
    ProcessTouch(touch);
    mouseIsDown |= touch.fingerId == Touch::kMouse;
  }
  if (!mouseIsDown) ProcessIdleMouse();
}

void InputModule::CancelPointers() {
  // The list is emptied before any event goes out, so handlers that run meanwhile find no pointers
  // left in it.
  for (const Ref<PointerEventData>& pointer : std::exchange(_pointers, {})) {
    // Over nothing, as a cancelled touch is: what hears the end must not take it for a release
    // over the object that it was pressed on.
    pointer->currentRaycast = {};
    Hover(*pointer, nullptr);
    Release(*pointer, false);
  }
}

// Aiming comes first, so the press, drag and release below work with what is under the pointer
// now. A last movement is dragged before the release, which lets the drag end where the touch did.
void InputModule::ProcessTouch(const Touch& touch) {
  const Ref<PointerEventData> pointer = GetOrCreatePointer(touch.fingerId);
  pointer->delta = touch.deltaPosition;
  if (touch.phase == TouchPhase::Canceled) {
    pointer->currentRaycast = {};
    Hover(*pointer, nullptr);
  } else {
    Aim(*pointer, touch.position);
  }

  if (touch.phase == TouchPhase::Began) return Press(*pointer);
  if (touch.deltaPosition != Vector2(0)) Drag(*pointer);
  if (!touch.IsOver()) return;

  Release(*pointer, touch.phase == TouchPhase::Ended);
  // The mouse is still over something once its button is up, so it keeps its pointer and hover. A
  // lifted finger is nowhere: it leaves what it was over and is forgotten.
  if (touch.fingerId == Touch::kMouse) return;
  Hover(*pointer, nullptr);
  std::erase(_pointers, pointer);
}

void InputModule::ProcessIdleMouse() {
  const bool scrolls = Input::ScrollDelta() != Vector2(0);
  if (!scrolls && !Input::MouseIsRoaming()) return;

  const Ref<PointerEventData> pointer = GetOrCreatePointer(Touch::kMouse);
  Aim(*pointer, Input::PointerPosition());
  if (!scrolls) return;
  pointer->scrollDelta = Input::ScrollDelta();
  Send(FindHandler<IScrollHandler>(pointer->entered.Get()), &IScrollHandler::OnScroll, *pointer);
  // The pointer lives on, so the scroll is cleared lest later events carry it.
  pointer->scrollDelta = {0, 0};
}

void InputModule::Aim(PointerEventData& pointer, Vector2 position) {
  pointer.position = position;
  _hits.clear();
  if (const Ref<EventSystem> system = EventSystem::Current()) system->RaycastAll(pointer, _hits);
  pointer.currentRaycast = _hits.empty() ? RaycastResult() : _hits.front();
  Hover(pointer, pointer.currentRaycast.object.Get());
}

void InputModule::Hover(PointerEventData& pointer, SceneObject* object) {
  if (object ? pointer.entered == object : pointer.hovered.empty()) return;

  // The pointer gets its new state before any event is sent. Both lists run from the object up to
  // its root, and only the differences hear of it: moving from child B to child C of A sends an
  // exit to B and an enter to C, and nothing to A.
  const std::vector<Ref<SceneObject>> before = std::exchange(pointer.hovered, {});
  for (SceneObject* each = object; each; each = each->Parent()) pointer.hovered.push_back(each);
  pointer.entered = object;

  for (const Ref<SceneObject>& each : before) {
    if (!Contains(pointer.hovered, each))
      Send(each.Get(), &IPointerExitHandler::OnPointerExit, pointer);
  }
  for (const Ref<SceneObject>& each : pointer.hovered) {
    if (!Contains(before, each)) Send(each.Get(), &IPointerEnterHandler::OnPointerEnter, pointer);
  }
}

void InputModule::Press(PointerEventData& pointer) {
  const Ref<SceneObject> hit = pointer.currentRaycast.object;
  pointer.pressPosition = pointer.position;
  pointer.pressRaycast = pointer.currentRaycast;
  pointer.eligibleForClick = true;
  pointer.useDragThreshold = true;

  const Ref<EventSystem> system = EventSystem::Current();
  // Pressing anywhere but on the selected object clears the selection. The press itself selects
  // nothing.
  if (system && system->Selected() != FindHandler<ISelectHandler>(hit.Get())) {
    system->SetSelected(nullptr);
  }

  pointer.pressed = FindHandler<IPointerDownHandler>(hit.Get());
  // An object that only takes clicks is remembered as pressed too, since the release compares it
  // with what it would click.
  if (!pointer.pressed) pointer.pressed = FindHandler<IPointerClickHandler>(hit.Get());
  Send(pointer.pressed.Get(), &IPointerDownHandler::OnPointerDown, pointer);

  pointer.dragged = FindHandler<IDragHandler>(hit.Get());
  Send(pointer.dragged.Get(), &IPotentialDragHandler::OnPotentialDrag, pointer);
}

void InputModule::Drag(PointerEventData& pointer) {
  const Ref<EventSystem> system = EventSystem::Current();
  if (!pointer.dragged || !system) return;

  if (!pointer.dragging) {
    // Measured in a straight line from where the press began, so jitter doesn't add up. With a
    // threshold of 40, a distance of 40 is still no drag and 41 is.
    const float travelled = glm::distance(pointer.pressPosition, pointer.position);
    if (pointer.useDragThreshold && travelled <= system->DragThreshold()) return;
    Send(pointer.dragged.Get(), &IBeginDragHandler::OnBeginDrag, pointer);
    pointer.dragging = true;
  }
  // When another object takes the drag, as a scrolling list does from a button in it, the pressed
  // one gets its up event now and can't be clicked any more. An object that is both pressed and
  // dragged keeps its press, and may still be clicked on release.
  if (pointer.pressed != pointer.dragged) {
    Send(pointer.pressed.Get(), &IPointerUpHandler::OnPointerUp, pointer);
    pointer.pressed = nullptr;
    pointer.eligibleForClick = false;
  }
  Send(pointer.dragged.Get(), &IDragHandler::OnDrag, pointer);
}

void InputModule::Release(PointerEventData& pointer, bool completed) {
  Send(pointer.pressed.Get(), &IPointerUpHandler::OnPointerUp, pointer);

  // Without a proper end there is no object under the release, so neither a click nor a drop can
  // follow; the up and end-drag events are still sent.
  SceneObject* hit = completed ? pointer.currentRaycast.object.Get() : nullptr;
  SceneObject* clicked = FindHandler<IPointerClickHandler>(hit);
  if (clicked && pointer.eligibleForClick && pointer.pressed == clicked) {
    Send(clicked, &IPointerClickHandler::OnPointerClick, pointer);
  } else if (pointer.dragging) {
    Send(FindHandler<IDropHandler>(hit), &IDropHandler::OnDrop, pointer);
  }
  pointer.eligibleForClick = false;
  pointer.pressed = nullptr;

  // Comes after the drop, and the pointer still says it is dragging while the handler runs.
  if (pointer.dragging) Send(pointer.dragged.Get(), &IEndDragHandler::OnEndDrag, pointer);
  pointer.dragging = false;
  pointer.dragged = nullptr;
}

Ref<EventSystem> EventSystem::Current() {
  return enabledSystems->empty() ? nullptr : enabledSystems->front();
}

void EventSystem::RaycastAll(const PointerEventData& pointer,
                             std::vector<RaycastResult>& results) const {
  results.clear();
  const std::vector<Raycaster*>& raycasters = Raycaster::All();
  for (size_t i = 0; i < raycasters.size(); ++i) raycasters[i]->Raycast(pointer, results);

  // Numbered afresh, as filters remove and reorder. That also keeps the sort stable.
  for (int i = 0; i < Count(results); ++i) results[i].index = i;
  std::ranges::sort(results, {}, &FrontFirstKey);
}

int EventSystem::DragThreshold() const {
  // Unless set, a quarter of an inch in pixels: 160 dots per inch give 40.
  return _dragThreshold.value_or(RoundToInt(Screen::Dpi() * kDragInches));
}

void EventSystem::SetSelected(Ref<SceneObject> object) {
  if (object == _selected) return;
  const Ref<SceneObject> before = std::exchange(_selected, object);
  Send(before.Get(), &IDeselectHandler::OnDeselect);
  // The deselect handler may have selected something else. That inner call has then sent its own
  // select event, and this object must not get one.
  if (_selected == object) Send(object.Get(), &ISelectHandler::OnSelect);
}

Ref<InputModule> EventSystem::ActiveModule() {
  if (!_module) _module = GetComponent<InputModule>();
  // Made on first use when the object has none. A module that is switched off is not replaced: the
  // system then has no active one, and input rests.
  if (!_module) _module = Owner().AddComponent<InputModule>();
  return _module->IsEnabled() ? _module : nullptr;
}

void EventSystem::OnEnable() {
  enabledSystems->push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(*enabledSystems, this);
}

}  // namespace Tarnix

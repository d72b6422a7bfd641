/*
 * Puts a bubble, chosen by a state name, over a scene object and takes it down again. A state name
 * is looked up as a template name, the template is requested, and the load's callback hands the
 * instance to a virtual setup step. That step places the bubble, and the tappable and draggable
 * variants extend it to wire up input. An animator state drives the same path through a child
 * object it creates on entry. Hiding all bubbles works apart from this, through a shared count and
 * the main camera's layer culling.
 */
#include "dormant/board/cta/cta_behaviour.h"

#include <algorithm>
#include <memory>

#include "assets/templates/prefab_loader.h"
#include "base/strings.h"
#include "base/type_name.h"
#include "engine/animation/animator.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "input/touch/draggable_object.h"
#include "input/touch/selectable_object.h"
#include "input/touch/tappable_object.h"
#include "ui/cameras/camera_utils.h"
#include "ui/visuals/objects/transform_data.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(CTAInfo);
REGISTER_TYPE(CTABehaviour);
REGISTER_TYPE(CTATappableBehaviour);
REGISTER_TYPE(CTADraggableBehaviour);
REGISTER_TYPE(CTATapResponder);
REGISTER_TYPE(CTAStateMachineBehaviour);

namespace {

/// Depth first, names compared without case. The bubble hangs below the same object, and a
/// container of its own is no place to put it: it would be its own descendant.
SceneObject* FindActiveChild(const SceneObject& root, const std::string& lowerName,
                             const SceneObject& bubble) {
  // The name must come in already lowercased, since only the child's side is converted here. A
  // child's whole subtree is searched before its next sibling.
  for (SceneObject* child : root.Children()) {
    if (child == &bubble) continue;
    if (child->IsActiveInHierarchy() && ToLower(child->Name()) == lowerName) return child;
    if (SceneObject* found = FindActiveChild(*child, lowerName, bubble)) return found;
  }
  return nullptr;
}

// Reuses a component the bubble already has, so wiring the same bubble twice doesn't stack
// duplicates.
template <class T>
Ref<T> GetOrAdd(SceneObject& object) {
  const Ref<T> found = object.GetComponent<T>();
  return found ? found : object.AddComponent<T>();
}

}  // namespace

std::optional<std::string> CTAInfo::PrefabNameForState(const std::string& stateName) const {
  if (!Data()) return std::nullopt;
  const std::string* name = Data()->data.Find(stateName);
  if (!name) return std::nullopt;
  return *name;
}

void CTABehaviour::DisableCTAs() {
  Core::SceneChangeResettableInt& count = *CTADisableCount;
  // Only the step from 0 to 1 touches the camera. After two disables the count is 2, one enable
  // leaves it at 1 with the layer still hidden, and the second brings it to 0 and shows it.
  if (count.Value() == 0) {
    if (const Ref<Camera> camera = Camera::Main()) {
      UI::CameraExtensions::LayerCullingHide(camera, kCTALayerName);
    }
  }
  count.SetValue(count.Value() + 1);
}

void CTABehaviour::EnableCTAs() {
  Core::SceneChangeResettableInt& count = *CTADisableCount;
  // Clamped so that a surplus enable can't go below 0 and swallow the next disable.
  count.SetValue(std::max(0, count.Value() - 1));
  if (count.Value() != 0) return;
  if (const Ref<Camera> camera = Camera::Main()) {
    UI::CameraExtensions::LayerCullingShow(camera, kCTALayerName);
  }
}

bool CTABehaviour::CTAsDisabled() {
  return CTADisableCount->Value() > 0;
}

void CTABehaviour::ShowCTAForState(const std::string& stateName) {
  // The early return needs a loaded bubble. Asking again for a state that is still loading, or
  // whose load failed, cancels what is pending and requests it anew.
  if (!_currentCTAState.empty() && _ctaObject) {
    if (_currentCTAState == stateName) return;
    // Must come before _prefabName is overwritten below, because the release passes the old
    // bubble's template name.
    ReleaseCTAObject();
  }
  CancelRequest();
  _currentCTAState = stateName;
  if (_currentCTAState.empty()) return;
  const std::optional<std::string> prefabName =
      CTAInfo::Instance()->PrefabNameForState(_currentCTAState);
  // The state stays current even without a template, so RefreshContainer looks it up again.
  if (!prefabName) return;
  _prefabName = *prefabName;
  ConstructCTA();
}

void CTABehaviour::ConstructCTA() {
  // A template that can't be loaded comes as an empty object: taken for the bubble, it would catch
  // taps over the cell where the player sees nothing. It stays requested, with no bubble.
  const auto failed = std::make_shared<bool>(false);
  // Both callbacks share the flag, so a failure has to be reported before the instance arrives for
  // the check to catch it.
  _prefabRequest = Core::PrefabLoader::InstantiateOnObject(
      &Owner(), _prefabName,
      Bind(this,
           [this, failed](const Ref<SceneObject>& instance) {
             _prefabRequest = nullptr;
             if (!instance) return;
             if (*failed) return Destroy(instance);
             SetUpCTAGameObject(instance);
           }),
      Closure([failed] { *failed = true; }));
}

void CTABehaviour::SetUpCTAGameObject(const Ref<SceneObject>& ctaObject) {
  // Stored before the container is refreshed: with no bubble set, RefreshContainer would start
  // another load instead of placing this one.
  _ctaObject = ctaObject;
  RefreshContainer();
}

void CTABehaviour::RefreshContainer() {
  if (!_ctaObject) return ShowCTAForState(_currentCTAState);
  SceneObject* container = FindActiveChild(Owner(), ToLower(kCTAContainerName), *_ctaObject);
  _ctaObject->SetParent(container ? container : &Owner(), Keep::Local);
}

// The template name is cleared last because the release still needs it. With the state empty, a
// later RefreshContainer brings nothing back. Calling this twice is harmless.
void CTABehaviour::HideCTA() {
  CancelRequest();
  _currentCTAState.clear();
  ReleaseCTAObject();
  _prefabName.clear();
}

void CTABehaviour::CancelRequest() {
  // The field is emptied before the cancel, so anything that re-enters from it finds no request
  // left.
  if (const auto request = std::exchange(_prefabRequest, nullptr)) request->Cancel();
}

void CTABehaviour::ReleaseCTAObject() {
  if (const Ref<SceneObject> cta = std::exchange(_ctaObject, nullptr))
    Core::PrefabLoader::DestroyObject(cta, _prefabName, kCTAPoolLimit, "");
}

void CTABehaviour::OnDestroy() {
  CancelRequest();
  ReleaseCTAObject();
}

void CTATappableBehaviour::ShowTappableCTAForState(const std::string& stateName,
                                                   Ref<ICTATap> tapDelegate) {
  // One target is set and the other cleared before the bubble is shown, because setup reads both
  // fields when the load completes.
  _tapListener = nullptr;
  _tapDelegate = std::move(tapDelegate);
  ShowTappable(stateName);
}

void CTATappableBehaviour::ShowTappableCTAForState(const std::string& stateName,
                                                   Ref<SceneObject> tapListener) {
  _tapListener = std::move(tapListener);
  _tapDelegate = nullptr;
  ShowTappable(stateName);
}

void CTATappableBehaviour::ShowTappable(const std::string& stateName) {
  // Holding the old bubble tells a kept one from a new one. A new one is wired by
  // SetUpCTAGameObject, so only the kept one needs it here.
  const Ref<SceneObject> shown = CTAObject();
  ShowCTAForState(stateName);
  // The same state keeps its bubble, set up for whoever asked before; its taps are this asker's
  // now.
  if (shown && CTAObject() == shown) ConnectTaps(*shown);
}

void CTATappableBehaviour::SetUpCTAGameObject(const Ref<SceneObject>& ctaObject) {
  CTABehaviour::SetUpCTAGameObject(ctaObject);
  ConnectTaps(*ctaObject);
}

void CTATappableBehaviour::ConnectTaps(SceneObject& ctaObject) {
  // With a delegate in use this is null, which also detaches an earlier listener from a kept
  // bubble.
  GetOrAdd<Core::TappableObject>(ctaObject)->listener = _tapListener;
  if (!ctaObject.GetComponent<BoxCollider>()) {
    const auto collider = ctaObject.AddComponent<BoxCollider>();
    collider->SetSize(Vector3(tapDetectionSize));
    // The box is raised by its own size: at 0.4 it spans heights 0.2 to 0.6 in the bubble's space.
    collider->SetCenter(Vector3(0, tapDetectionSize, 0));
  }
  if (_tapDelegate) {
    GetOrAdd<CTATapResponder>(ctaObject)->OnTapDelegate = _tapDelegate;
  } else if (const auto responder = ctaObject.GetComponent<CTATapResponder>()) {
    // It goes at the frame's end; a tap before then reaches no one.
    responder->OnTapDelegate = nullptr;
    Destroy(responder);
  }
}

void CTADraggableBehaviour::SetUpCTAGameObject(const Ref<SceneObject>& ctaObject) {
  CTABehaviour::SetUpCTAGameObject(ctaObject);
  const Ref<SceneObject> self = &Owner();
  _tappableObject = GetOrAdd<Core::TappableObject>(*ctaObject);
  _tappableObject->listener = self;
  GetOrAdd<Core::SelectableObject>(*ctaObject)->listener = self;
  _dragForwarder = GetOrAdd<Core::DragForwardingObject>(*ctaObject);
  _dragForwarder->listener = self;
  // Turned off explicitly, since the template may bring its own forwarder already enabled.
  _dragForwarder->SetEnabled(false);
}

void CTATapResponder::Describe(Fields<CTATapResponder>& fields) {
  fields.Method("OnObjectTapEnded", &CTATapResponder::OnObjectTapEnded);
}

void CTATapResponder::OnObjectTapEnded() {
  if (OnTapDelegate) OnTapDelegate->OnCTATap();
}

void CTAStateMachineBehaviour::Describe(Fields<CTAStateMachineBehaviour>& fields) {
  using Self = CTAStateMachineBehaviour;
  fields.Optional("ctaStateName", &Self::ctaStateName);
  fields.Optional("shouldLookForAnchor", &Self::shouldLookForAnchor);
  fields.Optional("ctaOffset", &Self::ctaOffset);
}

void CTAStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  // Entered again without having been left, as when its animator's object comes back, it takes
  // the last entry's bubble down first.
  if (const Ref<CTABehaviour> last = _cta.Lock()) last->HideCTA();
  // typeid sees the dynamic type, so a subclass without a configured name uses its own class name
  // as the state.
  if (ctaStateName.empty()) ctaStateName = ShortTypeName(typeid(*this));
  SceneObject& owner = animator.Owner();
  const Ref<SceneObject> child = SceneObject::Create("CTA", &owner);
  child->SetLocalPosition(Vector3(0));
  const Ref<CTABehaviour> cta = GetOrAdd<CTABehaviour>(*child);
  _cta = cta;
  cta->ShowCTAForState(ctaStateName);
  if (shouldLookForAnchor) {
    if (const Ref<SceneObject> anchor = UI::TransformHolder::GetTransformReference(owner))
      child->SetPosition(anchor->Position());
  }
  // Added on top of either starting point: an anchor at local height 2 with an offset of 1 gives
  // 3, while without an anchor the child ends at the offset itself.
  child->SetLocalPosition(child->LocalPosition() + ctaOffset);
}

void CTAStateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
  if (const Ref<CTABehaviour> cta = _cta.Lock()) cta->HideCTA();
}

void CTAStateMachineBehaviour::OnDestroy() {
  // The bubble's own object going takes the bubble with it.
  if (const Ref<CTABehaviour> cta = _cta.Lock(); cta && !cta->Owner().IsDoomed()) cta->HideCTA();
}

}  // namespace Tarnix::CellBoard

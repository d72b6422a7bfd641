/*
 * Ties the life and place of objects to their animator's states, and starts clips after a random
 * delay. A Play looks for the one marker state in its animator and links itself to it; when that
 * state is left, the marker calls AnimationFinished, which removes the player or its whole object.
 * If the link can't be made, Play does that cleanup at once, since no end would be reported. The
 * other state behaviours act on the animator's object directly and need no link.
 */
#include "ui/visuals/effects/one_shot_animations.h"

#include "assets/pools/object_pool.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/animation/clip_player.h"
#include "engine/content/resources.h"
#include "engine/runtime/random.h"

namespace Tarnix::UI {
namespace {

/// Returns whether the animator has the one state that can report the end.
bool ReportEndTo(IAnimatedObject* controller, const Ref<Animator>& animator) {
  if (!animator) return false;
  const auto markers = animator->GetBehaviours<OneShotAnimationStateMachineBehaviour>();
  // With no marker nothing would report the end, and with several the one meant would be unclear,
  // so both count as a failure and no marker is linked.
  if (markers.size() != 1) return false;
  markers.front()->controller = controller;
  return true;
}

}  // namespace

REGISTER_TYPE(OneShotAnimationStateMachineBehaviour);
REGISTER_TYPE(OneShotAnimatedObject);
REGISTER_TYPE(OneShotAnimation);
REGISTER_TYPE(SelfDestructionStateMachineBehaviour);
REGISTER_TYPE(SelfDestructWhenAnimationDoneStateMachineBehaviour);
REGISTER_TYPE(OffsetStateMachineBehaviour);
REGISTER_TYPE(LegacyAnimationStartRandom);

void OneShotAnimationStateMachineBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) {
  if (controller) controller->AnimationFinished();
}

void OneShotAnimatedObject::Describe(Fields<OneShotAnimatedObject>& fields) {
  fields.Optional("animator", &OneShotAnimatedObject::_animator);
  fields.Optional("prefabName", &OneShotAnimatedObject::prefabName);
  fields.Optional("poolLimit", &OneShotAnimatedObject::poolLimit);
  fields.Optional("shouldPool", &OneShotAnimatedObject::shouldPool);
  fields.Method("Play", &OneShotAnimatedObject::Play);
}

void OneShotAnimatedObject::Play() {
  if (!_animator) _animator = GetComponent<Animator>();
  // This starts nothing on the animator; it only hooks up the end.
  if (!ReportEndTo(this, _animator)) DestroyThisObject();
}

void OneShotAnimatedObject::DestroyThisObject() {
  if (!shouldPool) return Destroy(Owner());
  Core::IObjectPoolExtensions::PoolOrDestroy(*Core::ObjectPoolFactory::GetObjectPool(), &Owner(),
                                             prefabName, poolLimit);
}

void OneShotAnimation::Describe(Fields<OneShotAnimation>& fields) {
  fields.Optional("animationControllerPath", &OneShotAnimation::animationControllerPath);
  fields.Method("Play", &OneShotAnimation::Play);
}

void OneShotAnimation::OnWake() {
  _animator = Owner().AddComponent<Animator>();
}

void OneShotAnimation::OnDestroy() {
  // Destroying this component takes its animator along, so AnimationFinished and a failed Play
  // need only destroy the component. The object itself stays.
  Destroy(_animator);
}

void OneShotAnimation::Play() {
  // The graph has to be set first, because ReportEndTo then searches the animator for the marker
  // that comes with it.
  if (_animator) _animator->SetGraph(Resources::Load<AnimatorGraph>(animationControllerPath));
  if (!ReportEndTo(this, _animator)) Destroy(*this);
}

void SelfDestructionStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                        const AnimatorStateInfo&, int) {
  Destroy(animator.Owner());
}

void SelfDestructWhenAnimationDoneStateMachineBehaviour::OnStateUpdate(
    Animator& animator, const AnimatorStateInfo& stateInfo, int) {
  if (AnimationDone(stateInfo)) Destroy(animator.Owner());
}

void OffsetStateMachineBehaviour::Describe(Fields<OffsetStateMachineBehaviour>& fields) {
  fields.Required("offset", &OffsetStateMachineBehaviour::offset);
}

void OffsetStateMachineBehaviour::OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  const Vector3 position = animator.Owner().Position();
  // With an offset of 2 and a start at 5 the object goes to 7. Entered again at 7 without an exit,
  // it keeps 5 as its start and stays at 7; found at 10 instead, it takes 10 as the new start and
  // goes to 12.
  if (!_shifted || position != _startPosition + offset) _startPosition = position;
  _shifted = true;
  animator.Owner().SetPosition(_startPosition + offset);
}

void OffsetStateMachineBehaviour::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  _shifted = false;
  // Goes back to the stored start, so a move made by other code during the state is lost.
  animator.Owner().SetPosition(_startPosition);
}

void LegacyAnimationStartRandom::Describe(Fields<LegacyAnimationStartRandom>& fields) {
  fields.Optional("minStartDelay", &LegacyAnimationStartRandom::minStartDelay);
  fields.Optional("maxStartDelay", &LegacyAnimationStartRandom::maxStartDelay);
  fields.Optional("animaton", &LegacyAnimationStartRandom::animaton);
}

void LegacyAnimationStartRandom::OnStart() {
  _waiting = true;
  _wait = StartRoutine(PlayAfterDelay());
}

// Putting the object away ended the wait, and the start doesn't come again. Disabling this alone
// doesn't end it.
void LegacyAnimationStartRandom::OnEnable() {
  // An enable that comes before OnStart finds `_waiting` false and starts nothing. The check of
  // the handle keeps a wait that is still running from getting a second one beside it.
  if (_waiting && !_wait.IsRunning()) _wait = StartRoutine(PlayAfterDelay());
}

Routine LegacyAnimationStartRandom::PlayAfterDelay() {
  co_await WaitSeconds(Random::Range(minStartDelay, maxStartDelay));
  // Cleared even if there is no clip player, so that a later enable doesn't begin another wait.
  _waiting = false;
  if (animaton) animaton->Play();
}

}  // namespace Tarnix::UI

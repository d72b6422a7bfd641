/*
 * Sets off three procedural motions by named methods, all lasting the same time, with the jumper's
 * home read once at start.
 */
#include "ui/behaviours/motions_scene.h"

#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Game {

REGISTER_TYPE(MotionsScene);

void MotionsScene::Describe(Fields<MotionsScene>& fields) {
  fields.Required("jumper", &MotionsScene::_jumper);
  fields.Required("shaker", &MotionsScene::_shaker);
  fields.Required("squeezer", &MotionsScene::_squeezer);
  fields.Optional("jumpAcross", &MotionsScene::_jumpAcross);
  fields.Optional("jumpHeight", &MotionsScene::_jumpHeight);
  fields.Optional("duration", &MotionsScene::_duration);
  fields.Method("Jump", &MotionsScene::Jump);
  fields.Method("Shake", &MotionsScene::Shake);
  fields.Method("Squeeze", &MotionsScene::Squeeze);
}

void MotionsScene::OnStart() {
  _home = _jumper->Owner().Position();
}

void MotionsScene::Jump() {
  // Both ends are reckoned from the home, not from where the ball is now, so a jump begun in
  // mid-air adds no drift: with 1.6 across, the first goes to home + 1.6, the next to home.
  _across = !_across;
  const Vector3 to = _home + Vector3(_across ? _jumpAcross : 0, 0, 0);
  _jumper->StartAnimation(to, _duration, true, _jumpHeight);
}

void MotionsScene::Shake() {
  _shaker->StartAnimation(Ref<SceneObject>(&_shaker->Owner()), _duration, 1);
}

void MotionsScene::Squeeze() {
  _squeezer->StartAnimation(_duration);
}

}  // namespace Tarnix::Game

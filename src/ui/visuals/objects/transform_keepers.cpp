/*
 * Recomputes an object's local rotation or scale from something that changes: another object's
 * angles, the distance to a camera, or the sprite on show. Each behaviour fills in an unset
 * reference once, as it wakes or starts, and leaves the object alone if there is still none.
 */
#include "ui/visuals/objects/transform_keepers.h"

#include "engine/graphics/sprite.h"

namespace Tarnix::UI {

REGISTER_TYPE(CounterRotation);
REGISTER_TYPE(ScaleRelativeToCamera);
REGISTER_TYPE(ScaledSpriteRenderer);

void CounterRotation::Describe(Fields<CounterRotation>& fields) {
  fields.Optional("transformToCounter", &CounterRotation::transformToCounter);
}

void CounterRotation::OnStart() {
  // The parent is looked up only here, so after a later change of parent the old one is still
  // countered.
  if (!transformToCounter) transformToCounter = Owner().Parent();
}

void CounterRotation::OnLateFrame() {
  if (transformToCounter) Owner().SetLocalEulerAngles(-transformToCounter->LocalEulerAngles());
}

void ScaleRelativeToCamera::Describe(Fields<ScaleRelativeToCamera>& fields) {
  fields.Optional("cam", &ScaleRelativeToCamera::cam);
  fields.Optional("objectScale", &ScaleRelativeToCamera::objectScale);
}

void ScaleRelativeToCamera::OnStart() {
  initialScale = Owner().LocalScale();
  if (!cam) cam = Camera::Main();
}

void ScaleRelativeToCamera::OnFrame() {
  // Starts from the scale saved at the start, so frames don't compound. With a saved scale of 1
  // and a factor of 0.05, a distance of 10 gives 0.5 and 20 gives 1.
  if (cam) Owner().SetLocalScale(initialScale * cam->DistanceTo(Owner().Position()) * objectScale);
}

void ScaledSpriteRenderer::Describe(Fields<ScaledSpriteRenderer>& fields) {
  fields.Optional("spriteRenderer", &ScaledSpriteRenderer::_spriteRenderer);
  fields.Optional("size", &ScaledSpriteRenderer::_size);
  fields.Optional("preserveAspect", &ScaledSpriteRenderer::_preserveAspect);
}

void ScaledSpriteRenderer::OnWake() {
  if (!_spriteRenderer) _spriteRenderer = GetComponent<SpriteRenderer>();
}

void ScaledSpriteRenderer::SetScaleFromCurrentRenderer() {
  if (!_spriteRenderer) return;
  _size = _spriteRenderer->LocalBounds().size * Owner().LocalScale();
}

// By local bounds, which still hold while an ancestor is turned, or scaled to nothing as it pops
// in.
void ScaledSpriteRenderer::RecomputeScaleIfNecessary() {
  if (!_spriteRenderer) return;
  const Ref<Sprite>& sprite = _spriteRenderer->GetSprite();
  // A changed `_size` therefore takes effect only with the next different sprite.
  if (!sprite || sprite == _handledSprite) return;
  _handledSprite = sprite;

  Vector2 scale = Vector2(_size) / _spriteRenderer->Size();
  // For a size of 6 by 6 and a sprite of 2 by 4, the scales 3 and 1.5 both become 1.5, so it fits
  // inside as 3 by 6.
  if (_preserveAspect) scale = Vector2(std::min(scale.x, scale.y));
  Owner().SetLocalScale(Vector3(scale, Owner().LocalScale().z));
}

}  // namespace Tarnix::UI

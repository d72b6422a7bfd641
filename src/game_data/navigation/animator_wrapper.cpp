/*
 * Forwards each parameter access to the wrapped animator and tests the reference first on every
 * call, so a state can keep using it after the animator is gone.
 */
#include "game_data/navigation/animator_wrapper.h"

namespace Tarnix::Game {

int AnimatorWrapper::GetInteger(std::string_view name) const {
  return _animator ? _animator->GetInteger(name) : 0;
}

float AnimatorWrapper::GetFloat(std::string_view name) const {
  return _animator ? _animator->GetFloat(name) : 0;
}

bool AnimatorWrapper::GetBool(std::string_view name) const {
  return _animator && _animator->GetBool(name);
}

// Reading and clearing makes the value a one-time message: a stored 3 is returned once, and the
// next call gives 0 unless it was set again. Without an animator the result is 0.
int AnimatorWrapper::PopInteger(std::string_view name) {
  const int value = GetInteger(name);
  SetInteger(name, 0);
  return value;
}

void AnimatorWrapper::SetInteger(std::string_view name, int value) {
  if (_animator) _animator->SetInteger(name, value);
}

void AnimatorWrapper::SetFloat(std::string_view name, float value) {
  if (_animator) _animator->SetFloat(name, value);
}

void AnimatorWrapper::SetBool(std::string_view name, bool value) {
  if (_animator) _animator->SetBool(name, value);
}

void AnimatorWrapper::SetTrigger(std::string_view triggerName) {
  if (_animator) _animator->SetTrigger(triggerName);
}

void AnimatorWrapper::ResetTrigger(std::string_view triggerName) {
  if (_animator) _animator->ResetTrigger(triggerName);
}

}  // namespace Tarnix::Game

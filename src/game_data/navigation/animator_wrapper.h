#pragma once

#include <string_view>

#include "engine/animation/animator.h"

namespace Tarnix::Game {

/// A state's access to the parameters of its graph. Without an animator, or once that has been
/// destroyed, writes are dropped and reads give 0.
class AnimatorWrapper {
 public:
  void SetAnimator(Ref<Animator> animator) { _animator = std::move(animator); }

  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  /// Reads it and leaves 0.
  int PopInteger(std::string_view name);

  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view triggerName);
  void ResetTrigger(std::string_view triggerName);

  template <class T>
  Ref<T> GetBehaviour() const {
    return _animator ? _animator->GetBehaviour<T>() : nullptr;
  }
  template <class T>
  Ref<T> GetComponent() const {
    return _animator ? _animator->GetComponent<T>() : nullptr;
  }

 private:
  Ref<Animator> _animator;
};

}  // namespace Tarnix::Game

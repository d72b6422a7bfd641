#pragma once

#include <algorithm>
#include <string_view>

#include "engine/animation/animator.h"

namespace Tarnix::Core::AnimatorExtensions {

/// False while the animator's object is inactive.
inline bool HasParameter(const Animator& animator, std::string_view parameterName) {
  return animator.IsInitialized() &&
         std::ranges::count(animator.Parameters(), parameterName, &AnimatorParameter::name) > 0;
}

/// Answers for an inactive animator too.
inline bool HasParameterOfType(const Animator& animator, std::string_view parameterName,
                               AnimatorParameterType type) {
  return std::ranges::any_of(animator.Parameters(), [&](const AnimatorParameter& parameter) {
    return parameter.type == type && parameter.name == parameterName;
  });
}

/// Evaluates the graph now, so that what was set up in this frame also shows in it.
inline void LateInitialize(Animator& animator) {
  animator.Update(0);
}

}  // namespace Tarnix::Core::AnimatorExtensions

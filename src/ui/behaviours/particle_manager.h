#pragma once

#include "base/static.h"
#include "core/rules/criteria.h"

namespace Tarnix::Game {

/// The switch that features consult before they create a particle effect.
class ParticleManager {
 public:
  using Rule = Core::Criteria<Ref<Object>>;

  /// Empty, and so met, until start-up adds to it.
  static Ref<Rule> ShouldCreateParticlesCriteria() {
    if (!*_criteria) *_criteria = New<Rule>();
    return *_criteria;
  }

  static bool ShouldCreateParticles() {
    return ShouldCreateParticlesCriteria()->IsCriterionMet(nullptr);
  }

 private:
  static inline Static<Ref<Rule>> _criteria;
};

}  // namespace Tarnix::Game

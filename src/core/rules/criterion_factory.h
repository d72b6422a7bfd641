#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/static.h"
#include "core/rules/criteria.h"
#include "protocol/messages/core/criteria.gen.h"

// Rules that the server defines.

namespace Tarnix::Core {

namespace CriterionMessageExtensions {

using Value = std::variant<std::string, int64_t, double, bool>;

/// Nothing when the type is unknown or the text is not of that type.
std::optional<Value> GetValue(const CriterionMessage& message);

}  // namespace CriterionMessageExtensions

template <class T>
class ICriterionFactory : public virtual Object {
 public:
  virtual Ref<ICriterion<T>> MakeCriterion(const CriterionMessage& criterionMessage) = 0;
};

template <class T>
class NullCriterionFactory final : public ICriterionFactory<T> {
 public:
  /// The same criterion for every message, and for every factory of a `T`.
  Ref<ICriterion<T>> MakeCriterion(const CriterionMessage&) override {
    if (!*_nullCriterion) *_nullCriterion = New<NullCriterion<T>>();
    return *_nullCriterion;
  }

 private:
  static inline Static<Ref<ICriterion<T>>> _nullCriterion;
};

/// Finds the factory that gives meaning to the server's criteria about a `T`.
template <class T>
class CriterionFactory {
 public:
  static Ref<ICriterionFactory<T>> GetCriterionFactory() {
    return *_criterionFactory ? *_criterionFactory : GetDefaultCriterionFactory();
  }

  static Ref<ICriterionFactory<T>> GetDefaultCriterionFactory() {
    if (!*_defaultCriterionFactory) *_defaultCriterionFactory = New<NullCriterionFactory<T>>();
    return *_defaultCriterionFactory;
  }

  /// An empty one brings back the default.
  static void SetCriterionFactory(Ref<ICriterionFactory<T>> criterionFactory) {
    *_criterionFactory = std::move(criterionFactory);
  }

 private:
  static inline Static<Ref<ICriterionFactory<T>>> _criterionFactory;
  static inline Static<Ref<ICriterionFactory<T>>> _defaultCriterionFactory;
};

template <class T>
Criteria<T>::Criteria(const CriteriaAndMessage& andMessage) {
  const auto factory = CriterionFactory<T>::GetCriterionFactory();
  for (const auto& orMessage : andMessage.criteriaOrMessages) {
    if (!orMessage) continue;
    const auto group = New<Criteria<T>>();
    for (const auto& message : orMessage->criterionMessages) {
      Ref<ICriterion<T>> criterion = factory->MakeCriterion(*message);
      if (message->negated) criterion = ICriterionExtensions::Not(criterion);
      group->Or(criterion);
    }
    And(group);
  }
}

}  // namespace Tarnix::Core

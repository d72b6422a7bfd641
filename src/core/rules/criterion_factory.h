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
  Ref<ICriterion<T>> MakeCriterion(const CriterionMessage&) override { return _nullCriterion; }

 private:
  Ref<ICriterion<T>> _nullCriterion = New<NullCriterion<T>>();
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

  /// A rule that is met when each group of the message has a criterion that is met, or none at all.
  static Ref<Criteria<T>> MakeCriteria(const CriteriaAndMessage& andMessage) {
    const auto factory = GetCriterionFactory();
    const auto rule = New<Criteria<T>>();
    for (const auto& orMessage : andMessage.criteriaOrMessages) {
      const auto group = New<Criteria<T>>();
      for (const auto& message : orMessage->criterionMessages) {
        Ref<ICriterion<T>> criterion = factory->MakeCriterion(*message);
        if (message->negated) criterion = ICriterionExtensions::Not(criterion);
        group->Or(criterion);
      }
      rule->And(group);
    }
    return rule;
  }

 private:
  static inline Static<Ref<ICriterionFactory<T>>> _criterionFactory;
  static inline Static<Ref<ICriterionFactory<T>>> _defaultCriterionFactory;
};

}  // namespace Tarnix::Core

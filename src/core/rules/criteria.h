#pragma once

#include <array>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"

namespace Tarnix {
class CriteriaAndMessage;
}

namespace Tarnix::Core {

/// A yes-or-no rule about an entity.
template <class T>
class ICriterion : public virtual Object {
 public:
  using Entity = T;
  virtual bool IsCriterionMet(const T& entity) const = 0;
};

/// Never met.
template <class T>
class NullCriterion final : public ICriterion<T> {
 public:
  bool IsCriterionMet(const T&) const override { return false; }
};

enum class CriteriaLogicalOperatorType { AND = 0, OR = 1 };

/// Joins the answers of two criteria.
class CriteriaLogicalOperator {
 public:
  class AndOperator;
  class OrOperator;

  /// Throws `NotImplementedError` for a value that names no operator.
  static const CriteriaLogicalOperator& GetOperator(CriteriaLogicalOperatorType type);

  virtual bool Apply(bool a, bool b) const = 0;

 protected:
  ~CriteriaLogicalOperator() = default;

 private:
  /// The one shared operator of each type; nothing else makes them.
  static const std::array<std::pair<CriteriaLogicalOperatorType, const CriteriaLogicalOperator*>, 2>
      _operators;
};

/// A rule that other code can extend. It folds from the left with no precedence, so
/// `a.Or(b).And(c)` means (a or b) and c, and it asks every criterion every time. An empty rule is
/// met.
template <class T>
class Criteria final : public ICriterion<T> {
 public:
  Criteria() = default;
  explicit Criteria(Ref<ICriterion<T>> criterion) {
    AddCriterion(std::move(criterion), CriteriaLogicalOperatorType::AND);
  }
  /// The server's rule: met when each of its groups has a criterion that is met, or none at all.
  /// The installed criterion factory gives its criteria their meaning; criterion_factory.h, which
  /// defines this, has to be included where it is used.
  explicit Criteria(const CriteriaAndMessage& andMessage);

  /// The operator joins the criterion to the one before it; on an empty rule it is dropped.
  void AddCriterion(Ref<ICriterion<T>> criterion, CriteriaLogicalOperatorType operatorType) {
    if (!_criterionList.empty()) _logicalOperators.push_back(operatorType);
    _criterionList.push_back(std::move(criterion));
  }

  // These three change this rule and return it.
  Ref<Criteria> And(Ref<ICriterion<T>> criterion) {
    AddCriterion(std::move(criterion), CriteriaLogicalOperatorType::AND);
    return this;
  }
  Ref<Criteria> Or(Ref<ICriterion<T>> criterion) {
    AddCriterion(std::move(criterion), CriteriaLogicalOperatorType::OR);
    return this;
  }
  /// Inverts the whole rule, including what is added later.
  Ref<Criteria> Not() {
    _negated = !_negated;
    return this;
  }

  bool IsCriterionMet(const T& entity) const override {
    bool isMet = _criterionList.empty() || _criterionList.front()->IsCriterionMet(entity);
    for (size_t i = 1; i < _criterionList.size(); ++i) {
      const auto& join = CriteriaLogicalOperator::GetOperator(_logicalOperators[i - 1]);
      isMet = join.Apply(isMet, _criterionList[i]->IsCriterionMet(entity));
    }
    return isMet != _negated;
  }

 private:
  std::vector<Ref<ICriterion<T>>> _criterionList;
  /// One fewer than the criteria: entry i joins criterion i to criterion i + 1.
  std::vector<CriteriaLogicalOperatorType> _logicalOperators;
  bool _negated = false;
};

/// Each of these makes a new rule and leaves `self` as it is.
namespace ICriterionExtensions {

template <class Self, class T = typename Self::Entity>
Ref<Criteria<T>> And(const Ref<Self>& self, std::type_identity_t<Ref<ICriterion<T>>> criterion) {
  return New<Criteria<T>>(self)->And(std::move(criterion));
}

template <class Self, class T = typename Self::Entity>
Ref<Criteria<T>> Or(const Ref<Self>& self, std::type_identity_t<Ref<ICriterion<T>>> criterion) {
  return New<Criteria<T>>(self)->Or(std::move(criterion));
}

template <class Self, class T = typename Self::Entity>
Ref<Criteria<T>> Not(const Ref<Self>& self) {
  return New<Criteria<T>>(self)->Not();
}

}  // namespace ICriterionExtensions

/// Met by the members of a set. `T` is a value or a `Ref`.
template <class T>
class CriterionEntityInSet final : public ICriterion<T> {
 public:
  CriterionEntityInSet() = default;
  explicit CriterionEntityInSet(const T& initialEntity) { _entities.Add(initialEntity); }
  explicit CriterionEntityInSet(const std::vector<T>& initialEntities) {
    for (const T& entity : initialEntities) _entities.Add(entity);
  }

  OrderedSet<T>& Entities() { return _entities; }
  void SetEntities(OrderedSet<T> entities) { _entities = std::move(entities); }

  bool IsCriterionMet(const T& entity) const override { return _entities.Contains(entity); }

 private:
  OrderedSet<T> _entities;
};

// The criteria below work on a `Ref` to anything with the properties that they read.

template <class T>
class CriterionItemNeedsEarlyUnlock final : public ICriterion<T> {
 public:
  bool IsCriterionMet(const T& item) const override { return item->NeedsEarlyUnlock(); }
};

template <class T>
class CriterionPackageInGroup final : public ICriterion<T> {
 public:
  OrderedSet<std::string>& GroupKeys() { return _groupKeys; }

  bool IsCriterionMet(const T& package) const override {
    return _groupKeys.Contains(package->GroupKey());
  }

 private:
  OrderedSet<std::string> _groupKeys;
};

template <class T>
class CriterionShouldAutoDownloadPackage final : public ICriterion<T> {
 public:
  bool IsCriterionMet(const T& package) const override { return !package->RequiresForceDownload(); }
};

}  // namespace Tarnix::Core

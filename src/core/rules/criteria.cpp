/*
 * Finds the shared object that combines two bools for an operator type, by a linear search of a
 * small table.
 */
#include "core/rules/criteria.h"

#include "base/errors.h"
#include "base/format.h"

namespace Tarnix::Core {

class CriteriaLogicalOperator::AndOperator final : public CriteriaLogicalOperator {
 public:
  // Both operands are evaluated before the call, so the caller gets no short-circuit.
  bool Apply(bool a, bool b) const override { return a && b; }
};

class CriteriaLogicalOperator::OrOperator final : public CriteriaLogicalOperator {
 public:
  bool Apply(bool a, bool b) const override { return a || b; }
};

namespace {

// These live as long as the program, so the table can keep their addresses and `GetOperator` can
// return references.
constexpr CriteriaLogicalOperator::AndOperator kAndOperator;
constexpr CriteriaLogicalOperator::OrOperator kOrOperator;

}  // namespace

const std::array<std::pair<CriteriaLogicalOperatorType, const CriteriaLogicalOperator*>, 2>
    CriteriaLogicalOperator::_operators{{
        {CriteriaLogicalOperatorType::AND, &kAndOperator},
        {CriteriaLogicalOperatorType::OR, &kOrOperator},
    }};

const CriteriaLogicalOperator& CriteriaLogicalOperator::GetOperator(
    CriteriaLogicalOperatorType type) {
  for (const auto& [operatorType, shared] : _operators) {
    if (operatorType == type) return *shared;
  }
  // Reached by a type without a row in `_operators`; a new operator needs one there.
  throw NotImplementedError(Format("Not implemented operator type: {0}", static_cast<int>(type)));
}

}  // namespace Tarnix::Core

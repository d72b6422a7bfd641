#include "core/rules/criteria.h"

#include "base/errors.h"
#include "base/format.h"

namespace Tarnix::Core {
namespace {

struct AndOperator final : CriteriaLogicalOperator {
  bool Apply(bool a, bool b) const override { return a && b; }
};

struct OrOperator final : CriteriaLogicalOperator {
  bool Apply(bool a, bool b) const override { return a || b; }
};

constexpr AndOperator kAnd;
constexpr OrOperator kOr;

}  // namespace

const CriteriaLogicalOperator& CriteriaLogicalOperator::GetOperator(
    CriteriaLogicalOperatorType type) {
  switch (type) {
    case CriteriaLogicalOperatorType::AND:
      return kAnd;
    case CriteriaLogicalOperatorType::OR:
      return kOr;
  }
  throw NotImplementedError(Format("Not implemented operator type: {0}", static_cast<int>(type)));
}

}  // namespace Tarnix::Core

#pragma once

#include <unordered_map>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"

namespace Tarnix::Core {

/// A yes-or-no condition that announces when it may have changed.
class ICriteriaNotifier : public virtual Object {
 public:
  virtual QzEvent<ICriteriaNotifier&>& CriteriaIsMetUpdated() = 0;
  virtual bool IsCriteriaMet() const = 0;
};

/// Met while all its children are met, and so when it has none. It holds a step back, such as the
/// end of a round, until everybody who asked for time is done.
class CriteriaNotifier final : public ICriteriaNotifier {
 public:
  QzEvent<ICriteriaNotifier&>& CriteriaIsMetUpdated() override { return _criteriaIsMetUpdated; }

  /// A child that was destroyed without being removed holds nothing back.
  bool IsCriteriaMet() const override;

  // Each of these announces an update, whether or not anything changed.
  void AddCriteriaNotifier(const Ref<ICriteriaNotifier>& criteriaNotifier);
  void AddCriteriaNotifiers(const std::vector<Ref<ICriteriaNotifier>>& criteriaNotifiers);
  void RemoveCriteriaNotifier(const Ref<ICriteriaNotifier>& criteriaNotifier);
  void ClearCriteriaNotifiers();

 private:
  void HandleCriteriaIsMetUpdated(ICriteriaNotifier& criteriaNotifier);
  void Announce();
  void StopListeningTo(const Ref<ICriteriaNotifier>& child);

  QzEvent<ICriteriaNotifier&> _criteriaIsMetUpdated;
  OrderedSet<Ref<ICriteriaNotifier>> _criteriaNotifiers;
  std::unordered_map<const ICriteriaNotifier*, Subscription> _listening;
};

}  // namespace Tarnix::Core

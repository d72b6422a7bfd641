#include "core/rules/criteria_notifier.h"

#include <algorithm>
#include <exception>

#include "base/log.h"

namespace Tarnix::Core {

bool CriteriaNotifier::IsCriteriaMet() const {
  return std::all_of(_criteriaNotifiers.begin(), _criteriaNotifiers.end(),
                     [](const auto& child) { return !child || child->IsCriteriaMet(); });
}

void CriteriaNotifier::AddCriteriaNotifier(const Ref<ICriteriaNotifier>& criteriaNotifier) {
  _criteriaNotifiers.Add(criteriaNotifier);
  // Heard before anyone is told: a child heard only after would hold its step back for good.
  _listening[criteriaNotifier.Get()] = criteriaNotifier->CriteriaIsMetUpdated().Subscribe(
      BindWeak(this, &CriteriaNotifier::HandleCriteriaIsMetUpdated));
  Announce();
}

void CriteriaNotifier::AddCriteriaNotifiers(
    const std::vector<Ref<ICriteriaNotifier>>& criteriaNotifiers) {
  for (const auto& notifier : criteriaNotifiers) AddCriteriaNotifier(notifier);
}

void CriteriaNotifier::RemoveCriteriaNotifier(const Ref<ICriteriaNotifier>& criteriaNotifier) {
  StopListeningTo(criteriaNotifier);
  _criteriaNotifiers.Remove(criteriaNotifier);
  Announce();
}

void CriteriaNotifier::ClearCriteriaNotifiers() {
  for (const auto& child : _criteriaNotifiers) StopListeningTo(child);
  _criteriaNotifiers.Clear();
  Announce();
}

void CriteriaNotifier::HandleCriteriaIsMetUpdated(ICriteriaNotifier&) {
  Announce();
}

void CriteriaNotifier::Announce() {
  // Each waiter is told on its own: one that fails is logged, and the step that another waits
  // for (the end of a round, the start's priming) still comes.
  _criteriaIsMetUpdated.InvokeEach(
      [](const std::exception& error) { Log::Exception(error, "a listener to a condition"); },
      *this);
}

void CriteriaNotifier::StopListeningTo(const Ref<ICriteriaNotifier>& child) {
  if (child) _listening.erase(child.Get());
}

}  // namespace Tarnix::Core

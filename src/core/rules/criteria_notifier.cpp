#include "core/rules/criteria_notifier.h"

#include <algorithm>

namespace Tarnix::Core {

bool CriteriaNotifier::IsCriteriaMet() const {
  return std::all_of(_criteriaNotifiers.begin(), _criteriaNotifiers.end(),
                     [](const auto& child) { return !child || child->IsCriteriaMet(); });
}

void CriteriaNotifier::AddCriteriaNotifier(const Ref<ICriteriaNotifier>& criteriaNotifier) {
  _criteriaNotifiers.Add(criteriaNotifier);
  _criteriaIsMetUpdated.Invoke(*this);
  _listening[criteriaNotifier.Get()] = criteriaNotifier->CriteriaIsMetUpdated().Subscribe(
      BindWeak(this, &CriteriaNotifier::HandleCriteriaIsMetUpdated));
}

void CriteriaNotifier::AddCriteriaNotifiers(
    const std::vector<Ref<ICriteriaNotifier>>& criteriaNotifiers) {
  for (const auto& notifier : criteriaNotifiers) AddCriteriaNotifier(notifier);
}

void CriteriaNotifier::RemoveCriteriaNotifier(const Ref<ICriteriaNotifier>& criteriaNotifier) {
  StopListeningTo(criteriaNotifier);
  _criteriaNotifiers.Remove(criteriaNotifier);
  _criteriaIsMetUpdated.Invoke(*this);
}

void CriteriaNotifier::ClearCriteriaNotifiers() {
  for (const auto& child : _criteriaNotifiers) StopListeningTo(child);
  _criteriaNotifiers.Clear();
  _criteriaIsMetUpdated.Invoke(*this);
}

void CriteriaNotifier::HandleCriteriaIsMetUpdated(ICriteriaNotifier&) {
  _criteriaIsMetUpdated.Invoke(*this);
}

void CriteriaNotifier::StopListeningTo(const Ref<ICriteriaNotifier>& child) {
  if (child) _listening.erase(child.Get());
}

}  // namespace Tarnix::Core

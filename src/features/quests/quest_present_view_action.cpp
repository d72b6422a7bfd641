#include "features/quests/quest_present_view_action.h"

#include "features/quests/quest_chain.h"

namespace Tarnix::Quests {

int QuestPresentViewAction::CompareTo(const Ref<UI::IPresentationAction>& other) const {
  if (!other) return 0;
  if (const auto quest = As<QuestPresentViewAction>(other)) {
    return QuestInterfaceComparer::QuestInterfaceCompare(*_quest, *quest->_quest);
  }
  return PresentViewAction::CompareTo(other);
}

bool QuestPresentViewAction::Equals(const Ref<UI::IPresentationAction>& other) const {
  if (!other) return false;
  if (const auto quest = As<QuestPresentViewAction>(other))
    return quest->_quest->Id() == _quest->Id();
  return PresentViewAction::Equals(other);
}

void QuestPresentViewAction::OnWillPushAction(UI::IViewPresentationManager& manager) {
  // Only the queued one gives way: one for the same quest that is showing stays until its dialog
  // is dismissed.
  if (const auto queued = manager.Find(this, UI::ViewPresentation::Background)) {
    manager.RemoveFrom(queued, UI::ViewPresentation::Background);
  }
}

}  // namespace Tarnix::Quests

#pragma once

#include "features/quests/quest.h"
#include "ui/presentation/present_view_actions.h"

namespace Tarnix::Quests {

/// Presents a dialog about one quest. A newer one for the same quest takes the place of a queued
/// older one, and quest dialogs wait their turn in the order in which the quest list shows them.
class QuestPresentViewAction final : public UI::PresentViewAction,
                                     public UI::IPresentationEventSubscriber {
 public:
  QuestPresentViewAction(Delegate<void()> callback, Ref<IQuest> quest, float backgroundDelay = 0)
      : PresentViewAction(std::move(callback), backgroundDelay), _quest(std::move(quest)) {}

  const Ref<IQuest>& Quest() const { return _quest; }

  int CompareTo(const Ref<UI::IPresentationAction>& other) const override;
  bool Equals(const Ref<UI::IPresentationAction>& other) const override;

  void OnWillPushAction(UI::IViewPresentationManager& manager) override;
  void OnDidRemoveAction(UI::IViewPresentationManager& manager) override {}

 private:
  Ref<IQuest> _quest;
};

}  // namespace Tarnix::Quests
